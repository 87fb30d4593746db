// What the main window is like once it has been initialised.
// 1. Before the master password is asked for: the description box holds the
//    template's one empty item and has the focus, the database knows the
//    window's path, and the request (WM_SHOW_LOGIN) waits in the queue; it
//    opens the Security dialog as soon as messages are handled.
// 2. A new window names "keyfolioinfo.dat" as its database file.
// 3. The Launch button is disabled at start, before and after the login.
// 4. Typing (and pasting) stops at each field's limit: 100 for description,
//    user name, password and hint, 200 for URL and comments.
// 5. Enter in the description, user name, password, hint and URL fields does
//    nothing; in the comments field it starts a new line.
// 6. Both icons are icon 128 at the standard size; dragging the minimised
//    window shows it too.
// 7. Every control that the handler table names exists in template 102.
// 8. Help: context 100 in the program's help file; when the help engine
//    cannot start, the framework's "Failed to launch help." and the window
//    stays open.
#include "main_window_test_support.h"
#include "support/win_help_calls.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace main_window_test;

namespace {

using MainWindowInit = MainWindow;

// 1
TEST_F(MainWindowInit, BeforeLoginTheRequestWaitsInTheQueue) {
    HWND hwnd = Open(/*login=*/false);

    EXPECT_EQ(ui_test::ListItems(hwnd, IDC_DESCRIPTION), std::vector<std::string>{""});
    HWND focus = GetFocus();
    EXPECT_TRUE(focus == GetDlgItem(hwnd, IDC_DESCRIPTION) ||
                GetParent(focus) == GetDlgItem(hwnd, IDC_DESCRIPTION))
        << "the focus is on the first tab stop, the description box";
    EXPECT_EQ(m_dialog.m_session.Path(), m_folder.Path("keyfolioinfo.dat"));

    MSG waiting;
    ASSERT_TRUE(PeekMessageA(&waiting, hwnd, WM_SHOW_LOGIN, WM_SHOW_LOGIN, PM_NOREMOVE));
    EXPECT_EQ(waiting.wParam, 0u);
    EXPECT_EQ(waiting.lParam, 0);
    EXPECT_TRUE(m_modals.Opened().empty());

    m_modals.Then(LoginWithEmptyPassword);
    PumpThroughDialog(m_dialog);
    EXPECT_EQ(m_modals.Opened(), std::vector<UINT>{IDD_SECURITY});
    EXPECT_FALSE(m_dialog.HasEnded());
}

// 2
TEST(MainWindowConstruction, NamesTheDefaultDatabaseFile) {
    CKeyfolioDlg dialog;
    EXPECT_EQ(dialog.m_strDataFile, "keyfolioinfo.dat");
    EXPECT_EQ(dialog.m_hWnd, nullptr) << "construction creates no window";
    EXPECT_NE(dialog.m_hIcon, nullptr);
}

// 3
TEST_F(MainWindowInit, LaunchIsDisabledAtStart) {
    HWND hwnd = Open(/*login=*/false);
    EXPECT_FALSE(ui_test::Enabled(hwnd, IDC_LAUNCH));
    m_modals.Then(LoginWithEmptyPassword);
    PumpThroughDialog(m_dialog);
    EXPECT_FALSE(ui_test::Enabled(hwnd, IDC_LAUNCH));
    EXPECT_TRUE(ui_test::Enabled(hwnd, IDC_GENERATE_PASSWORD));
}

// 4
struct LimitCase {
    const char* name;
    int id;
    size_t limit;
};

const LimitCase kLimitCases[] = {
    {"description", IDC_DESCRIPTION, 100},
    {"user name", IDC_USER_NAME, 100},
    {"password", IDC_PASSWORD, 100},
    {"hint", IDC_HINT, 100},
    {"URL", IDC_URL, 200},
    {"comments", IDC_COMMENTS, 200},
};

std::string Sample(size_t length) {
    std::string text;
    for (size_t i = 0; i < length; ++i)
        text += static_cast<char>('a' + i % 26);
    return text;
}

TEST_F(MainWindowInit, TypingStopsAtEachFieldsLimit) {
    HWND hwnd = Open();
    for (const LimitCase& c : kLimitCases) {
        SCOPED_TRACE(c.name);
        ui_test::Type(hwnd, c.id, Sample(c.limit - 1));
        EXPECT_EQ(ui_test::Text(hwnd, c.id).size(), c.limit - 1);
        ui_test::Type(hwnd, c.id, Sample(c.limit));
        EXPECT_EQ(ui_test::Text(hwnd, c.id), Sample(c.limit));
        ui_test::Type(hwnd, c.id, Sample(c.limit + 40));
        EXPECT_EQ(ui_test::Text(hwnd, c.id), Sample(c.limit)) << "typing stops at the limit";
    }
}

bool PutOnClipboard(HWND owner, const std::string& text) {
    if (!OpenClipboard(owner))
        return false;
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    bool put = false;
    if (block) {
        std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        put = SetClipboardData(CF_TEXT, block) != nullptr;
        if (!put)
            GlobalFree(block);
    }
    CloseClipboard();
    return put;
}

TEST_F(MainWindowInit, PastingStopsAtEachFieldsLimit) {
    HWND hwnd = Open();
    ASSERT_TRUE(PutOnClipboard(hwnd, Sample(260)));
    for (const LimitCase& c : kLimitCases) {
        SCOPED_TRACE(c.name);
        ui_test::Type(hwnd, c.id, "");
        SendMessageA(TypingWindow(hwnd, c.id), WM_PASTE, 0, 0);
        EXPECT_EQ(ui_test::Text(hwnd, c.id), Sample(c.limit));
    }
}

// 5
struct EnterCase {
    const char* name;
    int id;
    const char* after; // the field's text after "abc" and Enter
};

const EnterCase kEnterCases[] = {
    {"description", IDC_DESCRIPTION, "abc"},
    {"user name", IDC_USER_NAME, "abc"},
    {"password", IDC_PASSWORD, "abc"},
    {"hint", IDC_HINT, "abc"},
    {"URL", IDC_URL, "abc"},
    {"comments", IDC_COMMENTS, "abc\r\n"},
};

TEST_F(MainWindowInit, EnterStartsANewLineOnlyInComments) {
    HWND hwnd = Open();
    for (const EnterCase& c : kEnterCases) {
        SCOPED_TRACE(c.name);
        ui_test::Type(hwnd, c.id, "abc");
        HWND field = TypingWindow(hwnd, c.id);
        SetFocus(field);
        SendMessageA(field, EM_SETSEL, 3, 3);

        PressKey(m_dialog, field, VK_RETURN);

        EXPECT_EQ(ui_test::Text(hwnd, c.id), c.after);
        EXPECT_FALSE(m_dialog.HasEnded()) << "Enter never ends the window";
        EXPECT_TRUE(IsWindow(hwnd));
        EXPECT_TRUE(m_boxes.Ids().empty());
    }
    // The comments' new line takes the next characters.
    HWND comments = GetDlgItem(hwnd, IDC_COMMENTS);
    SendMessageA(comments, WM_CHAR, 'd', 1);
    EXPECT_EQ(ui_test::Text(hwnd, IDC_COMMENTS), "abc\r\nd");
    EXPECT_EQ(SendMessageA(comments, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_FALSE(ReadSavedPosition().x.has_value()) << "the window was never closed";
}

// 6
TEST_F(MainWindowInit, BothIconsAreTheProgramIcon) {
    HWND hwnd = Open();
    HICON icon = m_dialog.m_hIcon;
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(hwnd, WM_GETICON, ICON_BIG, 0)), icon);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(hwnd, WM_GETICON, ICON_SMALL, 0)), icon);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(hwnd, WM_QUERYDRAGICON, 0, 0)), icon);

    // Icon 128 at the standard size: the same colour picture as the
    // resource's icon loaded at SM_CXICON x SM_CYICON.
    HICON resource = static_cast<HICON>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME), IMAGE_ICON,
                   GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    ASSERT_NE(resource, nullptr);
    ICONINFO shown = {}, expected = {};
    ASSERT_TRUE(GetIconInfo(icon, &shown));
    ASSERT_TRUE(GetIconInfo(resource, &expected));
    Pixels shownPixels = ReadPixels(shown.hbmColor);
    Pixels expectedPixels = ReadPixels(expected.hbmColor);
    EXPECT_EQ(shownPixels.width, GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(shownPixels.height, GetSystemMetrics(SM_CYICON));
    EXPECT_TRUE(shownPixels.colours == expectedPixels.colours) << "not icon 128's picture";
    for (ICONINFO* info : {&shown, &expected}) {
        DeleteObject(info->hbmColor);
        DeleteObject(info->hbmMask);
    }
    DestroyIcon(resource);
}

// 7
TEST_F(MainWindowInit, EveryBoundIdIsInTheTemplate) {
    HWND hwnd = Open();
    const std::vector<int> ids = m_dialog.BoundControlIds();
    EXPECT_FALSE(ids.empty());
    for (int id : ids)
        EXPECT_NE(GetDlgItem(hwnd, id), nullptr) << "control " << id;
}

// 8
TEST_F(MainWindowInit, HelpOpensContext100) {
    HWND hwnd = Open();
    ui_test::WinHelpCalls engine(true);
    ui_test::Click(hwnd, IDC_HELP_BUTTON);
    EXPECT_EQ(engine.contexts, std::vector<DWORD>{100});
    EXPECT_EQ(engine.files, std::vector<std::string>{AfxGetApp()->m_strHelpFilePath});
    EXPECT_TRUE(m_boxes.Calls().empty());
}

TEST_F(MainWindowInit, HelpEngineFailingShowsTheFrameworksMessage) {
    HWND hwnd = Open();
    ui_test::WinHelpCalls engine(false);
    ui_test::Click(hwnd, IDC_HELP_BUTTON);
    EXPECT_EQ(engine.contexts, std::vector<DWORD>{100});
    ASSERT_EQ(m_boxes.Calls().size(), 1u);
    const test_services::MessageBoxCall& box = m_boxes.Calls()[0];
    EXPECT_EQ(box.stringId, 0u);
    EXPECT_EQ(box.text, "Failed to launch help.");
    EXPECT_EQ(box.caption, "Keyfolio");
    EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(box.type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
    EXPECT_FALSE(m_dialog.HasEnded());
}

} // namespace
