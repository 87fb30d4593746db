// Start-up: the database path, the captions and the settings file.
// 1. DataFileFromArguments: no argument gives the default, the first argument
//    is taken unchanged (blanks, an empty text), further ones are ignored.
// 2. The built program takes its database from its command line as the
//    run-time splits it: none (the default file in the current directory),
//    a relative path, one quoted path with blanks, two paths (the first is
//    used), and an unquoted path with blanks (only its first word counts).
// 3. Message captions: the executable's name without extension before the
//    title is set, "Keyfolio" afterwards; the string table has no
//    application-title string (57344) that would rename the application.
// 4. The framework's defaults before start-up changes them: the settings
//    file "<name>.INI" and the help file "<executable path without
//    extension>.HLP".
// 5. The built program: a message shown while the main window runs (102 for
//    a damaged file) has the caption "Keyfolio".
// 6. The built program uses "keyfolio.ini" whatever its executable is called:
//    a copy named otherwise opens at the position saved there and writes its
//    own position there when it is closed.
// 7. The built program: its Security dialog ends up owned by the main window,
//    centred over it, with the window disabled beneath it; after Login the
//    window is enabled and active. Cancel ends the program.
#include "app_test_support.h"

#include "app/keyfolio_app.h"
#include "framework/app.h"
#include "framework/message_box.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace app_test;

namespace {

// 1
struct ArgumentsCase {
    const char* name;
    std::vector<const char*> argv; // as the run-time hands them over
    const char* expected;
};

const ArgumentsCase kArgumentsCases[] = {
    {"none", {"keyfolio.exe"}, "keyfolioinfo.dat"},
    {"one", {"keyfolio.exe", "C:\\data\\mine.dat"}, "C:\\data\\mine.dat"},
    {"two: the first counts", {"keyfolio.exe", "first.dat", "second.dat"}, "first.dat"},
    {"quoted with blanks (one argument)",
     {"keyfolio.exe", "C:\\My Documents\\my data.dat"},
     "C:\\My Documents\\my data.dat"},
    {"unquoted with blanks (split)", {"keyfolio.exe", "C:\\My", "Documents\\data.dat"}, "C:\\My"},
    {"relative, unchanged", {"keyfolio.exe", "..\\up.dat"}, "..\\up.dat"},
    {"empty first argument", {"keyfolio.exe", "", "second.dat"}, ""},
};

TEST(DataFileFromArguments, FirstArgumentOrDefault) {
    for (const ArgumentsCase& c : kArgumentsCases) {
        SCOPED_TRACE(c.name);
        std::vector<char*> argv;
        for (const char* a : c.argv)
            argv.push_back(const_cast<char*>(a));
        argv.push_back(nullptr);
        EXPECT_EQ(
            DataFileFromArguments(static_cast<int>(c.argv.size()), argv.data(), "keyfolioinfo.dat"),
            c.expected);
    }
}

// 2
struct CommandLineCase {
    const char* name;
    const char* arguments; // "%F" stands for the data folder
    int listed;            // entries in the list after the login
};

// In the data folder: keyfolioinfo.dat with 3 entries, one.dat with 1,
// "my data.dat" with 2; no file "my".
const CommandLineCase kCommandLineCases[] = {
    {"none: keyfolioinfo.dat in the current directory", "", 3},
    {"relative path", "one.dat", 1},
    {"one quoted path with blanks", "\"%F\\my data.dat\"", 2},
    {"two paths: the first", "\"%F\\one.dat\" \"%F\\my data.dat\"", 1},
    {"unquoted path with blanks: its first word", "%F\\my data.dat", 0},
};

std::string Expand(std::string text, const std::string& folder) {
    for (size_t at; (at = text.find("%F")) != std::string::npos;)
        text.replace(at, 2, folder);
    return text;
}

TEST(ProgramCommandLine, DatabaseFromTheFirstArgument) {
    ASSERT_TRUE(FileExists(ProgramPath())) << ProgramPath();
    ui_test::TempFolder data;
    ASSERT_EQ(data.Path().find(' '), std::string::npos) << "the folder itself has no blanks";
    MakeDatabase(data.Path("keyfolioinfo.dat"), 3);
    MakeDatabase(data.Path("one.dat"), 1);
    MakeDatabase(data.Path("my data.dat"), 2);

    for (const CommandLineCase& c : kCommandLineCases) {
        SCOPED_TRACE(c.name);
        Copy copy(ProgramPath(), Expand(c.arguments, data.Path()), data.Path());
        ASSERT_TRUE(copy.Started());
        HWND main = LoginWithEmptyPassword(copy);
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(ListedEntries(main), c.listed);
        EXPECT_FALSE(FileExists(data.Path("my"))) << "nothing is written at login";
    }
}

// 3
// Restores the application's caption when a test has changed it.
class CaptionRestorer {
  public:
    CaptionRestorer() : m_saved(AfxGetApp()->m_strAppName) {}
    ~CaptionRestorer() { AfxGetApp()->m_strAppName = m_saved; }
    CaptionRestorer(const CaptionRestorer&) = delete;
    CaptionRestorer& operator=(const CaptionRestorer&) = delete;

  private:
    std::string m_saved;
};

// An application object as the framework fills it in for this executable.
CKeyfolioApp g_fresh;

TEST(MessageCaptions, ExecutableNameUntilTheTitleIsSet) {
    g_fresh.InitDefaults(GetModuleHandleA(nullptr));
    ASSERT_EQ(g_fresh.m_strAppName, "ui_app_tests");

    CaptionRestorer restorer;
    ui_test::MessageBoxes boxes;
    AfxGetApp()->m_strAppName = g_fresh.m_strAppName;
    AfxMessageBox(IDS_ALREADY_RUNNING, MB_OK | MB_ICONEXCLAMATION);

    AfxGetApp()->m_strAppName = LoadResourceString(IDS_APP_TITLE);
    AfxMessageBox(IDS_LOAD_FAILED, MB_OK | MB_ICONEXCLAMATION);
    AfxMessageBox("Failed to launch help.", MB_OK | MB_ICONEXCLAMATION);

    ASSERT_EQ(boxes.Calls().size(), 3u);
    EXPECT_EQ(boxes.Calls()[0].caption, "ui_app_tests");
    EXPECT_EQ(boxes.Calls()[0].text, "Keyfolio is already running.");
    EXPECT_EQ(boxes.Calls()[1].caption, "Keyfolio");
    EXPECT_EQ(boxes.Calls()[2].caption, "Keyfolio") << "the framework's own prompts too";
}

TEST(MessageCaptions, NoApplicationTitleString) {
    EXPECT_EQ(LoadResourceString(57344), "");
    EXPECT_EQ(LoadResourceString(IDS_APP_TITLE), "Keyfolio");
}

// 4
TEST(ApplicationDefaults, SettingsAndHelpFileNamedAfterTheExecutable) {
    g_fresh.InitDefaults(GetModuleHandleA(nullptr));
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path = self;
    ASSERT_GT(path.size(), 4u);
    EXPECT_EQ(g_fresh.m_strExePath, path);
    EXPECT_EQ(g_fresh.m_strProfileName, "ui_app_tests.INI");
    EXPECT_EQ(g_fresh.m_strHelpFilePath, path.substr(0, path.size() - 4) + ".HLP");
}

// 5
TEST(ProgramCaptions, MessagesWhileTheMainWindowRunsSayKeyfolio) {
    ASSERT_TRUE(FileExists(ProgramPath())) << ProgramPath();
    ui_test::TempFolder data;
    // A file that opens but cannot be read through: 102 at the login.
    std::string damaged = data.Path("damaged.dat");
    MakeDatabase(damaged, 2);
    {
        std::ifstream in(damaged, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        bytes.resize(bytes.size() - 5);
        std::ofstream(damaged, std::ios::binary | std::ios::trunc) << bytes;
    }

    Copy copy(ProgramPath(), "\"" + damaged + "\"");
    ASSERT_TRUE(copy.Started());
    HWND security = WaitForDialog(copy.Id(), "Security");
    ASSERT_NE(security, nullptr);
    PressButton(security, IDOK);

    HWND box = WaitForMessageBox(
        copy.Id(), "Keyfolio",
        "The information database can't be loaded.  A new file will be created. ");
    ASSERT_NE(box, nullptr) << "message 102 captioned \"Keyfolio\"";
    PressButton(box, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(security); })) << "the login goes on";
}

// 6
TEST(ProgramSettings, EveryExecutableNameSharesKeyfolioIni) {
    ASSERT_TRUE(FileExists(ProgramPath())) << ProgramPath();
    ui_test::TempFolder programs, data;
    std::string renamed = programs.Path("renamed.exe");
    ASSERT_TRUE(CopyFileA(ProgramPath().c_str(), renamed.c_str(), FALSE));
    ui_test::ClearProfileSection("Location");
    ui_test::WriteProfile("Location", "X", "33");
    ui_test::WriteProfile("Location", "Y", "44");

    Copy copy(renamed, "\"" + data.Path("keyfolioinfo.dat") + "\"");
    ASSERT_TRUE(copy.Started());
    HWND main = LoginWithEmptyPassword(copy);
    ASSERT_NE(main, nullptr);
    RECT rect{};
    GetWindowRect(main, &rect);
    EXPECT_EQ(rect.left, 33);
    EXPECT_EQ(rect.top, 44);

    SetWindowPos(main, nullptr, 55, 66, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PressButton(main, IDCANCEL);
    EXPECT_EQ(copy.WaitForEnd(), 0u) << "Exit ends the program";
    EXPECT_EQ(ui_test::ReadProfile("Location", "X"), "55");
    EXPECT_EQ(ui_test::ReadProfile("Location", "Y"), "66");
    ui_test::ClearProfileSection("Location");
}

// 7
TEST(ProgramStart, SecurityDialogOverTheDisabledMainWindow) {
    ASSERT_TRUE(FileExists(ProgramPath())) << ProgramPath();
    ui_test::TempFolder data;
    const std::string file = "\"" + data.Path("keyfolioinfo.dat") + "\"";
    {
        Copy copy(ProgramPath(), file);
        ASSERT_TRUE(copy.Started());
        HWND security = WaitForDialog(copy.Id(), "Security");
        ASSERT_NE(security, nullptr);
        HWND main = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (main = FindMainWindow(copy.Id())) != nullptr; }))
            << "no main window behind the Security dialog";
        ASSERT_TRUE(WaitUntil([&] { return GetWindow(security, GW_OWNER) == main; }))
            << "the Security dialog is not owned by the main window";
        EXPECT_FALSE(IsWindowEnabled(main));
        RECT over{}, under{};
        GetWindowRect(security, &over);
        GetWindowRect(main, &under);
        EXPECT_NEAR(over.left + over.right, under.left + under.right, 2);
        EXPECT_NEAR(over.top + over.bottom, under.top + under.bottom, 2);
        GUITHREADINFO gui = {};
        gui.cbSize = sizeof gui;
        ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(security, nullptr), &gui));
        EXPECT_EQ(gui.hwndActive, security);
        EXPECT_EQ(gui.hwndFocus, GetDlgItem(security, IDC_SECURITY_PASSWORD));

        PressButton(security, IDOK);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(security); }));
        EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(main) != FALSE; }));
        ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &gui));
        EXPECT_EQ(gui.hwndActive, main);
    }
    {
        Copy copy(ProgramPath(), file);
        ASSERT_TRUE(copy.Started());
        HWND security = WaitForDialog(copy.Id(), "Security");
        ASSERT_NE(security, nullptr);
        PressButton(security, IDCANCEL);
        EXPECT_EQ(copy.WaitForEnd(), 0u) << "Cancel ends the program";
    }
}

} // namespace
