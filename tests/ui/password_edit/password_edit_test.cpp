// The masked password field: copying to the clipboard and its own menu.
// Scenarios:
//  1. Copy and Cut from the menu and a WM_COPY put exactly the selected
//     characters (the real text, not the mask) on the clipboard, owned by the
//     field, with the formats that keep a secret out of clipboard monitors,
//     history and cloud clipboard; the block is exactly the text and its
//     terminator; Cut also removes them from the field.
//  2. An empty selection (in an empty or a filled field): WM_COPY and Copy
//     leave the clipboard's earlier content as it was.
//  3. The menu's enabled items: empty field, empty selection, partial and
//     full selection, after a Cut (Undo); Paste follows the selection, not
//     the clipboard.
//  4. The menu's commands: Undo after Cut and after Delete brings the text
//     back; Paste replaces the selection; Select All selects the whole text;
//     Cut, Delete, Paste and Undo reach the parent as EN_CHANGE.
//  5. A right-click while another field has the focus: the menu opens at the
//     click point (menu 130's items, "Copy one-time code" after Copy), the focus moves to the
//     password field and its selection stays as it was.
//  6. The real menu loop: WM_INITMENUPOPUP and the chosen command come back
//     to the field itself.
//  7. "Copy one-time code" asks the window that holds the field: greyed when
//     nothing is set or the window has no code, and then choosing it does
//     nothing; enabled when it has one, and choosing it copies once.
#include "password_field_host.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace password_test;

const char kSecret[] = "Secret#Pass99";

class PasswordField : public ::testing::Test {
  public:
    void SetUp() override {
        ASSERT_TRUE(host.Create());
        field = GetDlgItem(host.m_hWnd, IDC_PASSWORD);
        ASSERT_EQ(host.field.m_hWnd, field);
    }

    // Puts `text` in the field, selects start..end and forgets the changes.
    void Fill(const std::string& text, int start, int end) {
        SetWindowTextA(field, text.c_str());
        SendMessageA(field, EM_SETSEL, start, end);
        host.changes = 0;
    }

    // Opens the field's menu with a right-click and chooses `item` (0: none).
    const MenuSeen& Choose(UINT item) {
        host.field.choice = item;
        RightClick(field, 4, 4);
        ui_test::PumpMessages();
        return host.field.menus.back();
    }

    FieldHost host;
    HWND field = nullptr;
};

void ExpectSecretFormats(const std::string& row) {
    EXPECT_TRUE(ClipboardHas("ExcludeClipboardContentFromMonitorProcessing")) << row;
    EXPECT_EQ(ClipboardDword("CanIncludeInClipboardHistory"), std::optional<DWORD>(0)) << row;
    EXPECT_EQ(ClipboardDword("CanUploadToCloudClipboard"), std::optional<DWORD>(0)) << row;
}

TEST_F(PasswordField, CopyCutAndWmCopyPlaceExactlyTheSelection) {
    struct Row {
        const char* name;
        std::function<void(PasswordField&)> act;
        int start, end;
        const char* copied;
        const char* left; // the field's text afterwards
        bool changed;     // EN_CHANGE reached the parent
    };
    const Row rows[] = {
        {"menu Copy, part", [](PasswordField& t) { t.Choose(ID_EDIT_COPY_ITEM); }, 3, 8, "ret#P",
         kSecret, false},
        {"menu Copy, all", [](PasswordField& t) { t.Choose(ID_EDIT_COPY_ITEM); }, 0, -1, kSecret,
         kSecret, false},
        {"menu Cut, part", [](PasswordField& t) { t.Choose(ID_EDIT_CUT_ITEM); }, 3, 8, "ret#P",
         "Secass99", true},
        {"menu Cut, all", [](PasswordField& t) { t.Choose(ID_EDIT_CUT_ITEM); }, 0, -1, kSecret, "",
         true},
        {"WM_COPY, part",
         [](PasswordField& t) { EXPECT_EQ(SendMessageA(t.field, WM_COPY, 0, 0), 0); }, 6, 13,
         "#Pass99", kSecret, false},
    };
    for (const auto& row : rows) {
        PutClipboardText("earlier");
        Fill(kSecret, row.start, row.end);
        row.act(*this);
        EXPECT_EQ(ClipboardText(), std::optional<std::string>(row.copied)) << "row: " << row.name;
        // The block holds the text and its terminator, nothing more.
        EXPECT_EQ(ClipboardBytes(), std::optional<std::string>(std::string(row.copied) + '\0'))
            << "row: " << row.name;
        EXPECT_EQ(GetClipboardOwner(), field) << "row: " << row.name;
        ExpectSecretFormats(std::string("row: ") + row.name);
        EXPECT_EQ(ui_test::Text(host.m_hWnd, IDC_PASSWORD), row.left) << "row: " << row.name;
        EXPECT_EQ(host.changes > 0, row.changed) << "row: " << row.name;
    }
}

TEST_F(PasswordField, EmptySelectionLeavesTheClipboardAsItWas) {
    struct Row {
        const char* name;
        const char* text;
        int caret;
        bool viaMenu;
    };
    const Row rows[] = {{"empty field, WM_COPY", "", 0, false},
                        {"caret inside the text, WM_COPY", kSecret, 4, false},
                        {"caret at the end, WM_COPY", kSecret, 13, false},
                        {"caret inside the text, menu Copy", kSecret, 4, true}};
    for (const auto& row : rows) {
        PutClipboardText("earlier");
        Fill(row.text, row.caret, row.caret);
        if (row.viaMenu)
            Choose(ID_EDIT_COPY_ITEM);
        else
            EXPECT_EQ(SendMessageA(field, WM_COPY, 0, 0), 0) << "row: " << row.name;
        EXPECT_EQ(ClipboardText(), std::optional<std::string>("earlier")) << "row: " << row.name;
        EXPECT_NE(GetClipboardOwner(), field) << "row: " << row.name;
        EXPECT_FALSE(ClipboardHas("CanIncludeInClipboardHistory")) << "row: " << row.name;
    }
}

TEST_F(PasswordField, MenuEnablesItsItemsByTheFieldState) {
    struct Row {
        const char* name;
        std::function<void(PasswordField&)> setup;
        bool undo, cut, copy, paste, del, selectAll;
    };
    const Row rows[] = {
        {"empty field", [](PasswordField& t) { t.Fill("", 0, 0); }, false, false, false, false,
         false, false},
        {"empty selection, clipboard holds text",
         [](PasswordField& t) {
             PutClipboardText("xyz");
             t.Fill(kSecret, 5, 5);
         },
         false, false, false, false, false, true},
        {"part selected", [](PasswordField& t) { t.Fill(kSecret, 2, 6); }, false, true, true, true,
         true, true},
        {"all selected, clipboard empty",
         [](PasswordField& t) {
             EmptyTheClipboard();
             t.Fill(kSecret, 0, -1);
         },
         false, true, true, true, true, true},
        {"after a Cut",
         [](PasswordField& t) {
             t.Fill(kSecret, 0, 3);
             t.Choose(ID_EDIT_CUT_ITEM);
             SendMessageA(t.field, EM_SETSEL, 0, 0);
         },
         true, false, false, false, false, true},
        {"after a Cut of everything",
         [](PasswordField& t) {
             t.Fill(kSecret, 0, -1);
             t.Choose(ID_EDIT_CUT_ITEM);
         },
         true, false, false, false, false, false},
    };
    for (const auto& row : rows) {
        row.setup(*this);
        const MenuSeen& menu = Choose(0);
        EXPECT_EQ(menu.Enabled(ID_EDIT_UNDO_ITEM), row.undo) << "row: " << row.name;
        EXPECT_EQ(menu.Enabled(ID_EDIT_CUT_ITEM), row.cut) << "row: " << row.name;
        EXPECT_EQ(menu.Enabled(ID_EDIT_COPY_ITEM), row.copy) << "row: " << row.name;
        EXPECT_EQ(menu.Enabled(ID_EDIT_PASTE_ITEM), row.paste) << "row: " << row.name;
        EXPECT_EQ(menu.Enabled(ID_EDIT_DELETE_ITEM), row.del) << "row: " << row.name;
        EXPECT_EQ(menu.Enabled(ID_EDIT_SELECT_ALL_ITEM), row.selectAll) << "row: " << row.name;
    }
}

TEST_F(PasswordField, MenuCommandsEditTheFieldAsEdits) {
    struct Row {
        const char* name;
        std::vector<UINT> items; // chosen one after the other
        int start, end;          // selection before the first
        const char* text;        // the field's text afterwards
        bool changed;
    };
    const Row rows[] = {
        {"Delete", {ID_EDIT_DELETE_ITEM}, 6, 7, "SecretPass99", true},
        {"Paste over a selection", {ID_EDIT_PASTE_ITEM}, 0, 6, "XY#Pass99", true},
        {"Undo after Cut", {ID_EDIT_CUT_ITEM, ID_EDIT_UNDO_ITEM}, 3, 8, kSecret, true},
        {"Undo after Delete", {ID_EDIT_DELETE_ITEM, ID_EDIT_UNDO_ITEM}, 0, -1, kSecret, true},
        {"Copy", {ID_EDIT_COPY_ITEM}, 0, 4, kSecret, false},
        {"Select All", {ID_EDIT_SELECT_ALL_ITEM}, 3, 3, kSecret, false},
    };
    for (const auto& row : rows) {
        PutClipboardText("XY");
        Fill(kSecret, row.start, row.end);
        std::vector<int> changesAfter;
        for (UINT item : row.items) {
            Choose(item);
            changesAfter.push_back(host.changes);
        }
        EXPECT_EQ(ui_test::Text(host.m_hWnd, IDC_PASSWORD), row.text) << "row: " << row.name;
        EXPECT_EQ(host.changes > 0, row.changed) << "row: " << row.name;
        if (row.items.size() == 2 && row.changed) {
            EXPECT_GT(changesAfter[1], changesAfter[0]) << "row: " << row.name << ": Undo";
        }
    }
}

TEST_F(PasswordField, SelectAllSelectsTheWholeText) {
    Fill(kSecret, 4, 4);
    Choose(ID_EDIT_SELECT_ALL_ITEM);
    EXPECT_EQ(Selection(field), std::make_pair(DWORD{0}, DWORD{13}));
}

TEST_F(PasswordField, RightClickFromAnotherFieldMovesTheFocusAndKeepsTheSelection) {
    Fill(kSecret, 2, 5);
    HWND userName = GetDlgItem(host.m_hWnd, IDC_USER_NAME);
    SetFocus(userName);
    ASSERT_EQ(GetFocus(), userName);

    host.field.choice = 0;
    RightClick(field, 10, 4);
    ASSERT_EQ(host.field.menus.size(), 1u);
    EXPECT_EQ(GetFocus(), field);
    EXPECT_EQ(Selection(field), std::make_pair(DWORD{2}, DWORD{5}));

    const MenuSeen& menu = host.field.menus[0];
    POINT expected = {10, 4};
    ClientToScreen(field, &expected);
    EXPECT_EQ(menu.screen.x, expected.x);
    EXPECT_EQ(menu.screen.y, expected.y);
    const std::vector<UINT> items = {ID_EDIT_UNDO_ITEM,      0,
                                     ID_EDIT_CUT_ITEM,       ID_EDIT_COPY_ITEM,
                                     ID_EDIT_COPY_TOTP_ITEM, ID_EDIT_PASTE_ITEM,
                                     ID_EDIT_DELETE_ITEM,    0,
                                     ID_EDIT_SELECT_ALL_ITEM};
    EXPECT_EQ(menu.ids, items);
}

// 7
TEST_F(PasswordField, CopyOneTimeCodeAsksTheWindow) {
    struct Row {
        const char* name;
        bool set;
        bool available;
        bool enabled;
        int copies;
    };
    const Row rows[] = {
        {"nothing set", false, false, false, 0},
        {"the window has no code", true, false, false, 0},
        {"the window has a code", true, true, true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int copies = 0;
        host.field.m_oneTimeCode = {};
        if (row.set) {
            const bool available = row.available;
            host.field.m_oneTimeCode = {[available] { return available; }, [&copies] { ++copies; }};
        }
        Fill(kSecret, 0, 0);
        const MenuSeen& menu = Choose(ID_EDIT_COPY_TOTP_ITEM);
        EXPECT_EQ(menu.Enabled(ID_EDIT_COPY_TOTP_ITEM), row.enabled);
        EXPECT_EQ(copies, row.copies);
        EXPECT_EQ(ui_test::Text(host.m_hWnd, IDC_PASSWORD), kSecret);
    }
    host.field.m_oneTimeCode = {};
}

// The field with the real menu loop: once the menu is up and idle, the test
// records the items' states and chooses "&Copy" by its mnemonic. A timer
// closes the menu should the loop never go idle, so the test cannot hang.
class RealMenuPasswordEdit : public CPasswordEdit {
  public:
    std::vector<bool> enabled;
    bool initSeen = false;
    bool idleSeen = false;

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_INITMENUPOPUP)
            initSeen = true;
        LRESULT result = CPasswordEdit::WindowProc(message, wParam, lParam);
        if (message == WM_ENTERIDLE && wParam == MSGF_MENU && !idleSeen && lParam) {
            idleSeen = true;
            HWND menuWindow = reinterpret_cast<HWND>(lParam);
            HMENU menu = reinterpret_cast<HMENU>(::SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
            for (UINT id = ID_EDIT_UNDO_ITEM; id <= ID_EDIT_SELECT_ALL_ITEM; ++id)
                enabled.push_back(
                    (GetMenuState(menu, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0);
            ::PostMessageA(menuWindow, WM_CHAR, 'c', 1);
        }
        return result;
    }
};

void CALLBACK CloseMenu(HWND, UINT, UINT_PTR, DWORD) {
    EndMenu();
}

class RealMenuHost : public CDialog {
  public:
    RealMenuHost() : CDialog(IDD_KEYFOLIO_DIALOG) {}
    RealMenuPasswordEdit field;

  protected:
    void DoDataExchange(CDataExchange& dx) override { DDX_Control(dx, IDC_PASSWORD, field); }
};

TEST(PasswordFieldMenuLoop, InitialisationAndCommandComeBackToTheField) {
    RealMenuHost host;
    ASSERT_TRUE(host.Create());
    HWND field = GetDlgItem(host.m_hWnd, IDC_PASSWORD);
    SetWindowTextA(field, kSecret);
    SendMessageA(field, EM_SETSEL, 6, 11);
    PutClipboardText("earlier");

    UINT_PTR timer = SetTimer(nullptr, 0, 10000, &CloseMenu);
    RightClick(field, 4, 4);
    KillTimer(nullptr, timer);
    ui_test::PumpMessages();

    EXPECT_TRUE(host.field.initSeen);
    ASSERT_TRUE(host.field.idleSeen);
    // Undo, Cut, Copy, Paste, Delete, Select All
    EXPECT_EQ(host.field.enabled, (std::vector<bool>{false, true, true, true, true, true}));
    EXPECT_EQ(ClipboardText(), std::optional<std::string>("#Pass"));
    EXPECT_EQ(ui_test::Text(host.m_hWnd, IDC_PASSWORD), kSecret);
}

} // namespace
