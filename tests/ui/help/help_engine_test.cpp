// The application's side of the help: where it looks for the guide, closing
// the help windows, and the system's own HTML Help engine.
// 1. The application's defaults name the guide "keyfolio.chm" in the
//    executable's folder, whatever the executable is called; the ".HLP" help
//    file stays the executable's path with ".HLP".
// 2. Closing the help: one HH_CLOSE_ALL, naming no file, once HTML Help has
//    been asked (whether or not a window came up), and nothing when it has
//    not (never asked, or only WinHelp asked); a second close adds nothing.
// 3. The program's end: AfxWinMain runs ExitInstance after InitInstance,
//    which closes the help asked for during the run, and returns 0.
// 4. The real engine: with the built guide beside the executable, each
//    window's context brings up a help window of class "HH Parent" captioned
//    "Keyfolio Help" and shows no message; closing the help closes it.
// 5. Each help file missing in turn, with the systems' own engines: without
//    the guide but with the ".HLP" file, the old engine is asked for it;
//    with neither, "Failed to launch help." and no engine is started.
// 6. F1 in the About box opens the guide's first page (context 105).
#include "help_test_support.h"

#include "ui/about_dlg.h"

#include <htmlhelp.h>

#include <fstream>

using namespace help_test;

namespace {

// Starts and ends every test with no help to close.
class Help : public ::testing::Test {
  protected:
    void SetUp() override { Forget(); }
    void TearDown() override { Forget(); }

    static void Forget() {
        HtmlHelpCalls swallow;
        AfxGetApp()->CloseHelp();
    }
};

// 1
TEST_F(Help, DefaultsNameTheGuideBesideTheExecutable) {
    CWinApp& app = *AfxGetApp();
    const std::string helpFile = app.m_strHelpFilePath;
    app.m_strHtmlHelpFilePath.clear();
    app.InitDefaults(GetModuleHandleA(nullptr));

    EXPECT_EQ(app.m_strHtmlHelpFilePath, ProgramFolder() + "\\keyfolio.chm");
    const std::string& exe = app.m_strExePath;
    ASSERT_GT(exe.size(), 4u);
    EXPECT_EQ(app.m_strHelpFilePath, exe.substr(0, exe.size() - 4) + ".HLP");
    EXPECT_EQ(app.m_strHelpFilePath, helpFile);

    // What the test's start-up set that InitDefaults replaces.
    app.m_strProfileName = "keyfolio.ini";
    app.m_strAppName = "Keyfolio";
}

// 2
struct CloseCase {
    const char* name;
    bool guideBeside;   // HTML Help asked, or else WinHelp
    bool ask;           // help asked for before the close
    bool windowComesUp; // HTML Help's answer
    size_t closeAllCalls;
};

const CloseCase kCloseCases[] = {
    {"HTML Help asked, a window came up", true, true, true, 1},
    {"HTML Help asked, no window came up", true, true, false, 1},
    {"only WinHelp asked", false, true, true, 0},
    {"no help asked", true, false, true, 0},
};

TEST_F(Help, ClosingClosesWhatHtmlHelpOpened) {
    for (const CloseCase& row : kCloseCases) {
        SCOPED_TRACE(row.name);
        GuideBeside guide(row.guideBeside ? GuideBeside::TheBuiltGuide : GuideBeside::Nothing);
        ui_test::MessageBoxes boxes;
        WinHelpCalls winHelp;
        HtmlHelpCalls html(row.windowComesUp);
        if (row.ask)
            AfxGetApp()->WinHelp(100);
        const size_t asked = html.calls.size();

        AfxGetApp()->CloseHelp();
        AfxGetApp()->CloseHelp();

        ASSERT_EQ(html.calls.size(), asked + row.closeAllCalls);
        for (size_t i = asked; i < html.calls.size(); ++i) {
            EXPECT_EQ(html.calls[i].command, static_cast<UINT>(HH_CLOSE_ALL));
            EXPECT_EQ(html.calls[i].file, "");
            EXPECT_EQ(html.calls[i].data, 0u);
        }
    }
}

// 3
struct EndCase {
    const char* name;
    bool ask;
    std::vector<UINT> commands; // HTML Help calls, in order
};

const EndCase kEndCases[] = {
    {"help asked during the run", true, {HH_HELP_CONTEXT, HH_CLOSE_ALL}},
    {"no help asked", false, {}},
};

TEST_F(Help, TheProgramsEndClosesTheHelp) {
    CWinApp& app = *AfxGetApp();
    GuideBeside guide(GuideBeside::TheBuiltGuide);
    for (const EndCase& row : kEndCases) {
        SCOPED_TRACE(row.name);
        WinHelpCalls winHelp;
        HtmlHelpCalls html;
        if (row.ask)
            app.WinHelp(101);

        EXPECT_EQ(AfxWinMain(GetModuleHandleA(nullptr)), 0);

        std::vector<UINT> commands;
        for (const test_services::HtmlHelpCall& call : html.calls)
            commands.push_back(call.command);
        EXPECT_EQ(commands, row.commands);
        EXPECT_TRUE(winHelp.contexts.empty());
    }
    // What the test's start-up set that the framework's start replaces.
    app.m_strProfileName = "keyfolio.ini";
    app.m_strAppName = "Keyfolio";
}

// 4
TEST_F(Help, TheSystemsEngineOpensEveryWindowsPage) {
    GuideBeside guide(GuideBeside::TheBuiltGuide);
    ASSERT_TRUE(HelpWindows().empty());
    for (const WindowKind& kind : Windows()) {
        SCOPED_TRACE(kind.name);
        ui_test::MessageBoxes boxes;
        WinHelpCalls winHelp; // the old engine is not to be started for real

        AfxGetApp()->WinHelp(kind.context);
        ui_test::PumpMessages();

        EXPECT_TRUE(winHelp.contexts.empty());
        EXPECT_TRUE(boxes.Calls().empty());
        const std::vector<HWND> windows = HelpWindows();
        ASSERT_FALSE(windows.empty()) << "no help window of class \"HH Parent\"";
        for (HWND window : windows)
            EXPECT_EQ(Caption(window), "Keyfolio Help");

        AfxGetApp()->CloseHelp();
        ui_test::PumpMessages();
        EXPECT_TRUE(HelpWindows().empty());
        for (HWND window : windows)
            EXPECT_FALSE(IsWindow(window));
    }
}

// 5
TEST_F(Help, EachHelpFileMissingInTurn) {
    GuideBeside noGuide(GuideBeside::Nothing);
    CWinApp& app = *AfxGetApp();
    const std::string hlp = app.m_strHelpFilePath;
    DeleteFileA(hlp.c_str());
    {
        SCOPED_TRACE("neither the guide nor the .HLP file");
        ui_test::MessageBoxes boxes;
        HtmlHelpCalls htmlHelp;
        app.WinHelp(IDH_MAIN_WINDOW);
        EXPECT_TRUE(htmlHelp.calls.empty());
        ASSERT_EQ(boxes.Calls().size(), 1u);
        EXPECT_EQ(boxes.Calls()[0].text, "Failed to launch help.");
    }
    {
        SCOPED_TRACE("the .HLP file without the guide");
        { std::ofstream(hlp, std::ios::binary) << "?_"; }
        ui_test::MessageBoxes boxes;
        WinHelpCalls winHelp;
        app.WinHelp(IDH_SECURITY);
        EXPECT_EQ(winHelp.files, std::vector<std::string>{hlp});
        EXPECT_EQ(winHelp.contexts, std::vector<DWORD>{IDH_SECURITY});
        EXPECT_TRUE(boxes.Calls().empty());
        DeleteFileA(hlp.c_str());
    }
}

// 6
TEST_F(Help, F1InTheAboutBoxOpensTheFirstPage) {
    GuideBeside guide(GuideBeside::Nothing);
    WinHelpCalls winHelp;
    CAboutDlg about;
    ASSERT_TRUE(about.Create());
    SendMessageA(about.m_hWnd, WM_HELP, 0, 0);
    EXPECT_EQ(winHelp.contexts, std::vector<DWORD>{IDH_ABOUT});
    about.EndDialog(IDCANCEL);
}

} // namespace
