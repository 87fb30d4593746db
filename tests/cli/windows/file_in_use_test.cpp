// Saves while another program has the database file open, on Windows.
// 1. The programs' own reads (the whole file, and the comparison with what
//    was read) share the file for reading, writing and deleting: they read a
//    file that another program holds with every access, sharing all.
// 2. A holder that does not share deleting, all through a save: the save
//    waits for it, then gives InUse; the file byte for byte as it was, no
//    temporary file, and the same save goes through once the holder is gone.
// 3. A holder that lets go after half a second, while the save waits: the
//    save goes through.
// 4. 200 saves while a second program reads the file in a loop as the
//    programs read it: every one saved, every entry in the file.
// 5. keyfolio-cli.exe add against a holder: its line on standard error,
//    exit code 5, the file as it was.
#include "fast_keys.h"

#include "keeper/keeper_session.h"
#include "tests/windows/environment_block.h"
#include "tests/windows/test_files.h"

#include "tool_process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using cli_windows_test::FolderOf;
using cli_windows_test::RunTool;
using cli_windows_test::ToolRun;
using win_test::EnvironmentWith;
using win_test::MakeFolders;
using win_test::ReadBytes;
using win_test::RemoveFolder;
using win_test::WriteBytes;

// Another program's handle on a file, closed when the object dies.
class Held {
  public:
    Held(const std::string& path, DWORD access, DWORD share)
        : m_handle(CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~Held() { Close(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    void Close() {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }

  private:
    HANDLE m_handle;
};

class FileInUse : public ::testing::Test {
  protected:
    void SetUp() override {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        m_base = std::string(temp) + "keyfolio-in-use-" + std::to_string(GetCurrentProcessId()) +
                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        RemoveFolder(m_base);
        ASSERT_TRUE(MakeFolders(m_base + "\\Roaming\\Keyfolio"));
        ASSERT_TRUE(MakeFolders(m_base + "\\Local"));
        // A settings file of the test's own, so that the tool takes nothing
        // over from the Windows folder's.
        ASSERT_TRUE(WriteBytes(m_base + "\\Roaming\\Keyfolio\\keyfolio.ini", ""));
        m_db = m_base + "\\k.dat";
        const ScopedStrongArgon2idLimits fastKeys(kFastArgon2idLimits);
        KeeperSession writer(m_db);
        ASSERT_EQ(writer.Open("master"), OpenOutcome::NewFile);
        ASSERT_TRUE(writer.Add({"Bank", "alice", "s3cret", "", "", ""}).Saved());
    }
    void TearDown() override { RemoveFolder(m_base); }

    // The names of the files beside the database (its lock file aside).
    std::set<std::string> FilesBeside() const {
        std::set<std::string> names;
        WIN32_FIND_DATAA found;
        const HANDLE search = FindFirstFileA((m_base + "\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do {
            const std::string name = found.cFileName;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && name != "k.dat.lock")
                names.insert(name);
        } while (FindNextFileA(search, &found));
        FindClose(search);
        return names;
    }

    // The descriptions the file holds under "master".
    std::set<std::string> Descriptions() const {
        std::set<std::string> found;
        KeeperSession reader(m_db);
        if (reader.Open("master") != OpenOutcome::Opened)
            return found;
        reader.Database().ForEachDescription(
            [&](std::string_view description) { found.emplace(description); });
        return found;
    }

    std::string m_base;
    std::string m_db;
};

// 1
TEST_F(FileInUse, TheProgramsReadsShareEverything) {
    const std::optional<std::string> content = ReadBytes(m_db);
    ASSERT_TRUE(content.has_value());
    const std::vector<unsigned char> bytes(content->begin(), content->end());
    // Another program with every access to the file, which lets others do
    // anything too: a reader that kept any of it for itself could not open
    // the file now.
    const Held other(m_db, GENERIC_READ | GENERIC_WRITE | DELETE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    ASSERT_TRUE(other.IsOpen());
    std::vector<unsigned char> read;
    EXPECT_EQ(SystemFileLayer().ReadAll(m_db, read), FileLayer::ReadStatus::Ok);
    EXPECT_EQ(read, bytes);
    EXPECT_TRUE(SystemFileLayer().ContentEquals(m_db, bytes));
}

// 2
TEST_F(FileInUse, AHolderAllThroughTheSaveGivesInUse) {
    KeeperSession session(m_db);
    ASSERT_EQ(session.Open("master"), OpenOutcome::Opened);
    const std::optional<std::string> before = ReadBytes(m_db);
    ASSERT_TRUE(before.has_value());
    {
        Held holder(m_db, GENERIC_READ, FILE_SHARE_READ);
        ASSERT_TRUE(holder.IsOpen());
        const ULONGLONG started = GetTickCount64();
        EXPECT_EQ(session.Add({"Zoo", "z", "pw", "", "", ""}).result, SaveResult::InUse);
        EXPECT_GE(GetTickCount64() - started, 1000u) << "the save gave up without waiting";
    }
    EXPECT_EQ(ReadBytes(m_db), before) << "the file changed";
    EXPECT_EQ(FilesBeside(), std::set<std::string>{"k.dat"}) << "a temporary file is left";
    EXPECT_EQ(Descriptions(), std::set<std::string>{"Bank"});

    EXPECT_EQ(session.Add({"Zoo", "z", "pw", "", "", ""}).result, SaveResult::Saved);
    EXPECT_EQ(Descriptions(), (std::set<std::string>{"Bank", "Zoo"}));
}

// 3
TEST_F(FileInUse, AHolderThatLetsGoWhileTheSaveWaits) {
    KeeperSession session(m_db);
    ASSERT_EQ(session.Open("master"), OpenOutcome::Opened);
    Held holder(m_db, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(holder.IsOpen());
    std::thread letGo([&] {
        Sleep(500);
        holder.Close();
    });
    const SaveResult result = session.Add({"Zoo", "z", "pw", "", "", ""}).result;
    letGo.join();
    EXPECT_EQ(result, SaveResult::Saved);
    EXPECT_EQ(Descriptions(), (std::set<std::string>{"Bank", "Zoo"}));
    EXPECT_EQ(FilesBeside(), std::set<std::string>{"k.dat"});
}

// 4
TEST_F(FileInUse, SavesWhileAnotherProgramReadsTheFile) {
    const std::string tag = std::to_string(GetCurrentProcessId());
    const std::string readyName = "Local\\keyfolio-reader-ready-" + tag;
    const std::string stopName = "Local\\keyfolio-reader-stop-" + tag;
    const HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, readyName.c_str());
    const HANDLE stop = CreateEventA(nullptr, TRUE, FALSE, stopName.c_str());
    ASSERT_TRUE(ready != nullptr && stop != nullptr);
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    const std::string reader = FolderOf(self) + "\\file_reader.exe";
    std::string command =
        "\"" + reader + "\" \"" + m_db + "\" \"" + readyName + "\" \"" + stopName + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessA(reader.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process))
        << reader;
    const HANDLE started[] = {ready, process.hProcess};
    EXPECT_EQ(WaitForMultipleObjects(2, started, FALSE, 30000), WAIT_OBJECT_0)
        << "the reader never read the file";

    KeeperSession session(m_db);
    ASSERT_EQ(session.Open("master"), OpenOutcome::Opened);
    constexpr int kSaves = 200;
    std::set<std::string> expected = {"Bank"};
    std::vector<std::string> failed;
    for (int i = 0; i < kSaves; ++i) {
        const std::string description = "Entry " + std::to_string(i);
        expected.insert(description);
        const SaveReport report = session.Add({description, "u", "pw", "", "", ""});
        if (!report.Saved())
            failed.push_back(description + ": " + std::to_string(static_cast<int>(report.result)));
    }
    SetEvent(stop);
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
    DWORD reads = 0;
    GetExitCodeProcess(process.hProcess, &reads);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(ready);
    CloseHandle(stop);

    EXPECT_EQ(failed, std::vector<std::string>{});
    EXPECT_GT(reads, 1u) << "the reader read nothing during the saves";
    EXPECT_EQ(Descriptions(), expected);
}

// 5
TEST_F(FileInUse, TheToolReportsAHolder) {
    const std::optional<std::string> before = ReadBytes(m_db);
    ASSERT_TRUE(before.has_value());
    ToolRun run;
    {
        const Held holder(m_db, GENERIC_READ, FILE_SHARE_READ);
        ASSERT_TRUE(holder.IsOpen());
        run = RunTool("--file \"" + m_db + "\" --password-stdin add Zoo --user z",
                      EnvironmentWith({"APPDATA=" + m_base + "\\Roaming",
                                       "LOCALAPPDATA=" + m_base + "\\Local"}),
                      "master\npw\n");
    }
    EXPECT_EQ(run.exitCode, 5u) << run.err;
    EXPECT_EQ(run.err, "keyfolio-cli: " + m_db +
                           " is open in another program, which keeps it from being replaced; "
                           "nothing was saved (close that program and run the command "
                           "again)\r\n");
    EXPECT_EQ(ReadBytes(m_db), before) << "the file changed";
    EXPECT_EQ(FilesBeside(), std::set<std::string>{"k.dat"});
}

} // namespace
