#include "ansi_lower.h"

#include <windows.h>

std::string LowerAnsi(std::string_view text) {
    std::string lower(text);
    LowerAnsiInPlace(lower.data(), lower.size());
    return lower;
}

void LowerAnsiInPlace(char* text, std::size_t length) {
    // In pieces a DWORD can count; the platform lower-cases each byte (or
    // double-byte character) of the active code page in place.
    std::size_t at = 0;
    while (at < length) {
        const std::size_t piece = length - at > 0x40000000u ? 0x40000000u : length - at;
        CharLowerBuffA(text + at, static_cast<DWORD>(piece));
        at += piece;
    }
}
