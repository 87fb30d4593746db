// Strong files written by the other build's cryptography: strong-native.dat
// (OpenSSL, written by the native build) and strong-win64.dat (CNG, written by
// the Windows build), both read here under the production iteration limits.
// 1. Each opens under its master password with every entry exactly, in the
//    strong format, and saved again it opens again.
// 2. Each refuses a wrong master password (the same letters in another
//    case) without reading anything.
#include "database/info_database.h"
#include "database/strong_file.h"
#include "database_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

namespace {

using dbtest::FixturePath;
using dbtest::ReadFileBytes;
using dbtest::TempFolder;
using dbtest::WriteFileBytes;

using Texts = std::array<std::string, 6>;

const std::map<std::string, Texts> kExpected = {
    {"Bank", {"Bank", "alice", "s3cret", "pet", "", "http://bank.example"}},
    {"Mail",
     {"Mail", "bob", "  two blanks  ", "", "line one\r\nline two",
      "\"C:\\Program Files\\Mail\\mail.exe\" -profile x"}},
    {"\xc4rger", {"\xc4rger", "\xe9t\xe9", "\xff\x80", "", "", ""}},
};

std::map<std::string, Texts> EntriesOf(CInfoDatabase& db) {
    dbtest::RecordingList list;
    list.Fill(db);
    std::map<std::string, Texts> all;
    for (const std::string& description : list.items) {
        const CInfoEntry* e = db.FindEntry(description.c_str());
        all[description] = {e->Description(), e->UserName(), std::string(e->Password().View()),
                            e->Hint(),        e->Comments(), e->Url()};
    }
    return all;
}

const char* const kFixtures[] = {"strong-native.dat", "strong-win64.dat"};

TEST(StrongFixture, OpensWithEveryEntryAndSavesAgain) {
    const ScopedStrongIterationLimits production(kStrongIterationLimits);
    for (const char* name : kFixtures) {
        SCOPED_TRACE(name);
        TempFolder folder;
        const std::string path = folder.File("copy.dat");
        WriteFileBytes(path, ReadFileBytes(FixturePath(name)));
        CInfoDatabase db(path);
        ASSERT_EQ(db.Open("strong fixture"), OpenResult::Opened);
        EXPECT_EQ(db.Format(), FileFormat::Strong);
        EXPECT_EQ(EntriesOf(db), kExpected);

        ASSERT_TRUE(db.Save());
        CInfoDatabase again(path);
        ASSERT_EQ(again.Open("strong fixture"), OpenResult::Opened);
        EXPECT_EQ(EntriesOf(again), kExpected);
    }
}

TEST(StrongFixture, RefusesAWrongPassword) {
    const ScopedStrongIterationLimits production(kStrongIterationLimits);
    for (const char* name : kFixtures) {
        SCOPED_TRACE(name);
        CInfoDatabase db(FixturePath(name));
        ASSERT_EQ(db.Open("Strong Fixture"), OpenResult::WrongPassword);
        EXPECT_EQ(db.EntryCount(), 0u);
    }
}

} // namespace
