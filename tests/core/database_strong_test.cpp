// The strongly protected file, through the database.
// 1. Round trips (table of contents: an empty store, every kind of text up to
//    254 bytes, an empty and a 20-character master password, an odd version
//    and reserved value) in both formats: a fresh database reads back every
//    entry, the header values and the format.
// 2. The layout of both formats (table: format 1 with PBKDF2, format 2 with
//    Argon2id): the signature, the format number, the parameters for new
//    keys, the length (header + classic length + 16); opened with the library
//    calls at the documented offsets, the content is byte for byte what a
//    classic save at the same tick count writes. New keys are Argon2id.
// 3. The key is derived once: saves after a load or a save keep the file's
//    salt and parameters and draw a fresh nonce; a master password change
//    draws a new salt and writes format 2, from either format; a format 1
//    file at the minimum production count and a format 2 file at the
//    production cost open.
// 4. A wrong password: Open answers WrongPassword with nothing read; the file
//    is unchanged and nothing is written.
// 5. Every byte of a small strong file of each format flipped in turn: never
//    accepted; the format number or a parameter out of range is damaged
//    (Open Unreadable), any other change in the header, the content or the
//    tag answers as a wrong password; the file is unchanged and nothing is
//    written.
// 6. Every truncation, in each format: damaged when shorter than its header,
//    one content byte and a tag, else a wrong password; never accepted,
//    nothing written.
// 7. Malformed headers under the production limits (table): counts and
//    Argon2id costs just out of range (a 4 GiB memory figure, 0 and 17
//    lanes, less than 8 KiB a lane, 101 passes) and other format numbers are
//    damaged, refused by the header alone before anything is derived; each
//    parameter at its bound is a header that is read.
// 8. Switching to strong and back keeps every entry, each file in the format
//    switched to; a damaged strong file is kept as ".damaged" at the first
//    save, which writes strong again.
// 9. Every step of a switching save failing in turn, both ways: the file and
//    the format stay as they were; the next switch succeeds.
#include "database/info_database.h"
#include "database/info_database_probe.h"
#include "database/strong_file.h"
#include "database/verification_text.h"
#include "database_test_support.h"
#include "strong_crypto.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

using dbtest::Bytes;
using dbtest::ReadFileBytes;
using dbtest::RecordingFileLayer;
using dbtest::RecordingList;
using dbtest::TempFolder;
using dbtest::WriteFileBytes;

// Small counts and costs so that every test derives its keys at once.
constexpr StrongIterationLimits kFastLimits{1000, 1000, 1000000};
constexpr StrongArgon2idLimits kFastArgon2id{{64, 1, 2}, {8, 1, 1}, {4096, 4, 4}};

// Where each format keeps what: its header's length and the offsets of the
// salt and the nonce (the parameters lie between byte 10 and the salt).
struct Layout {
    const char* name;
    StrongKdf kdf;
    std::uint16_t number;
    std::size_t headerLength;
    std::size_t saltAt;
    std::size_t nonceAt;
};
const Layout kLayouts[] = {
    {"format 1 (PBKDF2)", StrongKdf::Pbkdf2Sha256, 1, 42, 14, 30},
    {"format 2 (Argon2id)", StrongKdf::Argon2id, 2, 50, 22, 38},
};

std::uint32_t g_tick = 7;
std::uint32_t FixedTick() {
    return g_tick;
}

using Texts = std::array<std::string, 6>;

struct Held {
    std::map<std::string, Texts> entries;
    std::uint16_t version = 0;
    std::uint32_t reserved = 0;
    bool operator==(const Held&) const = default;
};

Held HeldBy(CInfoDatabase& db) {
    RecordingList list;
    list.Fill(db);
    Held held;
    for (const std::string& description : list.items) {
        const CInfoEntry* entry = db.FindEntry(description.c_str());
        held.entries[description] = {
            entry->Description(), entry->UserName(), std::string(entry->Password().View()),
            entry->Hint(),        entry->Comments(), entry->Url()};
    }
    held.version = Probe(db).Version();
    held.reserved = Probe(db).Reserved();
    return held;
}

std::uint32_t UInt32At(const Bytes& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

void PutUInt32At(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
}

Bytes Slice(const Bytes& bytes, std::size_t offset, std::size_t count) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                 bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

// A text of `length` bytes (never 0), different for every field and length.
std::string TextOfLength(std::size_t length, int field) {
    std::string text(length, ' ');
    for (std::size_t i = 0; i < length; ++i)
        text[i] =
            static_cast<char>(1 + (i * 13 + static_cast<std::size_t>(field) * 31 + length) % 255);
    return text;
}

class StrongTest : public dbtest::PlacedDatabaseTest {
  protected:
    StrongTest() : PlacedDatabaseTest(FixedTick), limits(kFastLimits), argon2id(kFastArgon2id) {
        g_tick = 7;
    }

    // Saves a small strong file under "pw" with one entry.
    Bytes SmallStrongFile() {
        CInfoDatabase db;
        Prepare(db, "pw");
        EXPECT_TRUE(db.AddEntry({"Bank", "alice", "s3cret", "pet", "", "http://bank.example"}) ==
                    EntryChange::Stored);
        EXPECT_TRUE(db.SaveInFormat(FileFormat::Strong));
        return ReadFileBytes(path);
    }

    ScopedStrongIterationLimits limits;
    ScopedStrongArgon2idLimits argon2id;
};

// The parameters of a file of `layout`, as the header holds them, within the
// test's limits.
bool ParametersWithinFastLimits(const Layout& layout, const Bytes& file) {
    if (layout.kdf == StrongKdf::Pbkdf2Sha256) {
        const std::uint32_t count = UInt32At(file, 10);
        return count >= kFastLimits.minimum && count <= kFastLimits.maximum;
    }
    const std::uint32_t memory = UInt32At(file, 10);
    const std::uint32_t passes = UInt32At(file, 14);
    const std::uint32_t lanes = UInt32At(file, 18);
    const Argon2idCost& low = kFastArgon2id.minimum;
    const Argon2idCost& high = kFastArgon2id.maximum;
    return memory >= low.memoryKiB && memory <= high.memoryKiB && passes >= low.passes &&
           passes <= high.passes && lanes >= low.lanes && lanes <= high.lanes &&
           memory >= 8 * lanes;
}

struct Content {
    const char* name;
    const char* password;
    std::uint16_t version;
    std::uint32_t reserved;
    std::vector<Texts> entries;
};

std::vector<Content> Contents() {
    std::vector<Content> contents = {
        {"empty store", "abc", 256, 50, {}},
        {"empty master password",
         "",
         256,
         50,
         {{"Bank", "alice", "s3cret", "pet", "", "http://bank.example"},
          {"Mail", "bob", "  two blanks  ", "", "line one\r\nline two", "\"C:\\mail.exe\" -x"}}},
        {"twenty-character password, odd header", "01234567890123456789", 7, 0, {}},
    };
    Content lengths{"every text length", "pw", 256, 50, {}};
    for (std::size_t length = 0; length <= kMaxEntryTextLength; length += 23) {
        Texts texts;
        for (int field = 0; field < 6; ++field)
            texts[static_cast<std::size_t>(field)] = TextOfLength(length, field);
        texts[0] = "entry " + std::to_string(length) + TextOfLength(length / 2, 9);
        lengths.entries.push_back(texts);
    }
    lengths.entries.push_back({std::string(254, 'd'), std::string(254, 'u'), std::string(254, 'p'),
                               std::string(254, 'h'), std::string(254, 'c'),
                               std::string(254, 'r')});
    contents.push_back(lengths);
    return contents;
}

TEST_F(StrongTest, EveryContentRoundTripsInBothFormats) {
    for (const Content& content : Contents()) {
        for (FileFormat format : {FileFormat::Classic, FileFormat::Strong}) {
            SCOPED_TRACE(std::string(content.name) +
                         (format == FileFormat::Strong ? " strong" : " classic"));
            std::filesystem::remove(path);
            Held written;
            {
                // The header values come from a file that holds them.
                dbtest::FileBuilder builder;
                builder.version = content.version;
                builder.reserved = content.reserved;
                builder.password = content.password;
                builder.verification = dbtest::ToBytes(kVerificationText);
                WriteFileBytes(path, builder.Header());
                CInfoDatabase db;
                ASSERT_EQ(OpenAs(db, content.password), OpenResult::Opened);
                for (const Texts& t : content.entries)
                    ASSERT_TRUE(db.AddEntry({t[0].c_str(), t[1].c_str(), t[2].c_str(), t[3].c_str(),
                                             t[4].c_str(), t[5].c_str()}) == EntryChange::Stored);
                ASSERT_TRUE(db.SaveInFormat(format));
                written = HeldBy(db);
            }
            EXPECT_EQ(IsStrongFile(ReadFileBytes(path)), format == FileFormat::Strong);
            CInfoDatabase reader;
            ASSERT_EQ(OpenAs(reader, content.password), OpenResult::Opened);
            EXPECT_EQ(reader.Format(), format);
            EXPECT_EQ(HeldBy(reader), written);
            EXPECT_EQ(written.entries.size(), content.entries.size());
        }
    }
}

TEST_F(StrongTest, LayoutSealsTheExactClassicBytes) {
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        const ScopedNewStrongKdf kdf(layout.kdf);
        std::filesystem::remove(path);
        CInfoDatabase db;
        Prepare(db, "pw");
        ASSERT_TRUE(db.AddEntry({"Bank", "alice", "s3cret", "pet", "", "http://bank.example"}) ==
                    EntryChange::Stored);
        ASSERT_TRUE(db.Save());
        const Bytes classic = ReadFileBytes(path);
        ASSERT_TRUE(db.SaveInFormat(FileFormat::Strong));
        const Bytes strong = ReadFileBytes(path);

        const std::size_t header = layout.headerLength;
        ASSERT_EQ(strong.size(), header + classic.size() + 16);
        EXPECT_EQ(Slice(strong, 0, 8), dbtest::ToBytes("KFstrong"));
        EXPECT_EQ(strong[8], layout.number);
        EXPECT_EQ(strong[9], 0);

        const Bytes password = dbtest::ToBytes("pw");
        const Bytes salt = Slice(strong, layout.saltAt, 16);
        Bytes key(32);
        if (layout.kdf == StrongKdf::Pbkdf2Sha256) {
            EXPECT_EQ(UInt32At(strong, 10), kFastLimits.forNewKeys);
            ASSERT_TRUE(DerivePbkdf2Sha256(password, salt, UInt32At(strong, 10), key));
        } else {
            const Argon2idCost cost{UInt32At(strong, 10), UInt32At(strong, 14),
                                    UInt32At(strong, 18)};
            EXPECT_EQ(cost, kFastArgon2id.forNewKeys);
            ASSERT_TRUE(DeriveArgon2id(password, salt, cost, key));
        }
        Bytes plain(classic.size());
        ASSERT_TRUE(OpenAes256Gcm(key, Slice(strong, layout.nonceAt, 12), Slice(strong, 0, header),
                                  Slice(strong, header, classic.size()),
                                  Slice(strong, header + classic.size(), 16), plain));
        EXPECT_EQ(plain, classic);
    }
}

TEST_F(StrongTest, NewKeysAreArgon2id) {
    EXPECT_EQ(ActiveNewStrongKdf(), StrongKdf::Argon2id);
    SmallStrongFile();
    EXPECT_EQ(UInt32At(ReadFileBytes(path), 8) & 0xFFFF, kStrongFormatArgon2id);
}

TEST_F(StrongTest, TheKeyIsDerivedOncePerLoginAndPasswordChange) {
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        std::filesystem::remove(path);
        Bytes first;
        {
            const ScopedNewStrongKdf kdf(layout.kdf);
            first = SmallStrongFile();
        }
        CInfoDatabase db;
        ASSERT_EQ(OpenAs(db, "pw"), OpenResult::Opened);
        ASSERT_TRUE(db.Save());
        const Bytes second = ReadFileBytes(path);
        ASSERT_TRUE(db.Save());
        const Bytes third = ReadFileBytes(path);
        // Same format, parameters and salt (no new derivation), a fresh nonce
        // every time.
        const std::size_t kept = layout.nonceAt - 8;
        EXPECT_EQ(Slice(second, 8, kept), Slice(first, 8, kept));
        EXPECT_EQ(Slice(third, 8, kept), Slice(first, 8, kept));
        EXPECT_NE(Slice(second, layout.nonceAt, 12), Slice(first, layout.nonceAt, 12));
        EXPECT_NE(Slice(third, layout.nonceAt, 12), Slice(second, layout.nonceAt, 12));

        // A new password gets a new Argon2id key, whatever the file had.
        ASSERT_TRUE(db.ChangePassword("changed"));
        const Bytes changed = ReadFileBytes(path);
        EXPECT_EQ(changed[8], kStrongFormatArgon2id);
        EXPECT_NE(Slice(changed, 22, 16), Slice(first, layout.saltAt, 16));
        CInfoDatabase reader;
        ASSERT_EQ(OpenAs(reader, "changed"), OpenResult::Opened);
        EXPECT_NE(reader.FindEntry("bank"), nullptr);
        EXPECT_EQ(reader.StrongFileKey().kdf.kdf, StrongKdf::Argon2id);
    }
}

TEST_F(StrongTest, AFormat1FileIsRenewedByASwitchToStrong) {
    {
        const ScopedNewStrongKdf kdf(StrongKdf::Pbkdf2Sha256);
        SmallStrongFile();
    }
    CInfoDatabase db;
    ASSERT_EQ(OpenAs(db, "pw"), OpenResult::Opened);
    EXPECT_FALSE(db.HasProtection(FileFormat::Strong));
    EXPECT_FALSE(db.HasProtection(FileFormat::Classic));
    ASSERT_TRUE(db.SaveInFormat(FileFormat::Strong));
    EXPECT_TRUE(db.HasProtection(FileFormat::Strong));
    const Bytes renewed = ReadFileBytes(path);
    EXPECT_EQ(renewed[8], kStrongFormatArgon2id);
    CInfoDatabase reader;
    ASSERT_EQ(OpenAs(reader, "pw"), OpenResult::Opened);
    EXPECT_NE(reader.FindEntry("Bank"), nullptr);
}

TEST_F(StrongTest, FilesAtTheProductionParametersOpen) {
    {
        ScopedStrongIterationLimits minimum{{kStrongIterationLimits.minimum,
                                             kStrongIterationLimits.minimum,
                                             kStrongIterationLimits.maximum}};
        const ScopedNewStrongKdf kdf(StrongKdf::Pbkdf2Sha256);
        SmallStrongFile();
    }
    {
        ScopedStrongIterationLimits production(kStrongIterationLimits);
        CInfoDatabase db;
        ASSERT_EQ(OpenAs(db, "pw"), OpenResult::Opened);
        EXPECT_EQ(UInt32At(ReadFileBytes(path), 10), kStrongIterationLimits.minimum);
    }
    std::filesystem::remove(path);
    ScopedStrongArgon2idLimits production(kStrongArgon2idLimits);
    SmallStrongFile();
    const Bytes file = ReadFileBytes(path);
    EXPECT_EQ(UInt32At(file, 10), 64u * 1024);
    EXPECT_EQ(UInt32At(file, 14), 3u);
    EXPECT_EQ(UInt32At(file, 18), 4u);
    CInfoDatabase db;
    ASSERT_EQ(OpenAs(db, "pw"), OpenResult::Opened);
    EXPECT_EQ(db.StrongFileKey().kdf.argon2, kStrongArgon2idLimits.forNewKeys);
}

// How a changed file is answered.
enum class Answer { Damaged, WrongPassword, Refused /* either of the two */ };

// Opens the file at `path` under "pw" in a database that holds one entry
// and checks the answer, that nothing was taken or written.
void ExpectRefused(const std::string& path, const TempFolder& folder, Answer answer,
                   const std::string& trace) {
    SCOPED_TRACE(trace);
    const Bytes before = ReadFileBytes(path);
    const std::set<std::string> names = folder.Names();
    CInfoDatabase db(path);
    ASSERT_TRUE(db.AddEntry({"Previous", "", "", "", "", ""}) == EntryChange::Stored);
    const OpenResult result = db.Open("pw");
    EXPECT_NE(result, OpenResult::Opened);
    if (answer == Answer::Damaged) {
        EXPECT_EQ(result, OpenResult::Unreadable);
    }
    if (answer == Answer::WrongPassword) {
        EXPECT_EQ(result, OpenResult::WrongPassword);
        // Nothing of the file was read.
        EXPECT_NE(db.FindEntry("Previous"), nullptr);
        EXPECT_EQ(db.FindEntry("Bank"), nullptr);
    }
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(folder.Names(), names);
}

TEST_F(StrongTest, WrongPasswordIsNotLetIn) {
    SmallStrongFile();
    CInfoDatabase db;
    Place(db);
    const Bytes before = ReadFileBytes(path);
    ASSERT_EQ(db.Open("Pw"), OpenResult::WrongPassword);
    EXPECT_EQ(db.EntryCount(), 0u);
    EXPECT_EQ(db.Format(), FileFormat::Strong);
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(folder.Names(), std::set<std::string>{"keyfolioinfo.dat"});
}

TEST_F(StrongTest, EveryFlippedByteIsRefused) {
    for (const Layout& layout : kLayouts) {
        std::filesystem::remove(path);
        Bytes good;
        {
            const ScopedNewStrongKdf kdf(layout.kdf);
            good = SmallStrongFile();
        }
        for (std::size_t at = 0; at < good.size(); ++at) {
            Bytes changed = good;
            changed[at] ^= 0xFF;
            Answer answer = Answer::WrongPassword;
            if (at < 8) {
                answer = Answer::Refused; // no longer a strong file at all
            } else if (at < 10) {
                answer = Answer::Damaged;
            } else if (at < layout.saltAt && !ParametersWithinFastLimits(layout, changed)) {
                answer = Answer::Damaged;
            }
            WriteFileBytes(path, changed);
            ExpectRefused(path, folder, answer,
                          std::string(layout.name) + " byte " + std::to_string(at));
        }
    }
}

TEST_F(StrongTest, EveryTruncationIsRefused) {
    for (const Layout& layout : kLayouts) {
        std::filesystem::remove(path);
        Bytes good;
        {
            const ScopedNewStrongKdf kdf(layout.kdf);
            good = SmallStrongFile();
        }
        for (std::size_t length = 0; length < good.size(); ++length) {
            WriteFileBytes(path, Slice(good, 0, length));
            const Answer answer =
                length < layout.headerLength + 1 + 16 ? Answer::Damaged : Answer::WrongPassword;
            ExpectRefused(path, folder, answer,
                          std::string(layout.name) + " length " + std::to_string(length));
        }
    }
}

TEST_F(StrongTest, MalformedHeadersAreDamagedBeforeAnythingIsDerived) {
    Bytes format1;
    {
        const ScopedNewStrongKdf kdf(StrongKdf::Pbkdf2Sha256);
        format1 = SmallStrongFile();
    }
    const Bytes format2 = SmallStrongFile();
    ScopedStrongIterationLimits production(kStrongIterationLimits);
    ScopedStrongArgon2idLimits productionArgon2id(kStrongArgon2idLimits);
    struct Row {
        const char* name;
        bool argon2id;
        // Format 1: the count. Format 2: memory in KiB, passes, lanes.
        std::uint32_t values[3];
        std::uint16_t format;
        bool read; // at a bound: a header that is read
    };
    constexpr std::uint32_t kGiB = 1024 * 1024;
    const Row rows[] = {
        {"count below the minimum", false, {99999}, 1, false},
        {"count above the maximum", false, {100000001}, 1, false},
        {"count zero", false, {0}, 1, false},
        {"count at the minimum", false, {100000}, 1, true},
        {"count at the maximum", false, {100000000}, 1, true},
        {"format number 0", false, {600000}, 0, false},
        {"format number 3", true, {65536, 3, 4}, 3, false},
        {"production cost", true, {65536, 3, 4}, 2, true},
        {"memory at 1 GiB", true, {kGiB, 3, 4}, 2, true},
        {"memory 1 GiB and 1 KiB", true, {kGiB + 1, 3, 4}, 2, false},
        {"memory 4 GiB", true, {4 * kGiB, 3, 4}, 2, false},
        {"memory of every bit", true, {0xFFFFFFFF, 3, 4}, 2, false},
        {"memory zero", true, {0, 3, 4}, 2, false},
        {"memory at 8 KiB a lane", true, {32, 3, 4}, 2, true},
        {"memory below 8 KiB a lane", true, {31, 3, 4}, 2, false},
        {"passes at 100", true, {65536, 100, 4}, 2, true},
        {"passes 101", true, {65536, 101, 4}, 2, false},
        {"passes zero", true, {65536, 0, 4}, 2, false},
        {"passes of every bit", true, {65536, 0xFFFFFFFF, 4}, 2, false},
        {"lanes zero", true, {65536, 3, 0}, 2, false},
        {"lanes at 16", true, {65536, 3, 16}, 2, true},
        {"lanes 17", true, {65536, 3, 17}, 2, false},
        {"lanes of every bit", true, {65536, 3, 0xFFFFFFFF}, 2, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bytes changed = row.argon2id ? format2 : format1;
        changed[8] = static_cast<unsigned char>(row.format);
        changed[9] = 0;
        PutUInt32At(changed, 10, row.values[0]);
        if (row.argon2id) {
            PutUInt32At(changed, 14, row.values[1]);
            PutUInt32At(changed, 18, row.values[2]);
        }
        // The header alone decides, so a refused file derives nothing.
        StrongHeader header;
        EXPECT_EQ(ReadStrongHeader(changed, header), row.read);
        if (!row.read) {
            WriteFileBytes(path, changed);
            ExpectRefused(path, folder, Answer::Damaged, row.name);
        }
    }
}

TEST_F(StrongTest, SwitchingBothWaysKeepsEveryEntry) {
    CInfoDatabase db;
    Prepare(db, "pw");
    for (int i = 0; i < 20; ++i) {
        const std::string n = std::to_string(i);
        ASSERT_TRUE(db.AddEntry({("entry " + n).c_str(), ("user" + n).c_str(), ("pass" + n).c_str(),
                                 "", ("comment " + n).c_str(), ""}) == EntryChange::Stored);
    }
    ASSERT_TRUE(db.Save());
    const Held held = HeldBy(db);
    for (FileFormat format : {FileFormat::Strong, FileFormat::Classic, FileFormat::Strong}) {
        SCOPED_TRACE(format == FileFormat::Strong ? "to strong" : "to classic");
        ASSERT_TRUE(db.SaveInFormat(format));
        EXPECT_EQ(db.Format(), format);
        EXPECT_EQ(IsStrongFile(ReadFileBytes(path)), format == FileFormat::Strong);
        CInfoDatabase reader;
        ASSERT_EQ(OpenAs(reader, "pw"), OpenResult::Opened);
        EXPECT_EQ(reader.Format(), format);
        EXPECT_EQ(HeldBy(reader), held);
    }
    EXPECT_EQ(folder.Names(), std::set<std::string>{"keyfolioinfo.dat"});
}

TEST_F(StrongTest, ADamagedStrongFileIsKeptAndRewrittenStrong) {
    const Bytes good = SmallStrongFile();
    Bytes damaged = good;
    damaged[8] = 9; // format number 9
    WriteFileBytes(path, damaged);
    CInfoDatabase db;
    Place(db);
    ASSERT_EQ(db.Open("pw"), OpenResult::Unreadable);
    EXPECT_EQ(db.Format(), FileFormat::Strong);
    ASSERT_TRUE(db.AddEntry({"New", "", "", "", "", ""}) == EntryChange::Stored);
    ASSERT_TRUE(db.Save());
    EXPECT_EQ(ReadFileBytes(path + ".damaged"), damaged);
    CInfoDatabase reader;
    ASSERT_EQ(OpenAs(reader, "pw"), OpenResult::Opened);
    EXPECT_EQ(reader.Format(), FileFormat::Strong);
    EXPECT_NE(reader.FindEntry("New"), nullptr);
}

TEST_F(StrongTest, AFailedSwitchKeepsFileAndFormat) {
    for (FileFormat from : {FileFormat::Classic, FileFormat::Strong}) {
        const FileFormat to = from == FileFormat::Strong ? FileFormat::Classic : FileFormat::Strong;
        // The steps of a switch that succeeds, to make each fail in turn.
        std::size_t stepCount = 0;
        {
            CInfoDatabase db;
            Prepare(db, "pw");
            ASSERT_TRUE(db.AddEntry({"Bank", "alice", "s3cret", "", "", ""}) ==
                        EntryChange::Stored);
            ASSERT_TRUE(db.SaveInFormat(from));
            RecordingFileLayer counting;
            db.SetFileLayer(&counting);
            ASSERT_TRUE(db.SaveInFormat(to));
            stepCount = counting.steps.size();
        }
        for (std::size_t failAt = 0; failAt < stepCount; ++failAt) {
            SCOPED_TRACE(std::string(from == FileFormat::Strong ? "strong" : "classic") + " step " +
                         std::to_string(failAt));
            std::filesystem::remove(path);
            CInfoDatabase db;
            Prepare(db, "pw");
            ASSERT_TRUE(db.AddEntry({"Bank", "alice", "s3cret", "", "", ""}) ==
                        EntryChange::Stored);
            ASSERT_TRUE(db.SaveInFormat(from));
            const Bytes before = ReadFileBytes(path);
            RecordingFileLayer failing;
            failing.failAt = static_cast<int>(failAt);
            db.SetFileLayer(&failing);
            EXPECT_FALSE(db.SaveInFormat(to));
            EXPECT_EQ(db.Format(), from);
            EXPECT_EQ(ReadFileBytes(path), before);
            EXPECT_EQ(folder.Names(), std::set<std::string>{"keyfolioinfo.dat"});
            // A later save still writes the format the file is in.
            db.SetFileLayer(nullptr);
            ASSERT_TRUE(db.Save());
            EXPECT_EQ(IsStrongFile(ReadFileBytes(path)), from == FileFormat::Strong);
            ASSERT_TRUE(db.SaveInFormat(to));
            EXPECT_EQ(IsStrongFile(ReadFileBytes(path)), to == FileFormat::Strong);
        }
    }
}

} // namespace
