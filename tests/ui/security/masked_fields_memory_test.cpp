// The dialogs with master password fields leave nothing of what was typed
// in their fields' memory once they are gone: the Change Password dialog
// (both fields) and a conflict copy's password dialog, each closed with OK
// or Cancel, by the mouse or by the keyboard alone. The password is typed
// on the keyboard; once the dialog object is gone (what OK took goes with
// it), the whole memory of this process is searched for it (all but its
// ends, as ANSI bytes and as UTF-16) and no copy is found. While the dialog
// is open the search finds it (in the field), so it can see the fields.
#include "security_test_support.h"

#include "secure_zero.h"
#include "support/keyboard_mouse.h"
#include "support/memory_scan.h"
#include "ui/change_password_dlg.h"
#include "ui/copy_password_dlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

enum class Closed { OkByMouse, OkByEnter, CancelByMouse, CancelByEscape };

struct Case {
    const char* name;
    bool changePassword; // else the conflict copy's password dialog
    Closed closed;
};

const Case kCases[] = {
    {"Change Password, OK clicked", true, Closed::OkByMouse},
    {"Change Password, Escape", true, Closed::CancelByEscape},
    {"copy password, Enter", false, Closed::OkByEnter},
    {"copy password, Cancel clicked", false, Closed::CancelByMouse},
};

// A password made at run time (a literal would be found in the program's
// image), different for every `seed`.
std::string MakePassword(int seed) {
    static const char kPool[] = "Zy8Xw7Vu6Ts5Rq4Pn3Mk2Jh9Gf";
    std::string password;
    for (std::size_t i = 0; i < 16; ++i)
        password += kPool[(i * 5 + static_cast<std::size_t>(seed) * 3 + i * i) % 26];
    return password;
}

// The password all but its first and last two characters, in both forms;
// `password` is wiped.
ui_test::SecretForms Searched(std::string& password) {
    std::string middle = password.substr(2, password.size() - 4);
    SecureZero(password.data(), password.size());
    return ui_test::SecretForms::Taking(middle);
}

void TypeInto(HWND field, std::string& text) {
    SetFocus(field);
    ui_test::TypeKeys(text);
    ui_test::PumpInput();
}

TEST(MaskedFieldsMemory, NothingTypedStaysOnceTheDialogIsGone) {
    int seed = 1;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string password = MakePassword(seed++);
        std::unique_ptr<ui_test::SecretForms> secret;
        {
            CChangePasswordDlg change;
            CCopyPasswordDlg copy(nullptr, "keyfolioinfo (conflict).dat");
            CDialog& dialog = c.changePassword ? static_cast<CDialog&>(change) : copy;
            ASSERT_TRUE(dialog.Create());
            HWND hwnd = dialog.m_hWnd;
            ASSERT_TRUE(ui_test::MakeForeground(hwnd));
            const std::vector<int> fields =
                c.changePassword ? std::vector<int>{IDC_NEW_PASSWORD, IDC_CONFIRM_PASSWORD}
                                 : std::vector<int>{IDC_COPY_PASSWORD};
            for (int id : fields) {
                std::string typed = password;
                TypeInto(GetDlgItem(hwnd, id), typed);
                SecureZero(typed.data(), typed.size());
                ASSERT_EQ(GetWindowTextLengthW(GetDlgItem(hwnd, id)), 16)
                    << "every key reached field " << id;
            }
            secret = std::make_unique<ui_test::SecretForms>(Searched(password));
            ASSERT_GE(ui_test::CountCopies(GetCurrentProcess(), *secret).utf16, 1);

            switch (c.closed) {
            case Closed::OkByMouse:
                ui_test::ClickWithMouse(GetDlgItem(hwnd, IDOK));
                break;
            case Closed::OkByEnter:
                ui_test::PressKey(VK_RETURN);
                break;
            case Closed::CancelByMouse:
                ui_test::ClickWithMouse(GetDlgItem(hwnd, IDCANCEL));
                break;
            case Closed::CancelByEscape:
                ui_test::PressKey(VK_ESCAPE);
                break;
            }
            ui_test::PumpInput();
            ASSERT_TRUE(dialog.HasEnded());
            const bool ok = c.closed == Closed::OkByMouse || c.closed == Closed::OkByEnter;
            EXPECT_EQ(dialog.Result(), ok ? IDOK : IDCANCEL);
            if (ok) {
                EXPECT_EQ(c.changePassword ? change.m_strNewPassword.size()
                                           : copy.m_strPassword.size(),
                          16u);
            }
        }
        const ui_test::Copies left = ui_test::CountCopies(GetCurrentProcess(), *secret);
        EXPECT_EQ(left.ansi, 0);
        EXPECT_EQ(left.utf16, 0);
    }
}

} // namespace
