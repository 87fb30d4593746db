// The file's protection as the tool gives it, run in-process (so in every
// tree, natively and as the Windows programs).
// 1. A file the tool creates (add on a new path, import into a new file) is
//    strong from its first save: format 2, its key from Argon2id at what
//    new keys get (65536 KiB, 3 passes, 4 lanes), as its header says.
// 2. protect strong on a strong file whose key comes from PBKDF2 (format 1)
//    gives it a new key from Argon2id (format 2) and says so; its entries
//    stay under the same master password; again, or on a format 2 file, it
//    writes nothing.
// 3. protect classic says on standard error what classic protection does
//    not protect, and gives no classic notice besides; afterwards every run
//    that opens the file gives the notice once, on standard error only,
//    unless --no-classic-notice is given (before or after the command).
#include "fast_keys.h"
#include "file_protection.h"
#include "in_process.h"
#include "occurrences.h"

#include "cli/exit_codes.h"
#include "cli/system_text.h"
#include "keeper/keeper_session.h"

#include <gtest/gtest.h>

namespace {

const EntryTexts kBank = {"Bank", "alice", "s3cret", "", "", ""};

// The password of "Bank" in the file at `path` under "master" (empty when the
// file does not open under it).
std::string BankPassword(const std::string& path) {
    KeeperSession session(path);
    if (session.Open("master") != OpenOutcome::Opened) {
        return std::string();
    }
    const CInfoEntry* entry = session.Database().FindEntry("Bank");
    return entry != nullptr ? std::string(entry->Password().View()) : std::string();
}

std::string Line(const std::string& text) {
    return text + OutputLineEnd();
}

// 1
TEST(Protection, FilesTheToolCreatesAreStrongWithTheCostOfNewKeys) {
    UnitFolder folder;
    const std::string csv = folder.Path("in.csv");
    std::ofstream(csv, std::ios::binary) << "Title,Username,Password\r\nBank,alice,s3cret\r\n";
    struct Row {
        const char* name;
        std::vector<std::string> arguments; // after --file PATH --password-stdin
        std::deque<std::string> input;
    };
    const Row rows[] = {
        {"add on a new path", {"add", "Bank", "--user", "alice"}, {"master", "s3cret"}},
        {"import into a new file", {"import", "--csv", csv}, {"master"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string db = folder.Path(std::string(row.name) + ".dat");
        std::vector<std::string> arguments = {"--file", db, "--password-stdin"};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        const InProcessRun run = RunInProcess(arguments, row.input);
        EXPECT_EQ(run.exitCode, kExitOk) << run.err;
        EXPECT_EQ(ProtectionOfBytes(ReadBytes(db)), kNewStrongProtection);
        EXPECT_EQ(BankPassword(db), "s3cret");
    }
}

class ProtectionSwitch : public ::testing::Test {
  protected:
    InProcessRun Tool(std::vector<std::string> arguments, std::deque<std::string> input) {
        arguments.insert(arguments.begin(), {"--file", m_db, "--password-stdin"});
        return RunInProcess(arguments, std::move(input));
    }

    ScopedStrongArgon2idLimits m_fastKeys{kFastArgon2idLimits};
    // Format 1 files of a small count, and the tool reads them.
    ScopedStrongIterationLimits m_fastCounts{{1000, 1000, kStrongIterationLimits.maximum}};
    UnitFolder m_folder;
    std::string m_db = m_folder.Path("k.dat");
};

// 2
TEST_F(ProtectionSwitch, KeyFromPbkdf2IsRenewedWithArgon2id) {
    {
        const ScopedNewStrongKdf pbkdf2(StrongKdf::Pbkdf2Sha256);
        KeeperSession session(m_db);
        ASSERT_EQ(session.Open("master"), OpenOutcome::NewFile);
        ASSERT_TRUE(session.Add(kBank).Saved());
    }
    ASSERT_EQ(ProtectionOfBytes(ReadBytes(m_db)), (FileProtection{true, 1, 1000, 0, 0}));

    InProcessRun run = Tool({"protect", "strong"}, {"master"});
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    EXPECT_EQ(run.out, Line("The information database keeps its strong protection under a new "
                            "key from Argon2id (its key came from PBKDF2)."));
    const Argon2idCost cost = kFastArgon2idLimits.forNewKeys;
    EXPECT_EQ(ProtectionOfBytes(ReadBytes(m_db)),
              (FileProtection{true, 2, cost.memoryKiB, cost.passes, cost.lanes}));
    EXPECT_EQ(BankPassword(m_db), "s3cret");

    // Format 2 already: nothing is written, whichever file it came from.
    for (const bool renewed : {true, false}) {
        SCOPED_TRACE(renewed ? "renewed" : "made in format 2");
        if (!renewed) {
            std::filesystem::remove(m_db);
            KeeperSession session(m_db);
            ASSERT_EQ(session.Open("master"), OpenOutcome::NewFile);
            ASSERT_TRUE(session.Add(kBank).Saved());
        }
        const std::string before = ReadBytes(m_db);
        run = Tool({"protect", "strong"}, {"master"});
        EXPECT_EQ(run.exitCode, kExitOk) << run.err;
        EXPECT_EQ(run.out, Line("The information database is already saved with strong "
                                "protection; nothing was written."));
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(ReadBytes(m_db), before);
    }
}

// 3
TEST_F(ProtectionSwitch, ClassicIsToldOfOnce) {
    {
        KeeperSession session(m_db);
        ASSERT_EQ(session.Open("master"), OpenOutcome::NewFile);
        ASSERT_TRUE(session.Add(kBank).Saved());
    }
    InProcessRun run = Tool({"protect", "classic"}, {"master"});
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    EXPECT_EQ(run.err, Line("keyfolio-cli: warning: with classic protection anyone who has a copy "
                            "of the file and of Keyfolio can read every entry and the master "
                            "password; choose it only for a file that an earlier version of "
                            "Keyfolio must open"));
    EXPECT_EQ(ProtectionOfBytes(ReadBytes(m_db)), kClassicProtection);

    const std::string notice =
        Line("keyfolio-cli: notice: " + m_db +
             " has classic protection: anyone who has a copy of this file and of Keyfolio can "
             "read it; keyfolio-cli --file " +
             m_db + " protect strong switches it to strong protection");
    run = Tool({"show", "Bank", "--field", "password"}, {"master"});
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    EXPECT_EQ(run.out, Line("s3cret"));
    EXPECT_EQ(run.err, notice);

    run = Tool({"passwd"}, {"master", "master"});
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    EXPECT_EQ(Count(run.err, "has classic protection"), 1u) << run.err;
    EXPECT_EQ(Count(run.out, "has classic protection"), 0u) << run.out;

    run = Tool({"--no-classic-notice", "list"}, {"master"});
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    EXPECT_EQ(run.err, "");
    run = Tool({"list", "--no-classic-notice"}, {"master"});
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ProtectionOfBytes(ReadBytes(m_db)), kClassicProtection);
}

} // namespace
