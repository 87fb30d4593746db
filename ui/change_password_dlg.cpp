#include "ui/change_password_dlg.h"

#include "framework/app.h"
#include "framework/ddx.h"
#include "framework/message_box.h"
#include "help/context_ids.h"
#include "keeper/entry_rules.h"
#include "resource.h"
#include "ui/edit_wipe.h"
#include "ui/master_password_field.h"
#include "ui/trim.h"

CChangePasswordDlg::CChangePasswordDlg(HWND parent) : CMappedDialog(IDD_CHANGE_PASSWORD, parent) {}

std::span<const MessageMapEntry<CChangePasswordDlg>> CChangePasswordDlg::MessageMap() {
    static const MessageMapEntry<CChangePasswordDlg> entries[] = {
        OnCommandEntry<CChangePasswordDlg>(IDC_HELP_BUTTON, BN_CLICKED,
                                           &CChangePasswordDlg::OnHelp),
    };
    return entries;
}

BOOL CChangePasswordDlg::OnInitDialog() {
    LimitMasterPasswordField(*this, IDC_NEW_PASSWORD);
    LimitMasterPasswordField(*this, IDC_CONFIRM_PASSWORD);
    return CDialog::OnInitDialog();
}

void CChangePasswordDlg::OnDestroy() {
    for (int id : {IDC_NEW_PASSWORD, IDC_CONFIRM_PASSWORD})
        WipeEditText(::GetDlgItem(m_hWnd, id));
    CDialog::OnDestroy();
}

void CChangePasswordDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, IDC_CONFIRM_PASSWORD, m_strConfirmPassword);
    DDX_Text(dx, IDC_NEW_PASSWORD, m_strNewPassword);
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
    if (!MasterPasswordFits(*this, IDC_CONFIRM_PASSWORD, m_strConfirmPassword) ||
        !MasterPasswordFits(*this, IDC_NEW_PASSWORD, m_strNewPassword))
        return;
    if (m_strNewPassword != m_strConfirmPassword) {
        AfxMessageBox(IDS_PASSWORDS_DIFFER, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (m_bClassicFile && m_strNewPassword.size() > kEarlierMaxMasterPasswordLength) {
        const std::string limit = std::to_string(kEarlierMaxMasterPasswordLength);
        if (AfxMessageBox(IDS_CLASSIC_LONG_PASSWORD, limit.c_str(),
                          MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
            return;
    }
    EndDialog(IDOK);
}

DWORD CChangePasswordDlg::HelpContext() const {
    return IDH_CHANGE_PASSWORD;
}
