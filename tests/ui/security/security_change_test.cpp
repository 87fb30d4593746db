// Changing the master password from the Security dialog.
// 1. A wrong current password: 114, no Change Password dialog, nothing
//    written.
// 2. A completed change: the Change Password dialog is owned by the Security
//    dialog, which is disabled meanwhile; the file is rewritten at once under
//    the new password (the old one no longer opens it, the entries are
//    kept); the field shows the new password; Login then accepts it.
// 3. Entries that differ: 113, the Change Password dialog stays open with
//    its fields as typed; after its Cancel nothing is written.
// 4. Entries that differ only in trailing blanks: accepted; the password is
//    stored and shown without them; Login accepts it typed either way.
// 5. Both entries empty: the master password becomes empty; Login then
//    accepts an empty field.
// 6. Cancel in Change Password: no message, the file's bytes unchanged, the
//    Security field and the database's password as before.
// 7. First start without a file: there is no password to change (Change is
//    disabled and opens nothing; the password is typed twice at the Login);
//    the first save makes the file under it, with strong protection
//    (format 2, its key from Argon2id at the cost new keys get).
// 8. A damaged file: 102, then the change goes on and writes the file under
//    the new password.
// 9. A write that fails (the file is read-only): 103; the file, the field
//    and the password stay as they were, and Login accepts the old password.
// 10. Run modally: a change followed by Cancel ends with IDCANCEL, and the
//     file already holds the new password.
// 11. The Change Password dialog is told the file's protection: for a
//     classic file a new password of 21 characters asks 140, whose No
//     writes nothing and whose Yes writes the file, classic still, under
//     it; for a strong file a password of 255 bytes asks nothing.
#include "security_test_support.h"

#include "database/strong_file.h"
#include "ui/security_dlg.h"

#include <gtest/gtest.h>

using namespace security_test;

namespace {

const UINT kWarning = MB_OK | MB_ICONEXCLAMATION;

class SecurityChange : public ::testing::Test {
  protected:
    void Open() {
        m_dialog.m_pSession = &m_folder.Session();
        ASSERT_TRUE(m_dialog.Create());
        m_hwnd = m_dialog.m_hWnd;
    }
    // Types the current password and presses Change.
    void Change(const std::string& current) {
        ui_test::Type(m_hwnd, IDC_SECURITY_PASSWORD, current);
        ui_test::Click(m_hwnd, IDC_CHANGE);
    }
    // Types `typed` and presses Login; whether the dialog ended with IDOK.
    bool Login(const std::string& typed) {
        ui_test::Type(m_hwnd, IDC_SECURITY_PASSWORD, typed);
        ui_test::Click(m_hwnd, IDOK);
        return m_dialog.HasEnded() && m_dialog.Result() == IDOK;
    }

    DatabaseFolder m_folder;
    ui_test::MessageBoxes m_boxes;
    ui_test::ModalDialogs m_dialogs;
    CSecurityDlg m_dialog;
    HWND m_hwnd = nullptr;
};

// 1
TEST_F(SecurityChange, WrongCurrentPasswordOpensNothing) {
    m_folder.MakeFile("Secret");
    const auto before = ReadBytes(m_folder.Path());
    Open();

    Change("secret");

    ASSERT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_NEED_CURRENT_PASSWORD});
    EXPECT_EQ(m_boxes.Calls()[0].type, kWarning);
    EXPECT_TRUE(m_dialogs.Opened().empty());
    EXPECT_EQ(ReadBytes(m_folder.Path()), before);
    EXPECT_FALSE(m_dialog.HasEnded());
    // Emptied for the next try, as after a wrong password at Login.
    EXPECT_EQ(ui_test::Text(m_hwnd, IDC_SECURITY_PASSWORD), "");
}

// 2
TEST_F(SecurityChange, CompletedChangeRewritesTheFileAtOnce) {
    m_folder.MakeFile("Secret");
    const auto before = ReadBytes(m_folder.Path());
    Open();
    ChangeSeen seen;
    m_dialogs.Then(EnterNewPassword("Fresh1", "Fresh1", &seen));

    Change("Secret");

    EXPECT_EQ(m_dialogs.Opened(), std::vector<UINT>{IDD_CHANGE_PASSWORD});
    EXPECT_EQ(m_dialogs.Unexpected(), 0);
    EXPECT_TRUE(seen.endedByOk);
    EXPECT_EQ(seen.owner, m_hwnd);
    EXPECT_FALSE(seen.ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(m_hwnd));
    EXPECT_TRUE(m_boxes.Ids().empty());

    EXPECT_NE(ReadBytes(m_folder.Path()), before);
    Reading underNew = m_folder.ReadFile("Fresh1");
    EXPECT_TRUE(underNew.loaded);
    EXPECT_TRUE(underNew.matches);
    EXPECT_EQ(underNew.entries, SampleEntries());
    EXPECT_FALSE(m_folder.ReadFile("Secret").matches);

    EXPECT_FALSE(m_dialog.HasEnded());
    EXPECT_EQ(ui_test::Text(m_hwnd, IDC_SECURITY_PASSWORD), "Fresh1");
    EXPECT_TRUE(m_dialog.m_strPassword.empty()) << "the dialog keeps no copy of it";
    EXPECT_EQ(Probe(m_folder.Database()).MasterPassword().Str(), "Fresh1");

    // Login with the field as the change left it.
    ui_test::Click(m_hwnd, IDOK);
    EXPECT_TRUE(m_dialog.HasEnded());
    EXPECT_EQ(m_dialog.Result(), IDOK);
    EXPECT_TRUE(m_boxes.Ids().empty());
    EXPECT_EQ(m_folder.Database().Count(), 2);
}

// 3
struct MismatchCase {
    const char* name;
    const char* newText;
    const char* confirm;
};

const MismatchCase kMismatches[] = {
    {"letter case", "abc", "ABC"},
    {"leading blank", "abc", " abc"},
    {"one more character", "abc", "abcd"},
    {"confirm empty", "abc", ""},
    {"new empty", "", "abc"},
    {"inner blank moved", "a bc", "ab c"},
};

TEST(SecurityChangeMismatch, ShowsMessageAndKeepsFields) {
    for (const MismatchCase& row : kMismatches) {
        SCOPED_TRACE(row.name);
        DatabaseFolder folder;
        folder.MakeFile("Secret");
        const auto before = ReadBytes(folder.Path());
        ui_test::MessageBoxes boxes;
        ui_test::ModalDialogs dialogs;
        ChangeSeen seen;
        dialogs.Then(EnterNewPassword(row.newText, row.confirm, &seen));
        CSecurityDlg dialog;
        dialog.m_pSession = &folder.Session();
        ASSERT_TRUE(dialog.Create());

        ui_test::Type(dialog.m_hWnd, IDC_SECURITY_PASSWORD, "Secret ");
        ui_test::Click(dialog.m_hWnd, IDC_CHANGE);

        ASSERT_EQ(boxes.Ids(), std::vector<UINT>{IDS_PASSWORDS_DIFFER});
        EXPECT_EQ(boxes.Calls()[0].type, kWarning);
        EXPECT_EQ(dialogs.Opened(), std::vector<UINT>{IDD_CHANGE_PASSWORD});
        EXPECT_FALSE(seen.endedByOk);
        EXPECT_EQ(seen.newText, row.newText);
        EXPECT_EQ(seen.confirmText, row.confirm);
        EXPECT_EQ(ReadBytes(folder.Path()), before);
        EXPECT_EQ(ui_test::Text(dialog.m_hWnd, IDC_SECURITY_PASSWORD), "Secret ");
        EXPECT_EQ(Probe(folder.Database()).MasterPassword().Str(), "Secret");
    }
}

// 4
struct TrailingCase {
    const char* name;
    const char* newText;
    const char* confirm;
};

const TrailingCase kTrailing[] = {
    {"blanks after new", "Fresh  ", "Fresh"},
    {"blanks after confirm", "Fresh", "Fresh   "},
    {"blanks after both", "Fresh ", "Fresh  "},
};

TEST(SecurityChangeTrailing, StoredAndShownWithoutBlanks) {
    for (const TrailingCase& row : kTrailing) {
        SCOPED_TRACE(row.name);
        DatabaseFolder folder;
        folder.MakeFile("Secret");
        ui_test::MessageBoxes boxes;
        ui_test::ModalDialogs dialogs;
        dialogs.Then(EnterNewPassword(row.newText, row.confirm));
        CSecurityDlg dialog;
        dialog.m_pSession = &folder.Session();
        ASSERT_TRUE(dialog.Create());
        HWND hwnd = dialog.m_hWnd;

        ui_test::Type(hwnd, IDC_SECURITY_PASSWORD, "Secret");
        ui_test::Click(hwnd, IDC_CHANGE);

        EXPECT_TRUE(boxes.Ids().empty());
        EXPECT_EQ(ui_test::Text(hwnd, IDC_SECURITY_PASSWORD), "Fresh");
        EXPECT_TRUE(folder.ReadFile("Fresh").matches);
        EXPECT_FALSE(folder.ReadFile("Fresh ").matches);
        EXPECT_EQ(Probe(folder.Database()).MasterPassword().Str(), "Fresh");

        ui_test::Type(hwnd, IDC_SECURITY_PASSWORD, "Fresh    ");
        ui_test::Click(hwnd, IDOK);
        EXPECT_TRUE(dialog.HasEnded());
        EXPECT_EQ(dialog.Result(), IDOK);
        EXPECT_TRUE(boxes.Ids().empty());
    }
}

// 5
TEST_F(SecurityChange, BothEmptyMakesAnEmptyPassword) {
    m_folder.MakeFile("Secret");
    Open();
    m_dialogs.Then(EnterNewPassword("", ""));

    Change("Secret");

    EXPECT_TRUE(m_boxes.Ids().empty());
    EXPECT_EQ(ui_test::Text(m_hwnd, IDC_SECURITY_PASSWORD), "");
    EXPECT_EQ(Probe(m_folder.Database()).MasterPassword().length, 0);
    Reading underEmpty = m_folder.ReadFile("");
    EXPECT_TRUE(underEmpty.matches);
    EXPECT_EQ(underEmpty.entries, SampleEntries());
    EXPECT_FALSE(m_folder.ReadFile("Secret").matches);

    EXPECT_TRUE(Login(""));
    EXPECT_TRUE(m_boxes.Ids().empty());
}

// 6
TEST_F(SecurityChange, CancelWritesNothing) {
    m_folder.MakeFile("Secret");
    const auto before = ReadBytes(m_folder.Path());
    Open();
    m_dialogs.Then(CancelNewPassword("Other", "Other"));

    Change("Secret  ");

    EXPECT_EQ(m_dialogs.Opened(), std::vector<UINT>{IDD_CHANGE_PASSWORD});
    EXPECT_TRUE(m_boxes.Ids().empty());
    EXPECT_EQ(ReadBytes(m_folder.Path()), before);
    EXPECT_FALSE(m_dialog.HasEnded());
    EXPECT_TRUE(IsWindowEnabled(m_hwnd));
    EXPECT_EQ(ui_test::Text(m_hwnd, IDC_SECURITY_PASSWORD), "Secret  ");
    EXPECT_EQ(Probe(m_folder.Database()).MasterPassword().Str(), "Secret");

    ui_test::Click(m_hwnd, IDOK);
    EXPECT_TRUE(m_dialog.HasEnded());
    EXPECT_EQ(m_dialog.Result(), IDOK);
    EXPECT_TRUE(m_boxes.Ids().empty());
}

// 7
TEST_F(SecurityChange, FirstStartHasNoPasswordToChange) {
    Open();
    EXPECT_FALSE(ui_test::Enabled(m_hwnd, IDC_CHANGE));
    m_dialogs.Then(EnterNewPassword("First", "First"));
    Change("whatever");
    EXPECT_TRUE(m_dialogs.Opened().empty()) << "no Change Password dialog";
    m_dialogs.DropActions();
    EXPECT_TRUE(m_boxes.Ids().empty());
    EXPECT_FALSE(FileExists(m_folder.Path()));

    ui_test::Type(m_hwnd, IDC_SECURITY_CONFIRM, "First");
    ui_test::Type(m_hwnd, IDC_SECURITY_PASSWORD, "First");
    ui_test::Click(m_hwnd, IDOK);
    ASSERT_TRUE(m_dialog.HasEnded());
    EXPECT_FALSE(FileExists(m_folder.Path()));
    ASSERT_TRUE(m_folder.Session().Add({"Bank", "me", "pw", "", "", ""}).Saved());

    const std::vector<unsigned char> bytes = ReadBytes(m_folder.Path());
    StrongHeader header;
    ASSERT_TRUE(IsStrongFile(bytes));
    ASSERT_TRUE(ReadStrongHeader(bytes, header));
    EXPECT_EQ(bytes[8] | bytes[9] << 8, kStrongFormatArgon2id);
    EXPECT_EQ(header.kdf.kdf, StrongKdf::Argon2id);
    EXPECT_EQ(header.kdf.argon2, ActiveStrongArgon2idLimits().forNewKeys);
    EXPECT_EQ(m_folder.Database().Format(), FileFormat::Strong);
    EXPECT_TRUE(m_folder.ReadFile("First", {}).matches);
    EXPECT_FALSE(m_folder.ReadFile("whatever", {}).matches);
}

// 8
TEST_F(SecurityChange, DamagedFileIsReportedAndTheChangeGoesOn) {
    m_folder.MakeDamagedFile("Secret");
    Open();
    m_dialogs.Then(EnterNewPassword("Fresh", "Fresh"));

    Change("anything");

    ASSERT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_LOAD_FAILED});
    EXPECT_EQ(m_dialogs.Opened(), std::vector<UINT>{IDD_CHANGE_PASSWORD});
    Reading underNew = m_folder.ReadFile("Fresh");
    EXPECT_TRUE(underNew.loaded);
    EXPECT_TRUE(underNew.matches);
    EXPECT_EQ(ui_test::Text(m_hwnd, IDC_SECURITY_PASSWORD), "Fresh");
}

// 9
TEST_F(SecurityChange, FailedWriteKeepsTheOldPassword) {
    m_folder.MakeFile("Secret");
    const auto before = ReadBytes(m_folder.Path());
    ASSERT_TRUE(SetFileAttributesA(m_folder.Path().c_str(), FILE_ATTRIBUTE_READONLY));
    Open();
    m_dialogs.Then(EnterNewPassword("Fresh", "Fresh"));

    Change("Secret ");

    ASSERT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_SAVE_FAILED});
    EXPECT_EQ(m_boxes.Calls()[0].type, kWarning);
    EXPECT_EQ(ReadBytes(m_folder.Path()), before);
    EXPECT_EQ(ui_test::Text(m_hwnd, IDC_SECURITY_PASSWORD), "Secret ");
    EXPECT_TRUE(m_dialog.m_strPassword.empty()) << "the dialog keeps no copy of it";
    EXPECT_EQ(Probe(m_folder.Database()).MasterPassword().Str(), "Secret");

    m_boxes.Clear();
    ui_test::Click(m_hwnd, IDOK);
    EXPECT_TRUE(m_dialog.HasEnded());
    EXPECT_EQ(m_dialog.Result(), IDOK);
    EXPECT_TRUE(m_boxes.Ids().empty());
}

// 10
TEST(SecurityChangeModal, ChangeThenCancelKeepsTheNewPassword) {
    DatabaseFolder folder;
    folder.MakeFile("Secret");
    ui_test::MessageBoxes boxes;
    ui_test::ModalDialogs dialogs;
    dialogs
        .Then([](CDialog& dialog) {
            ui_test::Type(dialog.m_hWnd, IDC_SECURITY_PASSWORD, "Secret");
            ui_test::Click(dialog.m_hWnd, IDC_CHANGE);
            ui_test::Click(dialog.m_hWnd, IDCANCEL);
        })
        .Then(EnterNewPassword("Fresh", "Fresh"));
    CSecurityDlg dialog;
    dialog.m_pSession = &folder.Session();

    EXPECT_EQ(dialog.DoModal(), IDCANCEL);

    EXPECT_EQ(dialogs.Opened(), (std::vector<UINT>{IDD_SECURITY, IDD_CHANGE_PASSWORD}));
    EXPECT_EQ(dialogs.Unexpected(), 0);
    EXPECT_TRUE(boxes.Ids().empty());
    Reading underNew = folder.ReadFile("Fresh");
    EXPECT_TRUE(underNew.matches);
    EXPECT_EQ(underNew.entries, SampleEntries());
}

// 11
TEST_F(SecurityChange, AClassicFileWarnsOfALongPassword) {
    const ScopedStrongArgon2idLimits fast({{64, 1, 2}, {8, 1, 1}, {4096, 4, 4}});
    const std::string longer = "abcdefghij0123456789X";
    struct Answer {
        const char* name;
        int answer;
    };
    for (const Answer row : {Answer{"No", IDNO}, Answer{"Yes", IDYES}}) {
        SCOPED_TRACE(row.name);
        DatabaseFolder folder;
        folder.MakeFile("Secret");
        const auto before = ReadBytes(folder.Path());
        ui_test::MessageBoxes boxes;
        boxes.Answer(row.answer);
        ui_test::ModalDialogs dialogs;
        ChangeSeen seen;
        dialogs.Then(EnterNewPassword(longer, longer, &seen));
        CSecurityDlg dialog;
        dialog.m_pSession = &folder.Session();
        ASSERT_TRUE(dialog.Create());

        ui_test::Type(dialog.m_hWnd, IDC_SECURITY_PASSWORD, "Secret");
        ui_test::Click(dialog.m_hWnd, IDC_CHANGE);

        ASSERT_EQ(boxes.Ids(), std::vector<UINT>{IDS_CLASSIC_LONG_PASSWORD});
        EXPECT_EQ(boxes.Calls()[0].type & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON2));
        if (row.answer == IDNO) {
            EXPECT_FALSE(seen.endedByOk);
            EXPECT_EQ(seen.newText, longer);
            EXPECT_EQ(seen.confirmText, longer);
            EXPECT_EQ(ReadBytes(folder.Path()), before);
            EXPECT_EQ(ui_test::Text(dialog.m_hWnd, IDC_SECURITY_PASSWORD), "Secret");
        } else {
            EXPECT_TRUE(seen.endedByOk);
            EXPECT_TRUE(folder.ReadFile(longer).matches);
            EXPECT_FALSE(IsStrongFile(ReadBytes(folder.Path())));
            EXPECT_EQ(ui_test::Text(dialog.m_hWnd, IDC_SECURITY_PASSWORD), longer);
        }
    }

    // A strong file (as every new file is): no question, even at the longest.
    DatabaseFolder folder;
    {
        KeeperSession writer(folder.Path());
        ASSERT_EQ(writer.Open("Secret"), OpenOutcome::NewFile);
        ASSERT_TRUE(writer.Add({"Bank", "me", "pw", "", "", ""}).Saved());
    }
    ASSERT_TRUE(IsStrongFile(ReadBytes(folder.Path())));
    ui_test::MessageBoxes boxes;
    ui_test::ModalDialogs dialogs;
    const std::string longest(255, 'L');
    dialogs.Then(EnterNewPassword(longest, longest));
    CSecurityDlg dialog;
    dialog.m_pSession = &folder.Session();
    ASSERT_TRUE(dialog.Create());
    ui_test::Type(dialog.m_hWnd, IDC_SECURITY_PASSWORD, "Secret");
    ui_test::Click(dialog.m_hWnd, IDC_CHANGE);
    EXPECT_TRUE(boxes.Ids().empty());
    EXPECT_TRUE(folder.ReadFile(longest, {}).matches);
    EXPECT_TRUE(IsStrongFile(ReadBytes(folder.Path())));
}

} // namespace
