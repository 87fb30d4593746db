// What the Security and Change Password dialogs share.
// 1. The 21st character is refused in all three password fields, typed or
//    put in as pasting does.
// 2. Help opens the help file at context 102 (Security) and 103 (Change
//    Password); when the help engine cannot start, "Failed to launch help."
//    shows and the dialog stays open.
// 3. Every control that a dialog's table binds exists in its template and
//    is a button.
#include "security_test_support.h"

#include "framework/app.h"
#include "support/win_help_calls.h"
#include "ui/change_password_dlg.h"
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
    int dialog; // index into kDialogs
    int field;
};

const FieldCase kFields[] = {
    {"Security password", 0, IDC_SECURITY_PASSWORD},
    {"Change Password new", 1, IDC_NEW_PASSWORD},
    {"Change Password confirm", 1, IDC_CONFIRM_PASSWORD},
};

TEST(PasswordFields, TwentyCharactersAtMost) {
    const std::string typed = "abcdefghij0123456789XYZ";
    for (const FieldCase& row : kFields) {
        SCOPED_TRACE(row.name);
        KeeperSession database;
        auto dialog = kDialogs[row.dialog].make(database);
        ASSERT_TRUE(dialog->Create());
        HWND hwnd = dialog->m_hWnd;

        ui_test::Type(hwnd, row.field, typed);
        EXPECT_EQ(ui_test::Text(hwnd, row.field), typed.substr(0, 20));

        // Pasting replaces the selection, within the same limit.
        SendDlgItemMessageA(hwnd, row.field, EM_SETSEL, 0, -1);
        SendDlgItemMessageA(hwnd, row.field, EM_REPLACESEL, TRUE,
                            reinterpret_cast<LPARAM>("pasted text longer than twenty"));
        EXPECT_EQ(ui_test::Text(hwnd, row.field), "pasted text longer t");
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

} // namespace
