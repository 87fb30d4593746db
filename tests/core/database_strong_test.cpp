// The strongly protected file, through the database.
// 1. Round trips (table of contents: an empty store, every kind of text up to
//    254 bytes, an empty and a 20-character master password, an odd version
//    and reserved value) in both formats: a fresh database reads back every
//    entry, the header values and the format.
// 2. The layout: the signature, format number 1, the iteration count for new
//    keys, the length (42 + classic length + 16); opened with the library
//    calls at the documented offsets, the content is byte for byte what a
//    classic save at the same tick count writes.
// 3. The key is derived once: saves after a load or a save keep the file's
//    salt and count and draw a fresh nonce; a master password change draws a
//    new salt; a file of the minimum production count opens.
// 4. A wrong password: Open answers WrongPassword with nothing read; the file
//    is unchanged and nothing is written.
// 5. Every byte of a small strong file flipped in turn: never accepted; the
//    format number or an iteration count out of range is damaged (Open
//    Unreadable), any other change in the header, the content or the tag
//    answers as a wrong password; the file is unchanged and nothing is
//    written.
// 6. Every truncation: damaged when shorter than a header, one content byte
//    and a tag, else a
//    wrong password; never accepted, nothing written.
// 7. Malformed headers under the production limits (table): counts just out
//    of range and another format number are damaged, without deriving.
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

// Small counts so that every test derives its keys at once.
constexpr StrongIterationLimits kFastLimits{1000, 1000, 1000000};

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
    StrongTest() : PlacedDatabaseTest(FixedTick), limits(kFastLimits) { g_tick = 7; }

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
};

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
    CInfoDatabase db;
    Prepare(db, "pw");
    ASSERT_TRUE(db.AddEntry({"Bank", "alice", "s3cret", "pet", "", "http://bank.example"}) ==
                EntryChange::Stored);
    ASSERT_TRUE(db.Save());
    const Bytes classic = ReadFileBytes(path);
    ASSERT_TRUE(db.SaveInFormat(FileFormat::Strong));
    const Bytes strong = ReadFileBytes(path);

    ASSERT_EQ(strong.size(), 42 + classic.size() + 16);
    EXPECT_EQ(Slice(strong, 0, 8), dbtest::ToBytes("KFstrong"));
    EXPECT_EQ(strong[8], 1);
    EXPECT_EQ(strong[9], 0);
    EXPECT_EQ(UInt32At(strong, 10), kFastLimits.forNewKeys);

    const Bytes password = dbtest::ToBytes("pw");
    Bytes key(32);
    ASSERT_TRUE(DerivePbkdf2Sha256(password, Slice(strong, 14, 16), UInt32At(strong, 10), key));
    Bytes plain(classic.size());
    ASSERT_TRUE(OpenAes256Gcm(key, Slice(strong, 30, 12), Slice(strong, 0, 42),
                              Slice(strong, 42, classic.size()),
                              Slice(strong, 42 + classic.size(), 16), plain));
    EXPECT_EQ(plain, classic);
}

TEST_F(StrongTest, TheKeyIsDerivedOncePerLoginAndPasswordChange) {
    const Bytes first = SmallStrongFile();
    CInfoDatabase db;
    ASSERT_EQ(OpenAs(db, "pw"), OpenResult::Opened);
    ASSERT_TRUE(db.Save());
    const Bytes second = ReadFileBytes(path);
    ASSERT_TRUE(db.Save());
    const Bytes third = ReadFileBytes(path);
    // Same salt and count (no new derivation), a fresh nonce every time.
    EXPECT_EQ(Slice(second, 10, 20), Slice(first, 10, 20));
    EXPECT_EQ(Slice(third, 10, 20), Slice(first, 10, 20));
    EXPECT_NE(Slice(second, 30, 12), Slice(first, 30, 12));
    EXPECT_NE(Slice(third, 30, 12), Slice(second, 30, 12));

    ASSERT_TRUE(db.ChangePassword("changed"));
    const Bytes changed = ReadFileBytes(path);
    EXPECT_NE(Slice(changed, 14, 16), Slice(first, 14, 16));
    CInfoDatabase reader;
    ASSERT_EQ(OpenAs(reader, "changed"), OpenResult::Opened);
    EXPECT_NE(reader.FindEntry("bank"), nullptr);
}

TEST_F(StrongTest, AFileAtTheProductionMinimumOpens) {
    {
        ScopedStrongIterationLimits minimum{{kStrongIterationLimits.minimum,
                                             kStrongIterationLimits.minimum,
                                             kStrongIterationLimits.maximum}};
        SmallStrongFile();
    }
    ScopedStrongIterationLimits production(kStrongIterationLimits);
    CInfoDatabase db;
    ASSERT_EQ(OpenAs(db, "pw"), OpenResult::Opened);
    EXPECT_EQ(UInt32At(ReadFileBytes(path), 10), kStrongIterationLimits.minimum);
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
    const Bytes good = SmallStrongFile();
    for (std::size_t at = 0; at < good.size(); ++at) {
        Bytes changed = good;
        changed[at] ^= 0xFF;
        Answer answer = Answer::WrongPassword;
        if (at < 8) {
            answer = Answer::Refused; // no longer a strong file at all
        } else if (at < 10) {
            answer = Answer::Damaged;
        } else if (at < 14) {
            const std::uint32_t count = UInt32At(changed, 10);
            if (count < kFastLimits.minimum || count > kFastLimits.maximum)
                answer = Answer::Damaged;
        }
        WriteFileBytes(path, changed);
        ExpectRefused(path, folder, answer, "byte " + std::to_string(at));
    }
}

TEST_F(StrongTest, EveryTruncationIsRefused) {
    const Bytes good = SmallStrongFile();
    for (std::size_t length = 0; length < good.size(); ++length) {
        WriteFileBytes(path, Slice(good, 0, length));
        const Answer answer =
            length < kStrongMinimumFileLength ? Answer::Damaged : Answer::WrongPassword;
        ExpectRefused(path, folder, answer, "length " + std::to_string(length));
    }
}

TEST_F(StrongTest, MalformedHeadersAreDamaged) {
    const Bytes good = SmallStrongFile();
    ScopedStrongIterationLimits production(kStrongIterationLimits);
    struct Row {
        const char* name;
        std::size_t at;
        std::uint32_t value;
        int size;
    };
    const Row rows[] = {
        {"count below the minimum", 10, 99999, 4},
        {"count above the maximum", 10, 100000001, 4},
        {"count zero", 10, 0, 4},
        {"format number 2", 8, 2, 2},
        {"format number 0", 8, 0, 2},
    };
    for (const Row& row : rows) {
        Bytes changed = good;
        PutUInt32At(changed, 10, 600000);
        if (row.size == 4) {
            PutUInt32At(changed, row.at, row.value);
        } else {
            changed[row.at] = static_cast<unsigned char>(row.value);
            changed[row.at + 1] = 0;
        }
        WriteFileBytes(path, changed);
        ExpectRefused(path, folder, Answer::Damaged, row.name);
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
