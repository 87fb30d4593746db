#include "ui/import_summary_dlg.h"

#include "help/context_ids.h"
#include "resource.h"

#include <vector>

CImportSummaryDlg::CImportSummaryDlg(HWND parent, std::string summary)
    : CMappedDialog(IDD_IMPORT_SUMMARY, parent), m_strSummary(std::move(summary)) {}

std::span<const MessageMapEntry<CImportSummaryDlg>> CImportSummaryDlg::MessageMap() {
    static const MessageMapEntry<CImportSummaryDlg> entries[] = {
        OnCommandEntry<CImportSummaryDlg>(IDC_HELP_BUTTON, BN_CLICKED, &CImportSummaryDlg::OnHelp),
    };
    return entries;
}

BOOL CImportSummaryDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The rows' texts may hold any character: shown as UTF-16.
    const int length = MultiByteToWideChar(CP_UTF8, 0, m_strSummary.data(),
                                           static_cast<int>(m_strSummary.size()), nullptr, 0);
    std::vector<wchar_t> wide(static_cast<std::size_t>(length) + 1, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, m_strSummary.data(), static_cast<int>(m_strSummary.size()),
                        wide.data(), length);
    SetDlgItemTextW(m_hWnd, IDC_IMPORT_SUMMARY, wide.data());
    GotoDlgCtrl(::GetDlgItem(m_hWnd, IDOK));
    return FALSE;
}

DWORD CImportSummaryDlg::HelpContext() const {
    return IDH_IMPORT;
}
