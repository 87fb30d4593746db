// The Find dialog over the real main window, with real keyboard and mouse
// input.
// 1. Keyboard alone: Ctrl+F opens "Find" with the focus in its field; the
//    words typed fill the list as they are typed; Down selects the first
//    entry (again: the next), Enter shows it in the main window as a pick
//    from the description list does. By a word of the URL, of the user
//    name, of the comments, by two words, by a part of the URL that two
//    entries share; the password never matches; no match leaves the list
//    empty, says so, and Enter does nothing. Many matches (over a thousand)
//    are all listed, in the description list's order, and counted.
// 2. Esc closes the dialog and the main window shows what it showed.
// 3. The mouse: the system menu's Find..., a double-click on an entry of
//    the list shows it.
// 4. A pending edit: the pick asks to save it first, as a pick from the
//    list does: Yes saves it, No drops it, Cancel keeps it (nothing else
//    shown).
#include "support/keyboard_mouse.h"
#include "workflow_support.h"

#include "ui/find_dlg.h"

#include <cstdio>

using namespace workflow_test;

namespace {

using ui_test::PressKey;
using ui_test::TypeKeys;

const Entry kShop = {"Shop", {"carol", "shoppw", "", "https://shop.example/login", "loyalty card"}};

// What the Find dialog lists, checked against what its list box holds: as
// many items as it draws.
std::vector<std::string> ListedEntries(CDialog& find) {
    const auto& dialog = static_cast<const CFindDlg&>(find);
    EXPECT_EQ(SendDlgItemMessageA(find.m_hWnd, IDC_FIND_LIST, LB_GETCOUNT, 0, 0),
              static_cast<LRESULT>(dialog.Listed().size()));
    return dialog.Listed();
}

std::string CountLine(HWND find) {
    char text[256] = {};
    GetDlgItemTextA(find, IDC_FIND_COUNT, text, sizeof text);
    return text;
}

class Find : public WorkflowTest {
  public:
    void SetUp() override {
        MakeFile(Path(), "Secret", {kBank, kMail, kShop});
        Open(LoginWith({"Secret"}));
        ASSERT_FALSE(Closed());
        m_before = ReadBytes(Path());
    }
    // Ctrl+F typed in the main window; `drive` then has the Find dialog.
    void CtrlF(ui_test::ModalDialogs::Action drive) {
        bool opened = false;
        m_dialogs.Then([&](CDialog& find) {
            opened = true;
            EXPECT_EQ(find.TemplateId(), static_cast<UINT>(IDD_FIND));
            drive(find);
        });
        ASSERT_TRUE(ui_test::MakeForeground(Hwnd()));
        ui_test::PressCtrlKey('F');
        ui_test::PumpInput();
        ui_test::PumpMessages();
        EXPECT_TRUE(opened) << "Ctrl+F opened no dialog";
        EXPECT_EQ(m_dialogs.Unexpected(), 0);
    }
    std::vector<unsigned char> m_before;
};

// 1
TEST_F(Find, KeyboardAloneShowsTheEntryFound) {
    struct Row {
        const char* name;
        const char* typed;
        std::vector<std::string> listed;
        int downs;          // Down pressed before Enter
        const Entry* shown; // null: nothing found, the dialog stays
        const char* count;
    };
    const Row rows[] = {
        {"a word of the URL", "shop.example", {"Shop"}, 1, &kShop, "1 entry"},
        {"the user name, another case", "BOB", {"Mail"}, 1, &kMail, "1 entry"},
        {"a word of the comments", "savings", {"Bank"}, 1, &kBank, "1 entry"},
        {"two words", "carol loyalty", {"Shop"}, 1, &kShop, "1 entry"},
        {"two entries: Down twice is the second",
         "example",
         {"Bank", "Shop"},
         2,
         &kShop,
         "2 entries"},
        {"Enter with nothing selected: the first",
         "example",
         {"Bank", "Shop"},
         0,
         &kBank,
         "2 entries"},
        {"never the password", "s3cret", {}, 1, nullptr, "No entry matches."},
        {"no match", "nowhere", {}, 1, nullptr, "No entry matches."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ChooseFromList(Hwnd(), kMail.description);
        ui_test::PumpMessages();
        CtrlF([&](CDialog& find) {
            char caption[32] = {};
            GetWindowTextA(find.m_hWnd, caption, sizeof caption);
            EXPECT_STREQ(caption, "Find");
            EXPECT_EQ(GetFocus(), GetDlgItem(find.m_hWnd, IDC_FIND_TEXT));
            EXPECT_TRUE(ListedEntries(find).empty());
            TypeKeys(row.typed);
            EXPECT_EQ(ListedEntries(find), row.listed);
            EXPECT_EQ(CountLine(find.m_hWnd), row.count);
            for (int i = 0; i < row.downs; ++i)
                PressKey(VK_DOWN);
            EXPECT_EQ(GetFocus(), GetDlgItem(find.m_hWnd, IDC_FIND_TEXT))
                << "Down leaves the focus in the field";
            PressKey(VK_RETURN);
            if (row.shown == nullptr) {
                EXPECT_FALSE(find.HasEnded()) << "Enter with nothing found closed the dialog";
                PressKey(VK_ESCAPE);
            }
            EXPECT_TRUE(find.HasEnded());
        });
        ExpectShown(StoredState(row.shown ? *row.shown : kMail), "after Find");
        CheckInvariants("after Find");
        EXPECT_TRUE(m_boxes.Calls().empty()) << "nothing to ask";
        EXPECT_EQ(ReadBytes(Path()), m_before) << "the file changed";
    }
}

// 1: the list follows each key typed.
TEST_F(Find, TheListFollowsTyping) {
    CtrlF([&](CDialog& find) {
        TypeKeys("e");
        EXPECT_EQ(ListedEntries(find), (std::vector<std::string>{"Bank", "Mail", "Shop"}));
        TypeKeys("xample");
        EXPECT_EQ(ListedEntries(find), (std::vector<std::string>{"Bank", "Shop"}));
        TypeKeys(" ali");
        EXPECT_EQ(ListedEntries(find), std::vector<std::string>{"Bank"});
        PressKey(VK_BACK);
        PressKey(VK_BACK);
        PressKey(VK_BACK);
        EXPECT_EQ(ListedEntries(find), (std::vector<std::string>{"Bank", "Shop"}));
        PressKey(VK_ESCAPE);
    });
}

// 1: past CFindDlg::kMostListed matches the list stops and the count says
// how many there are; another word narrows them.
TEST_F(Find, ManyMatchesAreAllListedInTheListsOrder) {
    Discard();
    std::vector<Entry> many;
    std::vector<std::string> expected;
    // Written in reverse, so that the order listed is the list's own.
    for (int i = 1504; i >= 0; --i) {
        char description[16];
        std::snprintf(description, sizeof description, "Item %04d", i);
        many.push_back({description, {"u", "p", "", "https://many.example", ""}});
    }
    for (int i = 0; i <= 1504; ++i) {
        char description[16];
        std::snprintf(description, sizeof description, "Item %04d", i);
        expected.emplace_back(description);
    }
    MakeFile(Path(), "Secret", many);
    Open(LoginWith({"Secret"}));
    ASSERT_FALSE(Closed());
    CtrlF([&](CDialog& find) {
        TypeKeys("many");
        EXPECT_EQ(ListedEntries(find), expected);
        EXPECT_EQ(CountLine(find.m_hWnd), "1,505 entries");
        // The last one, reached by the keyboard: End in the list.
        PressKey(VK_DOWN);
        SetFocus(GetDlgItem(find.m_hWnd, IDC_FIND_LIST));
        PressKey(VK_END);
        EXPECT_EQ(SendDlgItemMessageA(find.m_hWnd, IDC_FIND_LIST, LB_GETCURSEL, 0, 0), 1504);
        PressKey(VK_RETURN);
    });
    EXPECT_EQ(Now().entry, std::optional<std::string>("Item 1504"));
}

// 2
TEST_F(Find, EscClosesAndChangesNothing) {
    ChooseFromList(Hwnd(), kBank.description);
    ui_test::PumpMessages();
    CtrlF([&](CDialog& find) {
        TypeKeys("carol");
        PressKey(VK_DOWN);
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(find.HasEnded());
        EXPECT_EQ(find.Result(), IDCANCEL);
    });
    ExpectShown(StoredState(kBank), "after Esc");
    EXPECT_EQ(ReadBytes(Path()), m_before);
}

// 3
TEST_F(Find, MouseFromTheSystemMenuAndADoubleClick) {
    bool opened = false;
    m_dialogs.Then([&](CDialog& find) {
        opened = true;
        EXPECT_EQ(find.TemplateId(), static_cast<UINT>(IDD_FIND));
        TypeKeys("example");
        ASSERT_EQ(ListedEntries(find), (std::vector<std::string>{"Bank", "Shop"}));
        HWND list = GetDlgItem(find.m_hWnd, IDC_FIND_LIST);
        RECT item{};
        SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
        ui_test::DoubleClickWithMouse(list,
                                      {(item.left + item.right) / 2, (item.top + item.bottom) / 2});
        EXPECT_TRUE(find.HasEnded()) << "the double-click did not show the entry";
        if (!find.HasEnded())
            PressKey(VK_ESCAPE);
    });
    ASSERT_TRUE(ui_test::MakeForeground(Hwnd()));
    SendMessageA(Hwnd(), WM_SYSCOMMAND, IDM_FIND, 0);
    ui_test::PumpMessages();
    EXPECT_TRUE(opened);
    ExpectShown(StoredState(kShop), "after the double-click");
    CheckInvariants("after the double-click");
}

// 4
TEST_F(Find, APendingEditIsOfferedForSavingFirst) {
    struct Row {
        const char* name;
        int answer;
        const char* shownAfter; // the entry shown; null: the edit stays
        const char* bankUser;   // Bank's user name in the file afterwards
    };
    const Row rows[] = {
        {"Yes saves the edit", IDYES, "Shop", "alice-2"},
        {"No drops it", IDNO, "Shop", "alice"},
        {"Cancel keeps it", IDCANCEL, nullptr, "alice"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Discard();
        MakeFile(Path(), "Secret", {kBank, kMail, kShop});
        Open(LoginWith({"Secret"}));
        ASSERT_FALSE(Closed());
        ChooseFromList(Hwnd(), kBank.description);
        ui_test::PumpMessages();
        ui_test::Type(Hwnd(), IDC_USER_NAME, "alice-2");
        ASSERT_TRUE(Now().modified);
        m_boxes.Clear();
        m_boxes.Answer(row.answer);
        CtrlF([&](CDialog& find) {
            TypeKeys("shop.example");
            PressKey(VK_RETURN);
            EXPECT_TRUE(find.HasEnded());
        });
        EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_PROMPT_SAVE});
        const Shown now = Now();
        if (row.shownAfter) {
            EXPECT_EQ(now.entry, std::optional<std::string>(row.shownAfter));
            EXPECT_EQ(now.box, row.shownAfter);
            EXPECT_FALSE(now.modified);
        } else {
            EXPECT_EQ(now.box, kBank.description);
            EXPECT_EQ(now.texts.user, "alice-2");
            EXPECT_TRUE(now.modified) << "the edit is still pending";
        }
        CheckInvariants(row.name);
        const FileContent file = ReadFile(Path(), "Secret");
        ASSERT_TRUE(file.loaded);
        ASSERT_FALSE(file.entries.empty());
        EXPECT_EQ(file.entries[0].description, "Bank");
        EXPECT_EQ(file.entries[0].texts.user, row.bankUser);
    }
}

} // namespace
