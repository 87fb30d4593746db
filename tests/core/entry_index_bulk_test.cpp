// Entries added one after the other wait unsorted until the order is needed.
// 1. Many entries added in a random order: each is found at once (in any
//    letter case), a duplicate is refused while it waits, and the walk gives
//    them all in the order of their keys, merged with those read before.
// 2. Changing, renaming and deleting an entry that still waits, and adding
//    after a walk: the order and the searches stay right.
#include "database_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Walk(const CInfoDatabase& database) {
    std::vector<std::string> walked;
    database.ForEachDescription([&](std::string_view d) { walked.emplace_back(d); });
    return walked;
}

std::vector<std::string> Sorted(std::vector<std::string> descriptions) {
    std::sort(descriptions.begin(), descriptions.end());
    return descriptions;
}

// 1
TEST(EntryIndexBulk, ManyAddsInRandomOrderAreFoundAndWalkedInOrder) {
    CInfoDatabase database;
    dbtest::TakePasswordOnly(database, "pw");
    std::vector<std::string> all;
    for (int i = 0; i < 2000; i += 2) {
        all.push_back("entry " + std::to_string(100000 + i));
    }
    // Half of them held first, as read from a file.
    for (std::size_t i = 0; i < all.size(); i += 2) {
        ASSERT_EQ(database.AddEntry({all[i], "", "pw", "", "", ""}), EntryChange::Stored);
    }
    ASSERT_EQ(Walk(database).size(), (all.size() + 1) / 2);
    std::vector<std::string> rest;
    for (std::size_t i = 1; i < all.size(); i += 2) {
        rest.push_back(all[i]);
    }
    std::mt19937 random(7);
    std::shuffle(rest.begin(), rest.end(), random);
    for (const std::string& description : rest) {
        ASSERT_EQ(database.AddEntry({description, "", "pw", "", "", ""}), EntryChange::Stored);
        std::string upper = description;
        std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
        ASSERT_NE(database.FindEntry(upper), nullptr) << description << " found while it waits";
        EXPECT_EQ(database.AddEntry({upper, "", "pw", "", "", ""}),
                  EntryChange::DuplicateDescription);
    }
    EXPECT_EQ(Walk(database), Sorted(all));
    EXPECT_EQ(database.EntryCount(), all.size());
    for (const std::string& description : all) {
        EXPECT_NE(database.FindEntry(description), nullptr) << description;
    }
}

// 2
TEST(EntryIndexBulk, ChangesToWaitingEntriesKeepTheOrder) {
    CInfoDatabase database;
    dbtest::TakePasswordOnly(database, "pw");
    for (const char* d : {"m", "c", "x", "a"}) {
        ASSERT_EQ(database.AddEntry({d, "", "pw", "", "", ""}), EntryChange::Stored);
    }
    EXPECT_EQ(database.UpdateEntry("x", {"b", "user", "pw", "", "", ""}), EntryChange::Stored);
    EXPECT_TRUE(database.DeleteEntry("c"));
    ASSERT_EQ(database.AddEntry({"k", "", "pw", "", "", ""}), EntryChange::Stored);
    EXPECT_EQ(database.FindEntry("x"), nullptr);
    ASSERT_NE(database.FindEntry("B"), nullptr);
    EXPECT_EQ(database.FindEntry("b")->UserName(), "user");
    EXPECT_EQ(Walk(database), (std::vector<std::string>{"a", "b", "k", "m"}));
    ASSERT_EQ(database.AddEntry({"d", "", "pw", "", "", ""}), EntryChange::Stored);
    EXPECT_TRUE(database.DeleteEntry("a"));
    EXPECT_EQ(Walk(database), (std::vector<std::string>{"b", "d", "k", "m"}));
    EXPECT_EQ(database.EntryCount(), 4u);
}

} // namespace
