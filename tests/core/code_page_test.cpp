// Conversion between the database's code page (1252 natively; the ANSI code
// page on Windows, 1252 in the test prefix) and UTF-8.
// 1. Every byte of the code page survives a trip through UTF-8, the five
//    bytes 1252 leaves undefined included.
// 2. Characters land on their code page bytes: the euro sign and the other
//    characters of 0x80..0x9F, Latin-1 letters, ASCII, anywhere in long
//    texts; the conversion goes after what the text holds.
// 3. Characters the code page has no byte for are refused, never replaced
//    by look-alikes; bytes that are not UTF-8 are refused as such, also
//    after a run of plain bytes.
#include "code_page.h"

#include <gtest/gtest.h>

namespace {

// 1
TEST(CodePage, EveryByteSurvivesUtf8) {
    for (int byte = 1; byte < 256; ++byte) {
        const std::string text(1, static_cast<char>(byte));
        std::string utf8;
        ASSERT_TRUE(CodePageToUtf8(text, utf8)) << byte;
        std::string back;
        EXPECT_EQ(Utf8ToCodePage(utf8, back), CodePageConversion::Ok) << byte;
        EXPECT_EQ(back, text) << "byte " << byte;
    }
}

// 2
TEST(CodePage, CharactersLandOnTheirBytes) {
    struct Row {
        const char* name;
        std::string utf8;
        std::string bytes;
    };
    const Row rows[] = {
        {"ASCII", "plain text 123", "plain text 123"},
        {"euro sign", "\xE2\x82\xAC", "\x80"},
        {"oe ligature, S caron, Y diaeresis", "\xC5\x93\xC5\xA0\xC5\xB8", "\x9C\x8A\x9F"},
        {"typographic quotes and dash",
         "\xE2\x80\x9C"
         "a"
         "\xE2\x80\x9D\xE2\x80\x94",
         "\x93"
         "a"
         "\x94\x97"},
        {"Latin-1 letters", "caf\xC3\xA9 \xC3\x89l\xC3\xA8ve \xC3\xBF", "caf\xE9 \xC9l\xE8ve \xFF"},
        {"an undefined byte's control character", "\xC2\x81", "\x81"},
        {"empty", "", ""},
        {"a letter after eight and more plain bytes", "plain text \xC3\xA9t\xC3\xA9",
         "plain text \xE9t\xE9"},
        {"a letter in the last bytes of a long text", "abcdefghijklmn\xE2\x82\xAC",
         "abcdefghijklmn\x80"},
        {"a letter first, then plain bytes",
         "\xC3\x89"
         "cole normale sup\xC3\xA9rieure",
         "\xC9"
         "cole normale sup\xE9rieure"},
        {"long plain text", std::string(70, 'q'), std::string(70, 'q')},
    };
    for (const Row& row : rows) {
        std::string bytes;
        EXPECT_EQ(Utf8ToCodePage(row.utf8, bytes), CodePageConversion::Ok) << row.name;
        EXPECT_EQ(bytes, row.bytes) << row.name;
        // The conversion goes after what the text holds.
        std::string after = "held:";
        EXPECT_EQ(Utf8ToCodePage(row.utf8, after), CodePageConversion::Ok) << row.name;
        EXPECT_EQ(after, "held:" + row.bytes) << row.name;
        std::string utf8;
        EXPECT_TRUE(CodePageToUtf8(row.bytes, utf8)) << row.name;
        EXPECT_EQ(utf8, row.utf8) << row.name;
    }
}

// 3
TEST(CodePage, RefusesWhatItCannotHold) {
    struct Row {
        const char* name;
        std::string utf8;
        CodePageConversion result;
    };
    const Row rows[] = {
        {"CJK character", "a\xE6\x97\xA5", CodePageConversion::NotInCodePage},
        {"A macron (no best fit to A)", "\xC4\x80", CodePageConversion::NotInCodePage},
        {"a control character 1252 gives a byte to", "\xC2\x80", CodePageConversion::NotInCodePage},
        {"emoji", "\xF0\x9F\x94\x91", CodePageConversion::NotInCodePage},
        {"a lone continuation byte", "a\x80", CodePageConversion::InvalidUtf8},
        {"a 1252 byte as it is", "caf\xE9", CodePageConversion::InvalidUtf8},
        {"an encoded surrogate", "\xED\xA0\x80", CodePageConversion::InvalidUtf8},
        {"an overlong slash", "\xC0\xAF", CodePageConversion::InvalidUtf8},
        {"cut short", "\xE2\x82", CodePageConversion::InvalidUtf8},
        {"a lone continuation byte after plain bytes", "plain text 123\x80",
         CodePageConversion::InvalidUtf8},
        {"a CJK character after plain bytes", "plain text 123\xE6\x97\xA5",
         CodePageConversion::NotInCodePage},
        {"cut short after plain bytes", "twelve bytes\xE2\x82", CodePageConversion::InvalidUtf8},
    };
    for (const Row& row : rows) {
        std::string bytes;
        EXPECT_EQ(Utf8ToCodePage(row.utf8, bytes), row.result) << row.name;
    }
}

} // namespace
