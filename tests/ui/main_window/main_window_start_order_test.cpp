// The program's start (CKeyfolioDlg::Run): the Security dialog first, the
// main window made behind it, as the user meets them.
// 1. When the main window is being made, the Security dialog is up already:
//    visible, active, the focus in its password field, owned (so it has no
//    taskbar button of its own), and it stays where it is: centred over the
//    main window once that is placed. For no saved position (centred in the
//    work area), a saved one used as read, and one out of reach (centred).
// 2. While the Security dialog is up: the main window is visible behind it,
//    disabled, and owns it.
// 3. The user's answers, with the keyboard and the mouse: the password typed
//    and Enter, or Login clicked, opens the main window (active, enabled, the
//    description box focused and taking the next letter; the list filled); a
//    wrong password shows 112 and leaves the dialog up over the disabled
//    window until the right one is typed; Cancel clicked and Esc end the run
//    (IDCANCEL) with the window position written and no database file.
// 4. Login pressed by another program (a posted command, as accessibility
//    tools press buttons) while the main window is still being made: the
//    login runs as when the user presses it.
#include "main_window_test_support.h"
#include "support/keyboard_mouse.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace main_window_test;

namespace {

// Runs an action from whichever message loop takes messages next: posted to
// a message-only window of the test's own.
class PostedAction {
  public:
    PostedAction() {
        static const ATOM kClass = [] {
            WNDCLASSA windowClass = {};
            windowClass.lpfnWndProc = &Proc;
            windowClass.hInstance = GetModuleHandleA(nullptr);
            windowClass.lpszClassName = "KeyfolioTestPostedAction";
            return RegisterClassA(&windowClass);
        }();
        m_hwnd = CreateWindowExA(0, MAKEINTATOM(kClass), "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~PostedAction() { DestroyWindow(m_hwnd); }
    PostedAction(const PostedAction&) = delete;
    PostedAction& operator=(const PostedAction&) = delete;

    void Post(std::function<void()> action) {
        m_action = std::move(action);
        PostMessageA(m_hwnd, WM_APP, 0, 0);
    }

  private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<PostedAction*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (message == WM_APP && self && self->m_action) {
            std::function<void()> action = std::move(self->m_action);
            self->m_action = nullptr;
            action();
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }

    HWND m_hwnd = nullptr;
    std::function<void()> m_action;
};

BOOL CALLBACK MatchShownSecurityDialog(HWND window, LPARAM data) {
    char caption[32] = {};
    GetWindowTextA(window, caption, sizeof caption);
    if (IsWindowVisible(window) && lstrcmpA(caption, "Security") == 0) {
        *reinterpret_cast<HWND*>(data) = window;
        return FALSE;
    }
    return TRUE;
}

// The visible Security dialog of this thread, or nullptr.
HWND ShownSecurityDialog() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &MatchShownSecurityDialog,
                      reinterpret_cast<LPARAM>(&found));
    return found;
}

// True when `lower` lies somewhere below `upper` in the z-order.
bool IsBelow(HWND lower, HWND upper) {
    for (HWND at = GetWindow(upper, GW_HWNDNEXT); at; at = GetWindow(at, GW_HWNDNEXT))
        if (at == lower)
            return true;
    return false;
}

// What the user found when the main window began to be made.
struct AtMainWindowCreation {
    bool seen = false;
    HWND security = nullptr;
    bool active = false;
    int focusId = 0;
    HWND owner = nullptr;
    bool ownTaskbarButton = false; // WS_EX_APPWINDOW
    RECT rect{};
};

// Watches the thread's window creation for the main window (caption
// "Keyfolio", the dialog class) and notes the Security dialog's state then.
class CreationWatch {
  public:
    CreationWatch() {
        s_watch = this;
        m_hook = SetWindowsHookExW(WH_CBT, &Hook, nullptr, GetCurrentThreadId());
    }
    ~CreationWatch() {
        UnhookWindowsHookEx(m_hook);
        s_watch = nullptr;
    }
    CreationWatch(const CreationWatch&) = delete;
    CreationWatch& operator=(const CreationWatch&) = delete;

    AtMainWindowCreation seen;
    // Runs once the state has been noted, while the main window is made.
    std::function<void(HWND security)> then;

  private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_CREATEWND && s_watch && !s_watch->seen.seen) {
            const CREATESTRUCTW* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
            if (IS_INTRESOURCE(create->lpszClass) &&
                LOWORD(reinterpret_cast<ULONG_PTR>(create->lpszClass)) == 32770 &&
                create->lpszName && lstrcmpW(create->lpszName, L"Keyfolio") == 0)
                s_watch->Note();
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    void Note() {
        seen.seen = true;
        seen.security = ShownSecurityDialog();
        if (!seen.security)
            return;
        seen.active = GetActiveWindow() == seen.security;
        seen.focusId = GetDlgCtrlID(GetFocus());
        seen.owner = GetWindow(seen.security, GW_OWNER);
        seen.ownTaskbarButton = (GetWindowLongW(seen.security, GWL_EXSTYLE) & WS_EX_APPWINDOW) != 0;
        seen.rect = WindowRect(seen.security);
        if (then)
            then(seen.security);
    }

    static inline CreationWatch* s_watch = nullptr;
    HHOOK m_hook = nullptr;
};

// What the user finds while the Security dialog is up.
struct WhileUp {
    bool seen = false;
    bool mainVisible = false;
    bool mainEnabled = true;
    bool ownedByMain = false;
    bool mainBelow = false;
    bool active = false;
    int focusId = 0;
    RECT rect{};
};

// The fixture: the program's run on a database path in a fresh folder, with
// no saved position unless a test writes one; message boxes answered by the
// test.
class StartOrder : public ::testing::Test {
  protected:
    // The stored file here is classic: its notice, which would come between
    // the login and what these tests look at, has tests of its own.
    ui_test::WithoutClassicNotice m_quiet;

    void SetUp() override { ui_test::ClearProfileSection("Location"); }
    void TearDown() override {
        test_services::SetDialogOpenedHandler(nullptr);
        AfxGetApp()->m_pMainWnd = nullptr;
        ui_test::ClearProfileSection("Location");
    }

    // Runs a main window on `dataFile` as the program runs it. `inPrompt` is
    // what the user does in the Security dialog (it must end it); once the
    // login has been handled, `afterLogin` acts in the main window (it must
    // end it; none for a run that the Security dialog ends). Returns what the
    // run returns.
    INT_PTR RunProgram(const std::string& dataFile, std::function<void(CDialog& security)> inPrompt,
                       std::function<void(CKeyfolioDlg& main)> afterLogin) {
        CKeyfolioDlg dialog;
        dialog.m_strDataFile = dataFile;
        AfxGetApp()->m_pMainWnd = &dialog;
        PostedAction later;
        bool afterLoginPosted = false;
        auto postAfterLogin = [&] {
            if (!afterLogin || afterLoginPosted)
                return;
            afterLoginPosted = true;
            later.Post([&] {
                afterLogin(dialog);
                if (!dialog.HasEnded()) {
                    ADD_FAILURE() << "the main window is still open";
                    dialog.EndDialog(IDABORT);
                }
            });
        };
        test_services::SetDialogOpenedHandler([&](CDialog& opened) {
            if (opened.TemplateId() != IDD_SECURITY) {
                // The main window's loop runs: the login has ended before
                // the Security dialog's loop could report it (it took a
                // command that waited in the queue), or not at all.
                if (IsWindowEnabled(dialog.m_hWnd))
                    postAfterLogin();
                return;
            }
            HWND security = opened.m_hWnd;
            m_whileUp.seen = true;
            m_whileUp.mainVisible = IsWindowVisible(dialog.m_hWnd) != FALSE;
            m_whileUp.mainEnabled = IsWindowEnabled(dialog.m_hWnd) != FALSE;
            m_whileUp.ownedByMain = GetWindow(security, GW_OWNER) == dialog.m_hWnd;
            m_whileUp.mainBelow = IsBelow(dialog.m_hWnd, security);
            m_whileUp.active = GetActiveWindow() == security;
            m_whileUp.focusId = GetDlgCtrlID(GetFocus());
            m_whileUp.rect = WindowRect(security);
            inPrompt(opened);
            if (!opened.HasEnded()) {
                ADD_FAILURE() << "the Security dialog is still up";
                opened.EndDialog(IDCANCEL);
            }
            postAfterLogin();
        });
        const INT_PTR result = dialog.Run();
        test_services::SetDialogOpenedHandler(nullptr);
        AfxGetApp()->m_pMainWnd = nullptr;
        return result;
    }

    ui_test::TempFolder m_folder;
    ui_test::MessageBoxes m_boxes;
    WhileUp m_whileUp;
};

// The user types `password` and presses Enter.
void LogInWithKeys(CDialog& security, const std::string& password) {
    ui_test::MakeForeground(security.m_hWnd);
    ui_test::TypeKeys(password);
    ui_test::PressKey(VK_RETURN);
}

// 1, 2
struct PlaceCase {
    const char* name;
    std::optional<POINT> saved;
    bool usedAsRead; // false: centred in the work area
};

const PlaceCase kPlaceCases[] = {
    {"no saved position", std::nullopt, false},
    {"a saved position", POINT{100, 120}, true},
    {"a saved position out of reach", POINT{5000, 4000}, false},
};

TEST_F(StartOrder, SecurityDialogIsUpBeforeTheMainWindowIsMadeAndStaysCentredOverIt) {
    for (const PlaceCase& c : kPlaceCases) {
        SCOPED_TRACE(c.name);
        ui_test::ClearProfileSection("Location");
        if (c.saved)
            WriteSavedPosition(c.saved->x, c.saved->y);
        m_whileUp = {};
        CreationWatch watch;
        RECT mainWhileUp{}, main{};
        RunProgram(
            m_folder.Path("keyfolioinfo.dat"),
            [&](CDialog& security) {
                mainWhileUp = WindowRect(GetWindow(security.m_hWnd, GW_OWNER));
                LogInWithKeys(security, "");
            },
            [&](CKeyfolioDlg& dialog) {
                main = WindowRect(dialog.m_hWnd);
                ui_test::PressKey(VK_ESCAPE);
            });

        const AtMainWindowCreation& first = watch.seen;
        ASSERT_TRUE(first.seen) << "no main window was made";
        ASSERT_NE(first.security, nullptr) << "the Security dialog was not up first";
        EXPECT_TRUE(first.active);
        EXPECT_EQ(first.focusId, IDC_SECURITY_PASSWORD);
        EXPECT_NE(first.owner, nullptr) << "an unowned dialog gets a taskbar button";
        EXPECT_FALSE(first.ownTaskbarButton);

        ASSERT_TRUE(m_whileUp.seen);
        EXPECT_TRUE(EqualRect(&first.rect, &m_whileUp.rect)) << "the Security dialog moved";
        EXPECT_TRUE(EqualRect(&mainWhileUp, &main)) << "the main window moved at the login";
        if (c.usedAsRead) {
            EXPECT_EQ(main.left, c.saved->x);
            EXPECT_EQ(main.top, c.saved->y);
        } else {
            const RECT area = WorkArea();
            EXPECT_NEAR(main.left + main.right, area.left + area.right, 2);
            EXPECT_NEAR(main.top + main.bottom, area.top + area.bottom, 2);
        }
        const RECT& security = m_whileUp.rect;
        EXPECT_NEAR(security.left + security.right, main.left + main.right, 2);
        EXPECT_NEAR(security.top + security.bottom, main.top + main.bottom, 2);
    }
}

TEST_F(StartOrder, WhileTheSecurityDialogIsUpTheMainWindowIsDisabledBehindIt) {
    RunProgram(
        m_folder.Path("keyfolioinfo.dat"), [](CDialog& security) { LogInWithKeys(security, ""); },
        [](CKeyfolioDlg&) { ui_test::PressKey(VK_ESCAPE); });
    ASSERT_TRUE(m_whileUp.seen);
    EXPECT_TRUE(m_whileUp.mainVisible);
    EXPECT_FALSE(m_whileUp.mainEnabled);
    EXPECT_TRUE(m_whileUp.ownedByMain);
    EXPECT_TRUE(m_whileUp.mainBelow);
    EXPECT_TRUE(m_whileUp.active);
    EXPECT_EQ(m_whileUp.focusId, IDC_SECURITY_PASSWORD);
}

// 3
struct AnswerCase {
    const char* name;
    bool storedFile; // a file under "Secret" with the entry "Bank"
    std::function<void(CDialog&)> answer;
    std::vector<UINT> boxes; // in the Security dialog
    bool loggedIn;
};

void ClickOn(CDialog& dialog, int id) {
    ui_test::MakeForeground(dialog.m_hWnd);
    ui_test::ClickWithMouse(GetDlgItem(dialog.m_hWnd, id));
}

const AnswerCase kAnswerCases[] = {
    {"password and Enter", true, [](CDialog& s) { LogInWithKeys(s, "Secret"); }, {}, true},
    {"password and Login clicked",
     true,
     [](CDialog& s) {
         ui_test::MakeForeground(s.m_hWnd);
         ui_test::TypeKeys("Secret");
         ClickOn(s, IDOK);
     },
     {},
     true},
    {"a wrong password, then the right one",
     true,
     [](CDialog& s) {
         LogInWithKeys(s, "wrong");
         EXPECT_FALSE(s.HasEnded()) << "a wrong password closed the dialog";
         HWND main = GetWindow(s.m_hWnd, GW_OWNER);
         EXPECT_TRUE(IsWindowVisible(s.m_hWnd));
         EXPECT_FALSE(IsWindowEnabled(main)) << "the main window is usable after 112";
         for (int i = 0; i < 5; ++i) // the field keeps "wrong"
             ui_test::PressKey(VK_BACK);
         LogInWithKeys(s, "Secret");
     },
     {IDS_WRONG_PASSWORD},
     true},
    {"Cancel clicked", false, [](CDialog& s) { ClickOn(s, IDCANCEL); }, {}, false},
    {"Esc",
     false,
     [](CDialog& s) {
         ui_test::MakeForeground(s.m_hWnd);
         ui_test::PressKey(VK_ESCAPE);
     },
     {},
     false},
};

TEST_F(StartOrder, AnswersInTheSecurityDialog) {
    for (const AnswerCase& c : kAnswerCases) {
        SCOPED_TRACE(c.name);
        ui_test::ClearProfileSection("Location");
        ui_test::TempFolder folder;
        const std::string path = folder.Path("keyfolioinfo.dat");
        m_boxes.Clear();
        if (c.storedFile) {
            CInfoDatabase database(path);
            ASSERT_EQ(database.Open("Secret"), OpenResult::Opened);
            database.AddEntry({"Bank", "alice", "pw", "", "", ""});
            ASSERT_TRUE(database.Save());
        }
        bool mainSeen = false;
        std::vector<UINT> boxesInPrompt;
        auto afterLogin = [&](CKeyfolioDlg& main) {
            mainSeen = true;
            boxesInPrompt = m_boxes.Ids();
            HWND hwnd = main.m_hWnd;
            EXPECT_EQ(GetActiveWindow(), hwnd);
            EXPECT_TRUE(IsWindowEnabled(hwnd));
            EXPECT_EQ(ui_test::FocusedControl(), GetDlgItem(hwnd, IDC_DESCRIPTION));
            EXPECT_EQ(ui_test::ListItems(hwnd, IDC_DESCRIPTION), std::vector<std::string>{"Bank"});
            ui_test::TypeKeys("x");
            EXPECT_EQ(ui_test::Text(hwnd, IDC_DESCRIPTION), "x") << "the letter went elsewhere";
            m_boxes.Answer(IDNO);
            ui_test::PressKey(VK_ESCAPE); // the save prompt for the typed description: No
        };
        const INT_PTR result =
            RunProgram(path, c.answer, c.loggedIn ? std::function(afterLogin) : nullptr);
        EXPECT_EQ(result, IDCANCEL);
        if (c.loggedIn) {
            EXPECT_TRUE(mainSeen) << "no main window after the login";
            EXPECT_EQ(boxesInPrompt, c.boxes);
        } else {
            EXPECT_EQ(m_boxes.Ids(), c.boxes);
            EXPECT_NE(ui_test::ReadProfile("Location", "X"), "") << "the position was not written";
            EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
        }
    }
}

// 4
TEST_F(StartOrder, LoginPostedWhileTheMainWindowIsMadeLogsIn) {
    CreationWatch watch;
    watch.then = [](HWND security) {
        PostMessageA(security, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(security, IDOK)));
    };
    bool mainSeen = false;
    const INT_PTR result = RunProgram(
        m_folder.Path("keyfolioinfo.dat"), [](CDialog&) { ADD_FAILURE() << "not ended"; },
        [&](CKeyfolioDlg& main) {
            mainSeen = true;
            EXPECT_TRUE(IsWindowEnabled(main.m_hWnd));
            EXPECT_EQ(GetActiveWindow(), main.m_hWnd);
            ui_test::PressKey(VK_ESCAPE);
        });
    ASSERT_TRUE(watch.seen.security) << "the Security dialog was not up first";
    EXPECT_TRUE(mainSeen);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(m_boxes.Ids().empty());
}

} // namespace
