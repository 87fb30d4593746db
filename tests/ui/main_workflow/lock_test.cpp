// The lock, on the real main window. Every cause against every state:
// 1. Causes: Ctrl+L typed on the keyboard, "&Lock" in the system menu, the
//    idle time (a test clock past LockAfterMinutes), Windows locking the
//    session, a switch of user, the computer suspending, minimising with
//    LockOnMinimise=1. States: nothing shown, a stored entry shown (its
//    password copied to the clipboard), an edit pending, the generator open,
//    the File Protection dialog open, the About box open, Find open.
//    While locked: the fields, the list and the session are empty (no
//    master password, no entry), every control is disabled, the program's
//    password is off the clipboard, the open dialog is closed, and the
//    Security dialog is up over the window. After the unlock: the same
//    entry shown, or the pending edit back, still pending and unsaved.
// 2. What does not lock: idle time below the setting, LockAfterMinutes=0,
//    minimising without LockOnMinimise, a session event that is not a lock,
//    a window not logged in yet.
// 3. The unlock reads the file anew (another program's entry is there); a
//    wrong master password is refused as at the login; Cancel ends the
//    program, asking first about a pending edit (No drops it, Yes asks for
//    the password again and saves it before the end).
// 4. The settings: LockAfterMinutes and LockOnMinimise read as plain
//    numbers, anything else as their defaults.
// 5. The secrets the window held are cleared where they lay: the
//    secret-clearing seam sees the sealed bytes of the master password and
//    of the entries' text key cleared; the texts of every entry that was
//    read (its password among them) were never held in the clear.
// 6. Locked by the minimise, the window asks for the master password only
//    when it is restored, and is shown restored after the unlock.
// 7. The idle lock comes on time while a real message box (the delete
//    question, a plain message) or the system's Open dialog (Import...) is
//    open: the box or dialog is answered as cancelled, nothing is deleted or
//    imported, and the Security dialog comes up over an empty window with
//    no other window left open.
#include "workflow_support.h"

#include "database/info_database_probe.h"
#include "keeper/keeper_session.h"
#include "support/clipboard.h"
#include "support/keyboard_mouse.h"
#include "support/test_services.h"
#include "secure_zero.h"
#include "ui/lock_settings.h"

#include <algorithm>
#include <span>
#include <string>

using namespace workflow_test;
using namespace ui_test::clipboard;

namespace {

// The lock's settings back to their defaults; the other keys of [Security]
// (the notice about classic files, which the fixture keeps away) stay.
void ClearLockSettings() {
    ui_test::ClearProfileKey("Security", "LockAfterMinutes");
    ui_test::ClearProfileKey("Security", "LockOnMinimise");
}

const Entry kEdited = {"Bank", {"carol", "s3cret", "pet", "http://bank.example", "savings"}};

// Every child control of the main window is disabled.
bool AllDisabled(HWND window) {
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowEnabled(child))
            return false;
    return true;
}

struct Cause {
    const char* name;
    std::function<void(WorkflowTest&)> bring;
    // The user's own commands reach the main window only while no dialog of
    // its own is open over it.
    bool byUser = false;
};

const std::vector<Cause>& Causes() {
    static const std::vector<Cause> causes = {
        {"Ctrl+L",
         [](WorkflowTest& t) {
             ASSERT_TRUE(ui_test::MakeForeground(t.Hwnd()));
             ui_test::PressCtrlKey('L');
             ui_test::PumpInput();
         },
         true},
        {"the system menu's Lock",
         [](WorkflowTest& t) { SendMessageA(t.Hwnd(), WM_SYSCOMMAND, IDM_LOCK, 0); }, true},
        {"five minutes without input",
         [](WorkflowTest& t) {
             t.Dlg().m_idleClock = [] { return DWORD{5 * 60 * 1000}; };
             t.Dlg().CheckIdle();
         }},
        {"the session locked",
         [](WorkflowTest& t) { SendMessageA(t.Hwnd(), WM_WTSSESSION_CHANGE, 0x7, 1); }},
        {"a switch of user",
         [](WorkflowTest& t) { SendMessageA(t.Hwnd(), WM_WTSSESSION_CHANGE, 0x2, 1); }},
        {"the computer suspends",
         [](WorkflowTest& t) { SendMessageA(t.Hwnd(), WM_POWERBROADCAST, 0x4, 0); }},
        {"minimised with LockOnMinimise=1",
         [](WorkflowTest& t) {
             ui_test::WriteProfile("Security", "LockOnMinimise", "1");
             ShowWindow(t.Hwnd(), SW_MINIMIZE);
             ShowWindow(t.Hwnd(), SW_RESTORE);
         }},
    };
    return causes;
}

// The state the window is in when the lock comes, and what the unlock
// brings back.
struct State {
    const char* name;
    std::function<void(WorkflowTest&)> prepare;
    // The dialog open when the lock comes (0: none): the cause is brought
    // from inside its modal loop.
    UINT openDialog;
    Shown afterUnlock;
};

Shown PendingBank() {
    return {.box = "Bank",
            .fields = true,
            .texts = kEdited.texts,
            .buttons = "LSCD",
            .modified = true,
            .current = "Bank",
            .entry = "Bank"};
}

const std::vector<State>& States() {
    static const std::vector<State> states = {
        {"nothing shown", [](WorkflowTest&) {}, 0, StartState()},
        {"a stored entry shown, its password copied",
         [](WorkflowTest& t) {
             ChooseFromList(t.Hwnd(), "Bank");
             SendDlgItemMessageA(t.Hwnd(), IDC_PASSWORD, EM_SETSEL, 0, -1);
             SendDlgItemMessageA(t.Hwnd(), IDC_PASSWORD, WM_COPY, 0, 0);
             EXPECT_EQ(ClipboardText(), "s3cret");
         },
         0, StoredState(kBank)},
        {"an edit pending",
         [](WorkflowTest& t) {
             ChooseFromList(t.Hwnd(), "Bank");
             ui_test::Type(t.Hwnd(), IDC_USER_NAME, "carol");
         },
         0, PendingBank()},
        {"the generator open", [](WorkflowTest& t) { ChooseFromList(t.Hwnd(), "Bank"); },
         IDD_PASSGEN, StoredState(kBank)},
        {"File Protection open", [](WorkflowTest& t) { ChooseFromList(t.Hwnd(), "Bank"); },
         IDD_FILE_PROTECTION, StoredState(kBank)},
        {"the About box open", [](WorkflowTest& t) { ChooseFromList(t.Hwnd(), "Bank"); },
         IDD_ABOUTBOX, StoredState(kBank)},
        {"Find open", [](WorkflowTest& t) { ChooseFromList(t.Hwnd(), "Bank"); }, IDD_FIND,
         StoredState(kBank)},
    };
    return states;
}

class Lock : public WorkflowTest {
  public:
    void SetUp() override {
        ClearLockSettings();
        MakeFile(Path(), "Secret", {kBank, kMail});
    }
    void TearDown() override {
        ClearLockSettings();
        WorkflowTest::TearDown();
    }
    // What a locked window shows; checked from inside the Security dialog
    // that unlocks it.
    void ExpectLocked(CDialog& security) {
        EXPECT_TRUE(Dlg().IsLocked());
        EXPECT_EQ(ui_test::Text(security.m_hWnd, IDC_SECURITY_PROMPT),
                  "Keyfolio is locked.  Enter the master password:");
        EXPECT_EQ(GetWindow(security.m_hWnd, GW_OWNER), Hwnd()) << "over the main window";
        EXPECT_TRUE(AllDisabled(Hwnd()));
        EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION), std::vector<std::string>{});
        for (int id :
             {IDC_DESCRIPTION, IDC_USER_NAME, IDC_PASSWORD, IDC_HINT, IDC_URL, IDC_COMMENTS})
            EXPECT_EQ(ui_test::Text(Hwnd(), id), "") << id;
        EXPECT_FALSE(Dlg().m_session.IsOpen());
        EXPECT_EQ(Dlg().m_session.Database().EntryCount(), 0u);
        EXPECT_EQ(Probe(Dlg().m_session.Database()).MasterPassword().length, 0u);
        EXPECT_EQ(Dlg().m_pCurrentEntry, nullptr);
        EXPECT_NE(ClipboardText(), "s3cret") << "the program's password is off the clipboard";
    }
};

// 1
TEST_F(Lock, EveryCauseInEveryState) {
    for (const Cause& cause : Causes()) {
        for (const State& state : States()) {
            if (cause.byUser && state.openDialog)
                continue;
            SCOPED_TRACE(std::string(cause.name) + ", " + state.name);
            ClearLockSettings();
            Open(LoginWith({"Secret"}));
            ASSERT_FALSE(Closed());
            state.prepare(*this);
            bool lockedSeen = false;
            if (state.openDialog) {
                m_dialogs.Then([&](CDialog& dialog) {
                    EXPECT_EQ(dialog.TemplateId(), state.openDialog);
                    cause.bring(*this);
                    EXPECT_TRUE(dialog.HasEnded()) << "the open dialog closes";
                });
            }
            m_dialogs.Then([&](CDialog& security) {
                ExpectLocked(security);
                lockedSeen = true;
                LoginWith({"Secret"})(security);
            });
            if (state.openDialog == IDD_PASSGEN)
                ui_test::Click(Hwnd(), IDC_GENERATE_PASSWORD);
            else if (state.openDialog == IDD_FILE_PROTECTION)
                SendMessageA(Hwnd(), WM_SYSCOMMAND, IDM_FILE_PROTECTION, 0);
            else if (state.openDialog == IDD_ABOUTBOX)
                ui_test::Click(Hwnd(), IDC_ABOUT);
            else if (state.openDialog == IDD_FIND)
                SendMessageA(Hwnd(), WM_SYSCOMMAND, IDM_FIND, 0);
            else
                cause.bring(*this);
            ui_test::PumpMessages();
            EXPECT_TRUE(lockedSeen) << "the Security dialog came up";
            EXPECT_FALSE(Dlg().IsLocked());
            ExpectShown(state.afterUnlock, "after the unlock");
            CheckInvariants("after the unlock");
            EXPECT_EQ(ReadFile(Path(), "Secret").entries, (std::vector<Entry>{kBank, kMail}))
                << "nothing saved by the lock";
            EXPECT_EQ(m_dialogs.Unexpected(), 0);
            Discard();
        }
    }
}

// 2
TEST_F(Lock, WhatDoesNotLock) {
    Open(LoginWith({"Secret"}));
    Dlg().m_idleClock = [] { return DWORD{5 * 60 * 1000 - 1}; };
    Dlg().CheckIdle();
    EXPECT_FALSE(Dlg().IsLocked()) << "idle just below the setting";
    ui_test::WriteProfile("Security", "LockAfterMinutes", "0");
    Dlg().m_idleClock = [] { return DWORD{24 * 60 * 60 * 1000}; };
    Dlg().CheckIdle();
    EXPECT_FALSE(Dlg().IsLocked()) << "0 never locks";
    ui_test::WriteProfile("Security", "LockAfterMinutes", "2");
    Dlg().m_idleClock = [] { return DWORD{2 * 60 * 1000}; };
    bool asked = false;
    m_dialogs.Then([&](CDialog& security) {
        asked = true;
        LoginWith({"Secret"})(security);
    });
    Dlg().CheckIdle();
    ui_test::PumpMessages();
    EXPECT_TRUE(asked) << "2 minutes lock after 2 minutes";
    Discard();

    ClearLockSettings();
    Open(LoginWith({"Secret"}));
    ShowWindow(Hwnd(), SW_MINIMIZE);
    ShowWindow(Hwnd(), SW_RESTORE);
    EXPECT_FALSE(Dlg().IsLocked()) << "minimised without LockOnMinimise";
    SendMessageA(Hwnd(), WM_WTSSESSION_CHANGE, 0x8 /* unlock */, 1);
    SendMessageA(Hwnd(), WM_POWERBROADCAST, 0x12 /* resume */, 0);
    EXPECT_FALSE(Dlg().IsLocked()) << "events that leave the desk to no one else";
    Discard();

    // Before the login there is nothing to lock.
    m_dialogs.Then([&](CDialog& security) {
        Dlg().Lock();
        EXPECT_FALSE(Dlg().IsLocked());
        LoginWith({"Secret"})(security);
    });
    OpenWindow();
    EXPECT_FALSE(Dlg().IsLocked());
}

// 3
TEST_F(Lock, TheUnlockReadsTheFileAnewRefusesAWrongPasswordAndCancelEnds) {
    Open(LoginWith({"Secret"}));
    ChooseFromList(Hwnd(), "Bank");
    m_dialogs.Then([&](CDialog& security) {
        // Another program adds an entry while the window is locked.
        KeeperSession other(Path());
        ASSERT_EQ(other.Open("Secret"), OpenOutcome::Opened);
        ASSERT_TRUE(other.Add({"Zoo", "z", "pw", "", "", ""}).Saved());
        m_boxes.Answer(IDOK);
        LoginWith({"wrong", "Secret"})(security);
    });
    Dlg().Lock();
    ui_test::PumpMessages();
    EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_WRONG_PASSWORD});
    EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION),
              (std::vector<std::string>{"Bank", "Mail", "Zoo"}));
    ExpectShown(StoredState(kBank), "after the unlock");
    m_boxes.Clear();

    // Cancel with nothing pending ends the program.
    m_dialogs.Then(CancelLogin());
    Dlg().Lock();
    ui_test::PumpMessages();
    EXPECT_TRUE(Closed());
    EXPECT_TRUE(m_boxes.Ids().empty());

    // Cancel with an edit pending asks first: No drops it and ends.
    Open(LoginWith({"Secret"}));
    ChooseFromList(Hwnd(), "Bank");
    ui_test::Type(Hwnd(), IDC_USER_NAME, "carol");
    m_dialogs.Then(CancelLogin());
    m_boxes.Answer(IDNO);
    Dlg().Lock();
    ui_test::PumpMessages();
    EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_PROMPT_SAVE});
    EXPECT_TRUE(Closed());
    EXPECT_EQ(ReadFile(Path(), "Secret").entries.size(), 3u);
    EXPECT_EQ(ReadFile(Path(), "Secret").entries[0], kBank) << "dropped";
    m_boxes.Clear();

    // Yes asks for the password again, saves the edit, and ends.
    Open(LoginWith({"Secret"}));
    ChooseFromList(Hwnd(), "Bank");
    ui_test::Type(Hwnd(), IDC_USER_NAME, "carol");
    m_dialogs.Then(CancelLogin()).Then(LoginWith({"Secret"}));
    m_boxes.Answer(IDYES);
    Dlg().Lock();
    ui_test::PumpMessages();
    EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_PROMPT_SAVE});
    EXPECT_TRUE(Closed());
    EXPECT_EQ(ReadFile(Path(), "Secret").entries[0], kEdited) << "saved before the end";
}

// 4
TEST_F(Lock, SettingsReadAsPlainNumbers) {
    struct Row {
        const char* value;
        int minutes;
        bool onMinimise;
    };
    const Row kRows[] = {
        {nullptr, 5, false},
        {"0", 0, false},
        {"1", 1, true},
        {"1440", 1440, false},
        {"1441", 5, false},
        {"-1", 5, false},
        {"2x", 5, false},
        {"", 5, false},
        {" 3", 3, false} /* the platform drops the blanks */,
        {"01", 1, false},
        {"00030", 5, false},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.value ? row.value : "(missing)");
        ClearLockSettings();
        if (row.value) {
            ui_test::WriteProfile("Security", "LockAfterMinutes", row.value);
            ui_test::WriteProfile("Security", "LockOnMinimise", row.value);
        }
        EXPECT_EQ(LockAfterMinutes(), row.minutes);
        EXPECT_EQ(LockOnMinimise(), row.onMinimise);
    }
}

// The memory the secret-clearing seam saw cleared.
std::vector<std::pair<const unsigned char*, std::size_t>> g_cleared;
void RecordCleared(const void* memory, std::size_t size) {
    g_cleared.emplace_back(static_cast<const unsigned char*>(memory), size);
}
bool SeenCleared(const void* memory, std::size_t size) {
    const auto* begin = static_cast<const unsigned char*>(memory);
    for (const auto& [at, length] : g_cleared)
        if (begin >= at && begin + size <= at + length)
            return true;
    return false;
}

// 5
TEST_F(Lock, EverySecretHeldIsClearedWhereItLay) {
    Open(LoginWith({"Secret"}));
    ChooseFromList(Hwnd(), "Bank");
    ChooseFromList(Hwnd(), "Mail");
    const CInfoDatabase& database = Dlg().m_session.Database();
    struct Region {
        const char* what;
        const void* at;
        std::size_t size;
    };
    const std::span<const unsigned char> master = Probe(database).SealedPassword();
    const std::span<const unsigned char> textKey = Probe(database).SealedTextKey();
    ASSERT_FALSE(master.empty());
    ASSERT_FALSE(textKey.empty());
    const std::vector<Region> secrets = {
        {"the master password", master.data(), master.size()},
        {"the entries' text key", textKey.data(), textKey.size()},
    };
    for (const char* description : {"Bank", "Mail"}) {
        const CInfoEntry* entry = database.FindEntry(description);
        ASSERT_NE(entry, nullptr);
        const SecretText password = entry->Password();
        ASSERT_FALSE(password.empty());
        const std::span<const unsigned char> stored = InfoDatabaseProbe::Storage(*entry);
        const auto* clear = reinterpret_cast<const unsigned char*>(password.data());
        EXPECT_EQ(std::search(stored.begin(), stored.end(), clear, clear + password.size()),
                  stored.end())
            << description << ": its password, shown, is still held enciphered";
    }
    g_cleared.clear();
    SetSecureZeroObserver(&RecordCleared);
    m_dialogs.Then([&](CDialog& security) {
        SetSecureZeroObserver(nullptr);
        for (const Region& secret : secrets)
            EXPECT_TRUE(SeenCleared(secret.at, secret.size)) << secret.what;
        LoginWith({"Secret"})(security);
    });
    Dlg().Lock();
    ui_test::PumpMessages();
    SetSecureZeroObserver(nullptr);
    ExpectShown(StoredState(kMail), "after the unlock");
}

// 6
TEST_F(Lock, TheUnlockOfAMinimisedWindowWaitsForItsRestore) {
    ui_test::WriteProfile("Security", "LockOnMinimise", "1");
    Open(LoginWith({"Secret"}));
    ASSERT_FALSE(Closed());
    const std::size_t openedBefore = m_dialogs.Opened().size();
    ShowWindow(Hwnd(), SW_MINIMIZE);
    ui_test::PumpMessages();
    EXPECT_TRUE(Dlg().IsLocked());
    EXPECT_EQ(m_dialogs.Opened().size(), openedBefore) << "asked while minimised";
    bool iconicWhenAsked = true;
    m_dialogs.Then([&](CDialog& security) {
        iconicWhenAsked = IsIconic(Hwnd()) != FALSE;
        LoginWith({"Secret"})(security);
    });
    ShowWindow(Hwnd(), SW_RESTORE);
    ui_test::PumpMessages();
    EXPECT_EQ(m_dialogs.Opened().size(), openedBefore + 1) << "not asked after the restore";
    EXPECT_FALSE(iconicWhenAsked);
    EXPECT_FALSE(Dlg().IsLocked());
    EXPECT_FALSE(IsIconic(Hwnd()));
    ClearLockSettings();
}

// 7
namespace {
Lock* g_idleTest = nullptr;
bool g_idleDue = false;
// From inside whatever modal loop runs: the idle time is past the setting.
void CALLBACK IdleTimeComes(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    g_idleDue = true;
    g_idleTest->Dlg().CheckIdle();
}

// Should the lock never answer the box, the test answers it, so that it
// fails instead of waiting for ever.
bool g_gaveUp = false;
BOOL CALLBACK AnswerBox(HWND window, LPARAM) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (lstrcmpA(name, "#32770") == 0 && !CDialog::FromHandle(window)) {
        g_gaveUp = true;
        for (int id : {IDCANCEL, IDNO, IDOK})
            if (GetDlgItem(window, id)) {
                PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
                break;
            }
    }
    return TRUE;
}
void CALLBACK GiveUp(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    EnumThreadWindows(GetCurrentThreadId(), &AnswerBox, 0);
}

// The visible windows of this thread of the dialog class, the main window and
// its Security dialog aside.
struct SeenDialogs {
    HWND main, security;
    int count;
};
BOOL CALLBACK CountDialog(HWND window, LPARAM parameter) {
    auto* seen = reinterpret_cast<SeenDialogs*>(parameter);
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (window != seen->main && window != seen->security && IsWindowVisible(window) &&
        lstrcmpA(name, "#32770") == 0)
        ++seen->count;
    return TRUE;
}
int OtherDialogsOpen(HWND main, HWND security) {
    SeenDialogs seen{main, security, 0};
    EnumThreadWindows(GetCurrentThreadId(), &CountDialog, reinterpret_cast<LPARAM>(&seen));
    return seen.count;
}
} // namespace

TEST_F(Lock, TheIdleLockComesWhileAQuestionOrTheOpenDialogIsUp) {
    struct Case {
        const char* name;
        std::function<void(Lock&)> open; // posts what opens the box or dialog
        bool realBox;                    // a real message box, not the test's answer
    };
    const Case cases[] = {
        {"the delete question",
         [](Lock& t) {
             ChooseFromList(t.Hwnd(), "Bank");
             PostMessageA(t.Hwnd(), WM_COMMAND, MAKEWPARAM(IDC_DELETE, BN_CLICKED), 0);
         },
         true},
        {"a message",
         [](Lock& t) { PostMessageA(t.Hwnd(), WM_COMMAND, MAKEWPARAM(IDC_SAVE, BN_CLICKED), 0); },
         true},
        {"the Open dialog of Import...",
         [](Lock& t) { PostMessageA(t.Hwnd(), WM_SYSCOMMAND, IDM_IMPORT, 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearLockSettings();
        Open(LoginWith({"Secret"}));
        ASSERT_FALSE(Closed());
        if (std::string(c.name) == "a message") {
            // Save with no description: "needs a description".
            ui_test::Click(Hwnd(), IDC_NEW);
            ui_test::Type(Hwnd(), IDC_USER_NAME, "eve");
        }
        int boxesShown = 0;
        if (c.realBox) {
            test_services::SetMessageBoxHandler([&](const test_services::MessageBoxCall& call) {
                ++boxesShown;
                return MessageBoxA(Hwnd(), call.text.c_str(), call.caption.c_str(), call.type);
            });
        }
        g_idleTest = this;
        g_idleDue = false;
        Dlg().m_idleClock = [] { return g_idleDue ? DWORD{5 * 60 * 1000} : DWORD{0}; };
        SetTimer(nullptr, 0, 500, &IdleTimeComes);
        g_gaveUp = false;
        const UINT_PTR giveUp = SetTimer(nullptr, 0, 20000, &GiveUp);
        int othersOpen = -1;
        bool lockedSeen = false;
        m_dialogs.Then([&](CDialog& security) {
            ExpectLocked(security);
            othersOpen = OtherDialogsOpen(Hwnd(), security.m_hWnd);
            lockedSeen = true;
            LoginWith({"Secret"})(security);
        });
        c.open(*this);
        for (int i = 0; i < 200 && !lockedSeen; ++i) {
            ui_test::PumpMessages();
            Sleep(50);
        }
        if (c.realBox) {
            test_services::SetMessageBoxHandler(nullptr);
            EXPECT_EQ(boxesShown, 1);
        }
        KillTimer(nullptr, giveUp);
        EXPECT_FALSE(g_gaveUp) << "the lock left the box or dialog open";
        EXPECT_TRUE(lockedSeen) << "the lock did not come";
        EXPECT_EQ(othersOpen, 0) << "a box or dialog stayed open over the locked window";
        EXPECT_FALSE(Dlg().IsLocked());
        EXPECT_EQ(ReadFile(Path(), "Secret").entries, (std::vector<Entry>{kBank, kMail}))
            << "the answer the lock gave changed the file";
        EXPECT_EQ(m_dialogs.Unexpected(), 0);
        Discard();
    }
}

} // namespace
