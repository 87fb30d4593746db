// The focus after each command, with real keyboard and mouse input.
// 1. Save, Cancel, Delete, New, a pick in the list, login and the generator's
//    OK and Cancel, each by mouse click and by the keyboard (its access key,
//    or Enter/Esc where it has none): afterwards the main window is active,
//    the focus is on a visible, enabled control of it (the description box
//    after Save, Cancel, Delete and New; the box after a pick; the password
//    field after the generator), and a letter typed next goes into that
//    control: no message box, no dialog, no command.
// 2. The generator closed with a length outside 5..50: its closing prompt
//    shows, and afterwards the main window is active with the password field
//    focused, by mouse and by keyboard.
#include "support/keyboard_mouse.h"
#include "workflow_support.h"

#include <functional>

using namespace workflow_test;

namespace {

using ui_test::ClickWithMouse;
using ui_test::PressAltKey;
using ui_test::PressKey;

struct FocusCase {
    const char* name;
    // Brings the window to the state the command needs (not timed input).
    std::function<void(WorkflowTest&, HWND)> prepare;
    // The user's command, with real input.
    std::function<void(WorkflowTest&, HWND)> command;
    int focusedId;               // the control that has the focus afterwards
    std::vector<UINT> boxes{};   // message boxes the command shows
    std::vector<UINT> dialogs{}; // dialogs the command opens
};
void PrintTo(const FocusCase& c, std::ostream* os) {
    *os << c.name;
}

void Pick(WorkflowTest&, HWND h) {
    ChooseFromList(h, "Bank");
}
void PickAndEdit(WorkflowTest& t, HWND h) {
    Pick(t, h);
    ui_test::Type(h, IDC_USER_NAME, "carol");
}
void EditNew(WorkflowTest&, HWND h) {
    ui_test::Type(h, IDC_DESCRIPTION, "Shop");
}
void Nothing(WorkflowTest&, HWND) {}

// Clicks control `id` with the mouse.
std::function<void(WorkflowTest&, HWND)> Mouse(int id) {
    return [id](WorkflowTest&, HWND h) { ClickWithMouse(GetDlgItem(h, id)); };
}
// Presses Alt with `letter` once or more.
std::function<void(WorkflowTest&, HWND)> Alt(char letter, int times = 1) {
    return [letter, times](WorkflowTest&, HWND) {
        for (int i = 0; i < times; ++i)
            PressAltKey(letter);
    };
}
// Alt+letter (a shared letter only moves the focus), then Enter on the button.
std::function<void(WorkflowTest&, HWND)> AltThenEnter(char letter, int times = 1) {
    return [letter, times](WorkflowTest& t, HWND h) {
        Alt(letter, times)(t, h);
        PressKey(VK_RETURN);
    };
}
// Tab to button `id` (the focus put on it as Tab puts it), then Enter.
std::function<void(WorkflowTest&, HWND)> EnterOn(int id) {
    return [id](WorkflowTest&, HWND h) {
        SendMessageA(h, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(h, id)), TRUE);
        PressKey(VK_RETURN);
    };
}
// Opens the list with Alt+Down in the description box, moves to the first
// item and takes it with Enter.
void PickWithKeys(WorkflowTest&, HWND h) {
    SendMessageA(h, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(h, IDC_DESCRIPTION)), TRUE);
    INPUT inputs[4] = {};
    for (INPUT& input : inputs)
        input.type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = VK_MENU;
    inputs[1].ki.wVk = VK_DOWN;
    inputs[2].ki.wVk = VK_DOWN;
    inputs[2].ki.dwFlags = KEYEVENTF_KEYUP;
    inputs[3].ki.wVk = VK_MENU;
    inputs[3].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(4, inputs, sizeof(INPUT));
    ui_test::PumpInput();
    PressKey(VK_HOME);
    PressKey(VK_RETURN);
}
void PickWithMouse(WorkflowTest&, HWND h) {
    ChooseFromList(h, "Mail");
    ui_test::PumpInput();
}

class KeyboardFocus : public WorkflowTest, public ::testing::WithParamInterface<FocusCase> {
  public:
    void SetUp() override {
        MakeFile(Path(), "Secret", {kBank, kMail});
        Open(LoginWith({"Secret"}));
        ASSERT_FALSE(Closed());
        ASSERT_TRUE(ui_test::MakeForeground(Hwnd()));
    }

    // The focus is on a visible, enabled control of the active main window,
    // and a letter typed next lands in it.
    void ExpectTypingReaches(int id, const std::string& step) {
        ASSERT_FALSE(Closed()) << step;
        EXPECT_EQ(GetActiveWindow(), Hwnd()) << step << ": the main window is not active";
        HWND focused = ui_test::FocusedControl();
        ASSERT_NE(focused, nullptr) << step << ": nothing has the focus";
        EXPECT_EQ(GetDlgCtrlID(focused), id) << step;
        EXPECT_TRUE(IsWindowVisible(focused) && IsWindowEnabled(focused)) << step;
        m_boxes.Clear();
        const std::vector<UINT> opened = m_dialogs.Opened();
        const std::string before = ui_test::Text(Hwnd(), id);
        ui_test::TypeKeys("q");
        EXPECT_TRUE(m_boxes.Ids().empty()) << step << ": typing showed a message box";
        EXPECT_EQ(m_dialogs.Opened(), opened) << step << ": typing opened a dialog";
        ASSERT_FALSE(Closed()) << step << ": typing closed the window";
        EXPECT_NE(ui_test::Text(Hwnd(), id).find('q'), std::string::npos)
            << step << ": the letter did not reach the field (it had '" << before << "')";
    }
};

// 1
TEST_P(KeyboardFocus, LetterTypedAfterTheCommandGoesIntoTheFocusedControl) {
    const FocusCase& c = GetParam();
    c.prepare(*this, Hwnd());
    ui_test::PumpInput();
    m_boxes.Clear();
    for (size_t i = 0; i < c.boxes.size(); ++i)
        m_boxes.Answer(IDYES);
    const size_t openedBefore = m_dialogs.Opened().size();
    c.command(*this, Hwnd());
    ui_test::PumpInput();
    EXPECT_EQ(m_boxes.Ids(), c.boxes);
    std::vector<UINT> opened(m_dialogs.Opened().begin() + static_cast<long>(openedBefore),
                             m_dialogs.Opened().end());
    EXPECT_EQ(opened, c.dialogs);
    ExpectTypingReaches(c.focusedId, c.name);
}

// The generator, ended by the user's input inside its own modal loop.
ui_test::ModalDialogs::Action GeneratorEndedBy(std::function<void(HWND)> end) {
    return [end](CDialog& dialog) {
        EXPECT_EQ(dialog.TemplateId(), static_cast<UINT>(IDD_PASSGEN));
        ui_test::MakeForeground(dialog.m_hWnd);
        ui_test::Click(dialog.m_hWnd, IDC_GENERATE);
        end(dialog.m_hWnd);
    };
}
std::function<void(WorkflowTest&, HWND)> RunGenerator(std::function<void(HWND)> end,
                                                      bool byKeyboard) {
    return [end, byKeyboard](WorkflowTest& t, HWND h) {
        t.m_dialogs.Then(GeneratorEndedBy(end));
        if (byKeyboard)
            EnterOn(IDC_GENERATE_PASSWORD)(t, h);
        else
            ClickWithMouse(GetDlgItem(h, IDC_GENERATE_PASSWORD));
    };
}

const FocusCase kFocusCases[] = {
    {"Save by mouse", PickAndEdit, Mouse(IDC_SAVE), IDC_DESCRIPTION},
    {"Save by Alt+S", PickAndEdit, Alt('s'), IDC_DESCRIPTION},
    {"Save by Enter", PickAndEdit, EnterOn(IDC_SAVE), IDC_DESCRIPTION},
    {"Save of a new entry by mouse", EditNew, Mouse(IDC_SAVE), IDC_DESCRIPTION},
    {"Cancel by mouse", PickAndEdit, Mouse(IDC_CANCEL_ENTRY), IDC_DESCRIPTION},
    // N is shared by New and Cancel: the second press reaches Cancel.
    {"Cancel by Alt+N, Alt+N, Enter", PickAndEdit, AltThenEnter('n', 2), IDC_DESCRIPTION},
    {"Cancel of a new entry by Enter", EditNew, EnterOn(IDC_CANCEL_ENTRY), IDC_DESCRIPTION},
    {"Delete by mouse", Pick, Mouse(IDC_DELETE), IDC_DESCRIPTION, {IDS_CONFIRM_DELETE}},
    {"Delete by Alt+D", Pick, Alt('d'), IDC_DESCRIPTION, {IDS_CONFIRM_DELETE}},
    {"Delete by Enter", Pick, EnterOn(IDC_DELETE), IDC_DESCRIPTION, {IDS_CONFIRM_DELETE}},
    {"New by mouse", Pick, Mouse(IDC_NEW), IDC_DESCRIPTION},
    {"New by Alt+N, Enter", Pick, AltThenEnter('n'), IDC_DESCRIPTION},
    {"pick by mouse", Nothing, PickWithMouse, IDC_DESCRIPTION},
    {"pick by keyboard", Nothing, PickWithKeys, IDC_DESCRIPTION},
    {"generator OK by mouse",
     Pick,
     RunGenerator([](HWND g) { ClickWithMouse(GetDlgItem(g, IDOK)); }, false),
     IDC_PASSWORD,
     {},
     {IDD_PASSGEN}},
    {"generator OK by Enter",
     Pick,
     RunGenerator([](HWND) { PressKey(VK_RETURN); }, true),
     IDC_PASSWORD,
     {},
     {IDD_PASSGEN}},
    {"generator Cancel by mouse",
     Pick,
     RunGenerator([](HWND g) { ClickWithMouse(GetDlgItem(g, IDCANCEL)); }, false),
     IDC_PASSWORD,
     {},
     {IDD_PASSGEN}},
    {"generator Cancel by Esc",
     Pick,
     RunGenerator([](HWND) { PressKey(VK_ESCAPE); }, true),
     IDC_PASSWORD,
     {},
     {IDD_PASSGEN}},
};

INSTANTIATE_TEST_SUITE_P(Commands, KeyboardFocus, ::testing::ValuesIn(kFocusCases),
                         [](const auto& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

// 1: login
class LoginFocus : public WorkflowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LoginFocus, DescriptionBoxTakesTheLetterAfterLogin) {
    const bool byKeyboard = GetParam();
    MakeFile(Path(), "Secret", {kBank});
    m_dialogs.Then([byKeyboard](CDialog& dialog) {
        ui_test::MakeForeground(dialog.m_hWnd);
        ui_test::TypeKeys("Secret");
        if (byKeyboard)
            PressKey(VK_RETURN);
        else
            ClickWithMouse(GetDlgItem(dialog.m_hWnd, IDOK));
    });
    OpenWindow();
    ui_test::PumpInput();
    ASSERT_FALSE(Closed());
    EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION), std::vector<std::string>{"Bank"});
    EXPECT_EQ(GetActiveWindow(), Hwnd());
    ASSERT_NE(ui_test::FocusedControl(), nullptr);
    EXPECT_EQ(GetDlgCtrlID(ui_test::FocusedControl()), IDC_DESCRIPTION);
    ui_test::TypeKeys("q");
    EXPECT_EQ(ui_test::Text(Hwnd(), IDC_DESCRIPTION), "q");
    EXPECT_TRUE(m_boxes.Ids().empty());
}

INSTANTIATE_TEST_SUITE_P(MouseAndKeyboard, LoginFocus, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Enter" : "Mouse"; });

// 2
class GeneratorClosingPrompt : public KeyboardFocus {};

TEST_F(GeneratorClosingPrompt, MainWindowActiveWithThePasswordFieldFocused) {
    struct Row {
        const char* name;
        bool byKeyboard;
    };
    for (const Row row : {Row{"mouse", false}, Row{"keyboard", true}}) {
        ChooseFromList(Hwnd(), "Bank");
        ui_test::PumpInput();
        m_boxes.Clear();
        const bool byKeyboard = row.byKeyboard;
        m_dialogs.Then([byKeyboard](CDialog& dialog) {
            HWND g = dialog.m_hWnd;
            ui_test::MakeForeground(g);
            // A length the closing exchange refuses.
            SendMessageA(g, WM_NEXTDLGCTL,
                         reinterpret_cast<WPARAM>(GetDlgItem(g, IDC_PASSGEN_LENGTH)), TRUE);
            ui_test::TypeKeys("99");
            if (byKeyboard)
                PressKey(VK_ESCAPE);
            else
                ClickWithMouse(GetDlgItem(g, IDCANCEL));
        });
        if (byKeyboard)
            EnterOn(IDC_GENERATE_PASSWORD)(*this, Hwnd());
        else
            ClickWithMouse(GetDlgItem(Hwnd(), IDC_GENERATE_PASSWORD));
        ui_test::PumpInput();
        ASSERT_EQ(m_boxes.Calls().size(), 1u) << row.name;
        EXPECT_NE(m_boxes.Calls()[0].text.find("between 5 and 50"), std::string::npos) << row.name;
        ExpectTypingReaches(IDC_PASSWORD, row.name);
        ui_test::Type(Hwnd(), IDC_PASSWORD, kBank.texts.password);
        ClickWithMouse(GetDlgItem(Hwnd(), IDC_CANCEL_ENTRY));
    }
}

} // namespace
