// The main window's system menu and its About box.
// 1. The system menu ends with a separator, "&About..." (command 0x10),
//    "File &protection..." (command 0x20), "&Lock" with "Ctrl+L" beside it
//    (command 0x30), "&Import..." (0x40), "&Export..." (0x50) and "&Find..."
//    with "Ctrl+F" beside it (0x60), the standard items before them in their
//    places; Size and Maximize (positions 2 and 4) are disabled
//    and greyed, the other standard items are left as they were.
// 2. WM_SYSCOMMAND 0x10 opens the About box, whatever the command's low four
//    bits; the About button opens the same box.
// 3. The About box is owned by the main window, which takes no input while it
//    runs, is centred over it (not over the screen), and ends with OK, Esc and
//    its close box; the main window then works again and stays open.
// 4. Other system commands keep their standard handling (minimise, restore).
// 5. The window has a minimise box but neither a maximise box nor a sizing
//    border.
// 6. WM_SYSCOMMAND 0x20 opens the File Protection dialog owned by the main
//    window; switching there writes the main window's database file in the
//    chosen format at once. The window's new file is strong already, so the
//    switches go to classic first, then back to strong (format 2).
#include "main_window_test_support.h"

#include "database/strong_file.h"
#include "ui/about_dlg.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

using namespace main_window_test;

namespace {

using MainWindowSystemMenu = MainWindow;

std::string MenuText(HMENU menu, int position) {
    char text[128] = {};
    GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
}

bool Greyed(HMENU menu, int position) {
    UINT state = GetMenuState(menu, position, MF_BYPOSITION);
    return (state & MF_GRAYED) == MF_GRAYED && (state & MF_DISABLED) == MF_DISABLED;
}

// 1
TEST_F(MainWindowSystemMenu, EndsWithSeparatorAndTheProgramsItems) {
    HWND hwnd = Open();
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    ASSERT_NE(menu, nullptr);
    const int count = GetMenuItemCount(menu);
    struct Item {
        UINT command;
        const char* text;
    };
    const Item items[] = {{0x10, "&About..."},     {0x20, "File &protection..."},
                          {0x30, "&Lock\tCtrl+L"}, {0x40, "&Import..."},
                          {0x50, "&Export..."},    {0x60, "&Find...\tCtrl+F"}};
    const int added = static_cast<int>(std::size(items));
    ASSERT_GE(count, added + 6);

    EXPECT_TRUE(GetMenuState(menu, count - added - 1, MF_BYPOSITION) & MF_SEPARATOR);
    for (int i = 0; i < added; ++i) {
        const int position = count - added + i;
        SCOPED_TRACE(items[i].text);
        EXPECT_EQ(GetMenuItemID(menu, position), items[i].command);
        EXPECT_EQ(MenuText(menu, position), items[i].text);
        EXPECT_FALSE(Greyed(menu, position));
    }

    // The items and the separator were appended to the standard menu, whose
    // own items keep their places.
    HWND plain = CreateWindowExA(
        0, "#32770", "plain", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME,
        0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    HMENU standard = GetSystemMenu(plain, FALSE);
    ASSERT_EQ(GetMenuItemCount(standard), count - added - 1);
    for (int position = 0; position < count - added - 1; ++position) {
        EXPECT_EQ(GetMenuItemID(menu, position), GetMenuItemID(standard, position));
        EXPECT_EQ(MenuText(menu, position), MenuText(standard, position));
    }
    DestroyWindow(plain);
}

TEST_F(MainWindowSystemMenu, SizeAndMaximizeAreDisabled) {
    HWND hwnd = Open();
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    ASSERT_NE(menu, nullptr);

    EXPECT_EQ(GetMenuItemID(menu, 2), static_cast<UINT>(SC_SIZE));
    EXPECT_TRUE(Greyed(menu, 2));
    EXPECT_EQ(GetMenuItemID(menu, 4), static_cast<UINT>(SC_MAXIMIZE));
    EXPECT_TRUE(Greyed(menu, 4));

    // The other commands are not touched.
    for (UINT command : {SC_MOVE, SC_MINIMIZE, SC_CLOSE}) {
        UINT state = GetMenuState(menu, command, MF_BYCOMMAND);
        EXPECT_NE(state, static_cast<UINT>(-1)) << "command " << command;
        EXPECT_EQ(state & (MF_GRAYED | MF_DISABLED), 0u) << "command " << command;
    }
}

// What the About box showed while it ran.
struct AboutSeen {
    UINT templateId = 0;
    HWND owner = nullptr;
    bool ownerEnabled = true;
    RECT rect{};
    std::string caption;
};

// Records the About box and ends it with `end`, run inside its own loop.
ui_test::ModalDialogs::Action SeeAbout(AboutSeen& seen, std::function<void(CDialog&)> end) {
    return [&seen, end](CDialog& about) {
        seen.templateId = about.TemplateId();
        seen.owner = GetWindow(about.m_hWnd, GW_OWNER);
        seen.ownerEnabled = seen.owner && IsWindowEnabled(seen.owner);
        GetWindowRect(about.m_hWnd, &seen.rect);
        char caption[64] = {};
        GetWindowTextA(about.m_hWnd, caption, sizeof caption);
        seen.caption = caption;
        end(about);
    };
}

void ClickOk(CDialog& about) {
    ui_test::Click(about.m_hWnd, IDOK);
}

// 2
struct OpenWay {
    const char* name;
    std::function<void(HWND)> open;
};

const OpenWay kOpenWays[] = {
    {"system menu item 0x10", [](HWND w) { SendMessageA(w, WM_SYSCOMMAND, 0x10, 0); }},
    {"command 0x13 (low bits ignored)", [](HWND w) { SendMessageA(w, WM_SYSCOMMAND, 0x13, 0); }},
    {"command 0x1F (low bits ignored)", [](HWND w) { SendMessageA(w, WM_SYSCOMMAND, 0x1F, 0); }},
    {"About button", [](HWND w) { ui_test::Click(w, IDC_ABOUT); }},
};

TEST_F(MainWindowSystemMenu, AboutOpensFromMenuAndButton) {
    HWND hwnd = Open();
    for (const OpenWay& way : kOpenWays) {
        SCOPED_TRACE(way.name);
        AboutSeen seen;
        m_modals.Then(SeeAbout(seen, ClickOk));

        way.open(hwnd);

        EXPECT_EQ(seen.templateId, static_cast<UINT>(IDD_ABOUTBOX));
        EXPECT_EQ(seen.caption, "About");
        EXPECT_EQ(m_modals.Unexpected(), 0);
        EXPECT_TRUE(IsWindow(hwnd));
        EXPECT_FALSE(m_dialog.HasEnded());
        EXPECT_TRUE(IsWindowEnabled(hwnd));
    }
    EXPECT_TRUE(m_boxes.Ids().empty());
    EXPECT_FALSE(ReadSavedPosition().x.has_value()) << "About does not close the window";
}

// 3
TEST_F(MainWindowSystemMenu, AboutIsOwnedAndCentredOverTheMainWindow) {
    HWND hwnd = Open();
    // Away from the middle of the screen, so centring over the window and
    // centring in the work area differ.
    SetWindowPos(hwnd, nullptr, 10, 15, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    AboutSeen seen;
    m_modals.Then(SeeAbout(seen, ClickOk));

    ui_test::Click(hwnd, IDC_ABOUT);

    EXPECT_EQ(seen.owner, hwnd);
    EXPECT_FALSE(seen.ownerEnabled) << "the main window takes no input meanwhile";
    RECT main = WindowRect(hwnd);
    EXPECT_NEAR(seen.rect.left + seen.rect.right, main.left + main.right, 2);
    EXPECT_NEAR(seen.rect.top + seen.rect.bottom, main.top + main.bottom, 2);
    EXPECT_TRUE(IsWindowEnabled(hwnd));
}

struct EndWay {
    const char* name;
    std::function<void(CDialog&)> end;
};

const EndWay kEndWays[] = {
    {"OK", ClickOk},
    {"Esc",
     [](CDialog& about) {
         // Handled by the About box's own loop once this action returns.
         HWND ok = GetDlgItem(about.m_hWnd, IDOK);
         SetFocus(ok);
         PostMessageA(ok, WM_KEYDOWN, VK_ESCAPE, 1);
         PostMessageA(ok, WM_KEYUP, VK_ESCAPE, 1 | (3u << 30));
     }},
    {"close box", [](CDialog& about) { SendMessageA(about.m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0); }},
};

TEST_F(MainWindowSystemMenu, AboutEndsWithOkEscAndCloseBox) {
    HWND hwnd = Open();
    for (const EndWay& way : kEndWays) {
        SCOPED_TRACE(way.name);
        AboutSeen seen;
        m_modals.Then(SeeAbout(seen, way.end));

        ui_test::Click(hwnd, IDC_ABOUT);

        EXPECT_EQ(seen.templateId, static_cast<UINT>(IDD_ABOUTBOX));
        EXPECT_EQ(m_modals.Unexpected(), 0);
        EXPECT_TRUE(IsWindowEnabled(hwnd));
        EXPECT_FALSE(m_dialog.HasEnded());
    }
    // The main window still works: its own Exit ends it.
    ui_test::Click(hwnd, IDCANCEL);
    EXPECT_TRUE(Closed());
}

// 4
TEST_F(MainWindowSystemMenu, OtherCommandsKeepTheirStandardHandling) {
    HWND hwnd = Open();
    SendMessageA(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(hwnd));
    SendMessageA(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(hwnd));
    EXPECT_TRUE(m_modals.Opened() == std::vector<UINT>{IDD_SECURITY}) << "no About box";
    EXPECT_FALSE(m_dialog.HasEnded());
}

// 5
TEST_F(MainWindowSystemMenu, MinimiseBoxOnlyNoSizing) {
    HWND hwnd = Open();
    LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_TRUE(GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_APPWINDOW);
}

// 6
TEST_F(MainWindowSystemMenu, FileProtectionSwitchesTheWindowsFile) {
    const ScopedStrongArgon2idLimits fast({{64, 1, 2}, {8, 1, 1}, {4096, 4, 4}});
    HWND hwnd = Open();
    ASSERT_EQ(m_dialog.m_session.Format(), FileFormat::Strong);
    const std::string path = m_folder.Path("keyfolioinfo.dat");
    HWND owner = nullptr;
    bool ownerEnabled = true;
    for (int radio : {IDC_PROTECTION_CLASSIC, IDC_PROTECTION_STRONG}) {
        SCOPED_TRACE(radio == IDC_PROTECTION_STRONG ? "to strong" : "to classic");
        m_boxes.Clear();
        m_modals.Then([&, radio](CDialog& protection) {
            owner = GetWindow(protection.m_hWnd, GW_OWNER);
            ownerEnabled = owner && IsWindowEnabled(owner);
            ui_test::Click(protection.m_hWnd, radio);
            ui_test::Click(protection.m_hWnd, IDOK);
        });

        SendMessageA(hwnd, WM_SYSCOMMAND, 0x20, 0);

        EXPECT_EQ(m_modals.Opened().back(), static_cast<UINT>(IDD_FILE_PROTECTION));
        EXPECT_EQ(m_modals.Unexpected(), 0);
        EXPECT_EQ(owner, hwnd);
        EXPECT_FALSE(ownerEnabled);
        const bool strong = radio == IDC_PROTECTION_STRONG;
        EXPECT_EQ(m_boxes.Ids(),
                  std::vector<UINT>{static_cast<UINT>(strong ? IDS_NOW_STRONG : IDS_NOW_CLASSIC)});
        EXPECT_EQ(m_dialog.m_session.Format(), strong ? FileFormat::Strong : FileFormat::Classic);
        std::ifstream in(path, std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                               std::istreambuf_iterator<char>());
        EXPECT_EQ(IsStrongFile(bytes), strong);
        if (strong) {
            ASSERT_GT(bytes.size(), 10u);
            EXPECT_EQ(bytes[8] | bytes[9] << 8, kStrongFormatArgon2id);
        }
        EXPECT_TRUE(IsWindowEnabled(hwnd));
        EXPECT_FALSE(m_dialog.HasEnded());
    }
}

} // namespace
