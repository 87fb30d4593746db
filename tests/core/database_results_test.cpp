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
//    walk for every length, and leaves the bytes after a text alone (or, in
//    whole blocks, writes only within the blocked length).
// 6. The order of a file's entries as a load checks it: a table of
//    descriptions in the order of the file, with the walk and the texts kept.
// 7. A save after a load, with entries read, changed and added, and texts of
//    every length around the cipher's blocks: the file this program writes
//    for the same entries.
#include "database/info_database.h"
#include "database/info_database_probe.h"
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
    db.SetPath(path);
    db.SetTickSource(FixedTick);
}

// 1
TEST(DatabaseResults, OpenTellsWhatItFound) {
    TempFolder folder;
    const std::string path = folder.File("keyfolioinfo.dat");
    {
        CInfoDatabase writer;
        Prepare(writer, path);
        ASSERT_EQ(writer.Open("right"), OpenResult::Opened);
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
        ASSERT_EQ(db.Open("old"), OpenResult::Opened);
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
    const std::vector<std::vector<std::string>> entries = {
        {"Mail", "bob", "first mail password", "", "", ""},
        {"bank", "alice", "first bank password", "h", "c", "u"},
        {"Zoo", "z", "zz", "", "", ""},
        {"BANK", "carol", "second bank password", "h2", "c2", "u2"},
        {"apple", "a", "aa", "", "", ""},
        {"mail", "dave", "second mail password", "", "", ""},
    };
    WriteFileBytes(path, FileBuilder::Holding("pw", entries));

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
    ASSERT_EQ(fresh.Open("pw"), OpenResult::Opened);
    for (const char* description : {"apple", "BANK", "mail", "Zoo"}) {
        const CInfoEntry* e = db.FindEntry(description);
        const EntryTextCopies copies(*e);
        ASSERT_EQ(fresh.AddEntry(copies.View()), EntryChange::Stored);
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
        ASSERT_EQ(writer.Open("pw"), OpenResult::Opened);
        for (int i = 0; i < 200; ++i) {
            const std::string text = "entry " + std::to_string(i);
            ASSERT_EQ(writer.AddEntry({text, text, text, text, std::string(100, 'c'), text}),
                      EntryChange::Stored);
        }
        ASSERT_TRUE(writer.Save());
        writer.SetPath(small);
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
    db.SetPath(small);
    ASSERT_EQ(db.Open("pw"), OpenResult::Opened);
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
            const std::size_t blocked = CXorStream::BlockedLength(length);
            ASSERT_GE(blocked, length);
            ASSERT_LT(blocked - length, CXorStream::kBlock);
            Bytes source(blocked + 1, 0);
            std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length),
                      source.begin());
            Bytes blocks(blocked + 1, 0xEE);
            stream.ApplyToInBlocks(source.data(), blocks.data(), length);
            EXPECT_TRUE(std::equal(expected.begin(),
                                   expected.begin() + static_cast<std::ptrdiff_t>(length),
                                   blocks.begin()));
            EXPECT_EQ(blocks[blocked], 0xEE) << "nothing written past the blocked length";
        }
    }
}

// 6
TEST(DatabaseResults, OrderOfTheEntriesRead) {
    using Texts = std::vector<std::string>;
    struct Row {
        const char* name;
        Texts inFile;   // descriptions, in the order of the file
        Texts walk;     // the descriptions walked, as shown
        Texts userName; // the user name kept with each, in walk order
    };
    // Each entry's user name is its place in the file.
    const Row rows[] = {
        {"in order only when letter case is ignored",
         {"apple", "Banana", "cherry"},
         {"apple", "Banana", "cherry"},
         {"0", "1", "2"}},
        {"the same in another case: the later one stays", {"ab", "AB"}, {"AB"}, {"1"}},
        {"a key ends at a zero byte", {"ab", std::string("ab\0zz", 5)}, {"ab"}, {"1"}},
        {"zero bytes on both sides",
         {std::string("ab\0zz", 5), std::string("AB\0yy", 5)},
         {"AB"},
         {"1"}},
        {"a prefix first", {"ab", "abc"}, {"ab", "abc"}, {"0", "1"}},
        {"a prefix after", {"abc", "ab"}, {"ab", "abc"}, {"1", "0"}},
        {"bytes above 0x7F sort after letters",
         {"z", "\x80", "\xE4"},
         {"z", "\x80", "\xE4"},
         {"0", "1", "2"}},
        {"a letter above 0x7F lower-cased",
         {"\xC4"
          "b",
          "\xE4"
          "a"},
         {"\xE4"
          "a",
          "\xC4"
          "b"},
         {"1", "0"}},
        {"empty descriptions", {"", "", "a"}, {"", "a"}, {"1", "2"}},
        {"out of order, then held twice",
         {"b", "a", "B", "c", "A"},
         {"A", "B", "c"},
         {"4", "2", "3"}},
        {"held twice, then one that sorts before", {"b", "B", "a"}, {"a", "B"}, {"2", "1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        const std::string path = folder.File("keyfolioinfo.dat");
        std::vector<std::vector<std::string>> entries;
        for (std::size_t i = 0; i < row.inFile.size(); ++i) {
            entries.push_back({row.inFile[i], std::to_string(i), "p", "", "", ""});
        }
        WriteFileBytes(path, FileBuilder::Holding("pw", entries));
        CInfoDatabase db;
        Prepare(db, path);
        ASSERT_EQ(db.Open("pw"), OpenResult::Opened);
        RecordingList list;
        list.Fill(db);
        EXPECT_EQ(list.items, row.walk);
        Texts userNames;
        for (const std::string& description : row.walk) {
            const CInfoEntry* entry = db.FindEntry(description);
            ASSERT_NE(entry, nullptr) << description;
            userNames.push_back(entry->UserName());
        }
        EXPECT_EQ(userNames, row.userName);
    }
}

// 7
TEST(DatabaseResults, SaveAfterLoadWithTextsAroundTheBlocks) {
    // Texts of lengths around the cipher's blocks, the longest a file holds
    // among them; each entry's texts are of other lengths.
    const std::size_t lengths[] = {0, 1, 7, 8, 9, 31, 32, 33, 63, 64, 65, 223, 224, 225, 254};
    const std::size_t n = std::size(lengths);
    auto text = [](char letter, std::size_t length) {
        std::string t(length, letter);
        for (std::size_t i = 0; i < length; ++i) {
            t[i] = static_cast<char>(letter + i % 7);
        }
        return t;
    };
    auto texts = [&](std::size_t i, const std::string& description) {
        return std::vector<std::string>{description,
                                        text('a', lengths[(i + 1) % n]),
                                        text('h', lengths[(i + 2) % n]),
                                        text('o', lengths[(i + 3) % n]),
                                        text('A', lengths[(i + 4) % n]),
                                        text('H', lengths[(i + 5) % n])};
    };
    auto description = [&](std::size_t i) {
        return "entry " + std::string(1, static_cast<char>('a' + i)) + text('0', lengths[i] / 2);
    };
    auto add = [](CInfoDatabase& db, const std::vector<std::string>& t) {
        return db.AddEntry({t[0], t[1], t[2], t[3], t[4], t[5]});
    };
    TempFolder folder;
    const std::string path = folder.File("keyfolioinfo.dat");
    {
        CInfoDatabase writer;
        Prepare(writer, path);
        ASSERT_EQ(writer.Open("pw"), OpenResult::Opened);
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_EQ(add(writer, texts(i, description(i))), EntryChange::Stored);
        }
        ASSERT_TRUE(writer.Save());
    }
    CInfoDatabase db;
    Prepare(db, path);
    ASSERT_EQ(db.Open("pw"), OpenResult::Opened);
    CInfoDatabase fresh;
    Prepare(fresh, folder.File("fresh.dat"));
    ASSERT_EQ(fresh.Open("pw"), OpenResult::Opened);
    for (std::size_t i = 0; i < n; ++i) {
        std::vector<std::string> t = texts(i, description(i));
        if (i % 3 == 1) {
            // Changed: held in a block of the entry's own.
            t = texts(i + 5, description(i));
            ASSERT_EQ(db.UpdateEntry(description(i), {t[0], t[1], t[2], t[3], t[4], t[5]}),
                      EntryChange::Stored);
        } else if (i % 3 == 2) {
            // Read, and one of its texts asked for (a copy deciphered; the
            // entry keeps it as read).
            ASSERT_EQ(db.FindEntry(description(i))->Hint(), t[3]);
        }
        ASSERT_EQ(add(fresh, t), EntryChange::Stored);
    }
    // Added after every entry read, so that the file ends with a new one.
    const std::vector<std::string> last = texts(3, "zz last");
    ASSERT_EQ(add(db, last), EntryChange::Stored);
    ASSERT_EQ(add(fresh, last), EntryChange::Stored);
    ASSERT_TRUE(db.Save());
    ASSERT_TRUE(fresh.Save());
    EXPECT_EQ(ReadFileBytes(path), ReadFileBytes(folder.File("fresh.dat")));

    // And the last entry read ends the file: nothing is written past it.
    ASSERT_TRUE(db.DeleteEntry("zz last"));
    ASSERT_TRUE(fresh.DeleteEntry("zz last"));
    ASSERT_TRUE(db.Save());
    ASSERT_EQ(db.Open("pw"), OpenResult::Opened);
    ASSERT_TRUE(db.Save());
    ASSERT_TRUE(fresh.Save());
    EXPECT_EQ(ReadFileBytes(path), ReadFileBytes(folder.File("fresh.dat")));
}

} // namespace
