#include "ui/import_dlg.h"

#include "help/context_ids.h"
#include "resource.h"

CImportDlg::CImportDlg(HWND parent, std::string file, std::string layout, std::string notice)
    : CMappedDialog(IDD_IMPORT, parent), m_strFile(std::move(file)), m_strLayout(std::move(layout)),
      m_strNotice(std::move(notice)) {}

std::span<const MessageMapEntry<CImportDlg>> CImportDlg::MessageMap() {
    static const MessageMapEntry<CImportDlg> entries[] = {
        OnCommandEntry<CImportDlg>(IDC_HELP_BUTTON, BN_CLICKED, &CImportDlg::OnHelp),
    };
    return entries;
}

BOOL CImportDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemTextA(m_hWnd, IDC_IMPORT_FILE, m_strFile.c_str());
    SetDlgItemTextA(m_hWnd, IDC_IMPORT_LAYOUT, m_strLayout.c_str());
    SetDlgItemTextA(m_hWnd, IDC_IMPORT_NOTICE, m_strNotice.c_str());
    CheckRadioButton(m_hWnd, IDC_IMPORT_SKIP, IDC_IMPORT_RENAME, IDC_IMPORT_SKIP);
    GotoDlgCtrl(::GetDlgItem(m_hWnd, IDC_IMPORT_SKIP));
    return FALSE;
}

void CImportDlg::OnOK() {
    if (IsDlgButtonChecked(m_hWnd, IDC_IMPORT_REPLACE) == BST_CHECKED) {
        m_policy = DuplicatePolicy::Replace;
    } else if (IsDlgButtonChecked(m_hWnd, IDC_IMPORT_RENAME) == BST_CHECKED) {
        m_policy = DuplicatePolicy::Rename;
    } else {
        m_policy = DuplicatePolicy::Skip;
    }
    EndDialog(IDOK);
}

DWORD CImportDlg::HelpContext() const {
    return IDH_IMPORT;
}
