// Master passwords of a real length on the real main window.
// 1. 64 characters and 255 bytes (letters above ASCII among them), for a
//    strong file and for a classic one: set with Change in the Security
//    dialog at the login (for the classic file after 140, answered Yes), the
//    file then opens under the new password only; Login goes on with it; a
//    restart logs in with it typed; Ctrl+L locks, a wrong one is refused
//    (112) at the unlock, the whole one unlocks and the entries are back.
//    For the strong file the wrong one is the password one character short.
//    (A classic file's key takes the master password's first 50 bytes only,
//    so there it differs in its first character.)
// 2. 256 bytes: refused with 139 at Login and at the Change Password
//    dialog's OK; the field keeps what was typed, nothing is written, the
//    password the file has still logs in.
#include "workflow_support.h"

#include "database/strong_file.h"
#include "keeper/keeper_session.h"
#include "support/keyboard_mouse.h"

#include <string>
#include <vector>

using namespace workflow_test;

namespace {

constexpr StrongArgon2idLimits kFastArgon2id{{64, 1, 2}, {8, 1, 1}, {4096, 4, 4}};

// 64 characters, and 255 bytes of code page 1252 with accented letters.
std::string Characters64() {
    std::string text;
    for (int i = 0; i < 64; ++i)
        text += static_cast<char>(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-+"[i]);
    return text;
}

std::string Bytes255() {
    std::string text;
    for (int i = 0; i < 51; ++i)
        text += "K\xE9y\xF6!";
    return text;
}

class LongPassword : public WorkflowTest {
  protected:
    ScopedStrongArgon2idLimits m_fast{kFastArgon2id};
};

// Types `current` in the Security dialog, presses Change, types `fresh` twice
// in Change Password and presses OK there; back in Security, presses Login.
// `freshShown` gets what the Security field shows after the change.
void ChangeAtTheLogin(ui_test::ModalDialogs& dialogs, const std::string& current,
                      const std::string& fresh, std::string* freshShown) {
    dialogs
        .Then([current, freshShown](CDialog& security) {
            ui_test::Type(security.m_hWnd, IDC_SECURITY_PASSWORD, current);
            ui_test::Click(security.m_hWnd, IDC_CHANGE);
            *freshShown = ui_test::Text(security.m_hWnd, IDC_SECURITY_PASSWORD);
            ui_test::Click(security.m_hWnd, IDOK);
            if (!security.HasEnded())
                ui_test::Click(security.m_hWnd, IDCANCEL);
        })
        .Then([fresh](CDialog& change) {
            EXPECT_EQ(change.TemplateId(), static_cast<UINT>(IDD_CHANGE_PASSWORD));
            ui_test::Type(change.m_hWnd, IDC_NEW_PASSWORD, fresh);
            ui_test::Type(change.m_hWnd, IDC_CONFIRM_PASSWORD, fresh);
            ui_test::Click(change.m_hWnd, IDOK);
            if (!change.HasEnded())
                ui_test::Click(change.m_hWnd, IDCANCEL);
        });
}

// 1
TEST_F(LongPassword, SetLogInLockAndUnlock) {
    struct Row {
        const char* name;
        std::string password;
        FileFormat format;
    };
    const Row rows[] = {
        {"64 characters, strong", Characters64(), FileFormat::Strong},
        {"255 bytes, strong", Bytes255(), FileFormat::Strong},
        {"64 characters, classic", Characters64(), FileFormat::Classic},
        {"255 bytes, classic", Bytes255(), FileFormat::Classic},
    };
    ASSERT_EQ(Bytes255().size(), 255u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MakeFile(Path(), "Secret", {kBank, kMail});
        if (row.format == FileFormat::Strong) {
            KeeperSession writer(Path());
            ASSERT_EQ(writer.Open("Secret"), OpenOutcome::Opened);
            ASSERT_TRUE(writer.SwitchProtection(FileFormat::Strong).Saved());
        }
        m_boxes.Clear();
        if (row.format == FileFormat::Classic)
            m_boxes.Answer(IDYES); // earlier versions cannot type it: take it all the same
        std::string shown;
        ChangeAtTheLogin(m_dialogs, "Secret", row.password, &shown);
        OpenWindow();
        ASSERT_FALSE(Closed());
        const std::vector<UINT> asked = row.format == FileFormat::Classic
                                            ? std::vector<UINT>{IDS_CLASSIC_LONG_PASSWORD}
                                            : std::vector<UINT>{};
        EXPECT_EQ(m_boxes.Ids(), asked);
        EXPECT_EQ(shown, row.password);
        EXPECT_EQ(IsStrongFile(ReadBytes(Path())), row.format == FileFormat::Strong);
        const FileContent file = ReadFile(Path(), row.password);
        EXPECT_TRUE(file.matches);
        EXPECT_EQ(file.entries, (std::vector<Entry>{kBank, kMail}));
        const std::string wrong = row.format == FileFormat::Strong
                                      ? row.password.substr(0, row.password.size() - 1)
                                      : "#" + row.password.substr(1);
        EXPECT_FALSE(ReadFile(Path(), "Secret").matches);
        EXPECT_FALSE(ReadFile(Path(), wrong).matches);
        ExpectShown(StartState(), "after the login");

        // A new start: the password typed at the login.
        m_boxes.Clear();
        Open(LoginWith({row.password}));
        ASSERT_FALSE(Closed());
        EXPECT_TRUE(m_boxes.Ids().empty());
        EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION),
                  (std::vector<std::string>{"Bank", "Mail"}));

        // Ctrl+L, then the unlock: a wrong password first.
        m_dialogs.Then(LoginWith({wrong, row.password}));
        ASSERT_TRUE(ui_test::MakeForeground(Hwnd()));
        ui_test::PressCtrlKey('L');
        ui_test::PumpInput();
        ui_test::PumpMessages();
        EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_WRONG_PASSWORD});
        EXPECT_FALSE(Dlg().IsLocked());
        EXPECT_TRUE(Dlg().m_session.IsMasterPassword(row.password));
        EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION),
                  (std::vector<std::string>{"Bank", "Mail"}));
        CheckInvariants("after the unlock");
        Discard();
    }
}

// 2
TEST_F(LongPassword, TooLongIsRefusedWithTheLimitNamed) {
    const std::string tooLong = Bytes255() + "x";
    MakeFile(Path(), "Secret", {kBank});
    const std::vector<unsigned char> before = ReadBytes(Path());
    std::string atLogin, atChange;
    m_dialogs
        .Then([&](CDialog& security) {
            HWND hwnd = security.m_hWnd;
            ui_test::Type(hwnd, IDC_SECURITY_PASSWORD, tooLong);
            ui_test::Click(hwnd, IDOK);
            atLogin = ui_test::Text(hwnd, IDC_SECURITY_PASSWORD);
            EXPECT_FALSE(security.HasEnded());
            ui_test::Type(hwnd, IDC_SECURITY_PASSWORD, "Secret");
            ui_test::Click(hwnd, IDC_CHANGE);
            ui_test::Click(hwnd, IDOK);
        })
        .Then([&](CDialog& change) {
            HWND hwnd = change.m_hWnd;
            ui_test::Type(hwnd, IDC_NEW_PASSWORD, tooLong);
            ui_test::Type(hwnd, IDC_CONFIRM_PASSWORD, tooLong);
            ui_test::Click(hwnd, IDOK);
            EXPECT_FALSE(change.HasEnded());
            atChange = ui_test::Text(hwnd, IDC_NEW_PASSWORD);
            ui_test::Click(hwnd, IDCANCEL);
        });
    OpenWindow();
    ASSERT_FALSE(Closed());
    EXPECT_EQ(m_boxes.Ids(),
              (std::vector<UINT>{IDS_MASTER_PASSWORD_TOO_LONG, IDS_MASTER_PASSWORD_TOO_LONG}));
    for (const test_services::MessageBoxCall& call : m_boxes.Calls())
        EXPECT_EQ(call.text, "The master password can have at most 255 characters (bytes of "
                             "this computer's code page).  Please shorten it.");
    EXPECT_EQ(atLogin, tooLong);
    EXPECT_EQ(atChange, tooLong);
    EXPECT_EQ(ReadBytes(Path()), before);
    EXPECT_TRUE(Dlg().m_session.IsMasterPassword("Secret"));
    EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION), std::vector<std::string>{"Bank"});
}

} // namespace
