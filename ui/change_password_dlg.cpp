#include "ui/change_password_dlg.h"

#include "framework/app.h"
#include "framework/ddx.h"
#include "framework/message_box.h"
#include "help/context_ids.h"
#include "resource.h"
#include "keeper/entry_rules.h"
#include "ui/trim.h"

namespace {
const int kMaxPasswordChars = static_cast<int>(kMaxMasterPasswordLength);
} // namespace

CChangePasswordDlg::CChangePasswordDlg(HWND parent) : CMappedDialog(IDD_CHANGE_PASSWORD, parent) {}

std::span<const MessageMapEntry<CChangePasswordDlg>> CChangePasswordDlg::MessageMap() {
    static const MessageMapEntry<CChangePasswordDlg> entries[] = {
        OnCommandEntry<CChangePasswordDlg>(IDC_HELP_BUTTON, BN_CLICKED,
                                           &CChangePasswordDlg::OnHelp),
    };
    return entries;
}

void CChangePasswordDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, IDC_CONFIRM_PASSWORD, m_strConfirmPassword);
    DDV_MaxChars(dx, m_strConfirmPassword, kMaxPasswordChars);
    DDX_Text(dx, IDC_NEW_PASSWORD, m_strNewPassword);
    DDV_MaxChars(dx, m_strNewPassword, kMaxPasswordChars);
}

void CChangePasswordDlg::OnOK() {
    if (!CheckTextFitsCodePage(IDC_NEW_PASSWORD, "New Password", IDS_CHARACTERS_NOT_STORABLE) ||
        !CheckTextFitsCodePage(IDC_CONFIRM_PASSWORD, "Confirm New Password",
                               IDS_CHARACTERS_NOT_STORABLE))
        return;
    if (!UpdateData(true))
        return;
    m_strConfirmPassword = TrimRight(m_strConfirmPassword);
    m_strNewPassword = TrimRight(m_strNewPassword);
    if (m_strNewPassword != m_strConfirmPassword) {
        AfxMessageBox(IDS_PASSWORDS_DIFFER, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(IDOK);
}

DWORD CChangePasswordDlg::HelpContext() const {
    return IDH_CHANGE_PASSWORD;
}
