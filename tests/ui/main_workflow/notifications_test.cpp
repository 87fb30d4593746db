// The change notifications as the workflow relies on them, from the real
// controls under Wine, and the generated password as an edit.
// 1. Text that the program sets in the description box (WM_SETTEXT,
//    CB_SELECTSTRING, CB_SETCURSEL) does not run the change handling, while
//    a stored entry is shown and while a new one is.
// 2. Text that the program sets in a single-line entry field does: the
//    entry becomes modified, Cancel, Delete and Save are enabled, Launch
//    follows the URL. The multi-line comments field stays silent, as the
//    platform's multi-line edits do; nothing relies on it.
// 3. Data exchange into the fields holds the notifications back.
// 4. Generate Password (the generator answered with Generate, then OK): the
//    password field takes the generated text and the entry becomes
//    modified; Save is enabled only with a description; the file receives
//    the password. Cancel in the generator changes nothing.
#include "workflow_support.h"

using namespace workflow_test;

namespace {

class Notifications : public SessionTest {
  public:
    void SetUp() override {
        MakeFile(Path(), "Secret", {kBank, kMail});
        Open(LoginWith({"Secret"}));
    }
};

// 1
TEST_F(Notifications, ProgramSetDescriptionTextIsNoEdit) {
    auto sendToBox = [this](UINT message, WPARAM wParam, const char* text) {
        return Do([=, this] {
            SendDlgItemMessageA(Hwnd(), IDC_DESCRIPTION, message, wParam,
                                reinterpret_cast<LPARAM>(text));
        });
    };
    Shown bankOther = StoredState(kBank);
    bankOther.box = "Other";
    Shown bankMail = StoredState(kBank);
    bankMail.box = "Mail";
    Shown newOther = StartState();
    newOther.box = "Other";
    Shown newBank = StartState();
    newBank.box = "Bank";
    Run({
        {"pick Bank", Choose("Bank"), StoredState(kBank)},
        {"WM_SETTEXT", sendToBox(WM_SETTEXT, 0, "Other"), bankOther},
        {"CB_SELECTSTRING", sendToBox(CB_SELECTSTRING, static_cast<WPARAM>(-1), "Mail"), bankMail},
        {"CB_SETCURSEL", sendToBox(CB_SETCURSEL, 0, nullptr), StoredState(kBank)},
        {"New", Press(IDC_NEW), StartState()},
        {"WM_SETTEXT in a new entry", sendToBox(WM_SETTEXT, 0, "Other"), newOther},
        {"CB_SETCURSEL in a new entry", sendToBox(CB_SETCURSEL, 0, nullptr), newBank},
    });
}

// 2
struct FieldCase {
    const char* name;
    int id;
    std::string text;
    Texts after;
    const char* buttons;
    bool edit;
};
void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << c.name;
}

Texts BankWith(std::string Texts::*field, std::string text) {
    Texts t = kBank.texts;
    t.*field = std::move(text);
    return t;
}

class ProgramSetFieldText : public Notifications,
                            public ::testing::WithParamInterface<FieldCase> {};

TEST_P(ProgramSetFieldText, SingleLineFieldsReportIt) {
    const FieldCase& c = GetParam();
    Run({
        {"pick Bank", Choose("Bank"), StoredState(kBank)},
        {"set by program",
         Do([this, &c] { ui_test::SetText(Hwnd(), c.id, c.text); }),
         {.box = "Bank",
          .fields = true,
          .texts = c.after,
          .buttons = c.buttons,
          .modified = c.edit,
          .current = "Bank",
          .entry = "Bank"}},
    });
}

const FieldCase kFieldCases[] = {
    {"UserName", IDC_USER_NAME, "u", BankWith(&Texts::user, "u"), "LSCD", true},
    {"Password", IDC_PASSWORD, "p", BankWith(&Texts::password, "p"), "LSCD", true},
    {"Hint", IDC_HINT, "h", BankWith(&Texts::hint, "h"), "LSCD", true},
    {"UrlEmptied", IDC_URL, "", BankWith(&Texts::url, ""), "SCD", true},
    // A multi-line edit reports no change that the program makes; the
    // program sets the comments only through the data exchange.
    {"CommentsMultiLineSilent", IDC_COMMENTS, "c", BankWith(&Texts::comments, "c"), "LD", false},
};
INSTANTIATE_TEST_SUITE_P(Notifications, ProgramSetFieldText, ::testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// 3
TEST_F(Notifications, DataExchangeIsNoEdit) {
    Shown exchanged = StoredState(kBank);
    exchanged.texts.user = "exchanged";
    exchanged.texts.comments = "";
    Run({
        {"pick Bank", Choose("Bank"), StoredState(kBank)},
        {"members exchanged into the fields", Do([this] {
             Dlg().m_strUserName = "exchanged";
             Dlg().m_strComments = "";
             Dlg().UpdateData(false);
         }),
         exchanged},
    });
}

// 4
// Answers the generator with Generate, then OK; `generated` receives the
// text it showed.
ui_test::ModalDialogs::Action GenerateAndAccept(std::string* generated) {
    return [generated](CDialog& dialog) {
        EXPECT_EQ(dialog.TemplateId(), static_cast<UINT>(IDD_PASSGEN));
        ui_test::Click(dialog.m_hWnd, IDC_GENERATE);
        *generated = ui_test::Text(dialog.m_hWnd, IDC_PASSGEN_RESULT);
        ui_test::Click(dialog.m_hWnd, IDOK);
    };
}

TEST_F(Notifications, GeneratedPasswordCountsAsAnEdit) {
    std::string generated;
    Run({{"pick Bank", Choose("Bank"), StoredState(kBank)}});
    m_dialogs.Then(GenerateAndAccept(&generated));
    ui_test::Click(Hwnd(), IDC_GENERATE_PASSWORD);
    ui_test::PumpMessages();
    ASSERT_FALSE(generated.empty());
    Entry bank = kBank;
    bank.texts.password = generated;
    ExpectShown({.box = "Bank",
                 .fields = true,
                 .texts = bank.texts,
                 .buttons = "LSCD",
                 .modified = true,
                 .current = "Bank",
                 .entry = "Bank"},
                "generated");
    CheckInvariants("generated");
    Run({{"Save", Press(IDC_SAVE), StoredState(bank)}});
    CheckFileMatchesWindow("Secret");
    EXPECT_EQ(ReadFile(Path(), "Secret").entries, (std::vector<Entry>{bank, kMail}));
    EXPECT_EQ(m_dialogs.Opened(), (std::vector<UINT>{IDD_SECURITY, IDD_PASSGEN}));
}

TEST_F(Notifications, GeneratedPasswordInANewEntry) {
    std::string generated;
    m_dialogs.Then(GenerateAndAccept(&generated));
    ui_test::Click(Hwnd(), IDC_GENERATE_PASSWORD);
    ui_test::PumpMessages();
    ASSERT_FALSE(generated.empty());
    Shown withPassword = {.box = "",
                          .fields = true,
                          .texts = {.password = generated},
                          .buttons = "C",
                          .isNew = true,
                          .modified = true};
    ExpectShown(withPassword, "generated without a description");
    CheckInvariants("generated without a description");
    withPassword.box = "Zoo";
    withPassword.buttons = "SC";
    Run({{"description", TypeIn(IDC_DESCRIPTION, "Zoo"), withPassword}});
}

TEST_F(Notifications, CancelInTheGeneratorChangesNothing) {
    Run({{"pick Bank", Choose("Bank"), StoredState(kBank)}});
    m_dialogs.Then([](CDialog& dialog) {
        ui_test::Click(dialog.m_hWnd, IDC_GENERATE);
        ui_test::Click(dialog.m_hWnd, IDCANCEL);
    });
    ui_test::Click(Hwnd(), IDC_GENERATE_PASSWORD);
    ui_test::PumpMessages();
    ExpectShown(StoredState(kBank), "generator cancelled");
    EXPECT_EQ(m_dialogs.Opened(), (std::vector<UINT>{IDD_SECURITY, IDD_PASSGEN}));
}

} // namespace
