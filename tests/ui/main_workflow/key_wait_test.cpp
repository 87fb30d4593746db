// The main window while a strong file's key takes long to derive (made slow
// by a derivation that waits until the test lets it go).
// 1. At the login the wait window shows over the Security dialog, the main
//    window behind both and the two dialogs keep answering and repainting,
//    Esc gives up and returns to the Security dialog with the field as
//    typed, and a second Login opens the file while the first derivation
//    runs out unheard.
// 2. A lock asked for while the file is read again with a new key waits
//    until the read is done (the session is in the middle of it), and then
//    comes.
#include "workflow_support.h"

#include "database/strong_file.h"
#include "keeper/keeper_session.h"
#include "support/keyboard_mouse.h"
#include "support/window_response.h"
#include "ui/window_key_derivation.h"

#include <atomic>
#include <memory>
#include <thread>

using namespace workflow_test;

namespace {

struct Gate {
    HANDLE open = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE passed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> closed{true};
    std::atomic<int> runs{0};
    ~Gate() {
        CloseHandle(open);
        CloseHandle(passed);
    }
};

// Lets the derivations through once it is opened; counts them.
StrongKeyDerivation Behind(std::shared_ptr<Gate> gate) {
    return [gate](const StrongDerivationRequest& request, StrongKey& key) {
        ++gate->runs;
        if (gate->closed)
            WaitForSingleObject(gate->open, 60000);
        const DerivationOutcome outcome = DeriveInPlace(request, key);
        SetEvent(gate->passed);
        return outcome;
    };
}

class KeyWaitLogin : public WorkflowTest {
  protected:
    void MakeStrongFile() {
        KeeperSession writer(Path());
        ASSERT_EQ(writer.Open("Secret"), OpenOutcome::NewFile);
        ASSERT_TRUE(writer.Add({"Bank", "alice", "pw", "", "", ""}).Saved());
    }

    ScopedStrongArgon2idLimits m_fast{{{64, 1, 2}, {8, 1, 1}, {4096, 4, 4}}};
};

// 1
TEST_F(KeyWaitLogin, TheWindowsRepaintWhileTheKeyIsDerived) {
    MakeStrongFile();
    auto gate = std::make_shared<Gate>();
    const StrongKeyDerivation slow = Behind(gate);

    struct Seen {
        std::atomic<bool> answers{false}, mainRepaints{false}, securityRepaints{false},
            waitRepaints{false};
        bool backAtTheField = false, stillWaiting = false;
        std::string field;
    } seen;
    std::thread checker;
    m_dialogs.DriveKeyWait();
    m_dialogs.Then([&](CDialog& security) {
        HWND hwnd = security.m_hWnd;
        Dlg().m_session.SetKeyDerivation(WindowKeyDerivation(slow));
        ui_test::TypeMasterPassword(hwnd, "Secret");
        ui_test::Click(hwnd, IDOK);
        // Given up: back here, the derivation still waiting.
        seen.backAtTheField = !security.HasEnded() &&
                              GetFocus() == GetDlgItem(hwnd, IDC_SECURITY_PASSWORD) &&
                              !Dlg().m_session.IsOpen();
        seen.field = ui_test::Text(hwnd, IDC_SECURITY_PASSWORD);
        seen.stillWaiting = WaitForSingleObject(gate->passed, 0) != WAIT_OBJECT_0;
        gate->closed = false;
        SetEvent(gate->open);
        ui_test::Click(hwnd, IDOK);
    });
    m_dialogs.Then([&](CDialog& wait) {
        checker = std::thread([&seen, main = Hwnd(), security = GetWindow(wait.m_hWnd, GW_OWNER),
                               hwnd = wait.m_hWnd] {
            seen.answers =
                ui_test::Answers(main) && ui_test::Answers(security) && ui_test::Answers(hwnd);
            seen.mainRepaints = ui_test::Repaints(main);
            seen.securityRepaints = ui_test::Repaints(security);
            seen.waitRepaints = ui_test::Repaints(hwnd);
            ui_test::QueueKey(VK_ESCAPE);
        });
    });
    OpenWindow();
    ASSERT_TRUE(checker.joinable());
    checker.join();

    EXPECT_EQ(m_dialogs.Opened(), (std::vector<UINT>{IDD_SECURITY, IDD_KEY_WAIT}));
    EXPECT_EQ(m_dialogs.Unexpected(), 0);
    EXPECT_TRUE(seen.answers);
    EXPECT_TRUE(seen.mainRepaints);
    EXPECT_TRUE(seen.securityRepaints);
    EXPECT_TRUE(seen.waitRepaints);
    EXPECT_TRUE(seen.backAtTheField);
    EXPECT_EQ(seen.field, "Secret");
    EXPECT_TRUE(seen.stillWaiting);
    EXPECT_TRUE(m_boxes.Ids().empty());
    // The second Login opened the file.
    EXPECT_EQ(gate->runs, 2);
    ASSERT_TRUE(Dlg().m_session.IsOpen());
    EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION), std::vector<std::string>{"Bank"});
    EXPECT_EQ(WaitForSingleObject(gate->passed, 30000), WAIT_OBJECT_0);
}

// 2
TEST_F(KeyWaitLogin, ALockWaitsForTheReadAgain) {
    MakeStrongFile();
    auto gate = std::make_shared<Gate>();
    gate->closed = false;
    m_dialogs.DriveKeyWait();
    m_dialogs.Then([&](CDialog& security) {
        Dlg().m_session.SetKeyDerivation(WindowKeyDerivation(Behind(gate)));
        ui_test::TypeMasterPassword(security.m_hWnd, "Secret");
        ui_test::Click(security.m_hWnd, IDOK);
    });
    OpenWindow();
    ASSERT_TRUE(Dlg().m_session.IsOpen());
    {
        // Another program: the same password anew (a new salt), an entry more.
        KeeperSession other(Path());
        ASSERT_EQ(other.Open("Secret"), OpenOutcome::Opened);
        ASSERT_TRUE(other.ChangePassword("Secret").Saved());
        ASSERT_TRUE(other.Add({"Other", "o", "pw", "", "", ""}).Saved());
    }
    gate->closed = true;
    ResetEvent(gate->passed);
    bool lockedMeanwhile = true, openMeanwhile = false;
    m_dialogs.Then([&](CDialog&) {
        Dlg().Lock();
        lockedMeanwhile = Dlg().IsLocked();
        openMeanwhile = Dlg().m_session.IsOpen();
        gate->closed = false;
        SetEvent(gate->open);
    });
    SendMessageW(Hwnd(), WM_REFRESH_FILE, 0, 0);
    EXPECT_EQ(m_dialogs.Opened(), (std::vector<UINT>{IDD_SECURITY, IDD_KEY_WAIT}));
    EXPECT_FALSE(lockedMeanwhile);
    EXPECT_TRUE(openMeanwhile);
    EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION),
              (std::vector<std::string>{"Bank", "Other"}));

    // The lock that waited comes with the window's next look.
    m_dialogs.Then(CancelLogin());
    Dlg().CheckIdle();
    EXPECT_TRUE(Dlg().IsLocked());
    ui_test::PumpMessages();
    EXPECT_TRUE(Dlg().IsLocked());
    EXPECT_FALSE(Dlg().m_session.IsOpen());
}

} // namespace
