// What the Security and Change Password dialogs share, with the master
// password field of a conflict copy.
// 1. Nothing typed or pasted is cut in the four master-password fields
//    (Security, both of Change Password, a conflict copy's): 300 characters
//    typed and 1,000 pasted stay whole, so that a password too long is
//    refused by its message rather than shortened unseen.
// 2. Help opens the help file at context 102 (Security) and 103 (Change
//    Password); when the help engine cannot start, "Failed to launch help."
//    shows and the dialog stays open.
// 3. Every control that a dialog's table binds exists in its template and
//    is a button.
// 4. A conflict copy's master password: 255 bytes (trailing blanks not
//    counted) end the dialog with the password; 256 are refused with 139,
//    the dialog open and its field as typed.
#include "security_test_support.h"

#include "framework/app.h"
#include "support/win_help_calls.h"
#include "ui/change_password_dlg.h"
#include "ui/copy_password_dlg.h"
#include "ui/security_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct DialogKind {
    const char* name;
    std::function<std::unique_ptr<CDialog>(KeeperSession&)> make;
};

const DialogKind kDialogs[] = {
    {"Security",
     [](KeeperSession& database) {
         auto dialog = std::make_unique<CSecurityDlg>();
         dialog->m_pSession = &database;
         return std::unique_ptr<CDialog>(std::move(dialog));
     }},
    {"Change Password",
     [](KeeperSession&) {
         return std::unique_ptr<CDialog>(std::make_unique<CChangePasswordDlg>());
     }},
};

// 1
struct FieldCase {
    const char* name;
    std::function<std::unique_ptr<CDialog>(KeeperSession&)> make;
    int field;
};

const FieldCase kFields[] = {
    {"Security password", kDialogs[0].make, IDC_SECURITY_PASSWORD},
    {"Change Password new", kDialogs[1].make, IDC_NEW_PASSWORD},
    {"Change Password confirm", kDialogs[1].make, IDC_CONFIRM_PASSWORD},
    {"conflict copy password",
     [](KeeperSession&) {
         return std::unique_ptr<CDialog>(
             std::make_unique<CCopyPasswordDlg>(nullptr, "keyfolio (conflicted copy).dat"));
     },
     IDC_COPY_PASSWORD},
};

TEST(PasswordFields, NothingTypedOrPastedIsCut) {
    std::string typed;
    for (int i = 0; i < 300; ++i)
        typed += static_cast<char>('a' + i % 26);
    const std::string pasted = std::string(999, 'p') + "!";
    for (const FieldCase& row : kFields) {
        SCOPED_TRACE(row.name);
        KeeperSession database;
        auto dialog = row.make(database);
        ASSERT_TRUE(dialog->Create());
        HWND hwnd = dialog->m_hWnd;

        ui_test::Type(hwnd, row.field, typed);
        EXPECT_EQ(ui_test::Text(hwnd, row.field), typed);

        // Pasting replaces the selection.
        SendDlgItemMessageA(hwnd, row.field, EM_SETSEL, 0, -1);
        SendDlgItemMessageA(hwnd, row.field, EM_REPLACESEL, TRUE,
                            reinterpret_cast<LPARAM>(pasted.c_str()));
        EXPECT_EQ(ui_test::Text(hwnd, row.field), pasted);
    }
}

// 2
struct HelpCase {
    const char* name;
    int dialog;
    DWORD context;
};

const HelpCase kHelp[] = {
    {"Security", 0, 102},
    {"Change Password", 1, 103},
};

TEST(HelpButton, OpensTheHelpFileAtTheDialogsContext) {
    for (const HelpCase& row : kHelp) {
        SCOPED_TRACE(row.name);
        ui_test::MessageBoxes boxes;
        ui_test::WinHelpCalls help;
        KeeperSession database;
        auto dialog = kDialogs[row.dialog].make(database);
        ASSERT_TRUE(dialog->Create());

        ui_test::Click(dialog->m_hWnd, IDC_HELP_BUTTON);

        EXPECT_EQ(help.contexts, std::vector<DWORD>{row.context});
        ASSERT_EQ(help.files.size(), 1u);
        EXPECT_EQ(help.files[0], AfxGetApp()->m_strHelpFilePath);
        EXPECT_TRUE(boxes.Calls().empty());
        EXPECT_FALSE(dialog->HasEnded());
    }
}

TEST(HelpButton, ReportsAnEngineThatCannotStart) {
    for (const HelpCase& row : kHelp) {
        SCOPED_TRACE(row.name);
        ui_test::MessageBoxes boxes;
        ui_test::WinHelpCalls help(false);
        KeeperSession database;
        auto dialog = kDialogs[row.dialog].make(database);
        ASSERT_TRUE(dialog->Create());

        ui_test::Click(dialog->m_hWnd, IDC_HELP_BUTTON);

        EXPECT_EQ(help.contexts, std::vector<DWORD>{row.context});
        ASSERT_EQ(boxes.Calls().size(), 1u);
        EXPECT_EQ(boxes.Calls()[0].text, "Failed to launch help.");
        EXPECT_EQ(boxes.Calls()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
        EXPECT_FALSE(dialog->HasEnded());
    }
}

// 3
TEST(HandlerTables, EveryBoundIdIsAButtonOfTheTemplate) {
    for (const DialogKind& kind : kDialogs) {
        SCOPED_TRACE(kind.name);
        KeeperSession database;
        auto dialog = kind.make(database);
        ASSERT_TRUE(dialog->Create());
        const std::vector<int> ids = dialog->BoundControlIds();
        EXPECT_FALSE(ids.empty());
        for (int id : ids) {
            HWND control = GetDlgItem(dialog->m_hWnd, id);
            ASSERT_NE(control, nullptr) << "id " << id;
            char className[32] = {};
            GetClassNameA(control, className, sizeof className);
            EXPECT_STREQ(className, "Button") << "id " << id;
        }
    }
}

// 4
TEST(CopyPasswordDialog, TakesAtMost255Bytes) {
    const std::string longest(255, 'c');
    struct Row {
        const char* name;
        std::string typed;
        bool taken;
    };
    const Row rows[] = {
        {"255 bytes", longest, true},
        {"255 bytes and trailing blanks", longest + "  ", true},
        {"256 bytes", longest + "c", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ui_test::MessageBoxes boxes;
        CCopyPasswordDlg dialog(nullptr, "keyfolio (conflicted copy).dat");
        ASSERT_TRUE(dialog.Create());
        HWND hwnd = dialog.m_hWnd;
        ui_test::SetText(hwnd, IDC_COPY_PASSWORD, row.typed);

        ui_test::Click(hwnd, IDOK);

        if (row.taken) {
            EXPECT_TRUE(boxes.Calls().empty());
            EXPECT_TRUE(dialog.HasEnded());
            EXPECT_EQ(dialog.m_strPassword, longest);
            continue;
        }
        EXPECT_EQ(boxes.Ids(), std::vector<UINT>{IDS_MASTER_PASSWORD_TOO_LONG});
        EXPECT_FALSE(dialog.HasEnded());
        EXPECT_EQ(ui_test::Text(hwnd, IDC_COPY_PASSWORD), row.typed);
        EXPECT_EQ(GetFocus(), GetDlgItem(hwnd, IDC_COPY_PASSWORD));
    }
}

} // namespace
