// The one-time code on the real main window, at a time the test sets.
// 1. An entry whose comments hold an otpauth URI shows its code and the
//    seconds left beside the Comments label, as RFC 6238 computes it at the
//    test's time; the timer follows the clock; an entry without one and a
//    new entry hide it; a malformed secret says so, no code; a secret typed
//    into the comments shows once the entry is saved.
// 2. Ctrl+T on the keyboard, and the password field's menu item "Copy
//    one-time code" chosen with the mouse and its access key, put exactly
//    that code on the clipboard, marked as the password is (kept out of
//    clipboard history and the cloud clipboard), and it goes after the
//    [Clipboard] delay; Ctrl+T on an entry without a code, or with a
//    malformed one, says why in a message box and copies nothing.
// 3. The lock hides the code and takes it off the clipboard; after the
//    unlock the entry shows it again.
#include "workflow_support.h"

#include "keeper/totp.h"
#include "support/clipboard.h"
#include "support/keyboard_mouse.h"

#include <cstring>
#include <functional>
#include <optional>
#include <string>

using namespace workflow_test;
using namespace ui_test::clipboard;

namespace {

// RFC 6238's SHA-1 secret, "12345678901234567890", in base32, 8 digits.
const Entry kCoded = {"Coded",
                      {"ann", "pw", "", "",
                       "Codes for the mail account.\r\nTOTP: otpauth://totp/Mail:ann?secret="
                       "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ&digits=8&issuer=Mail"}};
const Entry kBroken = {"Broken",
                       {"bob", "pw", "", "", "otpauth://totp/x?secret=GEZDGNBVGY3TQOJQ&digits=10"}};

std::int64_t g_now = 0;
std::int64_t TestClock() {
    return g_now;
}

// Closes the menu that is open, from inside its loop.
void CALLBACK CloseMenu(HWND, UINT, UINT_PTR, DWORD) {
    EndMenu();
}

// Handles messages until `done` holds or about `milliseconds` have passed.
template <class Done> bool PumpUntil(Done done, DWORD milliseconds) {
    const DWORD start = GetTickCount();
    while (!done() && GetTickCount() - start < milliseconds) {
        ui_test::PumpInput();
        Sleep(20);
    }
    return done();
}

class OneTimeCode : public WorkflowTest {
  public:
    void SetUp() override {
        ui_test::ClearProfileSection("Clipboard");
        SetTotpClock(TestClock);
        g_now = 1111111109;
        MakeFile(Path(), "Secret", {kBank, kBroken, kCoded});
        Open(LoginWith({"Secret"}));
        ASSERT_FALSE(Closed());
        ASSERT_TRUE(ui_test::MakeForeground(Hwnd()));
    }
    void TearDown() override {
        SetTotpClock(nullptr);
        ui_test::ClearProfileSection("Clipboard");
        WorkflowTest::TearDown();
    }
    HWND Label() const { return GetDlgItem(Hwnd(), IDC_TOTP_CODE); }
    // The label's text when it is shown, nothing when it is hidden.
    std::optional<std::string> Shown() const {
        if (!IsWindowVisible(Label()))
            return std::nullopt;
        return ui_test::Text(Hwnd(), IDC_TOTP_CODE);
    }
};

// 1
TEST_F(OneTimeCode, ShownForTheEntryThatHasOne) {
    EXPECT_EQ(Shown(), std::nullopt) << "a new entry";
    ChooseFromList(Hwnd(), "Coded");
    EXPECT_EQ(Shown(), "One-time code: 07081804  (1 s left)");
    // The timer follows the clock: the next period's code, 29 s left.
    g_now = 1111111111;
    EXPECT_TRUE(PumpUntil([&] { return Shown() == "One-time code: 14050471  (29 s left)"; }, 3000))
        << Shown().value_or("hidden");
    ChooseFromList(Hwnd(), "Bank");
    EXPECT_EQ(Shown(), std::nullopt) << "an entry without a code";
    EXPECT_EQ(ui_test::Text(Hwnd(), IDC_TOTP_CODE), "");
    ChooseFromList(Hwnd(), "Broken");
    EXPECT_EQ(Shown(), "One-time code: its secret is malformed");
    ChooseFromList(Hwnd(), "Coded");
    ui_test::Click(Hwnd(), IDC_NEW);
    EXPECT_EQ(Shown(), std::nullopt) << "after New";
    // A secret typed into an entry's comments counts once it is saved.
    ChooseFromList(Hwnd(), "Bank");
    ui_test::SetText(Hwnd(), IDC_COMMENTS, "savings\r\notp: GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ");
    EXPECT_EQ(Shown(), std::nullopt) << "not saved yet";
    ui_test::Click(Hwnd(), IDC_SAVE);
    EXPECT_EQ(Shown(), "One-time code: 050471  (29 s left)") << "saved";
}

// 2
TEST_F(OneTimeCode, CopiedByKeyboardAndMenuWithThePasswordsCare) {
    struct Row {
        const char* name;
        std::function<void(OneTimeCode&)> copy;
        bool menu;
    };
    const Row rows[] = {
        {"Ctrl+T",
         [](OneTimeCode&) {
             ui_test::PressCtrlKey('T');
             ui_test::PumpInput();
         },
         false},
        {"the password field's menu, by the mouse and the access key",
         [](OneTimeCode& t) {
             HWND field = GetDlgItem(t.Hwnd(), IDC_PASSWORD);
             ui_test::QueueKey('O');
             SendMessageA(field, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(4, 4));
             ui_test::PumpInput();
         },
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_now = 1234567890;
        ChooseFromList(Hwnd(), "Coded");
        PutClipboardText("earlier");
        row.copy(*this);
        EXPECT_EQ(ClipboardText(), "89005924");
        EXPECT_EQ(ClipboardDword("CanIncludeInClipboardHistory"), DWORD{0});
        EXPECT_EQ(ClipboardDword("CanUploadToCloudClipboard"), DWORD{0});
        EXPECT_EQ(ClipboardDword("ExcludeClipboardContentFromMonitorProcessing"), DWORD{0});
        EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{});
        // Without a code the menu item is greyed: its access key copies
        // nothing.
        if (row.menu) {
            ChooseFromList(Hwnd(), "Bank");
            PutClipboardText("earlier");
            HWND field = GetDlgItem(Hwnd(), IDC_PASSWORD);
            ui_test::QueueKey('O');
            // A menu that stays open over a greyed item's access key is
            // closed after a second, from inside its own loop.
            const UINT_PTR closer = SetTimer(nullptr, 0, 1000, &CloseMenu);
            SendMessageA(field, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(4, 4));
            KillTimer(nullptr, closer);
            ui_test::PumpInput();
            EXPECT_EQ(ClipboardText(), "earlier");
            EXPECT_FALSE(Closed());
        }
    }
    // After the [Clipboard] delay the code goes, as a password does.
    ui_test::WriteProfile("Clipboard", "ClearAfterSeconds", "1");
    ChooseFromList(Hwnd(), "Coded");
    ui_test::PressCtrlKey('T');
    ui_test::PumpInput();
    EXPECT_EQ(ClipboardText(), "89005924");
    EXPECT_TRUE(PumpUntil([] { return ClipboardText() == std::nullopt; }, 4000))
        << ClipboardText().value_or("");
}

TEST_F(OneTimeCode, CtrlTSaysWhyThereIsNoCode) {
    for (const char* entry : {"Bank", "Broken"}) {
        SCOPED_TRACE(entry);
        m_boxes.Clear();
        ChooseFromList(Hwnd(), entry);
        PutClipboardText("earlier");
        ui_test::PressCtrlKey('T');
        ui_test::PumpInput();
        EXPECT_EQ(ClipboardText(), "earlier");
        ASSERT_EQ(m_boxes.Ids(),
                  std::vector<UINT>{std::string(entry) == "Bank" ? UINT{IDS_TOTP_NONE}
                                                                 : UINT{IDS_TOTP_REFUSED}});
    }
    EXPECT_NE(m_boxes.Calls().back().text.find("digits=10: a code has 6 to 8 digits"),
              std::string::npos)
        << m_boxes.Calls().back().text;
}

// 3
TEST_F(OneTimeCode, LockHidesItAndTakesItOffTheClipboard) {
    ChooseFromList(Hwnd(), "Coded");
    ui_test::PressCtrlKey('T');
    ui_test::PumpInput();
    ASSERT_EQ(ClipboardText(), "07081804");
    bool lockedSeen = false;
    m_dialogs.Then([&](CDialog& security) {
        lockedSeen = true;
        EXPECT_EQ(Shown(), std::nullopt);
        EXPECT_EQ(ui_test::Text(Hwnd(), IDC_TOTP_CODE), "");
        EXPECT_NE(ClipboardText(), "07081804");
        LoginWith({"Secret"})(security);
    });
    ui_test::PressCtrlKey('L');
    ui_test::PumpInput();
    ui_test::PumpMessages();
    EXPECT_TRUE(lockedSeen);
    EXPECT_EQ(Shown(), "One-time code: 07081804  (1 s left)") << "the entry back after the unlock";
}

} // namespace
