// Finding entries by words (keeper/entry_search.h), as the window's Find
// dialog and keyfolio-cli's search match:
// 1. how a query splits into words (blanks, letter case, repeats);
// 2. a table of queries over a small database: each searched text, letter
//    case by the code page, several words, a word across two texts, the
//    password never;
// 3. entries read from a file: found by their enciphered texts, the password
//    left enciphered where the file's bytes lie.
#include "keeper/entry_search.h"

#include "database_test_support.h"
#include "database/info_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Descriptions(const std::vector<const CInfoEntry*>& entries) {
    std::vector<std::string> names;
    for (const CInfoEntry* entry : entries) {
        names.push_back(entry->Description());
    }
    return names;
}

TEST(EntryQueryTest, SplitsOnBlanksLowerCasedWithoutRepeats) {
    struct Row {
        const char* query;
        std::vector<std::string> words; // longest first
    };
    const Row rows[] = {
        {"", {}},
        {" \t \r\n", {}},
        {"Shop", {"shop"}},
        {"  shop.EXAMPLE  carol ", {"shop.example", "carol"}},
        {"a\tbb\ncc", {"bb", "cc", "a"}},
        {"Bank bank BANK", {"bank"}},
        {"\xC4PFEL \x8A", {"\xE4pfel", "\x9A"}},
    };
    for (const Row& row : rows) {
        const EntryQuery query(row.query);
        EXPECT_EQ(query.Words(), row.words) << "query \"" << row.query << "\"";
        EXPECT_EQ(query.Empty(), row.words.empty()) << "query \"" << row.query << "\"";
    }
}

class EntrySearchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // description, user name, password, hint, comments, URL
        ASSERT_EQ(db.AddEntry({"Shop", "carol", "SecretPass", "the usual", "Loyalty card 4411",
                               "https://shop.example/login"}),
                  EntryChange::Stored);
        ASSERT_EQ(db.AddEntry({"Bank", "ALICE", "hunter2", "birthday", "branch: Main Street",
                               "https://bank.example"}),
                  EntryChange::Stored);
        ASSERT_EQ(db.AddEntry({"\xC4pfel Markt", "bob", "x", "", "", ""}), EntryChange::Stored);
        ASSERT_EQ(db.AddEntry({"Mail", "carol@mail.example", "pw", "", "", "https://mail.example"}),
                  EntryChange::Stored);
    }
    std::vector<std::string> Find(const char* query) const {
        return Descriptions(FindEntries(db, EntryQuery(query)));
    }

    CInfoDatabase db;
};

TEST_F(EntrySearchTest, TableOfQueries) {
    struct Row {
        const char* query;
        std::vector<std::string> found; // in the database's order
    };
    const Row rows[] = {
        {"shop.example", {"Shop"}},            // a word of the URL
        {"alice", {"Bank"}},                   // the user name, in another case
        {"STREET", {"Bank"}},                  // the comments
        {"usual", {"Shop"}},                   // the hint
        {"bank", {"Bank"}},                    // description and URL alike
        {"carol", {"Mail", "Shop"}},           // two entries
        {"carol shop", {"Shop"}},              // two words, both needed
        {"shop carol", {"Shop"}},              // in any order
        {"carol bank", {}},                    // each word in another entry
        {"example", {"Bank", "Mail", "Shop"}}, // part of a word
        {"\xE4PFEL", {"\xC4pfel Markt"}},      // case by the code page
        {"hunter2", {}},                       // never the password
        {"secretpass", {}},                    //
        {"card 4411 usual loyalty", {"Shop"}}, // words in two texts of one entry
        {"usualloyalty", {}},                  // never across two texts
        {"nothing-like-it", {}},               // no match
        {"   ", {}},                           // no words, no match
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Find(row.query), row.found) << "query \"" << row.query << "\"";
    }
}

class EntrySearchFileTest : public dbtest::PlacedDatabaseTest {
  protected:
    EntrySearchFileTest() : PlacedDatabaseTest([] { return 1234u; }) {}
};

TEST_F(EntrySearchFileTest, ReadEntriesFoundWithTheirPasswordsStillEnciphered) {
    {
        CInfoDatabase writer;
        Prepare(writer, "master");
        ASSERT_EQ(writer.AddEntry({"Shop", "carol", "PasswordOfShop", "hint one", "Loyalty",
                                   "https://shop.example"}),
                  EntryChange::Stored);
        ASSERT_EQ(writer.AddEntry({"Bank", "alice", "PasswordOfBank", "", "Main Street", ""}),
                  EntryChange::Stored);
        ASSERT_TRUE(writer.SaveInFormat(FileFormat::Classic));
    }
    CInfoDatabase db;
    ASSERT_EQ(OpenAs(db, "master"), OpenResult::Opened);

    EXPECT_EQ(Descriptions(FindEntries(db, EntryQuery("SHOP.example carol"))),
              std::vector<std::string>{"Shop"});
    EXPECT_EQ(Descriptions(FindEntries(db, EntryQuery("street"))),
              std::vector<std::string>{"Bank"});
    EXPECT_TRUE(FindEntries(db, EntryQuery("PasswordOf")).empty());

    // Searching read every entry's texts without deciphering them in place:
    // no password lies in the clear in the memory of the file's bytes.
    for (const char* name : {"Shop", "Bank"}) {
        const CInfoEntry* entry = db.FindEntry(name);
        ASSERT_NE(entry, nullptr);
        const auto storage = Probe(db).Storage(*entry);
        const std::string held(storage.begin(), storage.end());
        EXPECT_EQ(held.find("PasswordOf"), std::string::npos) << name;
        EXPECT_EQ(held.find("carol"), std::string::npos) << name;
        // Asked for, the texts are still what was saved.
        EXPECT_EQ(std::string(entry->Password().View()), std::string("PasswordOf") + name);
    }
}

} // namespace
