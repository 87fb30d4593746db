// TrimRight, the trailing white space that master passwords and descriptions
// lose.
// 1. Every one of the 256 byte values at the end of a text: exactly the six
//    that the C library's isspace accepts are dropped.
// 2. Texts: runs of mixed white space, white space only, the empty text, and
//    white space at the start or inside, which stays.
#include "ui/trim.h"

#include <gtest/gtest.h>

namespace {

TEST(TrimRight, DropsExactlyTheSixWhiteSpaceBytes) {
    const std::string white = " \t\n\v\f\r";
    for (int value = 0; value < 256; ++value) {
        const char c = static_cast<char>(value);
        const std::string text = std::string("ab") + c;
        const bool dropped = white.find(c) != std::string::npos;
        EXPECT_EQ(TrimRight(text), dropped ? "ab" : text) << "byte " << value;
    }
}

TEST(TrimRight, Texts) {
    struct Case {
        const char* name;
        std::string text;
        std::string trimmed;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"white space only", " \t\r\n\v\f ", ""},
        {"mixed run at the end", "pass \t \r\n", "pass"},
        {"leading kept", "  pass", "  pass"},
        {"inner kept", "pa ss\tword  ", "pa ss\tword"},
        {"nothing to drop", "pass", "pass"},
        {"zero byte is text", std::string("pass\0", 5), std::string("pass\0", 5)},
    };
    for (const Case& row : cases)
        EXPECT_EQ(TrimRight(row.text), row.trimmed) << row.name;
}

} // namespace
