#include "ui/conflicts_dlg.h"

#include "help/context_ids.h"
#include "resource.h"

CConflictsDlg::CConflictsDlg(HWND parent, std::vector<std::string> names)
    : CMappedDialog(IDD_CONFLICTS, parent), m_names(std::move(names)) {}

std::span<const MessageMapEntry<CConflictsDlg>> CConflictsDlg::MessageMap() {
    static const MessageMapEntry<CConflictsDlg> entries[] = {
        OnCommandEntry<CConflictsDlg>(IDC_HELP_BUTTON, BN_CLICKED, &CConflictsDlg::OnHelp),
    };
    return entries;
}

BOOL CConflictsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (const std::string& name : m_names)
        SendDlgItemMessageA(m_hWnd, IDC_CONFLICT_LIST, LB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(name.c_str()));
    GotoDlgCtrl(::GetDlgItem(m_hWnd, IDOK));
    return FALSE;
}

DWORD CConflictsDlg::HelpContext() const {
    return IDH_CONFLICTS;
}
