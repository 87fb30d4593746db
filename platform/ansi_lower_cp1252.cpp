/*
 * Lower-cases code page 1252 text byte by byte, through a pure function that needs no locale or
 * system call.
 */
#include "ansi_lower.h"

unsigned char LowerCp1252Byte(unsigned char c) {
    if (c >= 'A' && c <= 'Z') {
        return static_cast<unsigned char>(c + 0x20);
    }
    // The range ends at 0xDE, which becomes 0xFE; 0xDF stays.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
        return static_cast<unsigned char>(c + 0x20);
    }
    switch (c) {
    case 0x8A:
        return 0x9A;
    case 0x8C:
        return 0x9C;
    case 0x8E:
        return 0x9E;
    case 0x9F:
        return 0xFF;
    default:
        return c;
    }
}

std::string LowerCp1252(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = static_cast<char>(LowerCp1252Byte(static_cast<unsigned char>(c)));
    }
    return lower;
}
