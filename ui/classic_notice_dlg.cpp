#include "ui/classic_notice_dlg.h"

#include "framework/ddx.h"
#include "help/context_ids.h"
#include "resource.h"

CClassicNoticeDlg::CClassicNoticeDlg(HWND parent, std::string path)
    : CMappedDialog(IDD_CLASSIC_NOTICE, parent), m_strPath(std::move(path)) {}

std::span<const MessageMapEntry<CClassicNoticeDlg>> CClassicNoticeDlg::MessageMap() {
    static const MessageMapEntry<CClassicNoticeDlg> entries[] = {
        OnCommandEntry<CClassicNoticeDlg>(IDC_HELP_BUTTON, BN_CLICKED, &CClassicNoticeDlg::OnHelp),
    };
    return entries;
}

BOOL CClassicNoticeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemTextA(m_hWnd, IDC_CLASSIC_FILE, m_strPath.c_str());
    GotoDlgCtrl(::GetDlgItem(m_hWnd, IDOK));
    return FALSE;
}

void CClassicNoticeDlg::DoDataExchange(CDataExchange& dx) {
    int ticked = m_bDontAskAgain ? BST_CHECKED : BST_UNCHECKED;
    DDX_Check(dx, IDC_CLASSIC_DONT_ASK, ticked);
    m_bDontAskAgain = ticked == BST_CHECKED;
}

void CClassicNoticeDlg::OnCancel() {
    UpdateData(true);
    CDialog::OnCancel();
}

DWORD CClassicNoticeDlg::HelpContext() const {
    return IDH_CLASSIC_NOTICE;
}
