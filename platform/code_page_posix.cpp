// Code page 1252, the one the native build stores its texts in (the code
// page of Western European Windows, where the program's files come from).
#include "code_page.h"

#include "utf8.h"
#include "word_load.h"

#include <cstdint>
#include <cstring>

namespace {

// The characters of the bytes 0x80..0x9F; every other byte is the character
// of the same number. The five bytes the code page leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of their own
// number, as Windows converts them, so that every byte survives a round trip.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t CharacterOf(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : byte;
}

bool ByteOf(char32_t character, unsigned char& byte) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        byte = static_cast<unsigned char>(character);
        return true;
    }
    for (unsigned i = 0; i < 32; ++i) {
        if (kHighControls[i] == character) {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

} // namespace

std::string CodePageName() {
    return "code page 1252";
}

bool CodePageToUtf8(std::string_view text, std::string& utf8) {
    for (char c : text) {
        AppendUtf8(CharacterOf(static_cast<unsigned char>(c)), utf8);
    }
    return true;
}

CodePageConversion Utf8ToCodePage(std::string_view utf8, std::string& text) {
    if (IsAscii(utf8)) {
        text.append(utf8);
        return CodePageConversion::Ok;
    }
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // A run of ASCII is the same in both, and goes over in one piece
        // (found eight bytes at a time).
        std::size_t ascii = pos;
        for (; ascii + 8 <= utf8.size(); ascii += 8) {
            if ((Load64(utf8.data() + ascii) & kHighBitsOfEachByte) != 0) {
                break;
            }
        }
        while (ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80) {
            ++ascii;
        }
        if (ascii > pos) {
            text.append(utf8.data() + pos, ascii - pos);
            pos = ascii;
            continue;
        }
        char32_t character = 0;
        if (!NextUtf8Character(utf8, pos, character)) {
            return CodePageConversion::InvalidUtf8;
        }
        unsigned char byte = 0;
        if (!ByteOf(character, byte)) {
            return CodePageConversion::NotInCodePage;
        }
        text.push_back(static_cast<char>(byte));
    }
    return CodePageConversion::Ok;
}
