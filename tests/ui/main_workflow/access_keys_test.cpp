// Access keys and F1, pressed on the real keyboard.
// 1. The main window: Alt+letter for every access key, from a given control,
//    gives the focus to a control or runs a command. Each label's key
//    reaches its own field; a letter shared by two controls (E: Description
//    and Exit; H: Hint and Help; N: New and Cancel) only moves the focus
//    between them and never closes the window, deletes or drops anything.
// 2. The tab stops of the main window, in order (the labels standing before
//    their fields change nothing of it).
// 3. The generator, Security and Change Password dialogs: each access key.
// 4. F1 in each dialog opens the help at that dialog's context (main window
//    100, generator 101, Security 102, Change Password 103); when help
//    cannot start, "Failed to launch help." as for the Help button.
#include "support/keyboard_mouse.h"
#include "support/win_help_calls.h"
#include "workflow_support.h"

#include <functional>

using namespace workflow_test;

namespace {

using ui_test::PressAltKey;
using ui_test::PressKey;

void FocusOn(HWND dialog, int id) {
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, id)), TRUE);
    ui_test::PumpInput();
}

int FocusedId() {
    HWND focused = ui_test::FocusedControl();
    return focused ? GetDlgCtrlID(focused) : 0;
}

class MainWindowKeys : public WorkflowTest {
  public:
    void SetUp() override {
        MakeFile(Path(), "Secret", {kBank, kMail});
        Open(LoginWith({"Secret"}));
        ASSERT_FALSE(Closed());
        ChooseFromList(Hwnd(), "Bank");
        ASSERT_TRUE(ui_test::MakeForeground(Hwnd()));
    }
};

// 1
struct KeyRow {
    const char* name;
    int from;    // the control that has the focus before
    char letter; // pressed with Alt
    int focused; // the control with the focus afterwards
    std::vector<UINT> boxes{};
    std::vector<UINT> dialogs{};
    // Checks the command's effect; none for a key that only moves the focus.
    std::function<void(WorkflowTest&)> effect{};
    bool edited = false; // the entry's user name changed before the key
};

const KeyRow kMainWindowKeys[] = {
    {"Alt+U: User Name", IDC_DESCRIPTION, 'u', IDC_USER_NAME},
    {"Alt+P: Password", IDC_DESCRIPTION, 'p', IDC_PASSWORD},
    {"Alt+R: URL", IDC_DESCRIPTION, 'r', IDC_URL},
    {"Alt+O: Comments", IDC_DESCRIPTION, 'o', IDC_COMMENTS},
    {"Alt+H from the user name: Hint", IDC_USER_NAME, 'h', IDC_HINT},
    {"Alt+H from the hint: the Help button, not pressed", IDC_HINT, 'h', IDC_HELP_BUTTON},
    {"Alt+H from the Help button: Hint again", IDC_HELP_BUTTON, 'h', IDC_HINT},
    {"Alt+E from the description box: Exit, not pressed", IDC_DESCRIPTION, 'e', IDCANCEL},
    {"Alt+E from Exit: the description box", IDCANCEL, 'e', IDC_DESCRIPTION},
    {"Alt+E with changes: Exit, not pressed", IDC_USER_NAME, 'e', IDCANCEL, {}, {}, {}, true},
    {"Alt+N: New, not pressed", IDC_DESCRIPTION, 'n', IDC_NEW},
    {"Alt+N with changes: New, not pressed", IDC_USER_NAME, 'n', IDC_NEW, {}, {}, {}, true},
    {"Alt+N from New with changes: Cancel, not pressed",
     IDC_NEW,
     'n',
     IDC_CANCEL_ENTRY,
     {},
     {},
     {},
     true},
    {"Alt+N from Cancel: New", IDC_CANCEL_ENTRY, 'n', IDC_NEW, {}, {}, {}, true},
    // A key of one button alone presses it (the pressed button has the focus).
    {"Alt+D: asks before deleting",
     IDC_USER_NAME,
     'd',
     IDC_DELETE,
     {IDS_CONFIRM_DELETE},
     {},
     [](WorkflowTest& t) { EXPECT_EQ(ReadFile(t.Path(), "Secret").entries.size(), 2u); }},
    {"Alt+A: About", IDC_USER_NAME, 'a', IDC_ABOUT, {}, {IDD_ABOUTBOX}},
    // Save disables itself: the focus goes to the description box.
    {"Alt+S: saves",
     IDC_USER_NAME,
     's',
     IDC_DESCRIPTION,
     {},
     {},
     [](WorkflowTest& t) {
         EXPECT_EQ(ReadFile(t.Path(), "Secret").entries.front().texts.user, "carol");
         EXPECT_FALSE(t.Dlg().IsModified());
     },
     true},
};

TEST_F(MainWindowKeys, EveryAccessKeyReachesItsControlOrCommand) {
    for (const KeyRow& row : kMainWindowKeys) {
        SCOPED_TRACE(row.name);
        ChooseFromList(Hwnd(), "Bank");
        if (row.edited)
            ui_test::Type(Hwnd(), IDC_USER_NAME, "carol");
        FocusOn(Hwnd(), row.from);
        ASSERT_EQ(FocusedId(), row.from);
        m_boxes.Clear();
        for (size_t i = 0; i < row.boxes.size(); ++i)
            m_boxes.Answer(IDNO);
        for (UINT dialog : row.dialogs) {
            EXPECT_EQ(dialog, static_cast<UINT>(IDD_ABOUTBOX));
            m_dialogs.Then([](CDialog& about) {
                PressKey(VK_RETURN);
                (void)about;
            });
        }
        const size_t openedBefore = m_dialogs.Opened().size();

        PressAltKey(row.letter);

        ASSERT_FALSE(Closed());
        EXPECT_EQ(FocusedId(), row.focused);
        EXPECT_EQ(m_boxes.Ids(), row.boxes);
        EXPECT_EQ(std::vector<UINT>(m_dialogs.Opened().begin() + static_cast<long>(openedBefore),
                                    m_dialogs.Opened().end()),
                  row.dialogs);
        if (row.effect) {
            row.effect(*this);
        } else {
            // Only the focus moved: the entry is as it was.
            EXPECT_EQ(ui_test::Text(Hwnd(), IDC_USER_NAME), row.edited ? "carol" : "alice");
            EXPECT_EQ(Dlg().IsModified(), row.edited);
            EXPECT_EQ(ui_test::Text(Hwnd(), IDC_DESCRIPTION), "Bank");
        }
        EXPECT_EQ(ReadFile(Path(), "Secret").entries.size(), 2u);
        if (Dlg().IsModified()) {
            ui_test::Click(Hwnd(), IDC_CANCEL_ENTRY);
            ui_test::PumpInput();
        }
    }
}

// 2
TEST_F(MainWindowKeys, TabStopsKeepTheirOrder) {
    std::vector<int> order;
    for (HWND child = GetWindow(Hwnd(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetWindowLongA(child, GWL_STYLE) & WS_TABSTOP)
            order.push_back(GetDlgCtrlID(child));
    const std::vector<int> expected = {
        IDC_DESCRIPTION, IDC_USER_NAME, IDC_PASSWORD,     IDC_GENERATE_PASSWORD,
        IDC_HINT,        IDC_URL,       IDC_LAUNCH,       IDC_COMMENTS,
        IDC_NEW,         IDC_SAVE,      IDC_CANCEL_ENTRY, IDC_DELETE,
        IDC_HELP_BUTTON, IDC_ABOUT,     IDCANCEL};
    EXPECT_EQ(order, expected);

    // Tab through the enabled ones with the keyboard, from the description box.
    ui_test::Type(Hwnd(), IDC_USER_NAME, "carol"); // Save and Cancel enabled
    FocusOn(Hwnd(), IDC_DESCRIPTION);
    std::vector<int> tabbed = {FocusedId()};
    for (size_t i = 1; i < expected.size(); ++i) {
        PressKey(VK_TAB);
        tabbed.push_back(FocusedId());
    }
    EXPECT_EQ(tabbed, expected);
    PressKey(VK_TAB);
    EXPECT_EQ(FocusedId(), IDC_DESCRIPTION) << "Tab wraps round";
}

// 3
struct DialogKeyRow {
    const char* name;
    int from;
    char letter;
    int focused;
    std::vector<DWORD> help{};
    bool generated = false; // the generator's result field was filled
};

// Runs `rows` on the dialog that `open` brings up (from the main window),
// inside its modal loop, with the keyboard.
void RunDialogKeys(WorkflowTest& test, const std::vector<DialogKeyRow>& rows,
                   const std::function<void()>& open) {
    test.m_dialogs.Then([&rows](CDialog& dialog) {
        HWND d = dialog.m_hWnd;
        ui_test::MakeForeground(d);
        for (const DialogKeyRow& row : rows) {
            SCOPED_TRACE(row.name);
            ui_test::WinHelpCalls help;
            FocusOn(d, row.from);
            ASSERT_EQ(FocusedId(), row.from);
            SetDlgItemTextA(d, IDC_PASSGEN_RESULT, "");
            PressAltKey(row.letter);
            ASSERT_FALSE(dialog.HasEnded());
            EXPECT_EQ(FocusedId(), row.focused);
            EXPECT_EQ(help.contexts, row.help);
            if (dialog.TemplateId() == IDD_PASSGEN) {
                EXPECT_EQ(!ui_test::Text(d, IDC_PASSGEN_RESULT).empty(), row.generated);
            }
        }
        PressKey(VK_ESCAPE);
    });
    open();
    ui_test::PumpInput();
}

TEST_F(MainWindowKeys, GeneratorKeys) {
    const std::vector<DialogKeyRow> rows = {
        {"Alt+E: Length", IDCANCEL, 'e', IDC_PASSGEN_LENGTH},
        {"Alt+G: Generate", IDC_PASSGEN_LENGTH, 'g', IDC_GENERATE, {}, true},
        {"Alt+H: Help", IDC_PASSGEN_LENGTH, 'h', IDC_HELP_BUTTON, {101}},
    };
    RunDialogKeys(*this, rows, [this] { ui_test::Click(Hwnd(), IDC_GENERATE_PASSWORD); });
    EXPECT_EQ(m_dialogs.Opened().back(), static_cast<UINT>(IDD_PASSGEN));
}

class DialogKeys : public WorkflowTest {};

TEST_F(DialogKeys, SecurityAndChangePasswordKeys) {
    MakeFile(Path(), "", {kBank});
    const std::vector<DialogKeyRow> changeRows = {
        {"Change Password Alt+H: Help", IDC_NEW_PASSWORD, 'h', IDC_HELP_BUTTON, {103}},
    };
    const std::vector<DialogKeyRow> securityRows = {
        {"Security Alt+H: Help", IDC_SECURITY_PASSWORD, 'h', IDC_HELP_BUTTON, {102}},
    };
    m_dialogs.Then([&](CDialog& security) {
        HWND s = security.m_hWnd;
        ui_test::MakeForeground(s);
        for (const DialogKeyRow& row : securityRows) {
            SCOPED_TRACE(row.name);
            ui_test::WinHelpCalls help;
            FocusOn(s, row.from);
            PressAltKey(row.letter);
            EXPECT_EQ(FocusedId(), row.focused);
            EXPECT_EQ(help.contexts, row.help);
        }
        // Change (empty current password) opens Change Password.
        RunDialogKeys(*this, changeRows, [s] { ui_test::Click(s, IDC_CHANGE); });
        ui_test::MakeForeground(s);
        PressKey(VK_RETURN); // Login
    });
    OpenWindow();
    ui_test::PumpInput();
    ASSERT_FALSE(Closed());
    EXPECT_EQ(m_dialogs.Opened(), (std::vector<UINT>{IDD_SECURITY, IDD_CHANGE_PASSWORD}));
}

// 4
struct F1Row {
    const char* name;
    bool starts; // whether help starts
};

TEST_F(DialogKeys, F1OpensTheHelpOfTheActiveDialog) {
    MakeFile(Path(), "", {kBank});
    for (const F1Row row : {F1Row{"help starts", true}, F1Row{"help fails", false}}) {
        SCOPED_TRACE(row.name);
        ui_test::WinHelpCalls help(row.starts);
        m_boxes.Clear();
        m_dialogs.Then([](CDialog& security) {
            HWND s = security.m_hWnd;
            ui_test::MakeForeground(s);
            PressKey(VK_F1);
            // Change Password, then F1 there.
            ui_test::Click(s, IDC_CHANGE);
            ui_test::MakeForeground(s);
            PressKey(VK_RETURN);
        });
        m_dialogs.Then([](CDialog& change) {
            ui_test::MakeForeground(change.m_hWnd);
            PressKey(VK_F1);
            PressKey(VK_ESCAPE);
        });
        OpenWindow();
        ui_test::PumpInput();
        ASSERT_FALSE(Closed());
        ASSERT_TRUE(ui_test::MakeForeground(Hwnd()));
        PressKey(VK_F1); // the main window
        m_dialogs.Then([](CDialog& generator) {
            ui_test::MakeForeground(generator.m_hWnd);
            PressKey(VK_F1);
            PressKey(VK_ESCAPE);
        });
        ChooseFromList(Hwnd(), "Bank");
        ui_test::Click(Hwnd(), IDC_GENERATE_PASSWORD);
        ui_test::PumpInput();

        EXPECT_EQ(help.contexts, (std::vector<DWORD>{102, 103, 100, 101}));
        std::vector<std::string> texts;
        for (const auto& call : m_boxes.Calls())
            texts.push_back(call.text);
        EXPECT_EQ(texts, row.starts ? std::vector<std::string>{}
                                    : std::vector<std::string>(4, "Failed to launch help."));
        Discard();
    }
}

} // namespace
