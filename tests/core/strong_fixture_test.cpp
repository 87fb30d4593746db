// Strong files written by the other build's cryptography: strong-native.dat
// (OpenSSL, written by the native build) and strong-win64.dat (CNG, written by
// the Windows build) in format 1 (PBKDF2), strong2-native.dat and
// strong2-win64.dat (each build's Argon2id) in format 2, all read here under
// the production limits.
// 1. Each opens under its master password with every entry exactly, in the
//    strong format, and saved again it opens again, in its own format (a
//    save keeps the key and so the key derivation).
// 2. Each refuses a wrong master password (the same letters in another
//    case) without reading anything.
#include "database/info_database.h"
#include "database/strong_file.h"
#include "database_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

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

struct Fixture {
    const char* name;
    std::uint16_t format;
};
const Fixture kFixtures[] = {{"strong-native.dat", kStrongFormatPbkdf2},
                             {"strong-win64.dat", kStrongFormatPbkdf2},
                             {"strong2-native.dat", kStrongFormatArgon2id},
                             {"strong2-win64.dat", kStrongFormatArgon2id}};

std::uint16_t FormatNumberOf(const std::vector<unsigned char>& file) {
    return file.size() < 10 ? 0 : static_cast<std::uint16_t>(file[8] | file[9] << 8);
}

TEST(StrongFixture, OpensWithEveryEntryAndSavesAgain) {
    const ScopedStrongIterationLimits production(kStrongIterationLimits);
    const ScopedStrongArgon2idLimits productionArgon2id(kStrongArgon2idLimits);
    for (const auto& [name, format] : kFixtures) {
        SCOPED_TRACE(name);
        TempFolder folder;
        const std::string path = folder.File("copy.dat");
        WriteFileBytes(path, ReadFileBytes(FixturePath(name)));
        ASSERT_EQ(FormatNumberOf(ReadFileBytes(path)), format);
        CInfoDatabase db(path);
        ASSERT_EQ(db.Open("strong fixture"), OpenResult::Opened);
        EXPECT_EQ(db.Format(), FileFormat::Strong);
        EXPECT_EQ(EntriesOf(db), kExpected);

        ASSERT_TRUE(db.Save());
        EXPECT_EQ(FormatNumberOf(ReadFileBytes(path)), format);
        CInfoDatabase again(path);
        ASSERT_EQ(again.Open("strong fixture"), OpenResult::Opened);
        EXPECT_EQ(EntriesOf(again), kExpected);
    }
}

TEST(StrongFixture, RefusesAWrongPassword) {
    const ScopedStrongIterationLimits production(kStrongIterationLimits);
    const ScopedStrongArgon2idLimits productionArgon2id(kStrongArgon2idLimits);
    for (const auto& fixture : kFixtures) {
        SCOPED_TRACE(fixture.name);
        CInfoDatabase db(FixturePath(fixture.name));
        ASSERT_EQ(db.Open("Strong Fixture"), OpenResult::WrongPassword);
        EXPECT_EQ(db.EntryCount(), 0u);
    }
}

} // namespace
