// The entries in memory: finding, adding, updating and deleting them.
// 1. A new database: version 256, count 0, reserved 50, empty key and
//    password, the verification text as its block; with no file read it
//    opens (its block matches).
// 2. AddEntry of Bank then BANK: the second is refused as a duplicate and
//    nothing changes; FindEntry of bAnK finds the entry reading Bank;
//    trailing blanks make another description; accented capitals of code
//    page 1252 find their small letters.
// 3. UpdateEntry rules (table): Bank to BANK refused; Bank to Bank replaces
//    the texts; Bank to Savings moves the entry; an old description not held
//    is reported and changes nothing; a new description held by another entry is refused.
// 4. UpdateEntry changes the entry in place: a pointer from FindEntry stays
//    valid and shows the new texts; texts taken from the entry itself work.
// 5. DeleteEntry of bank while Bank is held, then again: TRUE, then FALSE.
// 6. Stored texts are followed by a zero byte; texts longer than 254 bytes
//    keep 254; a master password longer than 255 bytes keeps 255. A zero
//    byte anywhere in a text of any length up to 40 ends it there.
// 7. Refusals are results: nothing is shown, and nothing changes.
// 8. ForEachDescription walks every description with its letter case; an
//    empty store walks none.
// 9. RemoveAllEntries frees everything and the count becomes 0.
// 10. Opening with no file to read takes the master password's bytes as they
//     are and nothing else: the entries stay and no save is made.
#include "database/info_database.h"
#include "database/info_database_probe.h"
#include "database/verification_text.h"
#include "database_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using dbtest::RecordingList;

class EntriesTest : public ::testing::Test {
  protected:
    EntryChange AddAs(const char* description, const char* user = "u", const char* password = "p") {
        return db.AddEntry({description, user, password, "h", "c", "url"});
    }
    bool Add(const char* description, const char* user = "u", const char* password = "p") {
        return AddAs(description, user, password) == EntryChange::Stored;
    }
    void ExpectConsistent() { EXPECT_EQ(db.Count(), static_cast<std::int32_t>(db.EntryCount())); }

    CInfoDatabase db;
};

TEST_F(EntriesTest, NewDatabase) {
    EXPECT_EQ(Probe(db).Version(), 256);
    EXPECT_EQ(db.Count(), 0);
    EXPECT_EQ(Probe(db).Reserved(), 50u);
    EXPECT_FALSE(Probe(db).TextKeyHeld()) << "no entry, no key for their texts";
    EXPECT_EQ(Probe(db).MasterPassword().length, 0);
    EXPECT_EQ(Probe(db).Verification().View(), std::string_view(kVerificationText, 50));
    EXPECT_TRUE(db.Path().empty());
    EXPECT_EQ(dbtest::TakePasswordOnly(db, ""), OpenResult::Opened);
    EXPECT_EQ(db.FindEntry("anything"), nullptr);
}

TEST_F(EntriesTest, AddIgnoresLetterCase) {
    ASSERT_EQ(AddAs("Bank", "alice"), EntryChange::Stored);
    EXPECT_EQ(AddAs("BANK", "mallory"), EntryChange::DuplicateDescription);
    EXPECT_EQ(db.Count(), 1);

    CInfoEntry* entry = db.FindEntry("bAnK");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Description(), "Bank");
    EXPECT_EQ(entry->UserName(), "alice");
    EXPECT_EQ(db.FindEntry("Bank "), nullptr) << "a trailing blank makes another description";
    ExpectConsistent();
}

TEST_F(EntriesTest, AddIgnoresCodePageLetterCase) {
    ASSERT_TRUE(Add("\xC4PFEL \x8A"));
    CInfoEntry* entry = db.FindEntry("\xE4pfel \x9A");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Description(), "\xC4PFEL \x8A");
    EXPECT_FALSE(Add("\xE4PFEL \x9A"));
    // The sharp s has no capital in the code page; SS is another description.
    ASSERT_TRUE(Add("stra\xDF"
                    "e"));
    EXPECT_EQ(db.FindEntry("STRASSE"), nullptr);
}

TEST_F(EntriesTest, AddStoresAllSixTexts) {
    ASSERT_TRUE(db.AddEntry({"Mail", "bob", "pw", "hint", "line one\r\nline two", "http://x"}) ==
                EntryChange::Stored);
    const CInfoEntry* entry = db.FindEntry("mail");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Description(), "Mail");
    EXPECT_EQ(entry->UserName(), "bob");
    EXPECT_EQ(std::string(entry->Password().View()), "pw");
    EXPECT_EQ(entry->Hint(), "hint");
    EXPECT_EQ(entry->Comments(), "line one\r\nline two");
    EXPECT_EQ(entry->Url(), "http://x");
}

TEST_F(EntriesTest, UpdateRules) {
    struct Row {
        const char* name;
        const char* oldDescription;
        const char* newDescription;
        EntryChange result;
        const char* foundAs;          // description then held for the new text
        std::vector<std::string> all; // descriptions held afterwards
    };
    const Row rows[] = {
        {"letter case alone",
         "Bank",
         "BANK",
         EntryChange::DuplicateDescription,
         "Bank",
         {"Bank", "Home"}},
        {"same description, new texts",
         "Bank",
         "Bank",
         EntryChange::Stored,
         "Bank",
         {"Bank", "Home"}},
        {"new description", "Bank", "Savings", EntryChange::Stored, "Savings", {"Home", "Savings"}},
        {"old one looked up without case",
         "bANK",
         "Savings",
         EntryChange::Stored,
         "Savings",
         {"Home", "Savings"}},
        {"neither held", "Nope", "Other", EntryChange::NoSuchEntry, nullptr, {"Bank", "Home"}},
        {"new one held by another entry",
         "Bank",
         "home",
         EntryChange::DuplicateDescription,
         "Home",
         {"Bank", "Home"}},
        {"old not held, new held",
         "Nope",
         "bank",
         EntryChange::DuplicateDescription,
         "Bank",
         {"Bank", "Home"}},
        {"identical bytes of another case",
         "bank",
         "bank",
         EntryChange::Stored,
         "bank",
         {"Home", "bank"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CInfoDatabase local;
        ASSERT_TRUE(local.AddEntry({"Bank", "alice", "old", "h", "c", "u"}) == EntryChange::Stored);
        ASSERT_TRUE(local.AddEntry({"Home", "h", "h", "h", "h", "h"}) == EntryChange::Stored);

        EXPECT_EQ(local.UpdateEntry(row.oldDescription,
                                    {row.newDescription, "carol", "new", "h2", "c2", "u2"}),
                  row.result);
        EXPECT_EQ(local.Count(), 2);
        RecordingList list;
        list.Fill(local);
        std::sort(list.items.begin(), list.items.end());
        EXPECT_EQ(list.items, row.all);
        if (row.foundAs != nullptr) {
            const CInfoEntry* entry = local.FindEntry(row.newDescription);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->Description(), row.foundAs);
        }
        const bool changed = row.result == EntryChange::Stored;
        const CInfoEntry* bank = local.FindEntry(changed ? row.newDescription : "Bank");
        ASSERT_NE(bank, nullptr);
        EXPECT_EQ(bank->Password(), changed ? "new" : "old");
        EXPECT_EQ(bank->UserName(), changed ? "carol" : "alice");
    }
}

TEST_F(EntriesTest, UpdateKeepsTheEntryInPlace) {
    ASSERT_TRUE(Add("Bank", "alice"));
    CInfoEntry* before = db.FindEntry("Bank");
    ASSERT_TRUE(db.UpdateEntry("Bank", {"Savings", "bob", "p", "h", "c", "u"}) ==
                EntryChange::Stored);
    EXPECT_EQ(db.FindEntry("savings"), before);
    EXPECT_EQ(before->Description(), "Savings");
    EXPECT_EQ(before->UserName(), "bob");
    EXPECT_EQ(db.FindEntry("Bank"), nullptr);
    EXPECT_EQ(db.Count(), 1);
}

TEST_F(EntriesTest, UpdateWithTheEntrysOwnTexts) {
    ASSERT_TRUE(db.AddEntry({"Bank", "alice", "secret", "hint", "notes", "http://b"}) ==
                EntryChange::Stored);
    CInfoEntry* entry = db.FindEntry("Bank");
    // The caller hands in the texts the entry holds, as the main window may.
    const SecretText userName = entry->Text(CInfoEntry::kUserName);
    const SecretText password = entry->Text(CInfoEntry::kPassword);
    ASSERT_TRUE(db.UpdateEntry("Bank", {entry->DescriptionView(), userName.View(), password.View(),
                                        "h", "c", "u"}) == EntryChange::Stored);
    EXPECT_EQ(entry->UserName(), "alice");
    EXPECT_EQ(std::string(entry->Password().View()), "secret");
}

TEST_F(EntriesTest, DeleteIgnoresLetterCase) {
    ASSERT_TRUE(Add("Bank"));
    ASSERT_TRUE(Add("Home"));
    EXPECT_TRUE(db.DeleteEntry("bank"));
    EXPECT_EQ(db.Count(), 1);
    EXPECT_EQ(db.FindEntry("Bank"), nullptr);
    EXPECT_FALSE(db.DeleteEntry("bank"));
    EXPECT_EQ(db.Count(), 1);
    ExpectConsistent();
}

TEST_F(EntriesTest, StoredTextsEndWhereTheyEnd) {
    // Texts written over longer ones must still end where they end, and a
    // text ends at its first zero byte.
    ASSERT_TRUE(db.AddEntry({"Bank", "a-long-user-name", "p", "h", "c", "u"}) ==
                EntryChange::Stored);
    ASSERT_TRUE(db.UpdateEntry("Bank", {"Bank", "bob", "p", "h", "c", "u"}) == EntryChange::Stored);
    const CInfoEntry* entry = db.FindEntry("Bank");
    EXPECT_EQ(entry->Text(CInfoEntry::kUserName), "bob");
    EXPECT_EQ(entry->Text(CInfoEntry::kPassword), "p");
    using namespace std::string_view_literals;
    ASSERT_TRUE(db.UpdateEntry("Bank", {"Bank", "al\0ice"sv, "p", "h", "c", "u"}) ==
                EntryChange::Stored);
    EXPECT_EQ(entry->Text(CInfoEntry::kUserName), "al");
}

TEST_F(EntriesTest, AZeroByteAnywhereEndsTheText) {
    for (std::size_t length = 2; length <= 40; ++length) {
        for (std::size_t at = 1; at < length; ++at) {
            std::string text(length, 'x');
            text[at] = '\0';
            CInfoDatabase database;
            ASSERT_EQ(database.AddEntry({text, text, text, "", "", ""}), EntryChange::Stored);
            const CInfoEntry* entry = database.FindEntry(std::string(at, 'X'));
            ASSERT_NE(entry, nullptr) << at << " of " << length;
            EXPECT_EQ(entry->Description(), std::string(at, 'x'));
            EXPECT_EQ(entry->UserName(), std::string(at, 'x'));
            EXPECT_EQ(entry->Password(), std::string(at, 'x'));
            EXPECT_EQ(database.AddEntry({std::string(at, 'x'), "", "", "", "", ""}),
                      EntryChange::DuplicateDescription);
        }
    }
}

TEST_F(EntriesTest, OverlongTextsAreCut) {
    const std::string longText(300, 'x');
    ASSERT_TRUE(db.AddEntry({longText.c_str(), longText.c_str(), "p", "h", "c", "u"}) ==
                EntryChange::Stored);
    CInfoEntry* entry = db.FindEntry(std::string(254, 'X').c_str());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Description(), std::string(254, 'x'));
    EXPECT_EQ(entry->UserName(), std::string(254, 'x'));
    EXPECT_FALSE(db.AddEntry({std::string(260, 'X').c_str(), "", "", "", "", ""}) ==
                 EntryChange::Stored)
        << "the same description once cut";
    EXPECT_EQ(db.Count(), 1);

    dbtest::TakePasswordOnly(db, std::string(400, 'k').c_str());
    EXPECT_EQ(Probe(db).MasterPassword().length, 255);
    EXPECT_EQ(Probe(db).MasterPassword().View(), std::string(255, 'k'));
}

TEST_F(EntriesTest, RefusalsAreResults) {
    ASSERT_EQ(db.AddEntry({"Bank", "", "", "", "", ""}), EntryChange::Stored);
    EXPECT_EQ(db.AddEntry({"bank", "", "", "", "", ""}), EntryChange::DuplicateDescription);
    EXPECT_EQ(db.UpdateEntry("x", {"BANK", "", "", "", "", ""}), EntryChange::DuplicateDescription);
    EXPECT_EQ(db.UpdateEntry("x", {"Other", "", "", "", "", ""}), EntryChange::NoSuchEntry);
    EXPECT_EQ(db.Count(), 1);
    EXPECT_EQ(db.FindEntry("Other"), nullptr);
}

TEST_F(EntriesTest, FillDescriptionList) {
    RecordingList list;
    list.items = {"left over"};
    list.Fill(db);
    EXPECT_EQ(list.resets, 1);
    EXPECT_TRUE(list.items.empty());

    ASSERT_TRUE(Add("Bank"));
    ASSERT_TRUE(Add("home"));
    ASSERT_TRUE(Add("ZOO"));
    list.Fill(db);
    EXPECT_EQ(list.resets, 2);
    std::sort(list.items.begin(), list.items.end());
    EXPECT_EQ(list.items, (std::vector<std::string>{"Bank", "ZOO", "home"}));
}

TEST_F(EntriesTest, RemoveAllEntries) {
    ASSERT_TRUE(Add("Bank"));
    ASSERT_TRUE(Add("Home"));
    db.RemoveAllEntries();
    EXPECT_EQ(db.Count(), 0);
    EXPECT_EQ(db.FindEntry("Bank"), nullptr);
    ASSERT_TRUE(Add("Bank")) << "the description is free again";
    ExpectConsistent();
}

TEST_F(EntriesTest, OpeningTakesThePasswordBytesOnly) {
    ASSERT_TRUE(Add("Bank"));
    dbtest::TakePasswordOnly(db, "  Lead");
    EXPECT_EQ(Probe(db).MasterPassword().View(), "  Lead");
    dbtest::TakePasswordOnly(db, "");
    EXPECT_EQ(Probe(db).MasterPassword().length, 0);
    EXPECT_EQ(db.Count(), 1);
    EXPECT_EQ(db.FindEntry("Bank")->Password(), "p") << "the texts are not held under it";
}

} // namespace
