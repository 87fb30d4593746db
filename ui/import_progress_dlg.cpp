#include "ui/import_progress_dlg.h"

#include "help/context_ids.h"
#include "resource.h"

#include <commctrl.h>

namespace {

constexpr int kBarRange = 1000;

} // namespace

CImportProgressDlg::CImportProgressDlg(HWND parent) : CMappedDialog(IDD_IMPORT_PROGRESS, parent) {}

std::span<const MessageMapEntry<CImportProgressDlg>> CImportProgressDlg::MessageMap() {
    return {};
}

BOOL CImportProgressDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SendDlgItemMessageW(m_hWnd, IDC_IMPORT_PROGRESS_BAR, PBM_SETRANGE32, 0, kBarRange);
    GotoDlgCtrl(::GetDlgItem(m_hWnd, IDCANCEL));
    return FALSE;
}

void CImportProgressDlg::ShowProgress(const std::string& text, std::size_t done,
                                      std::size_t total) {
    if (m_bCancelAsked)
        return;
    if (text != m_strShown) {
        m_strShown = text;
        SetDlgItemTextA(m_hWnd, IDC_IMPORT_PROGRESS_TEXT, text.c_str());
    }
    const int position =
        total == 0
            ? 0
            : static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * kBarRange);
    if (position != m_nShownPosition) {
        m_nShownPosition = position;
        SendDlgItemMessageW(m_hWnd, IDC_IMPORT_PROGRESS_BAR, PBM_SETPOS, position, 0);
    }
}

void CImportProgressDlg::ShowFinishing(const std::string& text) {
    ShowProgress(text, 1, 1);
    EnableControl(IDCANCEL, false);
}

void CImportProgressDlg::OnOK() {
    OnCancel();
}

void CImportProgressDlg::OnCancel() {
    if (m_bCancelAsked || !::IsWindowEnabled(GetDlgItem(IDCANCEL)))
        return;
    m_bCancelAsked = true;
    SetDlgItemTextA(m_hWnd, IDC_IMPORT_PROGRESS_TEXT, "Cancelling the import...");
    EnableControl(IDCANCEL, false);
}

DWORD CImportProgressDlg::HelpContext() const {
    return IDH_IMPORT;
}
