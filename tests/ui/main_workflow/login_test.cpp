// Starting the main window: the Security dialog it runs once it has come up,
// and the window it leaves behind.
// 1. First start without a file: any password is accepted (the empty one,
//    blanks only, leading or trailing blanks); the list is empty (the
//    template's empty item is gone) and the window is in the new-entry mode;
//    nothing is written until the first save, and the file then opens with
//    the password without its trailing blanks and with no other.
// 2. A file saved under a password: the right one, with trailing blanks,
//    other letter case, a leading blank, empty, wrong ones before the right
//    one. Each refusal shows 112; an accepted one fills the list with the
//    stored descriptions; Login writes nothing.
// 3. A damaged file: 102 and the password is accepted; the list holds what
//    was read; the first save keeps the damaged file beside the new one,
//    which opens with the password.
// 4. Change before Login: a wrong current password (114, no Change Password
//    dialog), entries that differ (113), entries that differ only in
//    trailing blanks, both empty, Cancel in Change Password, a write that
//    fails (103). Then Login with the field as the dialog left it (or the
//    old password typed again), and the file opens under the password
//    expected.
// 5. Cancel in the Security dialog (first start, a stored file, after a
//    completed change): the window closes with no question, the window
//    position is written, the database file is not.
#include "workflow_support.h"

#include "ui/trim.h"

#include <cstdio>

using namespace workflow_test;

namespace {

const std::vector<std::string> kStoredList = {"Bank", "Mail"};

// 1
class FirstStart : public WorkflowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FirstStart, AnyPasswordIsAcceptedAndBecomesTheFilesPassword) {
    const std::string typed = GetParam();
    Open(LoginWith({typed}));
    EXPECT_EQ(m_dialogs.Opened(), std::vector<UINT>{IDD_SECURITY});
    EXPECT_TRUE(m_boxes.Ids().empty());
    ExpectShown(StartState(), "login");
    EXPECT_TRUE(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION).empty());
    CheckInvariants("login");
    EXPECT_FALSE(FileExists(Path()));

    ui_test::Type(Hwnd(), IDC_DESCRIPTION, "First");
    ui_test::Click(Hwnd(), IDC_SAVE);
    EXPECT_TRUE(m_boxes.Ids().empty());
    CheckFileMatchesWindow(TrimRight(typed));
    EXPECT_EQ(ReadFile(Path(), TrimRight(typed)).entries, (std::vector<Entry>{{"First", {}}}));
    EXPECT_FALSE(ReadFile(Path(), TrimRight(typed) + "x").matches);
}

INSTANTIATE_TEST_SUITE_P(Login, FirstStart,
                         ::testing::Values("", "   ", "anything", " lead", "Trail  "));

// 2
struct LoginCase {
    const char* name;
    std::vector<std::string> attempts;
    std::vector<UINT> boxes;
    bool accepted;
};

void PrintTo(const LoginCase& c, std::ostream* os) {
    *os << c.name;
}

class StoredFile : public WorkflowTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(StoredFile, LoginAcceptsOnlyTheStoredPassword) {
    const LoginCase& c = GetParam();
    MakeFile(Path(), "Secret", {kBank, kMail});
    const std::vector<unsigned char> before = ReadBytes(Path());
    Open(LoginWith(c.attempts));
    EXPECT_EQ(m_boxes.Ids(), c.boxes);
    EXPECT_EQ(m_dialogs.Opened(), std::vector<UINT>{IDD_SECURITY});
    if (c.accepted) {
        ExpectShown(StartState(), "login");
        EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION), kStoredList);
        CheckInvariants("login");
        CheckFileMatchesWindow("Secret");
    } else {
        EXPECT_TRUE(Closed()) << "the window stayed open after Cancel";
    }
    EXPECT_EQ(ReadBytes(Path()), before) << "Login wrote the file";
}

const LoginCase kLoginCases[] = {
    {"Exact", {"Secret"}, {}, true},
    {"TrailingBlanks", {"Secret   "}, {}, true},
    {"OtherCase", {"secret"}, {IDS_WRONG_PASSWORD}, false},
    {"AllUpperCase", {"SECRET"}, {IDS_WRONG_PASSWORD}, false},
    {"LeadingBlank", {" Secret"}, {IDS_WRONG_PASSWORD}, false},
    {"Empty", {""}, {IDS_WRONG_PASSWORD}, false},
    {"WrongOnesThenTheRightOne",
     {"wrong", "SECRET", "Secret"},
     {IDS_WRONG_PASSWORD, IDS_WRONG_PASSWORD},
     true},
};
INSTANTIATE_TEST_SUITE_P(Login, StoredFile, ::testing::ValuesIn(kLoginCases),
                         [](const auto& info) { return std::string(info.param.name); });

// 3
class Login : public WorkflowTest {};

TEST_F(Login, DamagedFileIsReportedAndAccepted) {
    MakeFile(Path(), "Secret", {kBank, kMail});
    std::vector<unsigned char> bytes = ReadBytes(Path());
    bytes.resize(bytes.size() - 5); // ends inside the last entry
    {
        std::FILE* out = std::fopen(Path().c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    Open(LoginWith({"Secret"}));
    EXPECT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_LOAD_FAILED});
    ExpectShown(StartState(), "login");
    EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION), std::vector<std::string>{"Bank"});
    CheckInvariants("login");

    m_boxes.Clear();
    ui_test::Type(Hwnd(), IDC_DESCRIPTION, "New");
    ui_test::Click(Hwnd(), IDC_SAVE);
    EXPECT_TRUE(m_boxes.Ids().empty());
    CheckFileMatchesWindow("Secret");
    EXPECT_EQ(ReadFile(Path(), "Secret").entries, (std::vector<Entry>{kBank, {"New", {}}}));
    EXPECT_EQ(ReadBytes(Path() + ".damaged"), bytes) << "the damaged file was not kept";
}

// 4
struct ChangeCase {
    const char* name;
    std::string current;          // typed before Change
    bool changeDialog;            // the Change Password dialog opens
    std::string newText, confirm; // typed in it
    bool pressOk;                 // OK (Cancel if it stays open) or Cancel
    bool readOnlyFile;            // the write fails
    std::vector<UINT> boxes;
    std::string fieldAfter;   // the Security field after Change
    std::string retype;       // typed before Login ("" keeps the field)
    std::string filePassword; // the password that opens the file afterwards
    bool fileWritten;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class ChangeBeforeLogin : public WorkflowTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeBeforeLogin, FileAndLoginFollowTheChange) {
    const ChangeCase& c = GetParam();
    MakeFile(Path(), "Secret", {kBank, kMail});
    const std::vector<unsigned char> before = ReadBytes(Path());
    if (c.readOnlyFile)
        SetReadOnly(Path(), true);
    std::string fieldAfter = "(not seen)";
    m_dialogs.Then([&](CDialog& security) {
        HWND h = security.m_hWnd;
        ui_test::Type(h, IDC_SECURITY_PASSWORD, c.current);
        ui_test::Click(h, IDC_CHANGE);
        fieldAfter = ui_test::Text(h, IDC_SECURITY_PASSWORD);
        if (!c.retype.empty())
            ui_test::Type(h, IDC_SECURITY_PASSWORD, c.retype);
        ui_test::Click(h, IDOK);
        if (!security.HasEnded())
            ui_test::Click(h, IDCANCEL);
    });
    if (c.changeDialog) {
        m_dialogs.Then([&](CDialog& change) {
            EXPECT_EQ(change.TemplateId(), static_cast<UINT>(IDD_CHANGE_PASSWORD));
            HWND h = change.m_hWnd;
            ui_test::Type(h, IDC_NEW_PASSWORD, c.newText);
            ui_test::Type(h, IDC_CONFIRM_PASSWORD, c.confirm);
            ui_test::Click(h, c.pressOk ? IDOK : IDCANCEL);
            if (!change.HasEnded())
                ui_test::Click(h, IDCANCEL);
        });
    }
    OpenWindow();
    ASSERT_FALSE(Closed()) << "Login was not accepted";
    std::vector<UINT> opened = {IDD_SECURITY};
    if (c.changeDialog)
        opened.push_back(IDD_CHANGE_PASSWORD);
    EXPECT_EQ(m_dialogs.Opened(), opened);
    EXPECT_EQ(m_boxes.Ids(), c.boxes);
    EXPECT_EQ(fieldAfter, c.fieldAfter);
    ExpectShown(StartState(), "login");
    EXPECT_EQ(ui_test::ListItems(Hwnd(), IDC_DESCRIPTION), kStoredList);
    CheckInvariants("login");
    if (c.readOnlyFile)
        SetReadOnly(Path(), false);
    CheckFileMatchesWindow(c.filePassword);
    if (c.filePassword != "Secret") {
        EXPECT_FALSE(ReadFile(Path(), "Secret").matches) << "the old password still opens the file";
    }
    EXPECT_EQ(ReadBytes(Path()) != before, c.fileWritten);
}

const ChangeCase kChangeCases[] = {
    {"WrongCurrentPassword",
     "secret",
     false,
     "",
     "",
     true,
     false,
     {IDS_NEED_CURRENT_PASSWORD},
     "",
     "Secret",
     "Secret",
     false},
    {"EntriesDiffer",
     "Secret",
     true,
     "new1",
     "new2",
     true,
     false,
     {IDS_PASSWORDS_DIFFER},
     "Secret",
     "",
     "Secret",
     false},
    {"EntriesDifferInTrailingBlanksOnly",
     "Secret",
     true,
     "Fresh  ",
     "Fresh",
     true,
     false,
     {},
     "Fresh",
     "",
     "Fresh",
     true},
    {"BothEmpty", "Secret", true, "", "", true, false, {}, "", "", "", true},
    {"CancelInChangePassword",
     "Secret",
     true,
     "Fresh",
     "Fresh",
     false,
     false,
     {},
     "Secret",
     "",
     "Secret",
     false},
    {"WriteFails",
     "Secret",
     true,
     "Fresh",
     "Fresh",
     true,
     true,
     {IDS_SAVE_FAILED},
     "Secret",
     "",
     "Secret",
     false},
};
INSTANTIATE_TEST_SUITE_P(Login, ChangeBeforeLogin, ::testing::ValuesIn(kChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// 5
struct CancelCase {
    const char* name;
    bool storedFile;
    bool changeFirst; // a completed change to "Fresh" before Cancel
};

void PrintTo(const CancelCase& c, std::ostream* os) {
    *os << c.name;
}

class CancelLoginCloses : public WorkflowTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelLoginCloses, WindowClosesWithoutWritingTheDatabase) {
    const CancelCase& c = GetParam();
    if (c.storedFile)
        MakeFile(Path(), "Secret", {kBank, kMail});
    const std::vector<unsigned char> before = ReadBytes(Path());
    if (c.changeFirst) {
        m_dialogs.Then([](CDialog& security) {
            ui_test::Type(security.m_hWnd, IDC_SECURITY_PASSWORD, "Secret");
            ui_test::Click(security.m_hWnd, IDC_CHANGE);
            ui_test::Click(security.m_hWnd, IDCANCEL);
        });
        m_dialogs.Then([](CDialog& change) {
            ui_test::Type(change.m_hWnd, IDC_NEW_PASSWORD, "Fresh");
            ui_test::Type(change.m_hWnd, IDC_CONFIRM_PASSWORD, "Fresh");
            ui_test::Click(change.m_hWnd, IDOK);
        });
        OpenWindow();
    } else {
        Open(CancelLogin("Secret"));
    }
    EXPECT_TRUE(Closed());
    EXPECT_TRUE(Dlg().HasEnded());
    EXPECT_EQ(Dlg().Result(), IDCANCEL);
    EXPECT_TRUE(m_boxes.Ids().empty()) << "closing asked something";
    EXPECT_NE(ui_test::ReadProfile("Location", "X"), "") << "the position was not written";
    if (!c.storedFile) {
        EXPECT_FALSE(FileExists(Path()));
    } else if (c.changeFirst) {
        EXPECT_TRUE(ReadFile(Path(), "Fresh").matches);
        EXPECT_EQ(ReadFile(Path(), "Fresh").entries, (std::vector<Entry>{kBank, kMail}));
    } else {
        EXPECT_EQ(ReadBytes(Path()), before);
    }
}

const CancelCase kCancelCases[] = {
    {"FirstStart", false, false},
    {"StoredFile", true, false},
    {"AfterACompletedChange", true, true},
};
INSTANTIATE_TEST_SUITE_P(Login, CancelLoginCloses, ::testing::ValuesIn(kCancelCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
