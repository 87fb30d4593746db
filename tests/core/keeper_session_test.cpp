// The keeper session with another program writing the same file: two
// sessions on one file in one process, the other's change made between this
// one's read and its operation.
// 1. On a classic and on a strong file, every operation (add, update,
//    delete, master password, protection) against every change of the other (add, edit, delete,
//    master password, protection, damage, deletion of the file): a table whose rows name what the
//    file holds afterwards and what the operation reports; nothing the other saved is lost.
// 2. Collisions on one entry: the entry being updated was deleted (the edit
//    stores it), the description being added was added (refused, nothing
//    written), the entry being deleted was deleted (nothing to save).
// 3. Without another program, an operation reads nothing again, and a
//    session's second operation builds on its first.
// 4. Refresh: unchanged, read again, another master password (the session
//    keeps what it held).
// 5. Opening: the typed outcomes, and the password told without a read.
// 6. The save lock has one holder at a time and is free again once its
//    holder is gone.
// 7. Two processes saving the same file at once, many times: every entry
//    of both is in the file afterwards (not on Windows, which has no fork).
// 8. A save killed at each of its steps in turn, twice over: the next save
//    removes the temporary files the killed ones left, and none is left by
//    a save that ends normally or fails.
#include "database_test_support.h"
#include "memory_disk.h"

#include "database/strong_file.h"
#include "keeper/keeper_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using dbtest::Bytes;
using dbtest::ReadFileBytes;
using dbtest::TempFolder;

// An entry as the tests compare them: user name and URL by description.
using Entries = std::map<std::string, std::string>;

std::string Summary(const CInfoEntry& entry) {
    return std::string(entry.Text(CInfoEntry::kUserName).View()) + "|" +
           std::string(entry.Text(CInfoEntry::kUrl).View());
}

// What the file at `path` holds under `password`, or a note when it does not
// open under it.
struct FileState {
    bool opens = false;
    FileFormat format = FileFormat::Classic;
    Entries entries;
};

FileState ReadState(const std::string& path, const char* password) {
    FileState state;
    CInfoDatabase database(path);
    if (database.Open(password) != OpenResult::Opened) {
        return state;
    }
    state.opens = true;
    state.format = database.Format();
    database.ForEachDescription([&](std::string_view description) {
        state.entries[std::string(description)] = Summary(*database.FindEntry(description));
    });
    return state;
}

// A new file of the session's own (strong), or with `format` classic one
// made so deliberately.
void MakeFile(const std::string& path, const Entries& entries,
              FileFormat format = FileFormat::Classic) {
    KeeperSession writer(path);
    ASSERT_EQ(writer.Open("master"), OpenOutcome::NewFile);
    ASSERT_EQ(writer.Format(), FileFormat::Strong);
    if (format == FileFormat::Classic) {
        ASSERT_TRUE(writer.SwitchProtection(FileFormat::Classic).Saved());
    }
    for (const auto& [description, summary] : entries) {
        const std::string user = summary.substr(0, summary.find('|'));
        const std::string url = summary.substr(summary.find('|') + 1);
        ASSERT_TRUE(writer.Add({description, user, "pw", "", "", url}).Saved());
    }
}

const Entries kBase = {{"Alpha", "a|"}, {"Beta", "b|"}};

// The other program's change, made through a session of its own.
struct OtherChange {
    const char* name;
    std::function<void(const std::string& path)> make;
    // What becomes of the base entries and of the file.
    std::function<void(Entries&)> onEntries;
    const char* passwordAfter; // the password the file opens under afterwards
    bool strongAfter;
    // None: the operation applies. Otherwise what it reports, nothing written.
    std::optional<SaveResult> blocks;
    bool fileGone = false;
};

void ByOther(const std::string& path, const std::function<void(KeeperSession&)>& change) {
    KeeperSession other(path);
    ASSERT_EQ(other.Open("master"), OpenOutcome::Opened);
    change(other);
}

const std::vector<OtherChange>& OtherChanges() {
    static const std::vector<OtherChange> rows = {
        {"adds Other",
         [](const std::string& path) {
             ByOther(path, [](KeeperSession& s) {
                 ASSERT_TRUE(s.Add({"Other", "o", "pw", "", "", ""}).Saved());
             });
         },
         [](Entries& e) { e["Other"] = "o|"; }, "master", false, std::nullopt},
        {"edits Beta",
         [](const std::string& path) {
             ByOther(path, [](KeeperSession& s) {
                 ASSERT_TRUE(s.Update("Beta", {"Beta", "b", "pw", "", "", "http://b"}).Saved());
             });
         },
         [](Entries& e) { e["Beta"] = "b|http://b"; }, "master", false, std::nullopt},
        {"deletes Beta",
         [](const std::string& path) {
             ByOther(path, [](KeeperSession& s) { ASSERT_TRUE(s.Delete("Beta").Saved()); });
         },
         [](Entries& e) { e.erase("Beta"); }, "master", false, std::nullopt},
        {"changes the master password",
         [](const std::string& path) {
             ByOther(path,
                     [](KeeperSession& s) { ASSERT_TRUE(s.ChangePassword("newer").Saved()); });
         },
         [](Entries&) {}, "newer", false, SaveResult::OtherPassword},
        {"switches to strong",
         [](const std::string& path) {
             ByOther(path, [](KeeperSession& s) {
                 ASSERT_TRUE(s.SwitchProtection(FileFormat::Strong).Saved());
             });
         },
         [](Entries&) {}, "master", true, std::nullopt},
        {"damages the file",
         [](const std::string& path) {
             Bytes bytes = ReadFileBytes(path);
             bytes.resize(bytes.size() - 3);
             dbtest::WriteFileBytes(path, bytes);
         },
         [](Entries&) {}, nullptr, false, SaveResult::Damaged},
        {"deletes the file", [](const std::string& path) { std::filesystem::remove(path); },
         [](Entries&) {}, "master", false, std::nullopt, true},
    };
    return rows;
}

// This session's operation.
struct Operation {
    const char* name;
    std::function<SaveReport(KeeperSession&)> run;
    std::function<void(Entries&)> onEntries;
    const char* passwordAfter; // null: the file's password stays
    bool makesStrong;
};

const std::vector<Operation>& Operations() {
    static const std::vector<Operation> rows = {
        {"add Mine",
         [](KeeperSession& s) {
             return s.Add({"Mine", "m", "pw", "", "", ""});
         },
         [](Entries& e) { e["Mine"] = "m|"; }, nullptr, false},
        {"update Alpha",
         [](KeeperSession& s) {
             return s.Update("Alpha", {"Alpha", "me", "pw", "", "", ""});
         },
         [](Entries& e) { e["Alpha"] = "me|"; }, nullptr, false},
        {"delete Alpha", [](KeeperSession& s) { return s.Delete("Alpha"); },
         [](Entries& e) { e.erase("Alpha"); }, nullptr, false},
        {"change the master password", [](KeeperSession& s) { return s.ChangePassword("mine"); },
         [](Entries&) {}, "mine", false},
        {"switch to strong",
         [](KeeperSession& s) { return s.SwitchProtection(FileFormat::Strong); }, [](Entries&) {},
         nullptr, true},
    };
    return rows;
}

class KeeperSessionTest : public ::testing::Test {
  protected:
    // Fast key derivation for the strong rows.
    ScopedStrongIterationLimits m_fast{{1000, 1000, 1000000}};
    ScopedStrongArgon2idLimits m_fastArgon2id{{{64, 1, 2}, {8, 1, 1}, {4096, 4, 4}}};
    TempFolder m_folder;
    std::string m_path = m_folder.File("k.dat");
};

// 1
TEST_F(KeeperSessionTest, EveryOperationAgainstEveryChangeOfAnother) {
    for (const FileFormat base : {FileFormat::Classic, FileFormat::Strong})
        for (const OtherChange& other : OtherChanges()) {
            for (const Operation& operation : Operations()) {
                SCOPED_TRACE(std::string(base == FileFormat::Strong ? "strong" : "classic") +
                             ": the other " + other.name + ", then " + operation.name);
                std::filesystem::remove(m_path);
                MakeFile(m_path, kBase, base);
                KeeperSession mine(m_path);
                ASSERT_EQ(mine.Open("master"), OpenOutcome::Opened);
                other.make(m_path);
                const bool existed = std::filesystem::exists(m_path);
                const Bytes before = existed ? ReadFileBytes(m_path) : Bytes{};

                const SaveReport report = operation.run(mine);

                EXPECT_TRUE(report.readAgain);
                if (other.blocks) {
                    // A strong file cut short no longer authenticates: to the
                    // session it is a file of another password.
                    const bool unauthenticated =
                        base == FileFormat::Strong && *other.blocks == SaveResult::Damaged;
                    EXPECT_EQ(report.result,
                              unauthenticated ? SaveResult::OtherPassword : *other.blocks);
                    ASSERT_TRUE(existed);
                    EXPECT_EQ(ReadFileBytes(m_path), before) << "nothing is written";
                    continue;
                }
                EXPECT_EQ(report.result, SaveResult::Saved);
                Entries expected = kBase;
                if (!other.fileGone) {
                    other.onEntries(expected);
                }
                operation.onEntries(expected);
                const char* password =
                    operation.passwordAfter ? operation.passwordAfter : other.passwordAfter;
                const FileState state = ReadState(m_path, password);
                ASSERT_TRUE(state.opens) << "under " << password;
                EXPECT_EQ(state.entries, expected);
                EXPECT_EQ(state.format == FileFormat::Strong,
                          base == FileFormat::Strong || operation.makesStrong ||
                              (other.strongAfter && !other.fileGone));
                // The session holds what it wrote.
                Entries held;
                mine.Database().ForEachDescription([&](std::string_view d) {
                    held[std::string(d)] = Summary(*mine.Database().FindEntry(d));
                });
                EXPECT_EQ(held, expected);
            }
        }
}

// 2
TEST_F(KeeperSessionTest, CollisionsOnOneEntry) {
    MakeFile(m_path, kBase);
    KeeperSession mine(m_path);
    ASSERT_EQ(mine.Open("master"), OpenOutcome::Opened);

    // The entry being updated was deleted meanwhile: the edit stores it.
    ByOther(m_path, [](KeeperSession& s) { ASSERT_TRUE(s.Delete("Beta").Saved()); });
    SaveReport report = mine.Update("Beta", {"Beta", "mine", "pw", "", "", ""});
    EXPECT_EQ(report.result, SaveResult::Saved);
    EXPECT_EQ(ReadState(m_path, "master").entries, (Entries{{"Alpha", "a|"}, {"Beta", "mine|"}}));

    // The description being added was added meanwhile (in another case):
    // refused, nothing written.
    ByOther(m_path, [](KeeperSession& s) {
        ASSERT_TRUE(s.Add({"GAMMA", "theirs", "pw", "", "", ""}).Saved());
    });
    const Bytes theirs = ReadFileBytes(m_path);
    report = mine.Add({"Gamma", "mine", "pw", "", "", ""});
    EXPECT_EQ(report.result, SaveResult::Refused);
    EXPECT_EQ(report.change, EntryChange::DuplicateDescription);
    EXPECT_TRUE(report.readAgain);
    EXPECT_EQ(ReadFileBytes(m_path), theirs);
    EXPECT_NE(mine.Database().FindEntry("gamma"), nullptr) << "the session shows theirs";

    // Renamed onto a description added meanwhile: refused.
    ByOther(m_path, [](KeeperSession& s) {
        ASSERT_TRUE(s.Add({"Delta", "theirs", "pw", "", "", ""}).Saved());
    });
    report = mine.Update("Alpha", {"Delta", "mine", "pw", "", "", ""});
    EXPECT_EQ(report.result, SaveResult::Refused);
    EXPECT_EQ(ReadState(m_path, "master").entries.at("Delta"), "theirs|");

    // The entry being deleted was deleted meanwhile: nothing to save.
    ByOther(m_path, [](KeeperSession& s) { ASSERT_TRUE(s.Delete("Alpha").Saved()); });
    const Bytes afterTheirs = ReadFileBytes(m_path);
    report = mine.Delete("Alpha");
    EXPECT_EQ(report.result, SaveResult::NothingToSave);
    EXPECT_EQ(report.change, EntryChange::NoSuchEntry);
    EXPECT_EQ(ReadFileBytes(m_path), afterTheirs);
}

// 3
TEST_F(KeeperSessionTest, WithoutAnotherProgramNothingIsReadAgain) {
    KeeperSession mine(m_path);
    ASSERT_EQ(mine.Open("master"), OpenOutcome::NewFile);
    EXPECT_FALSE(mine.FileExisted());
    // A new file is strong, its Argon2id key derived at the open.
    EXPECT_EQ(mine.Format(), FileFormat::Strong);
    ASSERT_TRUE(mine.Database().StrongFileKey().derived);
    EXPECT_EQ(mine.KeyDerivation().kdf, StrongKdf::Argon2id);
    EXPECT_TRUE(mine.HasProtection(FileFormat::Strong));
    SaveReport report = mine.Add({"One", "1", "pw", "", "", ""});
    EXPECT_EQ(report.result, SaveResult::Saved);
    EXPECT_FALSE(report.readAgain);
    EXPECT_TRUE(mine.FileExisted());
    const Bytes first = ReadFileBytes(m_path);
    ASSERT_GT(first.size(), 50u);
    EXPECT_EQ(first[8], kStrongFormatArgon2id);
    EXPECT_EQ(Bytes(first.begin() + 22, first.begin() + 38),
              Bytes(std::begin(mine.Database().StrongFileKey().salt),
                    std::end(mine.Database().StrongFileKey().salt)))
        << "the save used the key of the open";
    report = mine.Add({"Two", "2", "pw", "", "", ""});
    EXPECT_FALSE(report.readAgain) << "the session's own save is no other program's";
    report = mine.ChangePassword("second");
    EXPECT_FALSE(report.readAgain);
    report = mine.SwitchProtection(FileFormat::Strong);
    EXPECT_FALSE(report.readAgain);
    report = mine.Delete("One");
    EXPECT_FALSE(report.readAgain);
    EXPECT_FALSE(mine.ChangedOnDisk());
    const FileState state = ReadState(m_path, "second");
    EXPECT_TRUE(state.opens);
    EXPECT_EQ(state.format, FileFormat::Strong);
    EXPECT_EQ(state.entries, (Entries{{"Two", "2|"}}));
}

// 4
TEST_F(KeeperSessionTest, Refresh) {
    MakeFile(m_path, kBase);
    KeeperSession mine(m_path);
    ASSERT_EQ(mine.Open("master"), OpenOutcome::Opened);
    EXPECT_EQ(mine.Refresh(), RefreshResult::Unchanged);

    ByOther(m_path, [](KeeperSession& s) {
        ASSERT_TRUE(s.Add({"Other", "o", "pw", "", "", ""}).Saved());
    });
    EXPECT_TRUE(mine.ChangedOnDisk());
    EXPECT_EQ(mine.Refresh(), RefreshResult::ReadAgain);
    EXPECT_NE(mine.Database().FindEntry("Other"), nullptr);
    EXPECT_EQ(mine.Refresh(), RefreshResult::Unchanged);

    ByOther(m_path, [](KeeperSession& s) { ASSERT_TRUE(s.ChangePassword("newer").Saved()); });
    EXPECT_EQ(mine.Refresh(), RefreshResult::OtherPassword);
    EXPECT_EQ(mine.Database().EntryCount(), 3u) << "what was held stays";
    // The new password opens it again; then the session saves as usual.
    EXPECT_EQ(mine.Open("newer"), OpenOutcome::Opened);
    EXPECT_TRUE(mine.Add({"After", "", "pw", "", "", ""}).Saved());
    EXPECT_EQ(ReadState(m_path, "newer").entries.size(), 4u);
}

// 5
TEST_F(KeeperSessionTest, OpenOutcomesAndThePasswordToldWithoutARead) {
    KeeperSession session(m_path);
    EXPECT_FALSE(session.IsMasterPassword(""));
    EXPECT_TRUE(session.NoFileYet());
    EXPECT_TRUE(KeeperSession(m_folder.File("no such folder/k.dat")).NoFileYet());
    EXPECT_EQ(session.Open("master"), OpenOutcome::NewFile);
    EXPECT_TRUE(session.IsOpen());
    MakeFile(m_path, kBase);
    EXPECT_FALSE(session.NoFileYet());
    EXPECT_EQ(session.Open("wrong"), OpenOutcome::WrongPassword);
    EXPECT_TRUE(session.IsMasterPassword("master")) << "a wrong password leaves it as it was";
    EXPECT_EQ(session.Open("master"), OpenOutcome::Opened);
    EXPECT_EQ(session.Database().EntryCount(), 2u);

    std::filesystem::remove(m_path);
    EXPECT_TRUE(session.IsMasterPassword("master")) << "told without the file";
    EXPECT_FALSE(session.IsMasterPassword("maste"));
    EXPECT_FALSE(session.IsMasterPassword("master "));

    MakeFile(m_path, kBase);
    Bytes bytes = ReadFileBytes(m_path);
    bytes.resize(bytes.size() - 3);
    dbtest::WriteFileBytes(m_path, bytes);
    EXPECT_EQ(session.Open("master"), OpenOutcome::Damaged);

    std::filesystem::remove(m_path);
    std::filesystem::create_directory(m_path);
    EXPECT_FALSE(session.NoFileYet()) << "something is there, though it cannot be read";
    EXPECT_EQ(session.Open("master"), OpenOutcome::CannotRead);
    EXPECT_EQ(session.Format(), FileFormat::Strong) << "what it writes there is new";
    std::filesystem::remove(m_path);

    session.Close();
    EXPECT_FALSE(session.IsOpen());
    EXPECT_FALSE(session.IsMasterPassword("master"));
    EXPECT_EQ(session.Add({"X", "", "", "", "", ""}).result, SaveResult::Failed);
    EXPECT_FALSE(std::filesystem::exists(m_path)) << "a closed session writes nothing";
}

// 6
TEST_F(KeeperSessionTest, TheSaveLockHasOneHolderAtATime) {
    MakeFile(m_path, kBase);
    {
        const std::unique_ptr<SaveLock> held = SystemFileLayer().LockForSave(m_path, 0);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(SystemFileLayer().LockForSave(m_path, 50), nullptr) << "one holder at a time";
    }
    // Released when its holder goes: the next one gets it at once.
    const std::unique_ptr<SaveLock> again = SystemFileLayer().LockForSave(m_path, 0);
    EXPECT_NE(again, nullptr);
}

#ifndef _WIN32
// 7
TEST_F(KeeperSessionTest, TwoProcessesSavingAtOnceLoseNothing) {
    MakeFile(m_path, {{"Seed", "|"}});
    constexpr int kEach = 25;
    const auto worker = [&](const char* prefix) {
        KeeperSession session(m_path);
        if (session.Open("master") != OpenOutcome::Opened) {
            _exit(2);
        }
        for (int i = 0; i < kEach; ++i) {
            const std::string description = prefix + std::to_string(i);
            if (!session.Add({description, "", "pw", "", "", ""}).Saved()) {
                _exit(3);
            }
        }
        _exit(0);
    };
    std::vector<pid_t> children;
    for (const char* prefix : {"first-", "second-"}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            worker(prefix);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    const FileState state = ReadState(m_path, "master");
    ASSERT_TRUE(state.opens);
    EXPECT_EQ(state.entries.size(), 2u * kEach + 1);
    for (int i = 0; i < kEach; ++i) {
        EXPECT_EQ(state.entries.count("first-" + std::to_string(i)), 1u) << i;
        EXPECT_EQ(state.entries.count("second-" + std::to_string(i)), 1u) << i;
    }
}
#endif

// 8
TEST(KeeperSessionCrash, TheNextSaveRemovesWhatKilledSavesLeft) {
    const std::string path = "keyfolioinfo.dat";
    const auto temporaries = [&](const dbtest::MemoryDisk& disk) {
        std::vector<std::string> left;
        for (const std::string& name : disk.Names())
            if (name.rfind(path + ".tmp", 0) == 0)
                left.push_back(name);
        return left;
    };
    // The steps of one save, counted on a disk that does not fail.
    int steps = 0;
    {
        dbtest::MemoryDisk disk;
        KeeperSession session(path, &disk);
        ASSERT_EQ(session.Open("pw"), OpenOutcome::NewFile);
        ASSERT_TRUE(session.Add({"Seed", "", "pw", "", "", ""}).Saved());
        disk.steps.clear();
        ASSERT_TRUE(session.Add({"Counted", "", "pw", "", "", ""}).Saved());
        steps = static_cast<int>(disk.steps.size());
    }
    ASSERT_GT(steps, 3);
    for (int killedAt = 0; killedAt < steps; ++killedAt) {
        SCOPED_TRACE("killed after step " + std::to_string(killedAt));
        dbtest::MemoryDisk disk;
        {
            KeeperSession first(path, &disk);
            ASSERT_EQ(first.Open("pw"), OpenOutcome::NewFile);
            ASSERT_TRUE(first.Add({"Seed", "", "pw", "", "", ""}).Saved());
        }
        // Two runs of the program killed at the same step of a save.
        for (int run = 0; run < 2; ++run) {
            KeeperSession killed(path, &disk);
            ASSERT_NE(killed.Open("pw"), OpenOutcome::WrongPassword);
            disk.steps.clear();
            disk.crashAfter = killedAt;
            EXPECT_THROW(killed.Add({"Lost " + std::to_string(run), "", "pw", "", "", ""}),
                         dbtest::SimulatedCrash);
            disk.Restart(dbtest::Unflushed::Kept);
        }
        KeeperSession next(path, &disk);
        ASSERT_NE(next.Open("pw"), OpenOutcome::WrongPassword);
        ASSERT_TRUE(next.Add({"After", "", "pw", "", "", ""}).Saved());
        EXPECT_EQ(temporaries(disk), std::vector<std::string>{});
        // A save that fails leaves none either.
        disk.failAt = static_cast<int>(disk.steps.size()) + 3;
        next.Add({"Failed", "", "pw", "", "", ""});
        disk.failAt = -1;
        EXPECT_EQ(temporaries(disk), std::vector<std::string>{});
    }
}

} // namespace
