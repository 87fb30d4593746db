// A crash at any point of a save never leaves a mix of old and new. On a disk
// in memory that knows which bytes a flush has made durable, each save below
// is stopped after every one of its file steps in turn (the process "dies"
// there), and the bytes written but not flushed are then kept, dropped, torn
// in half or garbled. Each time:
// 1. The file under the database's name holds exactly the old content up to
//    the step that puts the new file in place, and exactly the new content
//    from that step on; a fresh database at the next start loads it with the
//    old or the new entries (and the matching master password).
// 2. The next start can work on: a save succeeds beside whatever the crash
//    left behind and the file then holds what that start holds.
// 3. When the file had failed to load, its bytes are never lost: while the
//    new file is not in place the damaged file is still there; once it is, a
//    complete copy "<name>.damaged..." holds them. After a crash before that,
//    the next start keeps the copy itself.
// Scenarios (table): saving over a good file written in several pieces, the
// first save where no file exists, a change of master password (saved at
// once), and a save after a failed load.
#include "database/info_database.h"
#include "database/safe_file_write.h"
#include "database_test_support.h"
#include "memory_disk.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>

namespace {

using dbtest::Bytes;
using dbtest::MemoryDisk;
using dbtest::SimulatedCrash;
using dbtest::Unflushed;

const char kPath[] = "keyfolioinfo.dat";

std::uint32_t FixedTick() {
    return 777;
}

using Entries = std::map<std::string, std::array<std::string, 6>>;

Entries Snapshot(CInfoDatabase& db) {
    dbtest::RecordingList list;
    list.Fill(db);
    Entries all;
    for (const std::string& description : list.items) {
        const CInfoEntry* entry = db.FindEntry(description.c_str());
        all[description] = {
            entry->Description(), entry->UserName(), std::string(entry->Password().View()),
            entry->Hint(),        entry->Comments(), entry->Url()};
    }
    return all;
}

// Puts `db` on the file on `disk`, with the fixed clock.
void Attach(CInfoDatabase& db, MemoryDisk& disk) {
    db.SetPath(kPath);
    db.SetFileLayer(&disk);
    db.SetTickSource(FixedTick);
}

void AddMany(CInfoDatabase& db, int count, const std::string& prefix) {
    for (int i = 0; i < count; ++i) {
        const std::string description = prefix + std::to_string(i);
        const std::string comments(150, static_cast<char>('a' + i % 26));
        ASSERT_TRUE(db.AddEntry({description.c_str(), "user", "password", "hint", comments.c_str(),
                                 "http://example.com"}) == EntryChange::Stored);
    }
}

// What a start finds in the file: what opening it answered, and the entries.
struct Found {
    OpenResult opened = OpenResult::Unreadable;
    Entries entries;
};

Found StartOn(MemoryDisk& disk, const char* password) {
    CInfoDatabase db;
    Attach(db, disk);
    Found found;
    found.opened = db.Open(password);
    found.entries = Snapshot(db);
    return found;
}

struct Scenario {
    const char* name;
    // Puts the files on the disk that the session starts from.
    std::function<void(MemoryDisk&)> prepare;
    const char* oldPassword; // the password the old file opens with
    const char* newPassword; // the one the new file opens with
    bool oldIsDamaged;       // the old file fails to load
    // The session: opens the database under the old password, edits, then
    // saves (the save is the last thing it does).
    std::function<void(CInfoDatabase&, const char* password)> session;
};

void SaveGood(MemoryDisk& disk, int count) {
    CInfoDatabase db;
    Attach(db, disk);
    ASSERT_EQ(db.Open("pw"), OpenResult::Opened);
    AddMany(db, count, "old ");
    ASSERT_TRUE(db.Save());
    disk.steps.clear();
}

const Scenario kScenarios[] = {
    {"saving over a good file in several pieces", [](MemoryDisk& disk) { SaveGood(disk, 40); },
     "pw", "pw", false,
     [](CInfoDatabase& db, const char* password) {
         ASSERT_EQ(db.Open(password), OpenResult::Opened);
         ASSERT_TRUE(db.AddEntry({"New one", "n", "n", "n", "n", "n"}) == EntryChange::Stored);
         ASSERT_TRUE(db.DeleteEntry("old 3"));
         db.Save();
     }},
    {"first save, no file yet", [](MemoryDisk&) {}, "pw", "pw", false,
     [](CInfoDatabase& db, const char* password) {
         ASSERT_EQ(db.Open(password), OpenResult::Opened);
         AddMany(db, 2, "first ");
         db.Save();
     }},
    {"master password changed and saved at once", [](MemoryDisk& disk) { SaveGood(disk, 5); }, "pw",
     "a new password", false,
     [](CInfoDatabase& db, const char* password) {
         ASSERT_EQ(db.Open(password), OpenResult::Opened);
         db.ChangePassword("a new password");
     }},
    {"save after a failed load",
     [](MemoryDisk& disk) {
         SaveGood(disk, 3);
         Bytes damaged = disk.Seen(kPath);
         damaged.resize(damaged.size() - 200);
         disk.Put(kPath, damaged);
     },
     "pw", "pw", true,
     [](CInfoDatabase& db, const char* password) {
         ASSERT_EQ(db.Open(password), OpenResult::Unreadable);
         ASSERT_TRUE(db.AddEntry({"Added", "after", "the", "failed", "load", ""}) ==
                     EntryChange::Stored);
         db.Save();
     }},
};

const Unflushed kUnflushed[] = {Unflushed::Kept, Unflushed::Dropped, Unflushed::Torn,
                                Unflushed::Garbled};

const char* NameOf(Unflushed what) {
    switch (what) {
    case Unflushed::Kept:
        return "unflushed bytes kept";
    case Unflushed::Dropped:
        return "unflushed bytes dropped";
    case Unflushed::Torn:
        return "unflushed bytes torn";
    case Unflushed::Garbled:
        return "unflushed bytes garbled";
    }
    return "";
}

// Runs the scenario's session on `disk` under its old password.
void RunSession(const Scenario& scenario, MemoryDisk& disk) {
    CInfoDatabase db;
    Attach(db, disk);
    scenario.session(db, scenario.oldPassword);
}

// Whether some "<name>.damaged..." file holds exactly `bytes`.
bool KeptSomewhere(const MemoryDisk& disk, const Bytes& bytes) {
    for (const std::string& name : disk.Names()) {
        if (name.starts_with(std::string(kPath) + ".damaged") && disk.Seen(name) == bytes) {
            return true;
        }
    }
    return false;
}

TEST(DatabaseCrash, EveryStepOfEverySave) {
    // The saves here are small; 4 KiB pieces write them in several.
    const ScopedWritePieceSize smallPieces{4096};
    for (const Scenario& scenario : kScenarios) {
        SCOPED_TRACE(scenario.name);
        MemoryDisk initial;
        scenario.prepare(initial);
        initial.Restart(Unflushed::Kept); // the old file is all on the disk
        const bool hadFile = initial.Exists(kPath);
        const Bytes oldBytes = initial.Seen(kPath);
        const Found oldFound = StartOn(initial, scenario.oldPassword);
        initial.steps.clear();

        // The save without a crash: its steps and the new file.
        MemoryDisk finished = initial;
        RunSession(scenario, finished);
        const std::vector<std::string> steps = finished.steps;
        const Bytes newBytes = finished.Seen(kPath);
        ASSERT_NE(newBytes, oldBytes);
        const Found newFound = StartOn(finished, scenario.newPassword);
        ASSERT_EQ(newFound.opened, OpenResult::Opened);
        std::size_t replaceStep = 0;
        while (replaceStep < steps.size() &&
               steps[replaceStep] != "replace " + std::string(kPath) + ".tmp") {
            ++replaceStep;
        }
        ASSERT_LT(replaceStep, steps.size()) << "the save never put a new file in place";

        for (std::size_t crashAfter = 0; crashAfter < steps.size(); ++crashAfter) {
            for (Unflushed what : kUnflushed) {
                SCOPED_TRACE("crash after step " + std::to_string(crashAfter) + " (" +
                             steps[crashAfter] + "), " + NameOf(what));
                MemoryDisk disk = initial;
                disk.crashAfter = static_cast<int>(crashAfter);
                EXPECT_THROW(RunSession(scenario, disk), SimulatedCrash);
                disk.Restart(what);

                // 1. Old up to the replacement, new from it on.
                const bool replaced = crashAfter >= replaceStep;
                if (replaced) {
                    EXPECT_EQ(disk.Seen(kPath), newBytes);
                    const Found found = StartOn(disk, scenario.newPassword);
                    EXPECT_EQ(found.opened, OpenResult::Opened);
                    EXPECT_EQ(found.entries, newFound.entries);
                } else {
                    EXPECT_EQ(disk.Exists(kPath), hadFile);
                    EXPECT_EQ(disk.Seen(kPath), oldBytes);
                    const Found found = StartOn(disk, scenario.oldPassword);
                    EXPECT_EQ(found.opened, oldFound.opened);
                    EXPECT_EQ(found.entries, oldFound.entries);
                }
                // 3. The damaged bytes are never lost.
                if (scenario.oldIsDamaged && replaced) {
                    EXPECT_TRUE(KeptSomewhere(disk, oldBytes));
                }

                // 2. The next start works on and saves what it holds.
                const char* password = replaced ? scenario.newPassword : scenario.oldPassword;
                CInfoDatabase next;
                Attach(next, disk);
                next.Open(password);
                ASSERT_TRUE(next.AddEntry({"After the crash", "", "", "", "", ""}) ==
                            EntryChange::Stored);
                EXPECT_TRUE(next.Save());
                const Found after = StartOn(disk, password);
                EXPECT_EQ(after.opened, OpenResult::Opened);
                EXPECT_EQ(after.entries, Snapshot(next));
                if (scenario.oldIsDamaged) {
                    EXPECT_TRUE(KeptSomewhere(disk, oldBytes));
                }
            }
        }
    }
}

} // namespace
