// keyfolio-cli.exe itself on the protection of its files, run with APPDATA
// and LOCALAPPDATA naming folders of the test's own, so that it reads a
// settings file of the test's (%APPDATA%\Keyfolio\keyfolio.ini).
// 1. A file the tool creates is strong, format 2, its key from Argon2id at
//    65536 KiB, 3 passes and 4 lanes as its header says, and opens again.
// 2. A classic file gives one line on standard error (CR LF), nothing on
//    standard output but the command's own; silenced by --no-classic-notice,
//    by [Security] ClassicNotice=0, and by the file's full path in the
//    [ClassicFiles] list, found in another letter case and with "/" for
//    "\" as Windows names files; not by a list that names another file.
// 3. A master password of 255 bytes of the ANSI code page, read from
//    standard input as UTF-8, is set by passwd and opens the file; 256 are
//    refused and change nothing.
#include "fast_keys.h"
#include "file_protection.h"

#include "keeper/keeper_session.h"
#include "tests/windows/environment_block.h"
#include "tests/windows/test_files.h"

#include "tool_process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

using cli_windows_test::RunTool;
using cli_windows_test::ToolRun;
using win_test::EnvironmentWith;
using win_test::MakeFolders;
using win_test::ReadBytes;
using win_test::RemoveFolder;
using win_test::WriteBytes;

class ProtectionTool : public ::testing::Test {
  protected:
    void SetUp() override {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        m_base = std::string(temp) + "keyfolio-cli-protection-" +
                 std::to_string(GetCurrentProcessId()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        RemoveFolder(m_base);
        ASSERT_TRUE(MakeFolders(m_base + "\\Roaming\\Keyfolio"));
        ASSERT_TRUE(MakeFolders(m_base + "\\Local"));
        Settings("");
        m_db = m_base + "\\k.dat";
    }
    void TearDown() override { RemoveFolder(m_base); }

    // The test's settings file, always there, so that nothing is taken over
    // from the Windows folder's.
    void Settings(const std::string& content) {
        ASSERT_TRUE(WriteBytes(m_base + "\\Roaming\\Keyfolio\\keyfolio.ini", content));
    }
    // A file at m_db under `master` holding "Bank", in `format`.
    void MakeFile(FileFormat format, const char* master = "master") {
        const ScopedStrongArgon2idLimits fastKeys(kFastArgon2idLimits);
        DeleteFileA(m_db.c_str());
        KeeperSession session(m_db);
        ASSERT_EQ(session.Open(master), OpenOutcome::NewFile);
        ASSERT_TRUE(session.Add({"Bank", "alice", "s3cret", "", "", ""}).Saved());
        if (format == FileFormat::Classic) {
            ASSERT_TRUE(session.SwitchProtection(FileFormat::Classic).Saved());
        }
    }
    ToolRun Tool(const std::string& arguments, const std::string& input) {
        return RunTool("--file \"" + m_db + "\" --password-stdin " + arguments,
                       EnvironmentWith({"APPDATA=" + m_base + "\\Roaming",
                                        "LOCALAPPDATA=" + m_base + "\\Local"}),
                       input);
    }

    std::string m_base;
    std::string m_db;
};

// 1
TEST_F(ProtectionTool, FileTheToolCreatesIsStrongWithTheCostOfNewKeys) {
    ToolRun run = Tool("add Bank --user alice", "master\ns3cret\n");
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ProtectionOfBytes(ReadBytes(m_db).value_or("")), kNewStrongProtection);
    run = Tool("show Bank --field password", "master\n");
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.out, "s3cret\r\n");
}

// 2
TEST_F(ProtectionTool, ClassicNoticeAndWhatSilencesIt) {
    MakeFile(FileFormat::Classic);
    std::string otherCase = m_db;
    std::transform(otherCase.begin(), otherCase.end(), otherCase.begin(), [](char c) {
        return c == '\\' ? '/' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    });
    const std::string notice = "keyfolio-cli: notice: " + m_db +
                               " has classic protection: anyone who has a copy of this file and "
                               "of Keyfolio can read it; keyfolio-cli --file " +
                               m_db + " protect strong switches it to strong protection\r\n";
    struct Row {
        const char* name;
        std::string settings;
        const char* arguments;
        bool silenced;
    };
    const Row rows[] = {
        {"no settings", "", "list", false},
        {"--no-classic-notice", "", "--no-classic-notice list", true},
        {"ClassicNotice=0", "[Security]\r\nClassicNotice=0\r\n", "list", true},
        {"ClassicNotice=1", "[Security]\r\nClassicNotice=1\r\n", "list", false},
        {"the file in the list, in another case and with /",
         "[ClassicFiles]\r\nFile1=" + m_base + "\\other.dat\r\nFile2=" + otherCase + "\r\n", "list",
         true},
        {"the list names another file", "[ClassicFiles]\r\nFile1=" + m_base + "\\other.dat\r\n",
         "list", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Settings(row.settings);
        const ToolRun run = Tool(row.arguments, "master\n");
        EXPECT_EQ(run.exitCode, 0u) << run.err;
        EXPECT_EQ(run.out, "Bank\r\n");
        EXPECT_EQ(run.err, row.silenced ? "" : notice);
    }
    EXPECT_EQ(ProtectionOfBytes(ReadBytes(m_db).value_or("")), kClassicProtection);
}

// 3
TEST_F(ProtectionTool, MasterPasswordOf255Bytes) {
    MakeFile(FileFormat::Strong);
    std::string typed(200, 'w');
    for (int i = 0; i < 55; ++i)
        typed += "\xC3\xA9";
    ToolRun run = Tool("passwd", "master\n" + typed + "\n");
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    run = Tool("list", typed + "\n");
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.out, "Bank\r\n");

    const std::string before = ReadBytes(m_db).value_or("");
    run = Tool("passwd", typed + "\nw" + typed + "\n");
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_NE(run.err.find("the master password is longer than 255 characters"), std::string::npos)
        << run.err;
    EXPECT_EQ(ReadBytes(m_db).value_or(""), before);
}

} // namespace
