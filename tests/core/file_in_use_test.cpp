// Saves that meet a database file another program holds open, and the
// temporary files that saves cut short leave beside it.
// 1. The leftover temporary files go, whatever numbers are missing among
//    them, and only they: a table of folders before and after, on the disk
//    in memory (the database in the current folder and in a folder, a
//    look-alike of every name in the other folder) and on the system's disk.
// 2. A folder that cannot be listed: the run from ".tmp" on still goes, and
//    nothing else.
// 3. The replace of a save against a holder: one that lets go after a few
//    tries is waited for, and the file then holds the new bytes; one that
//    never lets go is tried again for the bound set and gives InUse, the
//    file as it was and no temporary file.
// 4. The session, on a classic and a strong file, for every operation:
//    InUse, the file byte for byte as it was, no temporary file, the
//    session holding what the file holds; once the holder lets go the same
//    operation saves.
#include "database_test_support.h"
#include "memory_disk.h"

#include "database/safe_file_write.h"
#include "database/strong_file.h"
#include "keeper/keeper_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using dbtest::Bytes;
using dbtest::MemoryDisk;
using Names = std::set<std::string>;

struct LeftoverCase {
    const char* name;
    Names before; // beside the database "k.dat", which is there too
    Names after;
};

const std::vector<LeftoverCase>& LeftoverCases() {
    static const std::vector<LeftoverCase> rows = {
        {"a lone .tmp-2", {"k.dat.tmp-2"}, {}},
        {".tmp and .tmp-5, 2 to 4 missing", {"k.dat.tmp", "k.dat.tmp-5"}, {}},
        {"the highest number, without the ones before it", {"k.dat.tmp-1000"}, {}},
        {"a full run", {"k.dat.tmp", "k.dat.tmp-2", "k.dat.tmp-3"}, {}},
        {"scattered numbers", {"k.dat.tmp-7", "k.dat.tmp-31", "k.dat.tmp-999"}, {}},
        {"names that only look like them",
         {"k.dat.tmp-2.bak", "k.dat.tmpfoo", "k.dat.tmp-", "k.dat.tmp-1", "k.dat.tmp-0",
          "k.dat.tmp-02", "k.dat.tmp-1001", "k.dat.tmp-10000", "k.dat.tmp-2x", "k.dat.tmp.tmp",
          "k.dat.tmp -2", "xk.dat.tmp", "y.dat.tmp", "y.dat.tmp-2", "k.da.tmp", "k.dat.lock",
          "k.dat.damaged", "k.dat.tmp-3"},
         {"k.dat.tmp-2.bak", "k.dat.tmpfoo", "k.dat.tmp-", "k.dat.tmp-1", "k.dat.tmp-0",
          "k.dat.tmp-02", "k.dat.tmp-1001", "k.dat.tmp-10000", "k.dat.tmp-2x", "k.dat.tmp.tmp",
          "k.dat.tmp -2", "xk.dat.tmp", "y.dat.tmp", "y.dat.tmp-2", "k.da.tmp", "k.dat.lock",
          "k.dat.damaged"}},
        {"no temporary file", {"k.dat.lock"}, {"k.dat.lock"}},
    };
    return rows;
}

Names With(Names names, const std::string& name) {
    names.insert(name);
    return names;
}

// 1
TEST(LeftoverTemporaryFiles, GoWhateverNumbersAreMissingInMemory) {
    for (const LeftoverCase& row : LeftoverCases()) {
        for (const std::string folder : {"", "vault/"}) {
            SCOPED_TRACE(std::string(row.name) + (folder.empty() ? "" : ", in a folder"));
            // The same names in the other folder belong to another file.
            const std::string other = folder.empty() ? "vault/" : "";
            MemoryDisk disk;
            Names expected;
            for (const std::string& name : With(row.before, "k.dat")) {
                disk.Put(folder + name, {1});
                disk.Put(other + name, {2});
                expected.insert(other + name);
            }
            for (const std::string& name : With(row.after, "k.dat")) {
                expected.insert(folder + name);
            }
            RemoveLeftoverTemporaryFiles(disk, folder + "k.dat");
            EXPECT_EQ(disk.Names(), expected);
        }
    }
}

TEST(LeftoverTemporaryFiles, GoWhateverNumbersAreMissingOnTheDisk) {
    for (const LeftoverCase& row : LeftoverCases()) {
        SCOPED_TRACE(row.name);
        dbtest::TempFolder folder;
        for (const std::string& name : With(row.before, "k.dat")) {
            dbtest::WriteFileBytes(folder.File(name), {1, 2});
        }
        RemoveLeftoverTemporaryFiles(SystemFileLayer(), folder.File("k.dat"));
        EXPECT_EQ(folder.Names(), With(row.after, "k.dat"));
    }
}

// 2
TEST(LeftoverTemporaryFiles, AFolderThatCannotBeListed) {
    MemoryDisk disk;
    for (const char* name :
         {"k.dat", "k.dat.tmp", "k.dat.tmp-2", "k.dat.tmp-4", "y.dat.tmp", "k.dat.tmp-2.bak"}) {
        disk.Put(name, {1});
    }
    disk.failAt = 0;
    RemoveLeftoverTemporaryFiles(disk, "k.dat");
    ASSERT_FALSE(disk.steps.empty());
    EXPECT_EQ(disk.steps[0], "list ");
    EXPECT_FALSE(disk.Exists("k.dat.tmp"));
    EXPECT_FALSE(disk.Exists("k.dat.tmp-2"));
    for (const char* kept : {"k.dat", "y.dat.tmp", "k.dat.tmp-2.bak"}) {
        EXPECT_TRUE(disk.Exists(kept)) << kept;
    }
}

// 3
TEST(ReplaceInUse, AHolderThatLetsGoIsWaitedFor) {
    MemoryDisk disk;
    disk.Put("k.dat", {1, 2, 3});
    disk.heldOpen["k.dat"] = 3;
    const Bytes bytes = {4, 5};
    EXPECT_EQ(ReplaceFileContent(disk, "k.dat", bytes), FileLayer::ReplaceStatus::Ok);
    EXPECT_EQ(disk.Seen("k.dat"), bytes);
    EXPECT_EQ(disk.Names(), Names{"k.dat"});
}

TEST(ReplaceInUse, AHolderThatNeverLetsGoGivesInUse) {
    // The wait is cut short here; the tries still follow it step by step.
    const ScopedReplaceRetryTime retry(4 * kReplaceRetryStep);
    MemoryDisk disk;
    disk.Put("k.dat", {1, 2, 3});
    disk.heldOpen["k.dat"] = -1;
    EXPECT_EQ(ReplaceFileContent(disk, "k.dat", Bytes{4, 5}), FileLayer::ReplaceStatus::InUse);
    EXPECT_EQ(disk.Seen("k.dat"), (Bytes{1, 2, 3}));
    EXPECT_EQ(disk.Names(), Names{"k.dat"}) << "the temporary file is removed";
    int replaces = 0;
    for (const std::string& step : disk.steps) {
        replaces += step.starts_with("replace ") ? 1 : 0;
    }
    EXPECT_EQ(replaces, 5) << "the first try and one for each step of the wait";
}

TEST(ReplaceInUse, AnyOtherFailureIsNotTriedAgain) {
    MemoryDisk disk;
    disk.Put("k.dat", {1, 2, 3});
    disk.files["k.dat"].readOnly = true;
    EXPECT_EQ(ReplaceFileContent(disk, "k.dat", Bytes{4, 5}), FileLayer::ReplaceStatus::Failed);
    int replaces = 0;
    for (const std::string& step : disk.steps) {
        replaces += step.starts_with("replace ") ? 1 : 0;
    }
    EXPECT_EQ(replaces, 1);
    EXPECT_EQ(disk.Names(), Names{"k.dat"});
}

// 4
using Entries = std::map<std::string, std::string>; // description -> user name

Entries EntriesOf(const CInfoDatabase& database) {
    Entries entries;
    database.ForEachDescription([&](std::string_view description) {
        entries[std::string(description)] =
            std::string(database.FindEntry(description)->Text(CInfoEntry::kUserName).View());
    });
    return entries;
}

// What the file on `disk` holds under `password` (nothing when it does not
// open under it).
Entries FileEntries(MemoryDisk& disk, const char* password) {
    CInfoDatabase database("k.dat");
    database.SetFileLayer(&disk);
    return database.Open(password) == OpenResult::Opened ? EntriesOf(database) : Entries{};
}

struct SessionOperation {
    const char* name;
    std::function<SaveReport(KeeperSession&)> run;
    Entries after;             // what the file holds once it saved
    const char* passwordAfter; // the file's master password then
    bool switchesTo;           // the format changes to the other one
};

TEST(ReplaceInUse, EveryOperationOfTheSessionGivesInUseAndCanBeMadeAgain) {
    const ScopedStrongArgon2idLimits fastKeys({{64, 1, 2}, {8, 1, 1}, {4096, 4, 4}});
    const ScopedReplaceRetryTime retry(0);
    const Entries base = {{"Alpha", "a"}, {"Beta", "b"}};
    const std::vector<SessionOperation> operations = {
        {"add",
         [](KeeperSession& s) {
             return s.Add({"Gamma", "g", "pw", "", "", ""});
         },
         {{"Alpha", "a"}, {"Beta", "b"}, {"Gamma", "g"}},
         "master",
         false},
        {"update",
         [](KeeperSession& s) {
             return s.Update("Beta", {"Beta", "bb", "pw", "", "", ""});
         },
         {{"Alpha", "a"}, {"Beta", "bb"}},
         "master",
         false},
        {"rename",
         [](KeeperSession& s) {
             return s.Update("Beta", {"Delta", "b", "pw", "", "", ""});
         },
         {{"Alpha", "a"}, {"Delta", "b"}},
         "master",
         false},
        {"delete",
         [](KeeperSession& s) { return s.Delete("Alpha"); },
         {{"Beta", "b"}},
         "master",
         false},
        {"master password", [](KeeperSession& s) { return s.ChangePassword("newer"); }, base,
         "newer", false},
        {"protection", nullptr, base, "master", true},
    };
    for (const FileFormat format : {FileFormat::Classic, FileFormat::Strong}) {
        for (const SessionOperation& operation : operations) {
            SCOPED_TRACE(std::string(operation.name) +
                         (format == FileFormat::Classic ? ", classic" : ", strong"));
            const FileFormat other =
                format == FileFormat::Classic ? FileFormat::Strong : FileFormat::Classic;
            const auto run = [&](KeeperSession& session) {
                return operation.run ? operation.run(session) : session.SwitchProtection(other);
            };
            MemoryDisk disk;
            {
                KeeperSession writer("k.dat", &disk);
                ASSERT_EQ(writer.Open("master"), OpenOutcome::NewFile);
                if (format == FileFormat::Classic) {
                    ASSERT_TRUE(writer.SwitchProtection(FileFormat::Classic).Saved());
                }
                for (const auto& [description, user] : base) {
                    ASSERT_TRUE(writer.Add({description, user, "pw", "", "", ""}).Saved());
                }
            }
            KeeperSession session("k.dat", &disk);
            ASSERT_EQ(session.Open("master"), OpenOutcome::Opened);
            const Bytes before = disk.Seen("k.dat");
            disk.heldOpen["k.dat"] = -1;

            EXPECT_EQ(run(session).result, SaveResult::InUse);
            EXPECT_EQ(disk.Seen("k.dat"), before) << "the file is as it was";
            EXPECT_EQ(disk.Names(), Names{"k.dat"}) << "no temporary file is left";
            EXPECT_EQ(EntriesOf(session.Database()), base) << "the session holds the file's";
            EXPECT_EQ(session.Format(), format);
            EXPECT_TRUE(session.IsMasterPassword("master"));
            EXPECT_FALSE(session.ChangedOnDisk());

            // Once the other program lets go, the same operation saves.
            disk.heldOpen.clear();
            const SaveReport again = run(session);
            EXPECT_EQ(again.result, SaveResult::Saved);
            EXPECT_FALSE(again.readAgain);
            EXPECT_EQ(FileEntries(disk, operation.passwordAfter), operation.after);
            EXPECT_EQ(session.Format(), operation.switchesTo ? other : format);
            EXPECT_EQ(EntriesOf(session.Database()), operation.after);
        }
    }
}

} // namespace
