#include "ui/copy_password_dlg.h"

#include "framework/ddx.h"
#include "framework/message_box.h"
#include "help/context_ids.h"
#include "resource.h"
#include "ui/edit_wipe.h"
#include "ui/master_password_field.h"
#include "ui/trim.h"

CCopyPasswordDlg::CCopyPasswordDlg(HWND parent, std::string copyName)
    : CMappedDialog(IDD_COPY_PASSWORD, parent), m_strCopyName(std::move(copyName)) {}

std::span<const MessageMapEntry<CCopyPasswordDlg>> CCopyPasswordDlg::MessageMap() {
    static const MessageMapEntry<CCopyPasswordDlg> entries[] = {
        OnCommandEntry<CCopyPasswordDlg>(IDC_HELP_BUTTON, BN_CLICKED, &CCopyPasswordDlg::OnHelp),
    };
    return entries;
}

BOOL CCopyPasswordDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemTextA(m_hWnd, IDC_COPY_NAME, m_strCopyName.c_str());
    LimitMasterPasswordField(*this, IDC_COPY_PASSWORD);
    GotoDlgCtrl(::GetDlgItem(m_hWnd, IDC_COPY_PASSWORD));
    return FALSE;
}

void CCopyPasswordDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, IDC_COPY_PASSWORD, m_strPassword);
}

void CCopyPasswordDlg::OnOK() {
    if (!CheckTextFitsCodePage(IDC_COPY_PASSWORD, "Master Password", IDS_CHARACTERS_NOT_STORABLE) ||
        !UpdateData(true))
        return;
    m_strPassword = TrimRight(m_strPassword);
    if (!MasterPasswordFits(*this, IDC_COPY_PASSWORD, m_strPassword))
        return;
    // The typed password leaves the field, and the field's memory, as the
    // dialog goes.
    WipeEditText(::GetDlgItem(m_hWnd, IDC_COPY_PASSWORD));
    EndDialog(IDOK);
}

void CCopyPasswordDlg::OnDestroy() {
    WipeEditText(::GetDlgItem(m_hWnd, IDC_COPY_PASSWORD));
    CDialog::OnDestroy();
}

DWORD CCopyPasswordDlg::HelpContext() const {
    return IDH_CONFLICTS;
}
