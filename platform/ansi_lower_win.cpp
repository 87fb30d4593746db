#include "ansi_lower.h"

#include <windows.h>

#include <array>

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

const unsigned char* AnsiLowerTable() {
    // Each byte lower-cased on its own by the system, as a text of one
    // character: the same as in any text where the code page has no
    // double-byte characters.
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> lower{};
        CPINFO info{};
        if (!GetCPInfo(CP_ACP, &info) || info.MaxCharSize != 1) {
            return lower;
        }
        for (unsigned c = 1; c < lower.size(); ++c) {
            char one = static_cast<char>(c);
            CharLowerBuffA(&one, 1);
            lower[c] = static_cast<unsigned char>(one);
            if (lower[c] == 0) {
                return std::array<unsigned char, 256>{};
            }
        }
        return lower;
    }();
    // A made table maps byte 1 to a byte that is not zero.
    return table[1] != 0 ? table.data() : nullptr;
}
