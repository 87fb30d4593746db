// What the database answers, and how it holds the entries it read.
// 1. Open: opened (also with no file yet), wrong password, unreadable.
// 2. ChangePassword: on success the file opens under the new password only;
//    when any step of the save fails, the database keeps the old password and
//    the strong key derived from it, and the file is as it was.
// 3. A file whose entries are out of order, with descriptions held twice in
//    any letter case: the last of each is held, the walk is in key order,
//    every text reads back, and a save writes the file this program writes.
// 4. Loading a smaller file into the memory of a larger one: nothing of the
//    larger file is left in the entries or in what is saved.
// 5. The cipher's walk written out once gives the bytes of the key's own
//    walk for every length, and leaves the bytes after a text alone.
#include "database/info_database.h"
#include "database/info_database_probe.h"
#include "database/verification_text.h"
#include "database/xor_key.h"
#include "database_test_support.h"
#include "database/strong_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using dbtest::Bytes;
using dbtest::FileBuilder;
using dbtest::ReadFileBytes;
using dbtest::RecordingFileLayer;
using dbtest::RecordingList;
using dbtest::TempFolder;
using dbtest::WriteFileBytes;

std::uint32_t FixedTick() {
    return 4242;
}

void Prepare(CInfoDatabase& db, const std::string& path) {
    db.m_strPath = path;
    db.SetTickSource(FixedTick);
}

// 1
TEST(DatabaseResults, OpenTellsWhatItFound) {
    TempFolder folder;
    const std::string path = folder.File("keyfolioinfo.dat");
    {
        CInfoDatabase writer;
        Prepare(writer, path);
        writer.SetPassword("right", false);
        ASSERT_EQ(writer.AddEntry({"Bank", "alice", "s3cret", "", "", ""}), EntryChange::Stored);
        ASSERT_TRUE(writer.Save());
    }
    const Bytes good = ReadFileBytes(path);
    Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() - 3));
    struct Row {
        const char* name;
        const Bytes* content; // null: no file
        const char* password;
        OpenResult result;
        int count;
    };
    const Row rows[] = {
        {"no file yet", nullptr, "anything", OpenResult::Opened, 0},
        {"the right password", &good, "right", OpenResult::Opened, 1},
        {"a wrong password", &good, "wrong", OpenResult::WrongPassword, 1},
        {"an empty password", &good, "", OpenResult::WrongPassword, 1},
        {"the file cut short", &cut, "right", OpenResult::Unreadable, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder other;
        const std::string file = other.File("keyfolioinfo.dat");
        if (row.content != nullptr) {
            WriteFileBytes(file, *row.content);
        }
        CInfoDatabase db;
        Prepare(db, file);
        EXPECT_EQ(db.Open(row.password), row.result);
        EXPECT_EQ(db.Count(), row.count);
    }
}

// 2
TEST(DatabaseResults, ChangePasswordKeepsTheNewOneOnlyOnceSaved) {
    const ScopedStrongIterationLimits fast({1000, 1000, 1000000});
    for (const FileFormat format : {FileFormat::Classic, FileFormat::Strong}) {
        SCOPED_TRACE(format == FileFormat::Classic ? "classic" : "strong");
        TempFolder folder;
        const std::string path = folder.File("keyfolioinfo.dat");
        CInfoDatabase db;
        Prepare(db, path);
        db.SetPassword("old", false);
        ASSERT_EQ(db.AddEntry({"Bank", "alice", "s3cret", "", "", ""}), EntryChange::Stored);
        ASSERT_TRUE(db.SaveInFormat(format));
        const Bytes before = ReadFileBytes(path);

        // Every step of the save fails in turn.
        RecordingFileLayer probe;
        db.SetFileLayer(&probe);
        ASSERT_TRUE(db.ChangePassword("probe"));
        const std::size_t steps = probe.steps.size();
        ASSERT_TRUE(db.ChangePassword("old"));
        const Bytes saltBefore(Probe(db).StrongFileKey().salt,
                               Probe(db).StrongFileKey().salt + sizeof StrongKey{}.salt);
        const Bytes settled = ReadFileBytes(path);
        for (std::size_t step = 0; step < steps; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            RecordingFileLayer failing;
            failing.failAt = static_cast<int>(step);
            db.SetFileLayer(&failing);
            EXPECT_FALSE(db.ChangePassword("new"));
            EXPECT_EQ(Probe(db).MasterPassword().View(), "old");
            EXPECT_EQ(ReadFileBytes(path), settled);
            if (format == FileFormat::Strong) {
                EXPECT_TRUE(Probe(db).StrongFileKey().derived);
                EXPECT_TRUE(std::equal(saltBefore.begin(), saltBefore.end(),
                                       Probe(db).StrongFileKey().salt));
            }
        }
        db.SetFileLayer(nullptr);
        ASSERT_TRUE(db.ChangePassword("new"));
        EXPECT_EQ(Probe(db).MasterPassword().View(), "new");
        EXPECT_NE(ReadFileBytes(path), before);

        CInfoDatabase reader;
        Prepare(reader, path);
        EXPECT_EQ(reader.Open("old"), OpenResult::WrongPassword);
        EXPECT_EQ(reader.Open("new"), OpenResult::Opened);
        ASSERT_NE(reader.FindEntry("bank"), nullptr);
        EXPECT_EQ(reader.FindEntry("bank")->Password(), "s3cret");
    }
}

// 3
TEST(DatabaseResults, EntriesOutOfOrderAndHeldTwice) {
    TempFolder folder;
    const std::string path = folder.File("keyfolioinfo.dat");
    FileBuilder builder;
    builder.password = "pw";
    builder.verification.assign(kVerificationText, kVerificationText + kVerificationLength);
    const std::vector<std::vector<std::string>> entries = {
        {"Mail", "bob", "first mail password", "", "", ""},
        {"bank", "alice", "first bank password", "h", "c", "u"},
        {"Zoo", "z", "zz", "", "", ""},
        {"BANK", "carol", "second bank password", "h2", "c2", "u2"},
        {"apple", "a", "aa", "", "", ""},
        {"mail", "dave", "second mail password", "", "", ""},
    };
    builder.count = static_cast<std::int32_t>(entries.size());
    Bytes file = builder.Header();
    for (const auto& texts : entries) {
        builder.AppendEntry(file, texts);
    }
    WriteFileBytes(path, file);

    CInfoDatabase db;
    Prepare(db, path);
    ASSERT_EQ(db.Open("pw"), OpenResult::Opened);
    EXPECT_EQ(db.Count(), 4);
    RecordingList list;
    list.Fill(db);
    EXPECT_EQ(list.items, (std::vector<std::string>{"apple", "BANK", "mail", "Zoo"}));
    const CInfoEntry* bank = db.FindEntry("Bank");
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->UserName(), "carol");
    EXPECT_EQ(bank->Password(), "second bank password");
    EXPECT_EQ(bank->Hint(), "h2");
    EXPECT_EQ(bank->Comments(), "c2");
    EXPECT_EQ(bank->Url(), "u2");
    EXPECT_EQ(db.FindEntry("MAIL")->Password(), "second mail password");

    // A save writes what this program writes for the same entries.
    ASSERT_TRUE(db.Save());
    CInfoDatabase fresh;
    Prepare(fresh, folder.File("fresh.dat"));
    fresh.SetPassword("pw", false);
    for (const char* description : {"apple", "BANK", "mail", "Zoo"}) {
        const CInfoEntry* e = db.FindEntry(description);
        ASSERT_EQ(fresh.AddEntry({e->Text(CInfoEntry::kDescription), e->Text(CInfoEntry::kUserName),
                                  e->Text(CInfoEntry::kPassword), e->Text(CInfoEntry::kHint),
                                  e->Text(CInfoEntry::kComments), e->Text(CInfoEntry::kUrl)}),
                  EntryChange::Stored);
    }
    ASSERT_TRUE(fresh.Save());
    EXPECT_EQ(ReadFileBytes(path), ReadFileBytes(folder.File("fresh.dat")));
}

// 4
TEST(DatabaseResults, ASmallerFileAfterALargerOne) {
    TempFolder folder;
    const std::string large = folder.File("large.dat");
    const std::string small = folder.File("small.dat");
    {
        CInfoDatabase writer;
        Prepare(writer, large);
        writer.SetPassword("pw", false);
        for (int i = 0; i < 200; ++i) {
            const std::string text = "entry " + std::to_string(i);
            ASSERT_EQ(writer.AddEntry({text, text, text, text, std::string(100, 'c'), text}),
                      EntryChange::Stored);
        }
        ASSERT_TRUE(writer.Save());
        writer.m_strPath = small;
        for (int i = 2; i < 200; ++i) {
            ASSERT_TRUE(writer.DeleteEntry("entry " + std::to_string(i)));
        }
        ASSERT_TRUE(writer.Save());
    }
    CInfoDatabase db;
    Prepare(db, large);
    ASSERT_EQ(db.Open("pw"), OpenResult::Opened);
    ASSERT_EQ(db.Count(), 200);
    EXPECT_EQ(db.FindEntry("entry 150")->Password(), "entry 150");
    db.m_strPath = small;
    ASSERT_TRUE(db.Load());
    EXPECT_EQ(db.Count(), 2);
    EXPECT_EQ(db.FindEntry("entry 150"), nullptr);
    EXPECT_EQ(db.FindEntry("entry 1")->Password(), "entry 1");
    const Bytes smallBytes = ReadFileBytes(small);
    ASSERT_TRUE(db.Save()) << "the file read in full is replaced, not kept";
    EXPECT_EQ(ReadFileBytes(small), smallBytes) << "same entries, same tick, same file";
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"large.dat", "small.dat"}));
}

// 5
TEST(DatabaseResults, TheWalkWrittenOutOnce) {
    for (int keyLength : {1, 2, 7, 50, 255}) {
        Bytes key(static_cast<std::size_t>(keyLength));
        for (int i = 0; i < keyLength; ++i) {
            key[static_cast<std::size_t>(i)] = static_cast<unsigned char>(37 * i + 11);
        }
        const CXorKey cipher{key.data(), keyLength};
        const CXorStream stream(cipher);
        for (std::size_t length = 0; length <= 255; ++length) {
            SCOPED_TRACE("key " + std::to_string(keyLength) + ", text " + std::to_string(length));
            Bytes text(length + 16);
            for (std::size_t i = 0; i < text.size(); ++i) {
                text[i] = static_cast<unsigned char>(i * 13 + 5);
            }
            Bytes expected = text;
            cipher.Apply(expected.data(), static_cast<unsigned>(length));
            Bytes within = text;
            stream.ApplyWithin(within.data(), length, within.size());
            EXPECT_EQ(within, expected) << "the bytes after the text stay as they were";
            Bytes copied(text.size(), 0xEE);
            stream.ApplyTo(text.data(), copied.data(), length);
            EXPECT_TRUE(std::equal(expected.begin(),
                                   expected.begin() + static_cast<std::ptrdiff_t>(length),
                                   copied.begin()));
            EXPECT_EQ(copied[length], 0xEE);
        }
    }
}

} // namespace
