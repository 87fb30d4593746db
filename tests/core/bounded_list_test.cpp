// Lists told in messages and summaries (keeper/bounded_list.h).
// 1. BoundedList, a table: no items, 3, exactly the limit, the limit and one,
//    100,000: the first items as they are, then "and N more" with the
//    thousands grouped; a 1 MB item is cut.
// 2. BoundedLines: the lines up to the limit, then one line telling how
//    many more.
// 3. ShortenedText never cuts a UTF-8 character in two.
#include "keeper/bounded_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Numbered(std::size_t count) {
    std::vector<std::string> items;
    for (std::size_t i = 1; i <= count; ++i) {
        items.push_back("Extra " + std::to_string(i));
    }
    return items;
}

// 1
TEST(BoundedList, FirstItemsThenHowManyMore) {
    const struct {
        const char* name;
        std::size_t count;
        std::string expected;
    } rows[] = {
        {"none", 0, ""},
        {"three", 3, "Extra 1, Extra 2, Extra 3"},
        {"exactly the limit", 10,
         "Extra 1, Extra 2, Extra 3, Extra 4, Extra 5, Extra 6, Extra 7, Extra 8, Extra 9, "
         "Extra 10"},
        {"the limit and one", 11,
         "Extra 1, Extra 2, Extra 3, Extra 4, Extra 5, Extra 6, Extra 7, Extra 8, Extra 9, "
         "Extra 10, and 1 more"},
        {"100,000", 100000,
         "Extra 1, Extra 2, Extra 3, Extra 4, Extra 5, Extra 6, Extra 7, Extra 8, Extra 9, "
         "Extra 10, and 99,990 more"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(BoundedList(Numbered(row.count), 10), row.expected) << row.name;
    }
    const std::vector<std::string> huge = {std::string(1 << 20, 'x'), "Notes"};
    const std::string text = BoundedList(huge, kShownColumns);
    EXPECT_EQ(text, std::string(kQuotedBytes, 'x') + "..., Notes");
}

TEST(BoundedList, CountsGroupTheirThousands) {
    const std::pair<std::size_t, const char*> rows[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {99990, "99,990"},
        {1000000, "1,000,000"},
        {12345678, "12,345,678"},
    };
    for (const auto& [count, text] : rows) {
        EXPECT_EQ(GroupedCount(count), text);
    }
}

// 2
TEST(BoundedList, LinesUpToTheLimitThenOneLineMore) {
    EXPECT_EQ(BoundedLines(Numbered(2), 3, "rows"), Numbered(2));
    EXPECT_EQ(BoundedLines(Numbered(3), 3, "rows"), Numbered(3));
    std::vector<std::string> expected = Numbered(3);
    expected.push_back("... and 99,997 more refused rows.");
    EXPECT_EQ(BoundedLines(Numbered(100000), 3, "refused rows"), expected);
}

// 3
TEST(BoundedList, ShortenedTextKeepsWholeCharacters) {
    EXPECT_EQ(ShortenedText("short", 10), "short");
    EXPECT_EQ(ShortenedText("exactly10!", 10), "exactly10!");
    EXPECT_EQ(ShortenedText("abcdefghijk", 10), "abcdefghij...");
    // "é" is two bytes; a cut inside it goes back before it.
    EXPECT_EQ(ShortenedText("abcdefghi\xC3\xA9z", 10), "abcdefghi...");
    // A three-byte character cut after its second byte.
    EXPECT_EQ(ShortenedText("abcdefgh\xE2\x82\xACz", 10), "abcdefgh...");
}

} // namespace
