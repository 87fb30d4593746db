// The built keyfolio.exe and keyfolio-cli.exe on one database file: the
// command line changes the file while the window is open, then the window
// saves. Every row ends with a file that holds both programs' changes, and
// the window's list shows what the file holds.
// 1. keyfolio-cli add X, then the window saves a new entry: X stays.
// 2. keyfolio-cli edit Beta --url: the edit stays.
// 3. keyfolio-cli rm Beta: Beta does not come back.
// 4. keyfolio-cli passwd: the window's save says the file no longer opens
//    with the master password (message 120), the Security dialog asks
//    again, and the entry is saved under the new password.
// 5. A classic file: after the login the window gives its notice about
//    classic protection (answered No); keyfolio-cli add X, then the window
//    switches the file to strong in File Protection: X stays.
// 6. keyfolio-cli add X between the Security dialog's Change and the
//    Change Password dialog's OK: X stays, under the new password.
// 7. The window coming to the front with no edit pending reads a changed
//    file again: the list shows the command line's new entry, the entry
//    shown stays selected with the command line's edit in its fields; after
//    a new master password the Security dialog asks for it.
#include "app_test_support.h"

#include "keeper/keeper_session.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using namespace app_test;

std::string CliPath() {
    return Folder(ProgramPath()) + "\\keyfolio-cli.exe";
}

// Runs keyfolio-cli with `arguments` (after its name), `input` on its
// standard input; its exit code, or STILL_ACTIVE when it did not end.
DWORD RunCli(const std::string& arguments, const std::string& input) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return STILL_ACTIVE;
    SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
    HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr);
    std::string command = "\"" + CliPath() + "\" " + arguments;
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = readEnd;
    startup.hStdOutput = nul;
    startup.hStdError = nul;
    PROCESS_INFORMATION process = {};
    const BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    CloseHandle(readEnd);
    CloseHandle(nul);
    DWORD code = STILL_ACTIVE;
    if (started) {
        DWORD written = 0;
        WriteFile(writeEnd, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
        CloseHandle(writeEnd);
        WaitForSingleObject(process.hProcess, kPatience);
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    } else {
        CloseHandle(writeEnd);
    }
    return code;
}

// The file's entries under `password` (description -> URL), and whether it
// opened and in which format.
struct FileState {
    bool opens = false;
    FileFormat format = FileFormat::Classic;
    std::map<std::string, std::string> entries;
};

FileState ReadState(const std::string& path, const char* password) {
    FileState state;
    CInfoDatabase database(path);
    if (database.Open(password) != OpenResult::Opened)
        return state;
    state.opens = true;
    state.format = database.Format();
    database.ForEachDescription([&](std::string_view description) {
        state.entries[std::string(description)] = database.FindEntry(description)->Url();
    });
    return state;
}

// The text of a control of another process's window: asked with WM_GETTEXT,
// since GetWindowText gives another process only a window's caption.
std::string ControlText(HWND window, int id) {
    char text[512] = {};
    SendMessageA(GetDlgItem(window, id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

// A new file (strong, as every new file) with two entries, or the same
// switched to classic protection.
void MakeFile(const std::string& path, FileFormat format = FileFormat::Strong) {
    DeleteFileA(path.c_str());
    KeeperSession writer(path);
    ASSERT_EQ(writer.Open(""), OpenOutcome::NewFile);
    ASSERT_TRUE(writer.Add({"Alpha", "a", "pw", "", "", ""}).Saved());
    ASSERT_TRUE(writer.Add({"Beta", "b", "pw", "", "", ""}).Saved());
    if (format == FileFormat::Classic) {
        ASSERT_TRUE(writer.SwitchProtection(FileFormat::Classic).Saved());
    }
}

// Types `description` into the main window of another process as a new
// entry and presses Save.
void SaveNewEntry(HWND main, const char* description) {
    HWND box = GetDlgItem(main, IDC_DESCRIPTION);
    SetWindowTextA(box, description);
    PostMessageA(main, WM_COMMAND, MAKEWPARAM(IDC_DESCRIPTION, CBN_EDITCHANGE),
                 reinterpret_cast<LPARAM>(box));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(GetDlgItem(main, IDC_SAVE)) != FALSE; }));
    PressButton(main, IDC_SAVE);
}

class TwoPrograms : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(FileExists(ProgramPath())) << ProgramPath();
        ASSERT_TRUE(FileExists(CliPath())) << CliPath();
        MakeFile(m_path);
    }
    std::string Cli(const std::string& command) const {
        return "--file \"" + m_path + "\" --password-stdin " + command;
    }
    // Waits until the file holds `description` under `password`.
    bool WaitForEntry(const char* description, const char* password) const {
        return WaitUntil([&] { return ReadState(m_path, password).entries.count(description); });
    }

    ui_test::TempFolder m_data;
    std::string m_path = m_data.Path("k.dat");
};

struct SaveRow {
    const char* name;
    const char* command;
    const char* input;
    std::map<std::string, std::string> after; // with the window's "Mine"
};

// 1, 2, 3
TEST_F(TwoPrograms, TheWindowsSaveKeepsWhatTheCommandLineSaved) {
    const SaveRow kRows[] = {
        {"add X", "add X", "\npw\n", {{"Alpha", ""}, {"Beta", ""}, {"Mine", ""}, {"X", ""}}},
        {"edit Beta --url",
         "edit Beta --url http://b",
         "\n",
         {{"Alpha", ""}, {"Beta", "http://b"}, {"Mine", ""}}},
        {"rm Beta", "rm Beta --yes", "\n", {{"Alpha", ""}, {"Mine", ""}}},
    };
    for (const SaveRow& row : kRows) {
        SCOPED_TRACE(row.name);
        MakeFile(m_path);
        Copy copy(ProgramPath(), "\"" + m_path + "\"");
        ASSERT_TRUE(copy.Started());
        HWND main = LoginWithEmptyPassword(copy);
        ASSERT_NE(main, nullptr);
        ASSERT_EQ(ListedEntries(main), 2);

        ASSERT_EQ(RunCli(Cli(row.command), row.input), 0u);
        SaveNewEntry(main, "Mine");
        ASSERT_TRUE(WaitForEntry("Mine", ""));
        const FileState state = ReadState(m_path, "");
        EXPECT_EQ(state.entries, row.after);
        EXPECT_TRUE(WaitUntil([&] {
            return ListedEntries(main) == static_cast<int>(row.after.size());
        })) << "the list shows the file";
    }
}

// 4
TEST_F(TwoPrograms, AMasterPasswordChangedByTheCommandLineIsAskedFor) {
    Copy copy(ProgramPath(), "\"" + m_path + "\"");
    ASSERT_TRUE(copy.Started());
    HWND main = LoginWithEmptyPassword(copy);
    ASSERT_NE(main, nullptr);

    ASSERT_EQ(RunCli(Cli("passwd"), "\nnewer\n"), 0u);
    SaveNewEntry(main, "Mine");
    HWND box = WaitForMessageBox(
        copy.Id(), "Keyfolio",
        "The information database was changed by another program and no longer opens with your "
        "master password.  Nothing was saved; your changes are kept.  Enter the master password "
        "to save them.");
    ASSERT_NE(box, nullptr);
    PressButton(box, IDOK);
    HWND security = WaitForDialog(copy.Id(), "Security");
    ASSERT_NE(security, nullptr);
    SetDlgItemTextA(security, IDC_SECURITY_PASSWORD, "newer");
    PressButton(security, IDOK);

    ASSERT_TRUE(WaitForEntry("Mine", "newer"));
    const FileState state = ReadState(m_path, "newer");
    EXPECT_EQ(state.entries.size(), 3u);
    EXPECT_FALSE(ReadState(m_path, "").opens) << "still under the new password only";
    EXPECT_TRUE(WaitUntil([&] { return ListedEntries(main) == 3; }));
}

// 5
TEST_F(TwoPrograms, SwitchingToStrongKeepsWhatTheCommandLineAdded) {
    MakeFile(m_path, FileFormat::Classic);
    Copy copy(ProgramPath(), "\"" + m_path + "\"");
    ASSERT_TRUE(copy.Started());
    HWND main = LoginWithEmptyPassword(copy);
    ASSERT_NE(main, nullptr);
    HWND notice = WaitForDialog(copy.Id(), "Classic Protection");
    ASSERT_NE(notice, nullptr);
    PressButton(notice, IDCANCEL);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(notice); }));

    ASSERT_EQ(RunCli(Cli("add X"), "\npw\n"), 0u);
    PostMessageA(main, WM_SYSCOMMAND, IDM_FILE_PROTECTION, 0);
    HWND protection = WaitForDialog(copy.Id(), "File Protection");
    ASSERT_NE(protection, nullptr);
    SendMessageA(GetDlgItem(protection, IDC_PROTECTION_STRONG), BM_CLICK, 0, 0);
    PressButton(protection, IDOK);
    HWND done = WaitForMessageBox(copy.Id(), "Keyfolio",
                                  "The information database is now saved with strong protection.");
    ASSERT_NE(done, nullptr);
    PressButton(done, IDOK);

    const FileState state = ReadState(m_path, "");
    EXPECT_EQ(state.format, FileFormat::Strong);
    EXPECT_EQ(state.entries.count("X"), 1u);
    EXPECT_EQ(state.entries.size(), 3u);
    EXPECT_TRUE(WaitUntil([&] { return ListedEntries(main) == 3; }));
}

// 6
TEST_F(TwoPrograms, APasswordChangeKeepsWhatTheCommandLineAddedMeanwhile) {
    Copy copy(ProgramPath(), "\"" + m_path + "\"");
    ASSERT_TRUE(copy.Started());
    HWND security = WaitForDialog(copy.Id(), "Security");
    ASSERT_NE(security, nullptr);
    PressButton(security, IDC_CHANGE);
    HWND change = WaitForDialog(copy.Id(), "Change Password");
    ASSERT_NE(change, nullptr);

    ASSERT_EQ(RunCli(Cli("add X"), "\npw\n"), 0u);
    SetDlgItemTextA(change, IDC_NEW_PASSWORD, "fresh");
    SetDlgItemTextA(change, IDC_CONFIRM_PASSWORD, "fresh");
    PressButton(change, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return ReadState(m_path, "fresh").opens; }));
    const FileState state = ReadState(m_path, "fresh");
    EXPECT_EQ(state.entries.size(), 3u);
    EXPECT_EQ(state.entries.count("X"), 1u);

    PressButton(security, IDOK);
    HWND main =
        WaitUntil([&] { return !IsWindow(security); }) ? FindMainWindow(copy.Id()) : nullptr;
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(ListedEntries(main), 3);
}

// 7
TEST_F(TwoPrograms, ComingToTheFrontShowsTheFileAsItIs) {
    Copy copy(ProgramPath(), "\"" + m_path + "\"");
    ASSERT_TRUE(copy.Started());
    HWND main = LoginWithEmptyPassword(copy);
    ASSERT_NE(main, nullptr);
    HWND box = GetDlgItem(main, IDC_DESCRIPTION);
    ASSERT_TRUE(WaitUntil([&] { return ListedEntries(main) == 2; }));
    // Alpha picked from the list, as the mouse picks it.
    SendMessageA(box, CB_SETCURSEL, 0, 0);
    PostMessageA(main, WM_COMMAND, MAKEWPARAM(IDC_DESCRIPTION, CBN_SELENDOK),
                 reinterpret_cast<LPARAM>(box));
    ASSERT_TRUE(WaitUntil([&] { return ControlText(main, IDC_USER_NAME) == "a"; }));

    ASSERT_EQ(RunCli(Cli("edit Alpha --url http://new"), "\n"), 0u);
    ASSERT_EQ(RunCli(Cli("add X"), "\npw\n"), 0u);
    PostMessageA(main, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_TRUE(WaitUntil([&] { return ListedEntries(main) == 3; }));
    EXPECT_TRUE(WaitUntil([&] { return ControlText(main, IDC_URL) == "http://new"; }));
    EXPECT_EQ(ControlText(main, IDC_DESCRIPTION), "Alpha");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(main, IDC_DELETE))) << "Alpha is still the entry shown";

    ASSERT_EQ(RunCli(Cli("passwd"), "\nnewer\n"), 0u);
    PostMessageA(main, WM_ACTIVATE, WA_ACTIVE, 0);
    HWND security = WaitForDialog(copy.Id(), "Security");
    ASSERT_NE(security, nullptr);
    SetDlgItemTextA(security, IDC_SECURITY_PASSWORD, "newer");
    PressButton(security, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(security); }));
    EXPECT_EQ(ListedEntries(main), 3);
}

} // namespace
