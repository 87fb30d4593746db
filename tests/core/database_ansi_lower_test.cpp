// Lower-casing of descriptions by code page 1252.
// 1. A table of bytes at the edges of each lower-cased range and of the bytes
//    that stay as they are (multiplication sign, sharp s, y with diaeresis).
// 2. A whole text keeps its length, zero bytes included.
// 3. Windows build only: the same result as the platform's CharLowerBuffA for
//    all 256 bytes, when the active code page is 1252.
#include "database/ansi_lower.h"

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

TEST(AnsiLowerTest, ByteTable) {
    struct Row {
        const char* name;
        unsigned char from;
        unsigned char to;
    };
    const Row rows[] = {
        {"A", 'A', 'a'},
        {"Z", 'Z', 'z'},
        {"@ before A", '@', '@'},
        {"[ after Z", '[', '['},
        {"a stays", 'a', 'a'},
        {"digit stays", '7', '7'},
        {"S caron", 0x8A, 0x9A},
        {"OE ligature", 0x8C, 0x9C},
        {"Z caron", 0x8E, 0x9E},
        {"Y diaeresis", 0x9F, 0xFF},
        {"s caron stays", 0x9A, 0x9A},
        {"euro sign stays", 0x80, 0x80},
        {"8B stays", 0x8B, 0x8B},
        {"A grave", 0xC0, 0xE0},
        {"O diaeresis", 0xD6, 0xF6},
        {"multiplication sign stays", 0xD7, 0xD7},
        {"O stroke", 0xD8, 0xF8},
        {"thorn", 0xDE, 0xFE},
        {"sharp s stays", 0xDF, 0xDF},
        {"a grave stays", 0xE0, 0xE0},
        {"y diaeresis stays", 0xFF, 0xFF},
        {"zero stays", 0x00, 0x00},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(LowerAnsiByte(row.from), row.to) << row.name;
    }
}

TEST(AnsiLowerTest, WholeTextKeepsItsLength) {
    const std::string text("Bank \xC4\x00X\x9F", 8);
    EXPECT_EQ(LowerAnsi(text), std::string("bank \xE4\x00x\xFF", 8));
    EXPECT_EQ(LowerAnsi(""), "");
}

#ifdef _WIN32
TEST(AnsiLowerTest, SameAsTheWindowsCodePage) {
    if (GetACP() != 1252) {
        GTEST_SKIP() << "the active code page is " << GetACP() << ", not 1252";
    }
    for (int byte = 0; byte < 256; ++byte) {
        char platform = static_cast<char>(byte);
        CharLowerBuffA(&platform, 1);
        EXPECT_EQ(LowerAnsiByte(static_cast<unsigned char>(byte)),
                  static_cast<unsigned char>(platform))
            << "byte 0x" << std::hex << byte;
    }
}
#endif

} // namespace
