// Characters that the active code page (1252 in these runs) cannot hold,
// typed on the keyboard.
// 1. In each of the six entry fields: Save shows message 115 naming the
//    field, puts the focus on it and stores nothing; the edit stays.
// 2. Characters the code page holds (accented Latin letters) are stored as
//    their code-page bytes.
// 3. The master password in the Security dialog and the new one in the
//    Change Password dialog: message 115 naming the field; no login, no
//    change.
#include "support/keyboard_mouse.h"
#include "workflow_support.h"

using namespace workflow_test;

namespace {

const std::wstring kCyrillic = L"\x0416\x0443\x043A"; // "Zhuk", not in code page 1252

void TypeAtEnd(HWND dialog, int id, const std::wstring& text) {
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, id)), TRUE);
    ui_test::PressKey(VK_END);
    if (id == IDC_COMMENTS) {
        ui_test::PressKey(VK_NEXT); // the end of the last line
        SendDlgItemMessageA(dialog, id, EM_SETSEL, 0x7FFF, 0x7FFF);
    }
    ui_test::TypeUnicode(text);
}

class CodePageFields : public WorkflowTest {
  public:
    void SetUp() override {
        MakeFile(Path(), "Secret", {kBank, kMail});
        Open(LoginWith({"Secret"}));
        ASSERT_FALSE(Closed());
        ASSERT_TRUE(ui_test::MakeForeground(Hwnd()));
    }
};

// 1
TEST_F(CodePageFields, SaveRefusesAFieldTheCodePageCannotHold) {
    struct Row {
        int id;
        const char* name;
    };
    const Row rows[] = {{IDC_DESCRIPTION, "Description"},
                        {IDC_USER_NAME, "User Name"},
                        {IDC_PASSWORD, "Password"},
                        {IDC_HINT, "Hint"},
                        {IDC_URL, "URL"},
                        {IDC_COMMENTS, "Comments"}};
    const std::vector<unsigned char> before = ReadBytes(Path());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ChooseFromList(Hwnd(), "Bank");
        TypeAtEnd(Hwnd(), row.id, kCyrillic);
        ASSERT_TRUE(Dlg().IsModified());
        m_boxes.Clear();
        ui_test::PressAltKey('s');
        ASSERT_EQ(m_boxes.Ids(), std::vector<UINT>{IDS_CHARACTERS_NOT_STORABLE});
        EXPECT_EQ(m_boxes.Calls()[0].text,
                  std::string("The ") + row.name +
                      " field contains characters that can't be stored on this computer.  "
                      "Please remove or replace them.");
        EXPECT_EQ(m_boxes.Calls()[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_EQ(GetDlgCtrlID(ui_test::FocusedControl()), row.id);
        EXPECT_TRUE(Dlg().IsModified()) << "the edit stays";
        EXPECT_EQ(ReadBytes(Path()), before) << "nothing stored";
        EXPECT_EQ(EntriesOf(Dlg().m_session.Database()), (std::vector<Entry>{kBank, kMail}));
        ui_test::Click(Hwnd(), IDC_CANCEL_ENTRY);
        ui_test::PumpInput();
    }
}

// 2
TEST_F(CodePageFields, CharactersTheCodePageHoldsAreStoredAsItsBytes) {
    ChooseFromList(Hwnd(), "Bank");
    TypeAtEnd(Hwnd(), IDC_PASSWORD, L"\x00E9\x00DF"); // e acute, sharp s
    ui_test::PressAltKey('s');
    EXPECT_TRUE(m_boxes.Ids().empty());
    Entry saved = kBank;
    saved.texts.password += "\xE9\xDF";
    EXPECT_EQ(ReadFile(Path(), "Secret").entries.front(), saved);
}

// 3
class CodePageMasterPassword : public WorkflowTest {};

TEST_F(CodePageMasterPassword, SecurityAndChangePasswordRefuseIt) {
    MakeFile(Path(), "Secret", {kBank});
    m_dialogs.Then([this](CDialog& security) {
        HWND s = security.m_hWnd;
        ui_test::MakeForeground(s);
        // "Secret" with a Cyrillic letter: it would read as "Secret?".
        ui_test::TypeKeys("Secret");
        ui_test::TypeUnicode(L"\x0416");
        ui_test::PressKey(VK_RETURN);
        EXPECT_FALSE(security.HasEnded());
        ASSERT_EQ(m_boxes.Calls().size(), 1u);
        EXPECT_EQ(m_boxes.Calls()[0].stringId, static_cast<UINT>(IDS_CHARACTERS_NOT_STORABLE));
        EXPECT_NE(m_boxes.Calls()[0].text.find("The Password field"), std::string::npos);
        m_boxes.Clear();
        // The right password, then Change with a new one the code page
        // cannot hold.
        ui_test::Type(s, IDC_SECURITY_PASSWORD, "Secret");
        m_dialogs.Then([this](CDialog& change) {
            HWND c = change.m_hWnd;
            ui_test::MakeForeground(c);
            ui_test::TypeUnicode(L"\x043F\x0430\x0440\x043E\x043B\x044C");
            ui_test::PressKey(VK_TAB);
            ui_test::TypeUnicode(L"\x043F\x0430\x0440\x043E\x043B\x044C");
            ui_test::PressKey(VK_RETURN);
            EXPECT_FALSE(change.HasEnded());
            ASSERT_EQ(m_boxes.Calls().size(), 1u);
            EXPECT_NE(m_boxes.Calls()[0].text.find("The New Password field"), std::string::npos);
            EXPECT_EQ(GetFocus(), GetDlgItem(c, IDC_NEW_PASSWORD));
            ui_test::PressKey(VK_ESCAPE);
        });
        ui_test::Click(s, IDC_CHANGE);
        ui_test::MakeForeground(s);
        ui_test::Click(s, IDOK);
    });
    OpenWindow();
    ui_test::PumpInput();
    ASSERT_FALSE(Closed());
    EXPECT_EQ(ReadFile(Path(), "Secret").entries, std::vector<Entry>{kBank})
        << "the file is still under the old password";
}

} // namespace
