#include "ansi_lower.h"

#include <windows.h>

std::string LowerAnsi(std::string_view text) {
    std::string lower(text);
    // In pieces a DWORD can count; the platform lower-cases each byte (or
    // double-byte character) of the active code page in place.
    std::size_t at = 0;
    while (at < lower.size()) {
        const std::size_t piece = lower.size() - at > 0x40000000u ? 0x40000000u : lower.size() - at;
        CharLowerBuffA(lower.data() + at, static_cast<DWORD>(piece));
        at += piece;
    }
    return lower;
}
