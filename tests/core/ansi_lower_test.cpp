// Lower-casing of descriptions.
// 1. Code page 1252's table: bytes at the edges of each lower-cased range and
//    the bytes that stay as they are (multiplication sign, sharp s, y with
//    diaeresis).
// 2. A whole text keeps its length, zero bytes included.
// 3. Windows build only: under code page 1252 the active code page's
//    lower-casing is the table, byte for byte.
// 4. The database's duplicate rule follows the active code page: a table of
//    description pairs that count as the same entry and pairs that do not,
//    under 1252 (and natively, which keeps 1252) and, on Windows, under 1251,
//    both when entries are added and when a file holding both is read.
// 5. The table of lower-case bytes that a load compares descriptions with is
//    the active code page's lower-casing, byte by byte and in a whole text.
//    The ctest runs pin the code page through the locale and name it in
//    KEYFOLIO_EXPECT_ACP, so a run under the wrong code page fails.
#include "ansi_lower.h"
#include "database/info_database.h"
#include "database_test_support.h"

#include <gtest/gtest.h>

#include <string>

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// The code page that LowerAnsi follows: the active one on Windows; 1252 on
// other systems.
unsigned ActiveCodePage() {
#ifdef _WIN32
    return GetACP();
#else
    return 1252;
#endif
}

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
        EXPECT_EQ(LowerCp1252Byte(row.from), row.to) << row.name;
    }
}

TEST(AnsiLowerTest, WholeTextKeepsItsLength) {
    const std::string text("Bank \xC4\x00X\x9F", 8);
    EXPECT_EQ(LowerCp1252(text), std::string("bank \xE4\x00x\xFF", 8));
    EXPECT_EQ(LowerCp1252(""), "");
    if (ActiveCodePage() == 1252) {
        EXPECT_EQ(LowerAnsi(text), std::string("bank \xE4\x00x\xFF", 8));
        EXPECT_EQ(LowerAnsi(""), "");
    }
}

#ifdef _WIN32
// 3
TEST(AnsiLowerTest, ActiveCodePage1252IsTheTable) {
    if (GetACP() != 1252) {
        GTEST_SKIP() << "the active code page is " << GetACP() << ", not 1252";
    }
    for (int byte = 0; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(static_cast<unsigned char>(LowerAnsi(one)[0]),
                  LowerCp1252Byte(static_cast<unsigned char>(byte)))
            << "byte 0x" << std::hex << byte;
    }
}
#endif

// 4
TEST(AnsiLowerTest, CodePageCheckedByTheRun) {
    const char* expected = std::getenv("KEYFOLIO_EXPECT_ACP");
    if (!expected)
        GTEST_SKIP() << "no code page named for this run";
    EXPECT_EQ(ActiveCodePage(), static_cast<unsigned>(std::atoi(expected)));
}

TEST(AnsiLowerTest, DuplicateDescriptionsByTheActiveCodePage) {
    struct Row {
        const char* name;
        const char* first;
        const char* second;
        bool same1252; // the same entry under code page 1252
        bool same1251; // ... and under 1251
    };
    const Row rows[] = {
        {"ASCII letters", "Bank", "bANK", true, true},
        {"ASCII digits differ", "Bank1", "Bank2", false, false},
        // 1252: A / a with diaeresis; 1251: Cyrillic De / de.
        {"C4 E4", "\xC4pfel", "\xE4pfel", true, true},
        // 1252: multiplication sign / division sign; 1251: Che / che.
        {"D7 F7 (Cyrillic tea)", "\xD7\xE0\xE9", "\xF7\xE0\xE9", false, true},
        // 1252: Y with diaeresis / y with diaeresis; 1251: dzhe / ya.
        {"9F FF", "\x9F", "\xFF", true, false},
        // 1252: S caron / s caron; 1251: Lje / lje.
        {"8A 9A", "\x8A", "\x9A", true, true},
        // 1252: sharp s and "ss" are different texts everywhere.
        {"sharp s",
         "Stra\xDF"
         "e",
         "Strasse", false, false},
        // Neither a letter in either code page (dagger, broken bar).
        {"86 not a letter", "\x86", "\xA6", false, false},
    };
    const unsigned page = ActiveCodePage();
    if (page != 1252 && page != 1251)
        GTEST_SKIP() << "no expectations for code page " << page;
    for (const Row& row : rows) {
        CInfoDatabase database;
        ASSERT_TRUE(database.AddEntry({row.first, "", "", "", "", ""}) == EntryChange::Stored);
        const bool same =
            database.AddEntry({row.second, "", "", "", "", ""}) != EntryChange::Stored;
        EXPECT_EQ(same, page == 1252 ? row.same1252 : row.same1251)
            << row.name << " under code page " << page;
        EXPECT_EQ(database.FindEntry(row.second) != nullptr &&
                      std::string(database.FindEntry(row.second)->Description()) == row.first,
                  same)
            << row.name << ": FindEntry under code page " << page;

        // A file holding both, in either order: one entry (the later one's)
        // when they are the same, else both in the order the adding gave.
        dbtest::RecordingList added;
        added.Fill(database);
        for (const bool swapped : {false, true}) {
            const char* firstInFile = swapped ? row.second : row.first;
            const char* secondInFile = swapped ? row.first : row.second;
            dbtest::TempFolder folder;
            dbtest::WriteFileBytes(
                folder.File("both.dat"),
                dbtest::FileBuilder::Holding("pw", {{firstInFile, "earlier", "", "", "", ""},
                                                    {secondInFile, "later", "", "", "", ""}}));
            CInfoDatabase read(folder.File("both.dat"));
            ASSERT_EQ(read.Open("pw"), OpenResult::Opened);
            EXPECT_EQ(read.Count(), same ? 1 : 2) << row.name << (swapped ? ", swapped" : "");
            if (same) {
                const CInfoEntry* kept = read.FindEntry(row.first);
                ASSERT_NE(kept, nullptr) << row.name;
                EXPECT_EQ(kept->UserName(), "later") << row.name;
            } else {
                dbtest::RecordingList loaded;
                loaded.Fill(read);
                EXPECT_EQ(loaded.items, added.items) << row.name << (swapped ? ", swapped" : "");
            }
        }
    }
}

// 5
TEST(AnsiLowerTest, TableOfTheActiveCodePage) {
    const unsigned char* table = AnsiLowerTable();
    const unsigned page = ActiveCodePage();
    if (page == 1252 || page == 1251) {
        ASSERT_NE(table, nullptr) << "a single-byte code page lower-cases byte by byte";
    }
    if (table == nullptr)
        GTEST_SKIP() << "code page " << page << " has double-byte characters";
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(table[byte], static_cast<unsigned char>(LowerAnsi(one)[0]))
            << "byte 0x" << std::hex << byte;
        EXPECT_EQ(table[byte] == 0, byte == 0) << "byte 0x" << std::hex << byte;
        if (byte != 0)
            all.push_back(static_cast<char>(byte));
    }
    const std::string lower = LowerAnsi(all);
    ASSERT_EQ(lower.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(static_cast<unsigned char>(lower[i]), table[static_cast<unsigned char>(all[i])])
            << "byte 0x" << std::hex << (i + 1) << " within a whole text";
    }
}

} // namespace
