// The entries' index against a plain model (a map from lower-cased
// description to entry), through long random runs of adds in any letter
// case, finds, changes, deletes and walks, on descriptions made to be hard
// to order: long shared beginnings, descriptions that begin others, letters
// of code page 1252 in both cases, bytes above 0x7F, the longest ones.
// 1. Every step gives the model's answer, every walk the model's order, and
//    the count stays the model's; the entries saved and read back are the
//    model's, texts and all.
// 2. A look-up readied for one description and an add of another (or of the
//    same in another case, or cut at a zero byte) stores each under its own
//    key.
#include "database_test_support.h"

#include "ansi_lower.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

struct Held {
    std::string description;
    std::string user;
    std::string password;
};
using Model = std::map<std::string, Held>; // by lower-cased description

// Descriptions of every kind the order must get right.
std::vector<std::string> Descriptions() {
    std::vector<std::string> all;
    for (int i = 0; i < 300; ++i) {
        all.push_back("entry " + std::to_string(i * 7919 % 1000));
        // Eight and more bytes alike after a long shared beginning.
        all.push_back("Work/Projects/Client-" + std::to_string(i % 4) + "/account-" +
                      std::to_string(i));
    }
    for (const char* text : {"ab", "abc", "abcd", "abc d", "abcdefgh", "abcdefghi", "abcdefgh i",
                             "\xC9"
                             "cole",
                             "\xE9"
                             "cole 2",
                             "\x8A"
                             "a",
                             "\xD7", "\xF7",
                             "\xFF"
                             "z",
                             "zz", "~", "A"}) {
        all.emplace_back(text);
    }
    for (char last = 'a'; last <= 'e'; ++last) {
        all.push_back(std::string(253, 'L') + last);
    }
    return all;
}

// `text` with the letters of code page 1252 in a random case.
std::string AnyCase(const std::string& text, std::mt19937& random) {
    static const std::array<unsigned char, 256> upper = [] {
        std::array<unsigned char, 256> table{};
        for (unsigned c = 0; c < 256; ++c) {
            table[c] = static_cast<unsigned char>(c);
        }
        for (unsigned c = 1; c < 256; ++c) {
            const unsigned char lower = LowerCp1252Byte(static_cast<unsigned char>(c));
            if (lower != c) {
                table[lower] = static_cast<unsigned char>(c);
            }
        }
        return table;
    }();
    std::string result = text;
    for (char& c : result) {
        const unsigned char lower = LowerCp1252Byte(static_cast<unsigned char>(c));
        c = static_cast<char>(random() % 2 == 0 ? lower : upper[lower]);
    }
    return result;
}

std::string TextOfLength(std::mt19937& random, char fill) {
    const std::size_t length = random() % 8 == 0 ? 254 : random() % 30;
    return std::string(length, fill);
}

void ExpectWalkIsModel(const CInfoDatabase& database, const Model& model) {
    std::vector<std::string> walked;
    database.ForEachDescription([&](std::string_view d) { walked.emplace_back(d); });
    std::vector<std::string> expected;
    for (const auto& [key, held] : model) {
        expected.push_back(held.description);
    }
    ASSERT_EQ(walked, expected);
    EXPECT_EQ(database.EntryCount(), model.size());
    EXPECT_EQ(database.Count(), static_cast<std::int32_t>(model.size()));
}

// 1
TEST(EntryIndexModel, RandomRunsAgreeWithTheModel) {
    const std::vector<std::string> pool = Descriptions();
    std::mt19937 random(2024);
    dbtest::TempFolder folder;
    CInfoDatabase database(folder.File("keyfolioinfo.dat"));
    ASSERT_EQ(database.Open("pw"), OpenResult::Opened);
    Model model;
    const auto pick = [&] { return AnyCase(pool[random() % pool.size()], random); };
    // Stretches of adds and finds alone (as an import makes them, so that
    // many wait to be sorted at once) between stretches of everything.
    bool addsOnly = true;
    for (int step = 0; step < 20000; ++step) {
        if (random() % 400 == 0) {
            addsOnly = !addsOnly;
        }
        const unsigned what = random() % (addsOnly ? 75 : 100);
        if (what < 55) {
            // Many adds one after the other, as an import makes them.
            const std::string description = pick();
            const std::string key = LowerAnsi(description);
            const Held held{description, TextOfLength(random, 'u'), TextOfLength(random, 'p')};
            if (random() % 2 == 0) {
                database.PrefetchEntry(description);
            }
            const EntryChange change = database.AddEntry(
                {held.description, held.user, held.password, "h", "c", "https://x"});
            ASSERT_EQ(change == EntryChange::Stored, model.count(key) == 0)
                << "step " << step << ": " << description;
            model.emplace(key, held);
        } else if (what < 75) {
            const std::string description = pick();
            const auto held = model.find(LowerAnsi(description));
            const CInfoEntry* found = database.FindEntry(description);
            ASSERT_EQ(found != nullptr, held != model.end())
                << "step " << step << ": " << description;
            if (found != nullptr) {
                ASSERT_EQ(found->Description(), held->second.description);
                ASSERT_EQ(found->UserName(), held->second.user);
            }
        } else if (what < 85) {
            const std::string description = pick();
            ASSERT_EQ(database.DeleteEntry(description), model.erase(LowerAnsi(description)) == 1)
                << "step " << step << ": " << description;
        } else if (what < 95) {
            const std::string from = pick();
            const std::string to = pick();
            const Held held{to, TextOfLength(random, 'v'), "changed"};
            EntryChange expected = EntryChange::Stored;
            if (model.count(LowerAnsi(to)) != 0 && from != to) {
                expected = EntryChange::DuplicateDescription;
            } else if (model.count(LowerAnsi(from)) == 0) {
                expected = EntryChange::NoSuchEntry;
            }
            ASSERT_EQ(database.UpdateEntry(from, {held.description, held.user, held.password, "h",
                                                  "c", "https://x"}),
                      expected)
                << "step " << step << ": " << from << " to " << to;
            if (expected == EntryChange::Stored) {
                model.erase(LowerAnsi(from));
                model.emplace(LowerAnsi(to), held);
            }
        } else {
            ExpectWalkIsModel(database, model);
            if (HasFatalFailure()) {
                return;
            }
        }
    }
    ExpectWalkIsModel(database, model);

    ASSERT_TRUE(database.Save());
    CInfoDatabase read(folder.File("keyfolioinfo.dat"));
    ASSERT_EQ(read.Open("pw"), OpenResult::Opened);
    ExpectWalkIsModel(read, model);
    for (const auto& [key, held] : model) {
        const CInfoEntry* entry = read.FindEntry(key);
        ASSERT_NE(entry, nullptr) << key;
        EXPECT_EQ(entry->UserName(), held.user) << key;
        EXPECT_EQ(std::string(entry->Password().View()), held.password) << key;
        EXPECT_EQ(entry->Url(), "https://x") << key;
    }
}

// 2
TEST(EntryIndexModel, AReadiedLookUpNeverStoresUnderAnotherKey) {
    using namespace std::string_view_literals;
    struct Row {
        const char* name;
        std::string_view readied;
        std::string_view added;
        std::string_view foundAs; // the description in another case
        std::string_view stored;
    };
    const std::string tooLong(300, 'x');
    const Row rows[] = {
        {"the same description", "Bank", "Bank", "BANK", "Bank"},
        {"another description", "Bank", "Mail", "mAIL", "Mail"},
        {"the same in another case", "bank", "BANK", "Bank", "BANK"},
        {"a longer one beginning the same", "Bank", "Bank 2", "bank 2", "Bank 2"},
        {"cut at a zero byte", "Ba\0nk"sv, "Ba", "bA", "Ba"},
        {"added cut at a zero byte", "Bank", "Bank\0 2"sv, "BANK", "Bank"},
        {"longer than an entry keeps", tooLong, "xx", "XX", "xx"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CInfoDatabase database;
        dbtest::TakePasswordOnly(database, "pw");
        ASSERT_EQ(database.AddEntry({"Held", "", "", "", "", ""}), EntryChange::Stored);
        database.PrefetchEntry(row.readied);
        ASSERT_EQ(database.AddEntry({row.added, "u", "p", "", "", ""}), EntryChange::Stored);
        const CInfoEntry* entry = database.FindEntry(row.foundAs);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Description(), row.stored);
        EXPECT_EQ(database.AddEntry({row.foundAs, "", "", "", "", ""}),
                  EntryChange::DuplicateDescription);
        EXPECT_NE(database.FindEntry("held"), nullptr);
        EXPECT_EQ(database.EntryCount(), 2u);
        std::vector<std::string> walked;
        database.ForEachDescription([&](std::string_view d) { walked.emplace_back(d); });
        EXPECT_EQ(walked.size(), 2u);
    }
}

} // namespace
