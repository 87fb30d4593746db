// What the database holds of its secrets stays sealed or enciphered in
// memory.
// 1. An entry's texts after its description are held enciphered, whether
//    read from a file, added or changed, before and after they are read
//    (table): none of them is found in the entry's storage, and a read gives
//    the text. The description is held as it is.
// 2. The entry text key's walk is in the clear only while a Use lives: nested
//    Uses share it, the last one to go clears it, a walk taken while Uses
//    live is theirs at once and Wipe ends them.
// 3. The master key: its sealed bytes do not hold the password; IsPassword
//    takes the very bytes only (table); the password is cut at its first
//    zero byte and after 255 bytes; copies and takes keep the password and
//    the strong key, a copy of the password alone no strong key.
#include "database/entry_text_key.h"
#include "database/info_database.h"
#include "database/info_database_probe.h"
#include "database/master_key.h"
#include "database_test_support.h"
#include "secure_zero.h"
#include "secure_zero_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {

using dbtest::Bytes;

bool Holds(std::span<const unsigned char> memory, std::string_view text) {
    return std::search(memory.begin(), memory.end(), text.begin(), text.end()) != memory.end();
}

const EntryTexts kBank{"Bank",     "alice-user", "s3cret-password",
                       "the-hint", "the-notes",  "http://bank.example"};
const char* const kTexts[] = {"alice-user", "s3cret-password", "the-hint", "the-notes",
                              "http://bank.example"};

// 1
TEST(HeldSecrets, AnEntrysTextsStayEnciphered) {
    struct Row {
        const char* name;
        // Gives the database the entry kBank.
        void (*prepare)(CInfoDatabase& db, dbtest::TempFolder& folder);
    };
    const Row rows[] = {
        {"added", [](CInfoDatabase& db,
                     dbtest::TempFolder&) { ASSERT_EQ(db.AddEntry(kBank), EntryChange::Stored); }},
        {"changed",
         [](CInfoDatabase& db, dbtest::TempFolder&) {
             ASSERT_EQ(db.AddEntry({"Bank", "x", "y", "", "", ""}), EntryChange::Stored);
             ASSERT_EQ(db.UpdateEntry("Bank", kBank), EntryChange::Stored);
         }},
        {"read from a file",
         [](CInfoDatabase& db, dbtest::TempFolder& folder) {
             db.SetPath(folder.File("keyfolioinfo.dat"));
             ASSERT_EQ(db.Open("pw"), OpenResult::Opened);
             ASSERT_EQ(db.AddEntry(kBank), EntryChange::Stored);
             ASSERT_TRUE(db.Save());
             ASSERT_EQ(db.Open("pw"), OpenResult::Opened);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dbtest::TempFolder folder;
        CInfoDatabase db;
        row.prepare(db, folder);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        const CInfoEntry* entry = db.FindEntry("Bank");
        ASSERT_NE(entry, nullptr);
        const std::span<const unsigned char> storage = InfoDatabaseProbe::Storage(*entry);
        EXPECT_TRUE(Holds(storage, "Bank")) << "the description is held as it is";
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = CInfoEntry::kUserName; i < CInfoEntry::kTextCount; ++i)
                EXPECT_FALSE(Holds(storage, kTexts[i - 1]))
                    << kTexts[i - 1] << (pass == 0 ? " before" : " after") << " it was read";
            for (int i = CInfoEntry::kUserName; i < CInfoEntry::kTextCount; ++i)
                EXPECT_EQ(entry->Text(static_cast<CInfoEntry::TextIndex>(i)), kTexts[i - 1]);
        }
    }
}

CXorStream WalkOf(const char* key) {
    return CXorStream(
        CXorKey{reinterpret_cast<const unsigned char*>(key), static_cast<int>(std::strlen(key))});
}

Bytes BytesOf(const CXorStream& walk) {
    return Bytes(walk.Bytes().begin(), walk.Bytes().end());
}

// 2
TEST(HeldSecrets, TheTextKeyIsInTheClearOnlyWhileUsed) {
    EntryTextKey key;
    {
        const EntryTextKey::Use none(key);
        EXPECT_FALSE(none.ok()) << "no walk held yet";
        key.Take(WalkOf("first key"));
        ASSERT_TRUE(none.ok()) << "taken while a Use lives: at once its";
        EXPECT_EQ(BytesOf(none.Stream()), BytesOf(WalkOf("first key")));
    }
    const SecureZeroWatch watch;
    const CXorStream* shared = nullptr;
    {
        const EntryTextKey::Use outer(key);
        ASSERT_TRUE(outer.ok());
        shared = &outer.Stream();
        {
            const EntryTextKey::Use inner(key);
            EXPECT_EQ(&inner.Stream(), shared) << "one unsealing for both";
        }
        EXPECT_FALSE(watch.WasCleared(shared, sizeof *shared)) << "the outer Use still lives";
        key.Take(WalkOf("second key"));
        EXPECT_EQ(BytesOf(outer.Stream()), BytesOf(WalkOf("second key")));
    }
    EXPECT_TRUE(watch.WasCleared(shared, sizeof *shared)) << "the last Use gone";
    {
        const EntryTextKey::Use use(key);
        ASSERT_TRUE(use.ok());
        key.Wipe();
        EXPECT_FALSE(use.ok());
        EXPECT_FALSE(key.Held());
    }
}

// 3
TEST(HeldSecrets, TheMasterKeyHoldsThePasswordSealed) {
    {
        CInfoDatabase db;
        dbtest::TakePasswordOnly(db, "Sealed-master-password");
        const std::span<const unsigned char> sealed = Probe(db).SealedPassword();
        ASSERT_FALSE(sealed.empty());
        EXPECT_FALSE(Holds(sealed, "master-pass"));
    }
    MasterKey key;
    key.SetPassword("Sealed-master-password");
    const SealedSecret::Opened opened = key.OpenPassword();
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(opened.data()), opened.size()),
              "Sealed-master-password");

    struct Row {
        const char* given;
        bool is;
    };
    const Row rows[] = {
        {"Sealed-master-password", true},
        {"Sealed-master-passwor", false},
        {"Sealed-master-password!", false},
        {"sealed-master-password", false},
        {"", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(key.IsPassword(row.given), row.is) << row.given;

    using namespace std::string_view_literals;
    key.SetPassword("before\0after"sv);
    EXPECT_TRUE(key.IsPassword("before"));
    key.SetPassword(std::string(300, 'k'));
    EXPECT_EQ(key.PasswordLength(), MasterKey::kMaxPasswordLength);
    EXPECT_TRUE(key.IsPassword(std::string(255, 'k')));

    key.SetPassword("pw");
    std::array<unsigned char, kAes256KeyLength> strong{};
    strong.fill(0x5C);
    key.Strong().derived = true;
    key.Strong().SealKey(strong);
    MasterKey copy;
    copy.CopyFrom(key);
    EXPECT_TRUE(copy.IsPassword("pw"));
    EXPECT_TRUE(copy.Strong().derived);
    const SealedSecret::Opened copied = copy.Strong().OpenKey();
    EXPECT_EQ(Bytes(copied.Bytes().begin(), copied.Bytes().end()),
              Bytes(strong.begin(), strong.end()));
    MasterKey passwordOnly;
    passwordOnly.CopyPasswordFrom(key);
    EXPECT_TRUE(passwordOnly.IsPassword("pw"));
    EXPECT_FALSE(passwordOnly.Strong().derived);
    MasterKey taken;
    taken.TakeFrom(key);
    EXPECT_TRUE(taken.IsPassword("pw"));
    EXPECT_TRUE(taken.Strong().derived);
    EXPECT_FALSE(key.IsPassword("pw"));
    EXPECT_FALSE(key.Strong().derived);
}

} // namespace
