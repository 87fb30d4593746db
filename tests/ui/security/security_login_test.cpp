// Login in the Security dialog.
// 1. First start without a database file: any password typed twice alike
//    (trailing white space aside) is accepted, the empty one included;
//    message 102 never shows; nothing is written; the password, without
//    trailing white space, stays set on the database. The second field and
//    the note on the new file's protection show only then; two different
//    texts are refused with 113, by the mouse and by the keyboard alone; a
//    file gone by the Login asks for the second field, a file come meanwhile
//    opens under its own password.
// 2. A file saved under a known password: the right password, other letter
//    case, trailing and leading blanks, prefixes, empty passwords. A refused
//    one shows 112 and leaves the dialog open with the field emptied and
//    focused.
// 3. Trailing white space of every kind the C library counts is dropped;
//    other bytes (a no-break space) count.
// 4. A damaged file: 102, the password is accepted and stays set, whatever
//    it is; Login writes nothing.
// 5. A refused attempt followed by the right one: the entries read are the
//    right ones.
// 6. Run modally: DoModal gives IDOK after Login, IDCANCEL after Cancel or
//    the close box (also after a refused attempt).
// 7. Lengths, at Login and at Change: a file under a password of 255 bytes
//    opens with it (trailing blanks not counted); 256 bytes are refused with
//    139 naming 255, no 112 or 114, the field as typed and selected, the
//    session untouched, nothing written.
// 8. The dialog opens with an empty field holding the focus.
// 9. By the keyboard: a wrong password and Enter, then the right one and
//    Enter logs in (the field was emptied, nothing appended); Change
//    Password cancelled gives the focus back to the field.
#include "security_test_support.h"
#include "support/keyboard_mouse.h"

#include "ui/security_dlg.h"
#include "ui/trim.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace security_test;

namespace {

const UINT kWarning = MB_OK | MB_ICONEXCLAMATION;

class SecurityLogin : public ::testing::Test {
  protected:
    void Open() {
        m_dialog.m_pSession = &m_folder.Session();
        ASSERT_TRUE(m_dialog.Create());
        m_hwnd = m_dialog.m_hWnd;
    }

    DatabaseFolder m_folder;
    ui_test::MessageBoxes m_boxes;
    CSecurityDlg m_dialog;
    HWND m_hwnd = nullptr;
};

// Where there is no file yet (unless a test makes one before Open).
class SecurityNewFile : public SecurityLogin {};

// 1
struct NewFileCase {
    const char* typed;
    const char* confirmed;
};

const NewFileCase kNewFileCases[] = {
    {"", ""},           {"   ", ""},          {"anything", "anything"},
    {" lead", " lead"}, {"Trail  ", "Trail"}, {"UPPER lower", "UPPER lower   "},
};

TEST(SecurityNewFileTable, AnyPasswordTypedTwiceIsAccepted) {
    for (const NewFileCase& row : kNewFileCases) {
        SCOPED_TRACE(std::string("typed \"") + row.typed + "\", then \"" + row.confirmed + "\"");
        DatabaseFolder folder;
        ui_test::MessageBoxes boxes;
        CSecurityDlg dialog;
        dialog.m_pSession = &folder.Session();
        ASSERT_TRUE(dialog.Create());
        HWND hwnd = dialog.m_hWnd;

        ui_test::Type(hwnd, IDC_SECURITY_PASSWORD, row.typed);
        ui_test::Type(hwnd, IDC_SECURITY_CONFIRM, row.confirmed);
        ui_test::Click(hwnd, IDOK);

        EXPECT_TRUE(dialog.HasEnded());
        EXPECT_EQ(dialog.Result(), IDOK);
        EXPECT_TRUE(boxes.Ids().empty());
        EXPECT_FALSE(FileExists(folder.Path()));
        EXPECT_EQ(Probe(folder.Database()).MasterPassword().Str(), TrimRight(row.typed));
        EXPECT_TRUE(dialog.m_strPassword.empty()) << "the dialog keeps no copy of it";
        EXPECT_EQ(folder.Database().Count(), 0);
    }
}

bool Shown(HWND dialog, int id) {
    return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE;
}

// Where there is no file yet the dialog asks twice and says what the new file
// gets, with the buttons below; with a file it is as it always was.
TEST(SecurityNewFileTable, TheSecondFieldAndTheNoteComeOnlyWithoutAFile) {
    for (const bool withFile : {false, true}) {
        SCOPED_TRACE(withFile ? "a file" : "no file");
        DatabaseFolder folder;
        if (withFile)
            folder.MakeFile("pw");
        CSecurityDlg dialog;
        dialog.m_pSession = &folder.Session();
        ASSERT_TRUE(dialog.Create());
        HWND hwnd = dialog.m_hWnd;

        EXPECT_EQ(Shown(hwnd, IDC_SECURITY_CONFIRM), !withFile);
        EXPECT_EQ(Shown(hwnd, IDC_SECURITY_CONFIRM_LABEL), !withFile);
        EXPECT_EQ(Shown(hwnd, IDC_SECURITY_NEW_FILE_NOTE), !withFile);
        EXPECT_EQ(ui_test::Enabled(hwnd, IDC_CHANGE), withFile);
        EXPECT_EQ(GetFocus(), GetDlgItem(hwnd, IDC_SECURITY_PASSWORD));
        if (withFile) {
            EXPECT_EQ(ui_test::Text(hwnd, IDC_SECURITY_PROMPT),
                      "Enter a Password (the initial password is blank):");
            continue;
        }
        EXPECT_EQ(ui_test::Text(hwnd, IDC_SECURITY_PROMPT),
                  "There is no file yet.  Choose the New Password for it:");
        EXPECT_NE(ui_test::Text(hwnd, IDC_SECURITY_NEW_FILE_NOTE).find("strong protection"),
                  std::string::npos);
        const RECT note = ui_test::WindowRect(GetDlgItem(hwnd, IDC_SECURITY_NEW_FILE_NOTE));
        const RECT confirm = ui_test::WindowRect(GetDlgItem(hwnd, IDC_SECURITY_CONFIRM));
        EXPECT_GE(confirm.top, ui_test::WindowRect(GetDlgItem(hwnd, IDC_SECURITY_PASSWORD)).bottom);
        EXPECT_GE(note.top, confirm.bottom);
        RECT client;
        GetClientRect(hwnd, &client);
        MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
        for (int id : {IDOK, IDCANCEL, IDC_HELP_BUTTON}) {
            const RECT button = ui_test::WindowRect(GetDlgItem(hwnd, id));
            EXPECT_GE(button.top, note.bottom) << id;
            EXPECT_LE(button.bottom, client.bottom) << id;
        }
    }
}

// Two different texts: message 113, both fields emptied and the focus in the
// first, nothing opened or written; typed again alike, accepted.
TEST_F(SecurityNewFile, DifferentTextsAreRefusedWith113) {
    Open();

    ui_test::Type(m_hwnd, IDC_SECURITY_PASSWORD, "First");
    ui_test::Type(m_hwnd, IDC_SECURITY_CONFIRM, "Frist");
    ui_test::Click(m_hwnd, IDOK);

    EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_PASSWORDS_DIFFER});
    EXPECT_EQ(m_boxes.Calls()[0].type, kWarning);
    EXPECT_FALSE(m_dialog.HasEnded());
    EXPECT_EQ(ui_test::Text(m_hwnd, IDC_SECURITY_PASSWORD), "");
    EXPECT_EQ(ui_test::Text(m_hwnd, IDC_SECURITY_CONFIRM), "");
    EXPECT_EQ(GetFocus(), GetDlgItem(m_hwnd, IDC_SECURITY_PASSWORD));
    EXPECT_FALSE(m_folder.Session().IsOpen());
    EXPECT_FALSE(FileExists(m_folder.Path()));

    m_boxes.Clear();
    ui_test::Type(m_hwnd, IDC_SECURITY_PASSWORD, "First");
    ui_test::Type(m_hwnd, IDC_SECURITY_CONFIRM, "First");
    ui_test::Click(m_hwnd, IDOK);
    EXPECT_TRUE(m_boxes.Ids().empty());
    EXPECT_TRUE(m_dialog.HasEnded());
    EXPECT_EQ(Probe(m_folder.Database()).MasterPassword().Str(), "First");
}

// By the keyboard alone: the password, Tab, the same again, Enter; a typo in
// the second is refused first.
TEST_F(SecurityNewFile, ByTheKeyboardAlone) {
    Open();
    ASSERT_TRUE(ui_test::MakeForeground(m_hwnd));
    SetFocus(GetDlgItem(m_hwnd, IDC_SECURITY_PASSWORD));

    ui_test::TypeKeys("Kw9-new");
    ui_test::PressKey(VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(m_hwnd, IDC_SECURITY_CONFIRM));
    ui_test::TypeKeys("Kw9-nwe");
    ui_test::PressKey(VK_RETURN);
    EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_PASSWORDS_DIFFER});
    EXPECT_FALSE(m_dialog.HasEnded());

    m_boxes.Clear();
    EXPECT_EQ(GetFocus(), GetDlgItem(m_hwnd, IDC_SECURITY_PASSWORD));
    ui_test::TypeKeys("Kw9-new");
    ui_test::PressKey(VK_TAB);
    ui_test::TypeKeys("Kw9-new");
    ui_test::PressKey(VK_RETURN);
    EXPECT_TRUE(m_boxes.Ids().empty());
    EXPECT_TRUE(m_dialog.HasEnded());
    EXPECT_EQ(m_dialog.Result(), IDOK);
    EXPECT_EQ(Probe(m_folder.Database()).MasterPassword().Str(), "Kw9-new");
}

// The file went away after the dialog looked: Login does not make a new file
// under a password typed once, but asks for the second field.
TEST_F(SecurityNewFile, AFileGoneByTheLoginAsksForTheSecondField) {
    m_folder.MakeFile("pw");
    Open();
    ASSERT_FALSE(Shown(m_hwnd, IDC_SECURITY_CONFIRM));
    ASSERT_EQ(std::remove(m_folder.Path().c_str()), 0);

    ui_test::Type(m_hwnd, IDC_SECURITY_PASSWORD, "pw");
    ui_test::Click(m_hwnd, IDOK);
    EXPECT_FALSE(m_dialog.HasEnded());
    EXPECT_TRUE(m_boxes.Ids().empty());
    EXPECT_TRUE(Shown(m_hwnd, IDC_SECURITY_CONFIRM));
    EXPECT_EQ(GetFocus(), GetDlgItem(m_hwnd, IDC_SECURITY_CONFIRM));
    EXPECT_FALSE(m_folder.Session().IsOpen());

    ui_test::Type(m_hwnd, IDC_SECURITY_CONFIRM, "pw");
    ui_test::Click(m_hwnd, IDOK);
    EXPECT_TRUE(m_dialog.HasEnded());
    EXPECT_TRUE(m_folder.Session().IsOpen());
    EXPECT_EQ(Probe(m_folder.Database()).MasterPassword().Str(), "pw");
}

// A file that came meanwhile (a sync program) is judged by its own
// password: the second field is not needed for it.
TEST_F(SecurityNewFile, AFileThatCameMeanwhileOpensUnderItsOwnPassword) {
    Open();
    ASSERT_TRUE(Shown(m_hwnd, IDC_SECURITY_CONFIRM));
    m_folder.MakeFile("theirs");

    ui_test::Type(m_hwnd, IDC_SECURITY_PASSWORD, "mine");
    ui_test::Type(m_hwnd, IDC_SECURITY_CONFIRM, "mine");
    ui_test::Click(m_hwnd, IDOK);
    EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_WRONG_PASSWORD});
    EXPECT_FALSE(m_dialog.HasEnded());

    ui_test::Type(m_hwnd, IDC_SECURITY_PASSWORD, "theirs");
    ui_test::Type(m_hwnd, IDC_SECURITY_CONFIRM, "theirs");
    ui_test::Click(m_hwnd, IDOK);
    EXPECT_TRUE(m_dialog.HasEnded());
    EXPECT_EQ(m_folder.Database().Count(), static_cast<int>(SampleEntries().size()));
}

// 2, 3
struct LoginCase {
    const char* name;
    std::string stored;
    std::string typed;
    bool typeable; // false: set by program (characters a user cannot type here)
    bool accepted;
};

const LoginCase kLoginCases[] = {
    {"exact", "Secret", "Secret", true, true},
    {"all lower case", "Secret", "secret", true, false},
    {"all upper case", "Secret", "SECRET", true, false},
    {"trailing blanks", "Secret", "Secret   ", true, true},
    {"leading blank", "Secret", " Secret", true, false},
    {"prefix", "Secret", "Secre", true, false},
    {"longer", "Secret", "Secrets", true, false},
    {"empty field", "Secret", "", true, false},
    {"blanks only", "Secret", "   ", true, false},
    {"inner blank doubled", "two words", "two  words", true, false},
    {"inner blank kept", "two words", "two words ", true, true},
    {"stored leading blank, typed with it", " Lead", " Lead", true, true},
    {"stored leading blank, typed without", " Lead", "Lead", true, false},
    {"empty password, empty field", "", "", true, true},
    {"empty password, blanks", "", "    ", true, true},
    {"empty password, text", "", "x", true, false},
    {"twenty characters", "abcdefghij0123456789", "abcdefghij0123456789", true, true},
    {"tab", "Secret", "Secret\t", false, true},
    {"line feed", "Secret", "Secret\n", false, true},
    {"vertical tab", "Secret", "Secret\v", false, true},
    {"form feed", "Secret", "Secret\f", false, true},
    {"carriage return", "Secret", "Secret\r", false, true},
    {"mixed white space", "Secret", "Secret \t\v\f ", false, true},
    {"no-break space is text", "Secret", "Secret\xA0", false, false},
    {"leading tab counts", "Secret", "\tSecret", false, false},
};

TEST(SecurityLoginTable, AcceptsExactlyTheStoredPassword) {
    for (const LoginCase& row : kLoginCases) {
        SCOPED_TRACE(row.name);
        DatabaseFolder folder;
        folder.MakeFile(row.stored);
        const auto before = ReadBytes(folder.Path());
        ui_test::MessageBoxes boxes;
        CSecurityDlg dialog;
        dialog.m_pSession = &folder.Session();
        ASSERT_TRUE(dialog.Create());
        HWND hwnd = dialog.m_hWnd;

        if (row.typeable)
            ui_test::Type(hwnd, IDC_SECURITY_PASSWORD, row.typed);
        else
            ui_test::SetText(hwnd, IDC_SECURITY_PASSWORD, row.typed);
        ASSERT_EQ(ui_test::Text(hwnd, IDC_SECURITY_PASSWORD), row.typed);
        ui_test::Click(hwnd, IDOK);

        // An accepted password is the session's; a refused one is not kept.
        EXPECT_EQ(Probe(folder.Database()).MasterPassword().Str(),
                  row.accepted ? TrimRight(row.typed) : std::string());
        EXPECT_EQ(folder.Session().IsOpen(), row.accepted);
        EXPECT_EQ(ReadBytes(folder.Path()), before);
        if (row.accepted) {
            EXPECT_TRUE(dialog.HasEnded());
            EXPECT_EQ(dialog.Result(), IDOK);
            EXPECT_TRUE(boxes.Ids().empty());
            ASSERT_EQ(folder.Database().Count(), 2);
            ASSERT_NE(folder.Database().FindEntry("bank"), nullptr);
            EXPECT_EQ(folder.Database().FindEntry("bank")->Password(), "s3cret");
        } else {
            EXPECT_FALSE(dialog.HasEnded());
            ASSERT_EQ(boxes.Ids(), std::vector<UINT>{IDS_WRONG_PASSWORD});
            EXPECT_EQ(boxes.Calls()[0].type, kWarning);
            EXPECT_EQ(boxes.Calls()[0].caption, "Keyfolio");
            // Emptied for the next try, the focus in it.
            EXPECT_EQ(ui_test::Text(hwnd, IDC_SECURITY_PASSWORD), "");
            EXPECT_EQ(GetFocus(), GetDlgItem(hwnd, IDC_SECURITY_PASSWORD));
        }
    }
}

// 4
TEST(SecurityLoginDamaged, ReportsAndAcceptsAnyPassword) {
    for (const char* typed : {"Secret", "nope  ", ""}) {
        SCOPED_TRACE(std::string("typed \"") + typed + "\"");
        DatabaseFolder folder;
        folder.MakeDamagedFile("Secret");
        const auto before = ReadBytes(folder.Path());
        ui_test::MessageBoxes boxes;
        CSecurityDlg dialog;
        dialog.m_pSession = &folder.Session();
        ASSERT_TRUE(dialog.Create());

        ui_test::Type(dialog.m_hWnd, IDC_SECURITY_PASSWORD, typed);
        ui_test::Click(dialog.m_hWnd, IDOK);

        ASSERT_EQ(boxes.Ids(), std::vector<UINT>{IDS_LOAD_FAILED});
        EXPECT_EQ(boxes.Calls()[0].type, kWarning);
        EXPECT_TRUE(dialog.HasEnded());
        EXPECT_EQ(dialog.Result(), IDOK);
        EXPECT_EQ(Probe(folder.Database()).MasterPassword().Str(), TrimRight(typed));
        EXPECT_EQ(ReadBytes(folder.Path()), before);
    }
}

// 5
TEST_F(SecurityLogin, RefusedAttemptThenRightOne) {
    m_folder.MakeFile("Secret");
    Open();

    ui_test::Type(m_hwnd, IDC_SECURITY_PASSWORD, "secret");
    ui_test::Click(m_hwnd, IDOK);
    ASSERT_FALSE(m_dialog.HasEnded());
    ui_test::Type(m_hwnd, IDC_SECURITY_PASSWORD, "Secret");
    ui_test::Click(m_hwnd, IDOK);

    EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_WRONG_PASSWORD});
    ASSERT_TRUE(m_dialog.HasEnded());
    EXPECT_EQ(m_dialog.Result(), IDOK);
    ASSERT_EQ(m_folder.Database().Count(), 2);
    for (const Entry& e : SampleEntries()) {
        const CInfoEntry* entry = m_folder.Database().FindEntry(e.description.c_str());
        ASSERT_NE(entry, nullptr) << e.description;
        EXPECT_EQ(entry->UserName(), e.userName);
        EXPECT_EQ(std::string(entry->Password().View()), e.password);
        EXPECT_EQ(entry->Comments(), e.comments);
    }
}

// 6
struct ModalCase {
    const char* name;
    const char* typed;
    bool cancelAfter;  // Cancel pressed after Login (when Login left it open)
    UINT closeMessage; // 0: Cancel button; WM_CLOSE: the close box
    INT_PTR result;
    std::vector<UINT> messages;
};

TEST(SecurityLoginModal, DoModalResult) {
    const ModalCase cases[] = {
        {"right password", "Secret", false, 0, IDOK, {}},
        {"cancel at once", nullptr, true, 0, IDCANCEL, {}},
        {"wrong password, then cancel", "secret", true, 0, IDCANCEL, {IDS_WRONG_PASSWORD}},
        {"wrong password, then close box", "x", true, WM_CLOSE, IDCANCEL, {IDS_WRONG_PASSWORD}},
    };
    for (const ModalCase& row : cases) {
        SCOPED_TRACE(row.name);
        DatabaseFolder folder;
        folder.MakeFile("Secret");
        ui_test::MessageBoxes boxes;
        ui_test::ModalDialogs dialogs;
        bool openAfterLogin = false;
        dialogs.Then([&](CDialog& dialog) {
            HWND hwnd = dialog.m_hWnd;
            if (row.typed) {
                ui_test::Type(hwnd, IDC_SECURITY_PASSWORD, row.typed);
                ui_test::Click(hwnd, IDOK);
                openAfterLogin = !dialog.HasEnded();
            }
            if (row.cancelAfter) {
                if (row.closeMessage)
                    SendMessageA(hwnd, row.closeMessage, 0, 0);
                else
                    ui_test::Click(hwnd, IDCANCEL);
            }
        });
        CSecurityDlg dialog;
        dialog.m_pSession = &folder.Session();

        EXPECT_EQ(dialog.DoModal(), row.result);
        EXPECT_EQ(dialogs.Opened(), std::vector<UINT>{IDD_SECURITY});
        EXPECT_EQ(dialogs.Unexpected(), 0);
        EXPECT_EQ(boxes.Ids(), row.messages);
        EXPECT_EQ(openAfterLogin, row.typed && row.result == IDCANCEL);
    }
}

// 7
struct LengthCase {
    const char* name;
    std::string typed;
    bool accepted;
};

TEST(SecurityLoginLength, TakesAtMost255Bytes) {
    const std::string stored = std::string(250, 'k') + "\xE9t\xE9!!";
    ASSERT_EQ(stored.size(), 255u);
    const LengthCase rows[] = {
        {"255 bytes", stored, true},
        {"255 bytes and trailing blanks", stored + "  \t", true},
        {"256 bytes", stored + "x", false},
        {"256 bytes, a blank inside", stored + " x", false},
    };
    for (const int button : {IDOK, IDC_CHANGE}) {
        for (const LengthCase& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (button == IDOK ? ", Login" : ", Change"));
            DatabaseFolder folder;
            folder.MakeFile(stored);
            const auto before = ReadBytes(folder.Path());
            ui_test::MessageBoxes boxes;
            ui_test::ModalDialogs dialogs;
            dialogs.Then(CancelNewPassword("", ""));
            CSecurityDlg dialog;
            dialog.m_pSession = &folder.Session();
            ASSERT_TRUE(dialog.Create());
            HWND hwnd = dialog.m_hWnd;
            ui_test::SetText(hwnd, IDC_SECURITY_PASSWORD, row.typed);

            ui_test::Click(hwnd, button);

            EXPECT_EQ(ReadBytes(folder.Path()), before);
            if (row.accepted) {
                EXPECT_TRUE(boxes.Ids().empty());
                EXPECT_EQ(dialog.HasEnded(), button == IDOK);
                EXPECT_TRUE(folder.Session().IsMasterPassword(stored));
                EXPECT_EQ(folder.Session().Database().Count(), 2);
                EXPECT_EQ(dialogs.Opened().size(), button == IDOK ? 0u : 1u);
                continue;
            }
            ASSERT_EQ(boxes.Ids(), std::vector<UINT>{IDS_MASTER_PASSWORD_TOO_LONG});
            EXPECT_NE(boxes.Calls()[0].text.find("at most 255 characters"), std::string::npos)
                << boxes.Calls()[0].text;
            EXPECT_EQ(boxes.Calls()[0].type, kWarning);
            EXPECT_FALSE(dialog.HasEnded());
            EXPECT_EQ(ui_test::Text(hwnd, IDC_SECURITY_PASSWORD), row.typed);
            EXPECT_TRUE(dialogs.Opened().empty());
            EXPECT_FALSE(folder.Session().IsOpen());
            EXPECT_EQ(GetFocus(), GetDlgItem(hwnd, IDC_SECURITY_PASSWORD));
            const DWORD selection = static_cast<DWORD>(
                SendDlgItemMessageA(hwnd, IDC_SECURITY_PASSWORD, EM_GETSEL, 0, 0));
            EXPECT_EQ(HIWORD(selection), row.typed.size());
        }
    }
}

// 8
TEST_F(SecurityLogin, OpensEmptyWithFocusInField) {
    Open();
    EXPECT_EQ(ui_test::Text(m_hwnd, IDC_SECURITY_PASSWORD), "");
    EXPECT_EQ(GetFocus(), GetDlgItem(m_hwnd, IDC_SECURITY_PASSWORD));
}

// 9
// A wrong password typed on the keyboard, then the right one typed after
// it: the second try is the right password alone, not appended to the first.
// Cancel in Change Password brings the focus back to the field, so that
// Enter logs in.
TEST_F(SecurityLogin, KeyboardRetryAndEnterAfterAChangeCancelled) {
    m_folder.MakeFile("Secret");
    Open();
    ASSERT_TRUE(ui_test::MakeForeground(m_hwnd));
    SendMessageA(m_hwnd, WM_NEXTDLGCTL,
                 reinterpret_cast<WPARAM>(GetDlgItem(m_hwnd, IDC_SECURITY_PASSWORD)), TRUE);
    ui_test::TypeKeys("secret");
    ui_test::PressKey(VK_RETURN);
    ui_test::PumpInput();
    ASSERT_FALSE(m_dialog.HasEnded());
    EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_WRONG_PASSWORD});
    // Change with the right password, Change Password cancelled.
    ui_test::TypeKeys("Secret");
    ui_test::ModalDialogs dialogs;
    dialogs.Then([](CDialog& change) { ui_test::Click(change.m_hWnd, IDCANCEL); });
    ui_test::Click(m_hwnd, IDC_CHANGE);
    ui_test::PumpInput();
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_SECURITY_PASSWORD) << "the focus stayed on Change";
    ui_test::PressKey(VK_RETURN);
    ui_test::PumpInput();
    ASSERT_TRUE(m_dialog.HasEnded()) << "the right password after a wrong one did not log in";
    EXPECT_EQ(m_dialog.Result(), IDOK);
    EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_WRONG_PASSWORD});
}

} // namespace
