#include "ui/conflicts_dlg.h"

#include "help/context_ids.h"
#include "keeper/bounded_list.h"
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
    // The first copies by name, then how many more there are.
    const std::size_t listed = m_names.size() <= kShownFiles ? m_names.size() : kShownFiles;
    const auto add = [this](const std::string& item) {
        SendDlgItemMessageA(m_hWnd, IDC_CONFLICT_LIST, LB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(item.c_str()));
    };
    for (std::size_t i = 0; i < listed; ++i)
        add(m_names[i]);
    if (listed < m_names.size())
        add("and " + GroupedCount(m_names.size() - listed) + " more");
    GotoDlgCtrl(::GetDlgItem(m_hWnd, IDOK));
    return FALSE;
}

DWORD CConflictsDlg::HelpContext() const {
    return IDH_CONFLICTS;
}
