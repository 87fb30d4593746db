// The database file: its layout, the verification text and round trips.
// 1. The verification text is pinned; an empty store saved with a known tick
//    count and password gives a pinned 112-byte file.
// 2. The header: version, count, reserved, K = 50, V = 50; the file key is
//    the generator's output for the tick count, enciphered under the master
//    password, or plain (each byte 0..254) under an empty one.
// 3. A file of N entries with T text bytes is 112 + 6N + T bytes long.
// 4. Every text length 0..254 reads back exactly under an empty, a short and
//    a 20-character master password; 255-byte texts (foreign files) too.
// 5. Right password matches; the same password in another letter case, an
//    empty one, a longer or shorter one do not; a password whose key walk
//    gives the same 50 bytes does.
// 6. Two saves at different tick counts write different keys and load to the
//    same entries; without an injected clock the key comes from the tick count.
// 7. The outside fixtures read back exactly (their verification text is not
//    ours, so they do not match); saved again they keep version and reserved.
// 8. A missing file opens (Opened) and changes nothing, under any password.
// 9. ChangePassword writes the file under the new password at once; when
//    that save fails it answers FALSE and keeps the old password.
#include "database/info_database.h"
#include "database/info_database_probe.h"
#include "database/verification_text.h"
#include "database/xor_key.h"
#include "database_test_support.h"
#include "tick_count.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

using dbtest::Bytes;
using dbtest::ReadFileBytes;
using dbtest::RecordingList;
using dbtest::TempFolder;

// FixedTick reads this global at the moment of each call, so a test can change it after Prepare
// and the next Save takes its key seed from the new value.
std::uint32_t g_tick = 1000;
std::uint32_t FixedTick() {
    return g_tick;
}

// Owning copies of an entry's six texts, so a comparison does not depend on the database the entry
// came from.
struct HeldTexts {
    // The order matters: TextsOf and the expected rows fill these by position, and since all six
    // have the same type a swap would still compile.
    std::string description, userName, password, hint, comments, url;
    bool operator==(const HeldTexts&) const = default;
};

HeldTexts TextsOf(const CInfoEntry& entry) {
    return {entry.Description(), entry.UserName(), std::string(entry.Password().View()),
            entry.Hint(),        entry.Comments(), entry.Url()};
}

// Every entry held, by lower-cased description.
std::map<std::string, HeldTexts> AllEntries(CInfoDatabase& db) {
    // The list supplies the descriptions, and each one is then looked up through FindEntry, so a
    // description that is listed but cannot be found shows up as a failure.
    RecordingList list;
    list.Fill(db);
    std::map<std::string, HeldTexts> all;
    for (const std::string& description : list.items) {
        const CInfoEntry* entry = db.FindEntry(description.c_str());
        // ASSERT_NE returns without a value and so cannot be used in a function that returns a
        // map; the check records the failure and the test on the next line prevents the null
        // dereference.
        EXPECT_NE(entry, nullptr) << description;
        if (entry != nullptr) {
            all[description] = TextsOf(*entry);
        }
    }
    return all;
}

std::string Hex(const Bytes& bytes) {
    std::string out;
    // Two hex digits and the terminating zero that snprintf writes.
    char digits[3];
    // The bytes have to be unsigned here: a signed 0x88 would be widened to a negative int and
    // print as ffffff88, cut to fit the buffer.
    for (unsigned char byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        out += digits;
    }
    return out;
}

// The 50-byte key expected for a tick count. It calls the program's own generator, so tests using
// it check which seed was taken and how the key is stored, not the generator's output itself;
// PinnedEmptyStore covers that.
Bytes GeneratorKey(std::uint32_t seed) {
    Bytes key(50);
    FillRandomBytesFrom(seed, key.data(), 50);
    return key;
}

// Copies `count` bytes from `offset`. There is no bounds check: offset + count must not exceed the
// size, which is why HeaderLayout asserts the file size before slicing.
Bytes Slice(const Bytes& bytes, std::size_t offset, std::size_t count) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                 bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

// A text of `length` bytes, never 0 (texts are zero-terminated when handed
// in), different for every field and length.
std::string TextOfLength(std::size_t length, int field) {
    std::string text(length, ' ');
    // The remainder is 0..254, so adding 1 gives bytes 1..255. For length 2 and field 1 the bytes
    // are 1 + 43 = 44 and 1 + 50 = 51. As 7 and 255 share no factor, a 255-byte text holds each
    // value 1..255 exactly once. Length 0 gives the empty text for every field.
    for (std::size_t i = 0; i < length; ++i) {
        text[i] =
            static_cast<char>(1 + (i * 7 + static_cast<std::size_t>(field) * 41 + length) % 255);
    }
    return text;
}

class FileTest : public dbtest::PlacedDatabaseTest {
  protected:
    FileTest() : PlacedDatabaseTest(FixedTick) { g_tick = 1000; }
};

TEST_F(FileTest, VerificationTextIsPinned) {
    // Files already written carry this text in enciphered form, so changing it would make them
    // stop matching even under the right password.
    EXPECT_EQ(std::string(kVerificationText), "Keyfolio checks its master password with this text");
    EXPECT_EQ(kVerificationLength, 50u);
}

TEST_F(FileTest, PinnedEmptyStore) {
    CInfoDatabase db;
    Prepare(db, "pin");
    // Set after Prepare, which is early enough because the clock is only asked during Save.
    g_tick = 1;
    ASSERT_TRUE(db.Save());
    // The only check here that does not recompute the expected bytes with the program's own
    // generator and cipher. A change to either would pass the tests that use GeneratorKey and
    // CXorKey on both sides, but it changes these bytes.
    EXPECT_EQ(Hex(ReadFileBytes(path)),
              "00010000000032000000325902b88545d97348d581362f3c957e82d7a49d3868"
              "2b24e955e73f0b3a752c5a82513d66d74ba3a2e610a49a2024094dbb8732620e"
              "af8d43c56a4e9b8c373a2f9763ccd7a09e716b243eed40fc711532762f44834d"
              "3036d04bb9a4af14bc9a3d6a1458b39a");
}

TEST_F(FileTest, HeaderLayout) {
    for (const char* password : {"", "pw", "twenty-characters-20"}) {
        SCOPED_TRACE(std::string("password \"") + password + "\"");
        CInfoDatabase db;
        Prepare(db, password);
        g_tick = 424242;
        ASSERT_TRUE(db.AddEntry({"Bank", "alice", "s3cret", "", "", ""}) == EntryChange::Stored);
        ASSERT_TRUE(db.Save());
        const Bytes file = ReadFileBytes(path);
        ASSERT_EQ(file.size(), 112u + 6 + 4 + 5 + 6);
        EXPECT_EQ(Slice(file, 0, 2), (Bytes{0x00, 0x01}));
        EXPECT_EQ(Slice(file, 2, 4), (Bytes{1, 0, 0, 0}));
        EXPECT_EQ(Slice(file, 6, 4), (Bytes{50, 0, 0, 0}));
        EXPECT_EQ(file[10], 50);
        EXPECT_EQ(file[61], 50);

        const Bytes plainKey = GeneratorKey(424242);
        EXPECT_EQ(InfoDatabaseProbe::PlainFileKey(file, password), plainKey);
        const Bytes walk = Probe(db).TextKeyWalk();
        EXPECT_NE(Bytes(walk.begin(), walk.begin() + 50), plainKey)
            << "the save's key is not kept: the texts stay under the key they had";
        Bytes storedKey = Slice(file, 11, 50);
        if (*password != '\0') {
            EXPECT_NE(storedKey, plainKey);
            CXorKey{reinterpret_cast<const unsigned char*>(password),
                    static_cast<int>(std::strlen(password))}
                .Apply(storedKey.data(), 50);
        }
        EXPECT_EQ(storedKey, plainKey);

        Bytes block = Slice(file, 62, 50);
        CXorKey{plainKey.data(), 50}.Apply(block.data(), 50);
        EXPECT_EQ(block, dbtest::ToBytes(kVerificationText));

        // The first text: length byte in plain, bytes enciphered from key byte 0.
        EXPECT_EQ(file[112], 4);
        Bytes description = Slice(file, 113, 4);
        CXorKey{plainKey.data(), 50}.Apply(description.data(), 4);
        EXPECT_EQ(description, dbtest::ToBytes("Bank"));
        EXPECT_EQ(file[117], 5);
        Bytes user = Slice(file, 118, 5);
        CXorKey{plainKey.data(), 50}.Apply(user.data(), 5);
        EXPECT_EQ(user, dbtest::ToBytes("alice"));
    }
}

TEST_F(FileTest, EmptyPasswordStoresThePlainKey) {
    CInfoDatabase db;
    Prepare(db, "");
    // Both ends of the 32-bit seed range and one value between. The same database saves three
    // times over the same file, so each Save must replace the earlier key.
    for (std::uint32_t tick : {0u, 77u, 0xFFFFFFFFu}) {
        g_tick = tick;
        ASSERT_TRUE(db.Save());
        const Bytes stored = Slice(ReadFileBytes(path), 11, 50);
        EXPECT_EQ(stored, GeneratorKey(tick));
        for (unsigned char byte : stored) {
            EXPECT_LE(byte, 254);
        }
    }
}

TEST_F(FileTest, FileLengthIs112Plus6NPlusT) {
    CInfoDatabase db;
    Prepare(db, "pw");
    std::size_t texts = 0;
    for (int n = 0; n <= 20; ++n) {
        // Saving comes before adding, so pass n measures a file of exactly n entries and pass 0
        // measures the bare 112 bytes.
        ASSERT_TRUE(db.Save());
        EXPECT_EQ(ReadFileBytes(path).size(), 112u + 6u * static_cast<std::size_t>(n) + texts)
            << n << " entries";
        const std::string description = "entry " + std::to_string(n);
        const std::string user(static_cast<std::size_t>(n * 3), 'u');
        // Stays below 200, so the length fits its single byte; n = 19 gives 190 and n = 20 wraps
        // to 0.
        const std::string url(static_cast<std::size_t>(n * 10 % 200), 'w');
        ASSERT_TRUE(db.AddEntry({description.c_str(), user.c_str(), "", "h", "", url.c_str()}) ==
                    EntryChange::Stored);
        // The 1 is the hint "h"; password and comments are empty. Pass 7 adds 7 + 21 + 1 + 70 = 99
        // text bytes, which the next pass expects in the file along with 6 more length bytes.
        texts += description.size() + user.size() + 1 + url.size();
    }
}

TEST_F(FileTest, EveryTextLengthRoundTrips) {
    for (const char* password : {"", "pw", "twenty-characters-20"}) {
        SCOPED_TRACE(std::string("password \"") + password + "\"");
        CInfoDatabase writer;
        Prepare(writer, password);
        for (std::size_t length = 0; length <= 254; ++length) {
            // Descriptions of different lengths are different descriptions.
            ASSERT_TRUE(
                writer.AddEntry({TextOfLength(length, 0).c_str(), TextOfLength(length, 1).c_str(),
                                 TextOfLength(length, 2).c_str(), TextOfLength(length, 3).c_str(),
                                 TextOfLength(length, 4).c_str(),
                                 TextOfLength(length, 5).c_str()}) == EntryChange::Stored)
                << "length " << length;
        }
        ASSERT_TRUE(writer.Save());

        CInfoDatabase reader;
        ASSERT_EQ(OpenAs(reader, password), OpenResult::Opened);
        EXPECT_EQ(reader.Count(), 255);
        for (std::size_t length = 0; length <= 254; ++length) {
            const CInfoEntry* entry = reader.FindEntry(TextOfLength(length, 0).c_str());
            ASSERT_NE(entry, nullptr) << "length " << length;
            const HeldTexts expected{TextOfLength(length, 0), TextOfLength(length, 1),
                                     TextOfLength(length, 2), TextOfLength(length, 3),
                                     TextOfLength(length, 4), TextOfLength(length, 5)};
            EXPECT_EQ(TextsOf(*entry), expected) << "length " << length;
        }
    }
}

TEST_F(FileTest, FullLengthTextsRoundTrip) {
    // This program never writes a 255-byte text, but the format holds one.
    for (const char* password : {"", "pw"}) {
        SCOPED_TRACE(std::string("password \"") + password + "\"");
        dbtest::FileBuilder builder;
        builder.password = password;
        builder.plainKey = GeneratorKey(5);
        builder.verification = dbtest::ToBytes(kVerificationText);
        builder.count = 1;
        Bytes file = builder.Header();
        const std::vector<std::string> texts = {TextOfLength(255, 0), TextOfLength(255, 1),
                                                TextOfLength(255, 2), TextOfLength(255, 3),
                                                TextOfLength(255, 4), TextOfLength(255, 5)};
        builder.AppendEntry(file, texts);
        dbtest::WriteFileBytes(path, file);

        CInfoDatabase db;
        ASSERT_EQ(OpenAs(db, password), OpenResult::Opened);
        const CInfoEntry* entry = db.FindEntry(texts[0].c_str());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(TextsOf(*entry),
                  (HeldTexts{texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]}));
        ASSERT_TRUE(db.Save());
        EXPECT_EQ(ReadFileBytes(path).size(), 112u + 6u + 6u * 255u);

        CInfoDatabase again;
        ASSERT_EQ(OpenAs(again, password), OpenResult::Opened);
        ASSERT_EQ(again.Count(), 1);
        EXPECT_EQ(AllEntries(again), AllEntries(db));
    }
}

TEST_F(FileTest, PasswordCheck) {
    CInfoDatabase writer;
    Prepare(writer, "Secret");
    ASSERT_TRUE(writer.AddEntry({"Bank", "alice", "pw", "", "", ""}) == EntryChange::Stored);
    ASSERT_TRUE(writer.Save());

    struct Row {
        const char* name;
        const char* password;
        bool matches;
    };
    const Row rows[] = {
        {"the password", "Secret", true},
        {"other letter case", "secret", false},
        {"all capitals", "SECRET", false},
        {"empty", "", false},
        {"trailing blank", "Secret ", false},
        {"leading blank", " Secret", false},
        {"shorter", "Secre", false},
        {"other", "Hunter", false},
        // "Secret" walks S e c r e t t e r c e S S ...; so does this key.
        {"same walk", "SecretterceS", true},
    };
    for (const Row& row : rows) {
        CInfoDatabase db;
        EXPECT_EQ(OpenAs(db, row.password),
                  row.matches ? OpenResult::Opened : OpenResult::WrongPassword)
            << row.name;
        EXPECT_EQ(db.Count(), 1) << row.name;
        if (row.matches) {
            const CInfoEntry* entry = db.FindEntry("Bank");
            ASSERT_NE(entry, nullptr) << row.name;
            EXPECT_EQ(entry->UserName(), "alice") << row.name;
        }
    }
}

TEST_F(FileTest, EmptyPasswordFileOnlyOpensWithAnEmptyPassword) {
    CInfoDatabase writer;
    Prepare(writer, "");
    ASSERT_TRUE(writer.AddEntry({"Bank", "alice", "pw", "", "", ""}) == EntryChange::Stored);
    ASSERT_TRUE(writer.Save());
    for (const char* password : {"", " ", "a", "twenty-characters-20"}) {
        CInfoDatabase db;
        EXPECT_EQ(OpenAs(db, password),
                  *password == '\0' ? OpenResult::Opened : OpenResult::WrongPassword)
            << '"' << password << '"';
    }
}

TEST_F(FileTest, TwoSavesWriteDifferentKeysAndTheSameEntries) {
    CInfoDatabase db;
    Prepare(db, "pw");
    ASSERT_TRUE(db.AddEntry({"Bank", "alice", "s3cret", "pet", "", "http://bank.example"}) ==
                EntryChange::Stored);
    ASSERT_TRUE(db.AddEntry({"Mail", "bob", "x", "", "notes", ""}) == EntryChange::Stored);

    g_tick = 1000;
    ASSERT_TRUE(db.Save());
    const Bytes first = ReadFileBytes(path);
    const Bytes firstKey = InfoDatabaseProbe::PlainFileKey(first, "pw");
    g_tick = 1017;
    ASSERT_TRUE(db.Save());
    const Bytes second = ReadFileBytes(path);
    const Bytes secondKey = InfoDatabaseProbe::PlainFileKey(second, "pw");

    EXPECT_EQ(firstKey, GeneratorKey(1000));
    EXPECT_EQ(secondKey, GeneratorKey(1017));
    EXPECT_NE(firstKey, secondKey);
    EXPECT_EQ(first.size(), second.size());
    EXPECT_NE(Slice(first, 112, first.size() - 112), Slice(second, 112, second.size() - 112))
        << "the texts are enciphered under the new key";

    dbtest::WriteFileBytes(folder.File("first.dat"), first);
    CInfoDatabase a(folder.File("first.dat"));
    EXPECT_EQ(a.Open("pw"), OpenResult::Opened);
    CInfoDatabase b(path);
    EXPECT_EQ(b.Open("pw"), OpenResult::Opened);
    EXPECT_EQ(AllEntries(a), AllEntries(db));
    EXPECT_EQ(AllEntries(b), AllEntries(db));
}

TEST_F(FileTest, WithoutAClockTheKeyComesFromTheTickCount) {
    CInfoDatabase db(path);
    const std::uint32_t before = TickCount();
    ASSERT_TRUE(db.Save());
    const std::uint32_t after = TickCount();
    const Bytes key = InfoDatabaseProbe::PlainFileKey(ReadFileBytes(path), "");
    bool found = false;
    for (std::uint32_t tick = before; !found && tick != after + 1; ++tick) {
        found = GeneratorKey(tick) == key;
    }
    EXPECT_TRUE(found);
}

TEST_F(FileTest, FixturesReadBackExactly) {
    const std::string fixtureText = "This fixture's verification text is 50 bytes long.";
    ASSERT_EQ(fixtureText.size(), 50u);
    struct Row {
        const char* file;
        const char* password;
        std::uint16_t version;
        std::uint32_t reserved;
        std::vector<HeldTexts> entries;
    };
    const std::string printable = [] {
        std::string s;
        for (char c = 32; c <= 126; ++c) {
            s += c;
        }
        return s;
    }();
    const Row rows[] = {
        {"empty-password.dat",
         "",
         256,
         50,
         {{"Bank", "alice", "s3cret", "pet", "", "http://bank.example"},
          {"mail", "bob", "  two blanks  ", "", "line one\r\nline two",
           "\"C:\\Program Files\\Mail\\mail.exe\" -profile x"}}},
        {"version7-reserved0.dat",
         " Lead And Trail",
         7,
         0,
         {{"Alpha", "u1", "p1", "", "", ""},
          {"beta", "", "", "", std::string(200, 'c'), ""},
          {"Gamma", printable, std::string(100, 'x'), std::string(100, 'h'), "",
           std::string(200, 'u')}}},
        {"empty-store.dat", "abc", 256, 50, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        CInfoDatabase db(dbtest::FixturePath(row.file));
        ASSERT_EQ(db.Open(row.password), OpenResult::WrongPassword);
        EXPECT_EQ(Probe(db).Verification().View(), fixtureText)
            << "the file key deciphers the block";
        EXPECT_EQ(Probe(db).Version(), row.version);
        EXPECT_EQ(Probe(db).Reserved(), row.reserved);
        ASSERT_EQ(db.Count(), static_cast<std::int32_t>(row.entries.size()));
        for (const HeldTexts& expected : row.entries) {
            const CInfoEntry* entry = db.FindEntry(expected.description.c_str());
            ASSERT_NE(entry, nullptr) << expected.description;
            EXPECT_EQ(TextsOf(*entry), expected) << expected.description;
        }

        // Saved again by this program: same entries, version and reserved,
        // and now our own verification text.
        db.SetPath(path);
        db.SetTickSource(FixedTick);
        ASSERT_TRUE(db.Save());
        CInfoDatabase again(path);
        ASSERT_EQ(again.Open(row.password), OpenResult::Opened);
        EXPECT_EQ(Probe(again).Version(), row.version);
        EXPECT_EQ(Probe(again).Reserved(), row.reserved);
        EXPECT_EQ(AllEntries(again), AllEntries(db));

        CInfoDatabase wrong(dbtest::FixturePath(row.file));
        ASSERT_EQ(wrong.Open("not it"), OpenResult::WrongPassword);
        EXPECT_NE(Probe(wrong).Verification().View(), fixtureText);
    }
}

TEST_F(FileTest, MissingFileChangesNothing) {
    CInfoDatabase db;
    Place(db);
    ASSERT_TRUE(db.AddEntry({"Bank", "", "", "", "", ""}) == EntryChange::Stored);
    const Bytes walk = Probe(db).TextKeyWalk();
    EXPECT_EQ(db.Open("whatever"), OpenResult::Opened);
    EXPECT_EQ(db.Count(), 1);
    EXPECT_EQ(Probe(db).Version(), 256);
    EXPECT_EQ(Probe(db).TextKeyWalk(), walk);
    EXPECT_TRUE(folder.Names().empty());

    db.SetPath(folder.File("no-such-folder/keyfolioinfo.dat"));
    EXPECT_EQ(db.Open("whatever"), OpenResult::Opened);
    EXPECT_EQ(db.Count(), 1);
}

TEST_F(FileTest, FirstSaveCreatesTheFileUnderThePassword) {
    CInfoDatabase db;
    ASSERT_EQ(OpenAs(db, "first"), OpenResult::Opened);
    ASSERT_TRUE(db.AddEntry({"Bank", "alice", "", "", "", ""}) == EntryChange::Stored);
    ASSERT_TRUE(db.Save());
    CInfoDatabase again;
    ASSERT_EQ(OpenAs(again, "first"), OpenResult::Opened);
    EXPECT_EQ(AllEntries(again), AllEntries(db));
}

TEST_F(FileTest, ChangePasswordSavesAtOnce) {
    CInfoDatabase db;
    Prepare(db, "old");
    ASSERT_TRUE(db.AddEntry({"Bank", "alice", "", "", "", ""}) == EntryChange::Stored);
    ASSERT_TRUE(db.Save());
    ASSERT_TRUE(db.ChangePassword("new"));

    CInfoDatabase withNew;
    ASSERT_EQ(OpenAs(withNew, "new"), OpenResult::Opened);
    EXPECT_EQ(AllEntries(withNew), AllEntries(db));
    CInfoDatabase withOld;
    EXPECT_EQ(OpenAs(withOld, "old"), OpenResult::WrongPassword);

    // A save that fails is reported, and the password stays the file's.
    db.SetPath(folder.File("no-such-folder/x.dat"));
    EXPECT_FALSE(db.ChangePassword("newer"));
    EXPECT_EQ(Probe(db).MasterPassword().View(), "new");
    EXPECT_EQ(folder.Names(), std::set<std::string>{"keyfolioinfo.dat"});
}

} // namespace
