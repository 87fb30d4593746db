// The Change Password dialog on its own.
// 1. Pairs of entries: equal ones (trailing white space aside) end with IDOK
//    and the new password without trailing white space; different ones show
//    113 and leave the dialog open with both fields as typed.
// 2. It opens with both fields empty and the focus in New Password.
// 3. Fields holding more than 20 characters (set by program past the limit):
//    the framework's prompt, Confirm New Password checked first, no 113.
// 4. Cancel and the close box end it with IDCANCEL when it runs modally.
#include "security_test_support.h"

#include "ui/change_password_dlg.h"

#include <gtest/gtest.h>

namespace {

struct PairCase {
    const char* name;
    std::string newText;
    std::string confirm;
    bool typeable; // false: set by program
    bool accepted;
    std::string result; // m_strNewPassword after IDOK
};

const PairCase kPairs[] = {
    {"same", "Fresh1", "Fresh1", true, true, "Fresh1"},
    {"both empty", "", "", true, true, ""},
    {"blanks only in both", "  ", " ", true, true, ""},
    {"trailing blanks on new", "ab  ", "ab", true, true, "ab"},
    {"trailing blanks on confirm", "ab", "ab   ", true, true, "ab"},
    {"leading blanks on both", "  ab", "  ab", true, true, "  ab"},
    {"trailing tab and blank", "ab\t ", "ab", false, true, "ab"},
    {"twenty characters", "abcdefghij0123456789", "abcdefghij0123456789", true, true,
     "abcdefghij0123456789"},
    {"letter case", "abc", "abC", true, false, ""},
    {"leading blank on one", " abc", "abc", true, false, ""},
    {"blank inside", "a bc", "abc", true, false, ""},
    {"one empty", "abc", "", true, false, ""},
    {"prefix", "abc", "ab", true, false, ""},
    {"no-break space is text", "abc\xA0", "abc", false, false, ""},
};

TEST(ChangePasswordDialog, ComparesTheTwoEntries) {
    for (const PairCase& row : kPairs) {
        SCOPED_TRACE(row.name);
        ui_test::MessageBoxes boxes;
        CChangePasswordDlg dialog;
        ASSERT_TRUE(dialog.Create());
        HWND hwnd = dialog.m_hWnd;
        if (row.typeable) {
            ui_test::Type(hwnd, IDC_NEW_PASSWORD, row.newText);
            ui_test::Type(hwnd, IDC_CONFIRM_PASSWORD, row.confirm);
        } else {
            ui_test::SetText(hwnd, IDC_NEW_PASSWORD, row.newText);
            ui_test::SetText(hwnd, IDC_CONFIRM_PASSWORD, row.confirm);
        }

        ui_test::Click(hwnd, IDOK);

        if (row.accepted) {
            EXPECT_TRUE(boxes.Ids().empty());
            EXPECT_TRUE(dialog.HasEnded());
            EXPECT_EQ(dialog.Result(), IDOK);
            EXPECT_EQ(dialog.m_strNewPassword, row.result);
        } else {
            ASSERT_EQ(boxes.Ids(), std::vector<UINT>{IDS_PASSWORDS_DIFFER});
            EXPECT_EQ(boxes.Calls()[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
            EXPECT_FALSE(dialog.HasEnded());
            EXPECT_EQ(ui_test::Text(hwnd, IDC_NEW_PASSWORD), row.newText);
            EXPECT_EQ(ui_test::Text(hwnd, IDC_CONFIRM_PASSWORD), row.confirm);
        }
    }
}

TEST(ChangePasswordDialog, OpensEmptyWithFocusInNewPassword) {
    CChangePasswordDlg dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(ui_test::Text(dialog.m_hWnd, IDC_NEW_PASSWORD), "");
    EXPECT_EQ(ui_test::Text(dialog.m_hWnd, IDC_CONFIRM_PASSWORD), "");
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog.m_hWnd, IDC_NEW_PASSWORD));
}

TEST(ChangePasswordDialog, OverlongFieldsAreRefusedConfirmFirst) {
    ui_test::MessageBoxes boxes;
    CChangePasswordDlg dialog;
    ASSERT_TRUE(dialog.Create());
    HWND hwnd = dialog.m_hWnd;
    const std::string overlong(21, 'a');
    ui_test::SetText(hwnd, IDC_NEW_PASSWORD, overlong);
    ui_test::SetText(hwnd, IDC_CONFIRM_PASSWORD, overlong);

    ui_test::Click(hwnd, IDOK);

    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].stringId, 0u);
    EXPECT_EQ(boxes.Calls()[0].text, "Please enter no more than 20 characters.");
    EXPECT_FALSE(dialog.HasEnded());
    EXPECT_EQ(GetFocus(), GetDlgItem(hwnd, IDC_CONFIRM_PASSWORD));
}

TEST(ChangePasswordDialog, CancelAndCloseBoxEndWithCancel) {
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel button");
        ui_test::ModalDialogs dialogs;
        dialogs.Then([closeBox](CDialog& dialog) {
            ui_test::Type(dialog.m_hWnd, IDC_NEW_PASSWORD, "abc");
            ui_test::Type(dialog.m_hWnd, IDC_CONFIRM_PASSWORD, "abc");
            if (closeBox)
                SendMessageA(dialog.m_hWnd, WM_CLOSE, 0, 0);
            else
                ui_test::Click(dialog.m_hWnd, IDCANCEL);
        });
        CChangePasswordDlg dialog;
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(dialogs.Unexpected(), 0);
    }
}

} // namespace
