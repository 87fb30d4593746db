// Saving never destroys the previous file, and keeps a damaged one.
// 1. A save goes through a temporary file beside the database, flushed, read
//    back and then put in place; nothing else is left in the folder. A
//    temporary name left over from an earlier run is neither used nor touched.
// 2. Every step of a save made to fail in turn (creating the temporary file,
//    each write, the flush, the close, the read-back, the replacement): Save
//    is FALSE, the old file is byte for byte as it was, no temporary file is
//    left, the entries are unchanged; the next save writes what is held.
// 3. Bytes that read back differently from what was written fail the save.
// 4. Places that cannot be written (table): a missing folder, a folder under
//    the file's name, a read-only file: Save is FALSE and the old content
//    stays.
// 5. After a load that failed, the first save keeps the damaged file beside
//    it as "<name>.damaged" (or the first free "-2", "-3", ...), never
//    overwriting an earlier copy; later saves keep nothing more. Bytes after
//    the last entry are kept the same way.
// 6. Every step of keeping the copy made to fail in turn: Save is FALSE, the
//    damaged file stays under its name, no partial copy is left; the next
//    save keeps it and writes.
// 7. Something under the name that cannot be read (a folder) is never
//    replaced; a damaged file that disappeared before the save needs no copy;
//    a later successful load needs no copy.
#include "database/info_database.h"
#include "database/safe_file_write.h"
#include "database_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace {

using dbtest::Bytes;
using dbtest::ReadFileBytes;
using dbtest::RecordingFileLayer;
using dbtest::TempFolder;
using dbtest::WriteFileBytes;

std::uint32_t g_tick = 1;
std::uint32_t NextTick() {
    return g_tick++;
}

std::map<std::string, std::string> Snapshot(CInfoDatabase& db) {
    dbtest::RecordingList list;
    list.Fill(db);
    std::map<std::string, std::string> all;
    for (const std::string& description : list.items) {
        const CInfoEntry* entry = db.FindEntry(description.c_str());
        all[description] = entry->UserName() + "|" + std::string(entry->Password().View()) + "|" +
                           entry->Comments();
    }
    return all;
}

class SaveTest : public ::testing::Test {
  protected:
    SaveTest() {
        g_tick = 1;
        path = folder.File("keyfolioinfo.dat");
    }

    // A database on `path` with the counting clock.
    void Place(CInfoDatabase& db) {
        db.SetPath(path);
        db.SetTickSource(NextTick);
    }
    // As Place, under "pw", having read nothing: it writes a file of its own.
    void Prepare(CInfoDatabase& db) {
        Place(db);
        dbtest::TakePasswordOnly(db, "pw");
    }

    // Enough entries for the file to be written in several pieces.
    void AddMany(CInfoDatabase& db, int count, const std::string& prefix) {
        for (int i = 0; i < count; ++i) {
            const std::string description = prefix + std::to_string(i);
            const std::string comments(150, static_cast<char>('a' + i % 26));
            ASSERT_TRUE(db.AddEntry({description.c_str(), "user", "password", "hint",
                                     comments.c_str(), "http://example.com"}) ==
                        EntryChange::Stored);
        }
    }

    // The entries a fresh database reads from `path` under "pw".
    std::map<std::string, std::string> Reread() {
        CInfoDatabase db;
        Place(db);
        EXPECT_EQ(db.Open("pw"), OpenResult::Opened);
        return Snapshot(db);
    }

    // The saves here are small; 4 KiB pieces write them in several.
    const ScopedWritePieceSize smallPieces{4096};
    TempFolder folder;
    std::string path;
};

TEST_F(SaveTest, StepsOfASave) {
    RecordingFileLayer layer;
    CInfoDatabase db;
    Prepare(db);
    db.SetFileLayer(&layer);
    AddMany(db, 60, "entry ");
    ASSERT_TRUE(db.Save());
    const std::vector<std::string> expected = {
        "create keyfolioinfo.dat.tmp", "reserve keyfolioinfo.dat.tmp",
        "write keyfolioinfo.dat.tmp",  "write keyfolioinfo.dat.tmp",
        "write keyfolioinfo.dat.tmp",  "flush keyfolioinfo.dat.tmp",
        "close keyfolioinfo.dat.tmp",  "read keyfolioinfo.dat.tmp",
        "replace keyfolioinfo.dat.tmp"};
    EXPECT_EQ(layer.steps, expected);
    EXPECT_EQ(folder.Names(), std::set<std::string>{"keyfolioinfo.dat"});
    EXPECT_EQ(Reread(), Snapshot(db));
}

TEST_F(SaveTest, LeftOverTemporaryFileIsLeftAlone) {
    WriteFileBytes(path + ".tmp", Bytes{1, 2, 3});
    CInfoDatabase db;
    Prepare(db);
    ASSERT_TRUE(db.AddEntry({"Bank", "alice", "", "", "", ""}) == EntryChange::Stored);
    ASSERT_TRUE(db.Save());
    EXPECT_EQ(ReadFileBytes(path + ".tmp"), (Bytes{1, 2, 3}));
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"keyfolioinfo.dat", "keyfolioinfo.dat.tmp"}));
    EXPECT_EQ(Reread(), Snapshot(db));
}

TEST_F(SaveTest, EveryFailingStepKeepsTheOldFile) {
    // The steps of one successful save, to be failed one by one.
    std::vector<std::string> steps;
    {
        RecordingFileLayer layer;
        CInfoDatabase db;
        Prepare(db);
        db.SetFileLayer(&layer);
        AddMany(db, 40, "entry ");
        ASSERT_TRUE(db.Save());
        steps = layer.steps;
    }
    for (std::size_t failAt = 0; failAt < steps.size(); ++failAt) {
        SCOPED_TRACE("failing step " + std::to_string(failAt) + ": " + steps[failAt]);
        CInfoDatabase db;
        Prepare(db);
        AddMany(db, 40, "entry ");
        ASSERT_TRUE(db.Save());
        const Bytes old = ReadFileBytes(path);

        ASSERT_TRUE(db.AddEntry({"New one", "n", "n", "n", "n", "n"}) == EntryChange::Stored);
        ASSERT_TRUE(db.DeleteEntry("entry 3"));
        const auto held = Snapshot(db);
        RecordingFileLayer layer;
        layer.failAt = static_cast<int>(failAt);
        db.SetFileLayer(&layer);
        EXPECT_FALSE(db.Save());
        EXPECT_EQ(ReadFileBytes(path), old);
        EXPECT_EQ(folder.Names(), std::set<std::string>{"keyfolioinfo.dat"});
        EXPECT_EQ(Snapshot(db), held);
        EXPECT_EQ(db.Count(), 40);

        layer.failAt = -1;
        ASSERT_TRUE(db.Save());
        EXPECT_EQ(Reread(), held);
        EXPECT_EQ(folder.Names(), std::set<std::string>{"keyfolioinfo.dat"});
    }
}

TEST_F(SaveTest, WhatReadsBackDifferentlyIsNotUsed) {
    CInfoDatabase db;
    Prepare(db);
    ASSERT_TRUE(db.AddEntry({"Bank", "alice", "", "", "", ""}) == EntryChange::Stored);
    ASSERT_TRUE(db.Save());
    const Bytes old = ReadFileBytes(path);
    ASSERT_TRUE(db.AddEntry({"Mail", "bob", "", "", "", ""}) == EntryChange::Stored);

    RecordingFileLayer layer;
    layer.garbleWrites = true;
    db.SetFileLayer(&layer);
    EXPECT_FALSE(db.Save());
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(folder.Names(), std::set<std::string>{"keyfolioinfo.dat"});
    EXPECT_EQ(db.Count(), 2);
}

TEST_F(SaveTest, PlacesThatCannotBeWritten) {
    namespace fs = std::filesystem;
    struct Row {
        const char* name;
        std::string target;                  // the database path
        void (*prepare)(const std::string&); // puts the obstacle in place
    };
    const Row rows[] = {
        {"missing folder", folder.File("missing/keyfolioinfo.dat"), [](const std::string&) {}},
        {"folder under the name", folder.File("a-folder.dat"),
         [](const std::string& target) { fs::create_directory(target); }},
        {"read-only file", folder.File("read-only.dat"),
         [](const std::string& target) {
             WriteFileBytes(target, Bytes{9, 9, 9});
             fs::permissions(
                 target, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                 fs::perm_options::remove);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.prepare(row.target);
        const std::set<std::string> before = folder.Names();
        const bool wasFile = fs::is_regular_file(row.target);
        CInfoDatabase db(row.target);
        ASSERT_TRUE(db.AddEntry({"Bank", "alice", "", "", "", ""}) == EntryChange::Stored);
        EXPECT_FALSE(db.Save());
        EXPECT_EQ(folder.Names(), before);
        if (wasFile) {
            EXPECT_EQ(ReadFileBytes(row.target), (Bytes{9, 9, 9}));
            fs::permissions(row.target, fs::perms::owner_write, fs::perm_options::add);
        }
        EXPECT_EQ(db.Count(), 1);
    }
}

class DamagedFileTest : public SaveTest {
  protected:
    // A file that ends in the middle of its second entry.
    Bytes Damaged() {
        CInfoDatabase db;
        Prepare(db);
        AddMany(db, 3, "old ");
        EXPECT_TRUE(db.Save());
        Bytes file = ReadFileBytes(path);
        file.resize(file.size() - 200);
        return file;
    }

    // Loads the damaged file; the load fails and the user goes on.
    void LoadDamaged(CInfoDatabase& db, const Bytes& damaged) {
        WriteFileBytes(path, damaged);
        Place(db);
        ASSERT_EQ(db.Open("pw"), OpenResult::Unreadable);
        ASSERT_EQ(db.Count(), 1);
        ASSERT_TRUE(db.AddEntry({"Added", "after", "the", "failed", "load", ""}) ==
                    EntryChange::Stored);
    }
};

TEST_F(DamagedFileTest, FirstSaveKeepsTheDamagedFile) {
    const Bytes damaged = Damaged();
    CInfoDatabase db;
    LoadDamaged(db, damaged);
    ASSERT_TRUE(db.Save());
    EXPECT_EQ(folder.Names(),
              (std::set<std::string>{"keyfolioinfo.dat", "keyfolioinfo.dat.damaged"}));
    EXPECT_EQ(ReadFileBytes(path + ".damaged"), damaged);
    EXPECT_EQ(Reread(), Snapshot(db));

    ASSERT_TRUE(db.AddEntry({"More", "", "", "", "", ""}) == EntryChange::Stored);
    ASSERT_TRUE(db.Save());
    EXPECT_EQ(folder.Names(),
              (std::set<std::string>{"keyfolioinfo.dat", "keyfolioinfo.dat.damaged"}));
    EXPECT_EQ(ReadFileBytes(path + ".damaged"), damaged);
}

TEST_F(DamagedFileTest, EarlierCopiesAreNeverOverwritten) {
    const Bytes damaged = Damaged();
    WriteFileBytes(path + ".damaged", Bytes{1});
    WriteFileBytes(path + ".damaged-2", Bytes{2});
    CInfoDatabase db;
    LoadDamaged(db, damaged);
    ASSERT_TRUE(db.Save());
    EXPECT_EQ(ReadFileBytes(path + ".damaged"), Bytes{1});
    EXPECT_EQ(ReadFileBytes(path + ".damaged-2"), Bytes{2});
    EXPECT_EQ(ReadFileBytes(path + ".damaged-3"), damaged);
    EXPECT_EQ(folder.Names().size(), 4u);
}

TEST_F(DamagedFileTest, BytesAfterTheLastEntryAreKept) {
    CInfoDatabase writer;
    Prepare(writer);
    ASSERT_TRUE(writer.AddEntry({"Bank", "", "", "", "", ""}) == EntryChange::Stored);
    ASSERT_TRUE(writer.Save());
    Bytes file = ReadFileBytes(path);
    file.insert(file.end(), {1, 2, 3, 4, 5, 6, 7});
    WriteFileBytes(path, file);

    CInfoDatabase db;
    Place(db);
    ASSERT_EQ(db.Open("pw"), OpenResult::Opened);
    EXPECT_EQ(db.Count(), 1);
    ASSERT_TRUE(db.Save());
    EXPECT_EQ(ReadFileBytes(path + ".damaged"), file);
}

TEST_F(DamagedFileTest, EveryFailingStepOfKeepingIt) {
    const Bytes damaged = Damaged();
    std::vector<std::string> steps;
    {
        RecordingFileLayer layer;
        CInfoDatabase db;
        LoadDamaged(db, damaged);
        db.SetFileLayer(&layer);
        ASSERT_TRUE(db.Save());
        steps = layer.steps;
        ASSERT_EQ(steps.front(), "read keyfolioinfo.dat");
        ASSERT_EQ(steps[1], "create keyfolioinfo.dat.damaged");
        std::filesystem::remove(path + ".damaged");
    }
    for (std::size_t failAt = 0; failAt < steps.size(); ++failAt) {
        SCOPED_TRACE("failing step " + std::to_string(failAt) + ": " + steps[failAt]);
        CInfoDatabase db;
        LoadDamaged(db, damaged);
        const auto held = Snapshot(db);
        RecordingFileLayer layer;
        layer.failAt = static_cast<int>(failAt);
        db.SetFileLayer(&layer);
        EXPECT_FALSE(db.Save());
        EXPECT_EQ(ReadFileBytes(path), damaged);
        const bool copyDone = steps[failAt].find(".damaged") == std::string::npos && failAt > 0;
        if (copyDone) {
            EXPECT_EQ(ReadFileBytes(path + ".damaged"), damaged);
        } else {
            EXPECT_EQ(folder.Names(), std::set<std::string>{"keyfolioinfo.dat"});
        }
        EXPECT_EQ(Snapshot(db), held);

        layer.failAt = -1;
        ASSERT_TRUE(db.Save());
        EXPECT_EQ(ReadFileBytes(path + ".damaged"), damaged);
        EXPECT_EQ(folder.Names(),
                  (std::set<std::string>{"keyfolioinfo.dat", "keyfolioinfo.dat.damaged"}));
        EXPECT_EQ(Reread(), held);
        std::filesystem::remove(path + ".damaged");
    }
}

TEST_F(DamagedFileTest, AFolderUnderTheNameIsNeverReplaced) {
    std::filesystem::create_directory(path);
    WriteFileBytes(folder.Path() / "keyfolioinfo.dat" / "inside", Bytes{4});
    CInfoDatabase db;
    Place(db);
    ASSERT_EQ(db.Open("pw"), OpenResult::Opened);
    ASSERT_TRUE(db.AddEntry({"Bank", "", "", "", "", ""}) == EntryChange::Stored);
    EXPECT_FALSE(db.Save());
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(ReadFileBytes(folder.Path() / "keyfolioinfo.dat" / "inside"), Bytes{4});
    EXPECT_EQ(folder.Names(), std::set<std::string>{"keyfolioinfo.dat"});
}

TEST_F(DamagedFileTest, NoCopyWhenThereIsNothingToKeep) {
    const Bytes damaged = Damaged();
    {
        // The damaged file went away before the save.
        CInfoDatabase db;
        LoadDamaged(db, damaged);
        std::filesystem::remove(path);
        ASSERT_TRUE(db.Save());
        EXPECT_EQ(folder.Names(), std::set<std::string>{"keyfolioinfo.dat"});
    }
    {
        // A later load read the file in full.
        const Bytes good = ReadFileBytes(path);
        CInfoDatabase db;
        LoadDamaged(db, damaged);
        WriteFileBytes(path, good);
        ASSERT_EQ(db.Open("pw"), OpenResult::Opened);
        ASSERT_TRUE(db.Save());
        EXPECT_EQ(folder.Names(), std::set<std::string>{"keyfolioinfo.dat"});
    }
}

} // namespace
