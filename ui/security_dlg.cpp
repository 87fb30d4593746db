#include "ui/security_dlg.h"

#include "database/info_database.h"
#include "framework/app.h"
#include "framework/ddx.h"
#include "framework/message_box.h"
#include "resource.h"
#include "ui/change_password_dlg.h"
#include "ui/trim.h"

namespace {
const int kMaxPasswordChars = 20;
const DWORD kSecurityHelpContext = 102;

void ShowWarning(UINT stringId) {
    AfxMessageBox(stringId, MB_OK | MB_ICONEXCLAMATION);
}
} // namespace

CSecurityDlg::CSecurityDlg(HWND parent) : CMappedDialog(IDD_SECURITY, parent) {}

std::span<const MessageMapEntry<CSecurityDlg>> CSecurityDlg::MessageMap() {
    static const MessageMapEntry<CSecurityDlg> entries[] = {
        OnCommandEntry(IDC_CHANGE, BN_CLICKED, &CSecurityDlg::OnChange),
        OnCommandEntry(IDC_HELP_BUTTON, BN_CLICKED, &CSecurityDlg::OnHelp),
    };
    return entries;
}

void CSecurityDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, IDC_SECURITY_PASSWORD, m_strPassword);
    DDV_MaxChars(dx, m_strPassword, kMaxPasswordChars);
}

bool CSecurityDlg::VerifyPassword() {
    m_bFieldRefused = false;
    if (!CheckTextFitsCodePage(IDC_SECURITY_PASSWORD, "Password", IDS_CHARACTERS_NOT_STORABLE) ||
        !UpdateData(true)) {
        m_bFieldRefused = true;
        return false;
    }
    // The member loses the trailing white space; the field keeps it.
    m_strPassword = TrimRight(m_strPassword);
    switch (m_pDatabase->Open(m_strPassword.c_str())) {
    case OpenResult::Opened:
        return true;
    case OpenResult::WrongPassword:
        return false;
    case OpenResult::Unreadable:
        // What could be read is shown; the next save keeps the file beside.
        ShowWarning(IDS_LOAD_FAILED);
        return true;
    }
    return false;
}

void CSecurityDlg::OnOK() {
    if (VerifyPassword()) {
        EndDialog(IDOK);
        return;
    }
    if (!m_bFieldRefused)
        ShowWarning(IDS_WRONG_PASSWORD);
}

void CSecurityDlg::OnChange() {
    if (!VerifyPassword()) {
        if (!m_bFieldRefused)
            ShowWarning(IDS_NEED_CURRENT_PASSWORD);
        return;
    }

    // Owned by this dialog, so that it stays disabled while the new password
    // is asked for.
    CChangePasswordDlg change(m_hWnd);
    if (change.DoModal() != IDOK)
        return;

    if (!m_pDatabase->ChangePassword(change.m_strNewPassword.c_str())) {
        // The file still holds what it held, under the verified password.
        ShowWarning(IDS_SAVE_FAILED);
        return;
    }
    m_strPassword = change.m_strNewPassword;
    UpdateData(false);
}

void CSecurityDlg::OnHelp() {
    ShowHelp();
}

DWORD CSecurityDlg::HelpContext() const {
    return kSecurityHelpContext;
}
