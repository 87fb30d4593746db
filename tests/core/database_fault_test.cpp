// Every step of a save failing in turn, on a disk in memory, for the saves
// that database_save_test.cpp does not already drive step by step on the real
// disk, and with writes that fail half-way.
// 1. Scenarios (table): the first save where no file exists yet; a save over
//    a file whose temporary names ".tmp" and ".tmp-2" are taken by other
//    files; a change of master password (ChangePassword, which saves at
//    once); a save after a failed load while an earlier kept copy exists; a
//    save over a good file.
// 2. Each step of the save that would succeed (reading the file to keep,
//    creating the copy and the temporary file, each write, the flush, the
//    close, the read-back, the replacement) fails in turn: cleanly, and, for
//    writes, after putting half of their bytes in the file. A third manner:
//    every write garbled, so the read-back differs.
// 3. Each time: Save (or ChangePassword) is FALSE; the file under the
//    database's name is byte for byte as it was (or still absent); no
//    temporary file is left and other files are untouched; a copy of a
//    damaged file is either absent or complete; the entries, version,
//    reserved value and master password in memory are unchanged.
// 4. Then, with the disk healthy again, the same save succeeds and the file
//    holds exactly what is held (its length 112 + 6N + T, and a fresh
//    database opens it under the new master password and reads back the same
//    entries, version and reserved value); a damaged file's bytes are then
//    kept exactly once.
#include "database/info_database.h"
#include "database/safe_file_write.h"
#include "database/info_database_probe.h"
#include "database_test_support.h"
#include "memory_disk.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

using dbtest::Bytes;
using dbtest::MemoryDisk;

const char kPath[] = "keyfolioinfo.dat";
const std::string kDamaged = std::string(kPath) + ".damaged";

std::uint32_t g_tick = 1;
std::uint32_t NextTick() {
    return g_tick++;
}

// Everything a save must leave as it was in memory.
struct Held {
    std::map<std::string, std::array<std::string, 6>> entries;
    std::int32_t count = 0;
    std::uint16_t version = 0;
    std::uint32_t reserved = 0;
    std::string password;
    bool operator==(const Held&) const = default;
};

Held HeldBy(CInfoDatabase& db) {
    dbtest::RecordingList list;
    list.Fill(db);
    Held held;
    for (const std::string& description : list.items) {
        const CInfoEntry* entry = db.FindEntry(description.c_str());
        held.entries[description] = {
            entry->Description(), entry->UserName(), std::string(entry->Password().View()),
            entry->Hint(),        entry->Comments(), entry->Url()};
    }
    held.count = db.Count();
    held.version = Probe(db).Version();
    held.reserved = Probe(db).Reserved();
    held.password = Probe(db).MasterPassword().Str();
    return held;
}

std::size_t FileSizeOf(const Held& held) {
    std::size_t size = 112;
    for (const auto& [description, texts] : held.entries) {
        size += 6;
        for (const std::string& text : texts) {
            size += text.size();
        }
    }
    return size;
}

// Puts `db` on the file on `disk`, with the counting clock.
void Attach(CInfoDatabase& db, MemoryDisk& disk) {
    db.SetPath(kPath);
    db.SetFileLayer(&disk);
    db.SetTickSource(NextTick);
}

void SaveGood(MemoryDisk& disk, int count) {
    CInfoDatabase db;
    Attach(db, disk);
    ASSERT_EQ(db.Open("pw"), OpenResult::Opened);
    for (int i = 0; i < count; ++i) {
        const std::string description = "old " + std::to_string(i);
        const std::string comments(150, static_cast<char>('a' + i % 26));
        ASSERT_TRUE(db.AddEntry({description.c_str(), "user", "password", "hint", comments.c_str(),
                                 "http://example.com"}) == EntryChange::Stored);
    }
    ASSERT_TRUE(db.Save());
}

struct Scenario {
    const char* name;
    std::function<void(MemoryDisk&)> prepare;
    // Opens under "pw" and edits; the save itself comes after.
    std::function<void(CInfoDatabase&)> edit;
    // Null: the save is Save. Otherwise the save is ChangePassword to this
    // password.
    const char* newPassword = nullptr;
};

const Scenario kScenarios[] = {
    {"first save, no file yet", [](MemoryDisk&) {},
     [](CInfoDatabase& db) {
         ASSERT_EQ(db.Open("pw"), OpenResult::Opened);
         ASSERT_TRUE(db.AddEntry({"Bank", "alice", "secret", "", "", ""}) == EntryChange::Stored);
     }},
    {"temporary names taken by other files",
     [](MemoryDisk& disk) {
         SaveGood(disk, 3);
         disk.Put(std::string(kPath) + ".tmp", Bytes{1, 2, 3});
         disk.Put(std::string(kPath) + ".tmp-2", Bytes{4, 5});
     },
     [](CInfoDatabase& db) {
         ASSERT_EQ(db.Open("pw"), OpenResult::Opened);
         ASSERT_TRUE(db.AddEntry({"Mail", "bob", "", "", "", ""}) == EntryChange::Stored);
     }},
    {"master password changed and saved at once", [](MemoryDisk& disk) { SaveGood(disk, 4); },
     [](CInfoDatabase& db) { ASSERT_EQ(db.Open("pw"), OpenResult::Opened); }, "changed"},
    {"save after a failed load, an earlier copy kept",
     [](MemoryDisk& disk) {
         SaveGood(disk, 3);
         Bytes damaged = disk.Seen(kPath);
         damaged.resize(damaged.size() - 200);
         disk.Put(kPath, damaged);
         disk.Put(kDamaged, Bytes{7});
     },
     [](CInfoDatabase& db) {
         ASSERT_EQ(db.Open("pw"), OpenResult::Unreadable);
         ASSERT_TRUE(db.AddEntry({"Added", "after", "the", "failed", "load", ""}) ==
                     EntryChange::Stored);
     }},
    {"save over a good file in several pieces", [](MemoryDisk& disk) { SaveGood(disk, 40); },
     [](CInfoDatabase& db) {
         ASSERT_EQ(db.Open("pw"), OpenResult::Opened);
         ASSERT_TRUE(db.AddEntry({"New one", "n", "n", "n", "n", "n"}) == EntryChange::Stored);
         ASSERT_TRUE(db.DeleteEntry("old 3"));
     }},
};

// How the disk lets the save down.
struct Fault {
    std::string name;
    int failAt = -1;          // the step that fails
    bool halfWritten = false; // a failing write puts half its bytes in the file
    bool garbled = false;     // every write garbled, so the read-back differs
};

// The scenario's database, opened and edited on `disk`.
class Session {
  public:
    Session(const Scenario& scenario, MemoryDisk& disk) : m_scenario(scenario) {
        Attach(db, disk);
        scenario.edit(db);
    }
    // Saves the way the scenario does.
    bool Save() {
        if (m_scenario.newPassword == nullptr) {
            return db.Save();
        }
        return db.ChangePassword(m_scenario.newPassword);
    }
    // The password the new file opens with.
    const char* NewPassword() const {
        return m_scenario.newPassword ? m_scenario.newPassword : "pw";
    }
    CInfoDatabase db;

  private:
    const Scenario& m_scenario;
};

// How many "<name>.damaged..." files hold exactly `bytes`.
int CopiesOf(const MemoryDisk& disk, const Bytes& bytes) {
    int copies = 0;
    for (const std::string& name : disk.Names()) {
        if (name.starts_with(kDamaged) && disk.Seen(name) == bytes) {
            ++copies;
        }
    }
    return copies;
}

TEST(DatabaseFault, EveryStepOfASaveFailsInTurn) {
    // The saves here are small; 4 KiB pieces write them in several.
    const ScopedWritePieceSize smallPieces{4096};
    for (const Scenario& scenario : kScenarios) {
        SCOPED_TRACE(scenario.name);
        MemoryDisk initial;
        scenario.prepare(initial);
        initial.steps.clear();
        const bool hadFile = initial.Exists(kPath);
        const Bytes oldBytes = initial.Seen(kPath);
        const std::set<std::string> oldNames = initial.Names();
        bool damaged = false;
        {
            CInfoDatabase probe;
            Attach(probe, initial);
            damaged = probe.Open("pw") == OpenResult::Unreadable;
        }

        // The steps of the save that succeeds, to be failed one by one.
        std::vector<std::string> steps;
        {
            MemoryDisk disk = initial;
            Session session(scenario, disk);
            disk.steps.clear();
            EXPECT_TRUE(session.Save());
            steps = disk.steps;
            ASSERT_NE(disk.Seen(kPath), oldBytes);
        }
        std::vector<Fault> faults;
        for (std::size_t step = 0; step < steps.size(); ++step) {
            const std::string name = "step " + std::to_string(step) + " (" + steps[step] + ")";
            faults.push_back({name + " fails", static_cast<int>(step)});
            if (steps[step].starts_with("write ")) {
                faults.push_back({name + " fails half-written", static_cast<int>(step), true});
            }
        }
        faults.push_back({"every write garbled", -1, false, true});

        for (const Fault& fault : faults) {
            SCOPED_TRACE(fault.name);
            MemoryDisk disk = initial;
            Session session(scenario, disk);
            disk.steps.clear();
            disk.failAt = fault.failAt;
            disk.partialWrites = fault.halfWritten;
            disk.garbleWrites = fault.garbled;
            const Held before = HeldBy(session.db);

            // 3. Nothing of the old file is lost, nothing is left behind.
            EXPECT_FALSE(session.Save());
            EXPECT_EQ(disk.Exists(kPath), hadFile);
            EXPECT_EQ(disk.Seen(kPath), oldBytes);
            std::set<std::string> names = disk.Names();
            for (const std::string& name : oldNames) {
                EXPECT_EQ(disk.Seen(name), initial.Seen(name)) << name;
                names.erase(name);
            }
            // At most one new file: a complete copy of a damaged file.
            EXPECT_LE(names.size(), 1u);
            for (const std::string& name : names) {
                EXPECT_TRUE(damaged && name.starts_with(kDamaged)) << name << " left behind";
                EXPECT_EQ(disk.Seen(name), oldBytes) << name;
            }
            EXPECT_EQ(HeldBy(session.db), before);

            // 4. A healthy disk: the same save again writes exactly what is
            // held, under the new password.
            disk.failAt = -1;
            disk.partialWrites = false;
            disk.garbleWrites = false;
            EXPECT_TRUE(session.Save());
            Held expected = before;
            expected.password = session.NewPassword();
            EXPECT_EQ(HeldBy(session.db), expected);
            EXPECT_EQ(disk.Seen(kPath).size(), FileSizeOf(expected));
            CInfoDatabase reader;
            Attach(reader, disk);
            EXPECT_EQ(reader.Open(session.NewPassword()), OpenResult::Opened);
            EXPECT_EQ(HeldBy(reader), expected);
            if (damaged) {
                EXPECT_EQ(CopiesOf(disk, oldBytes), 1);
            }
            for (const std::string& name : disk.Names()) {
                EXPECT_TRUE(oldNames.contains(name) || name.starts_with(kDamaged) || name == kPath)
                    << name << " left behind";
            }
        }
    }
}

} // namespace
