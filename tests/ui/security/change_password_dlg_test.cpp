// The Change Password dialog on its own.
// 1. Pairs of entries: equal ones (trailing white space aside) end with IDOK
//    and the new password without trailing white space; different ones show
//    113 and leave the dialog open with both fields as typed.
// 2. It opens with both fields empty and the focus in New Password.
// 3. Lengths: 255 bytes (trailing blanks not counted) are taken; 256 are
//    refused with 139 naming 255, Confirm New Password looked at first, the
//    focus on the field refused with its text selected, no 113, both fields
//    as typed.
// 4. Cancel and the close box end it with IDCANCEL when it runs modally.
// 5. A classic file: a new password longer than 20 characters asks 140
//    (Yes/No, No the default, warning icon); No leaves the dialog open with
//    both fields as typed, Yes ends it with the password. 20 characters, or
//    any length for a strong file, ask nothing.
#include "security_test_support.h"

#include "ui/change_password_dlg.h"
#include "ui/trim.h"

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

struct LengthCase {
    const char* name;
    std::string newText;
    std::string confirm;
    int refused; // the field refused first; 0: taken
};

const std::string k255(255, 'a');
const std::string k256(256, 'a');

const LengthCase kLengths[] = {
    {"255 in both", k255, k255, 0},
    {"255 and trailing blanks", k255 + "   ", k255 + "\t", 0},
    {"256 in both", k256, k256, IDC_CONFIRM_PASSWORD},
    {"256 in New Password only", k256, k255, IDC_NEW_PASSWORD},
    {"256 in Confirm New Password only", k255, k256, IDC_CONFIRM_PASSWORD},
    {"a blank inside counts", k255.substr(1) + " b", k255.substr(1) + " b", IDC_CONFIRM_PASSWORD},
};

TEST(ChangePasswordDialog, TakesAtMost255Bytes) {
    for (const LengthCase& row : kLengths) {
        SCOPED_TRACE(row.name);
        ui_test::MessageBoxes boxes;
        CChangePasswordDlg dialog;
        ASSERT_TRUE(dialog.Create());
        HWND hwnd = dialog.m_hWnd;
        ui_test::SetText(hwnd, IDC_NEW_PASSWORD, row.newText);
        ui_test::SetText(hwnd, IDC_CONFIRM_PASSWORD, row.confirm);

        ui_test::Click(hwnd, IDOK);

        if (row.refused == 0) {
            EXPECT_TRUE(boxes.Calls().empty());
            EXPECT_TRUE(dialog.HasEnded());
            EXPECT_EQ(dialog.m_strNewPassword, k255);
            continue;
        }
        ASSERT_EQ(boxes.Ids(), std::vector<UINT>{IDS_MASTER_PASSWORD_TOO_LONG});
        EXPECT_EQ(boxes.Calls()[0].text,
                  "The master password can have at most 255 characters (bytes of this "
                  "computer's code page).  Please shorten it.");
        EXPECT_EQ(boxes.Calls()[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_FALSE(dialog.HasEnded());
        EXPECT_EQ(GetFocus(), GetDlgItem(hwnd, row.refused));
        const DWORD selection =
            static_cast<DWORD>(SendDlgItemMessageA(hwnd, row.refused, EM_GETSEL, 0, 0));
        EXPECT_EQ(LOWORD(selection), 0u);
        EXPECT_EQ(HIWORD(selection), ui_test::Text(hwnd, row.refused).size());
        EXPECT_EQ(ui_test::Text(hwnd, IDC_NEW_PASSWORD), row.newText);
        EXPECT_EQ(ui_test::Text(hwnd, IDC_CONFIRM_PASSWORD), row.confirm);
    }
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

// 5
struct EarlierCase {
    const char* name;
    bool classic;
    std::string typed;
    int answer; // to 140, when it is asked
    bool asked;
    bool ended;
};

const EarlierCase kEarlier[] = {
    {"classic, 20 characters", true, std::string(20, 'e'), IDYES, false, true},
    {"classic, 21 characters, No", true, std::string(21, 'e'), IDNO, true, false},
    {"classic, 21 characters, Yes", true, std::string(21, 'e'), IDYES, true, true},
    {"classic, 20 characters and trailing blanks", true, std::string(20, 'e') + "  ", IDYES, false,
     true},
    {"classic, 255 bytes, No", true, k255, IDNO, true, false},
    {"strong, 255 bytes", false, k255, IDNO, false, true},
};

TEST(ChangePasswordDialog, WarnsOfPasswordsEarlierVersionsCannotType) {
    for (const EarlierCase& row : kEarlier) {
        SCOPED_TRACE(row.name);
        ui_test::MessageBoxes boxes;
        boxes.Answer(row.answer);
        CChangePasswordDlg dialog;
        dialog.m_bClassicFile = row.classic;
        ASSERT_TRUE(dialog.Create());
        HWND hwnd = dialog.m_hWnd;
        ui_test::SetText(hwnd, IDC_NEW_PASSWORD, row.typed);
        ui_test::SetText(hwnd, IDC_CONFIRM_PASSWORD, row.typed);

        ui_test::Click(hwnd, IDOK);

        if (row.asked) {
            ASSERT_EQ(boxes.Ids(), std::vector<UINT>{IDS_CLASSIC_LONG_PASSWORD});
            EXPECT_EQ(boxes.Calls()[0].text,
                      "Earlier versions of Keyfolio cannot type a master password longer than "
                      "20 characters, so they cannot open this file under it.  Do you want this "
                      "password all the same?");
            EXPECT_EQ(boxes.Calls()[0].type,
                      static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2));
        } else {
            EXPECT_TRUE(boxes.Calls().empty());
        }
        EXPECT_EQ(dialog.HasEnded(), row.ended);
        if (row.ended) {
            EXPECT_EQ(dialog.Result(), IDOK);
            EXPECT_EQ(dialog.m_strNewPassword, TrimRight(row.typed));
        } else {
            EXPECT_EQ(ui_test::Text(hwnd, IDC_NEW_PASSWORD), row.typed);
            EXPECT_EQ(ui_test::Text(hwnd, IDC_CONFIRM_PASSWORD), row.typed);
        }
    }
}

} // namespace
