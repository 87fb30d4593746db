#include "ui/key_wait_dlg.h"

#include "resource.h"
#include "ui/window_key_derivation.h"

#include <commctrl.h>

CKeyWaitDlg::CKeyWaitDlg(HWND parent, std::shared_ptr<KeyDerivationJob> job, bool cancellable)
    : CMappedDialog(IDD_KEY_WAIT, parent), m_job(std::move(job)), m_bCancellable(cancellable) {}

std::span<const MessageMapEntry<CKeyWaitDlg>> CKeyWaitDlg::MessageMap() {
    static const MessageMapEntry<CKeyWaitDlg> entries[] = {
        OnMessageEntry(WM_KEY_DERIVED, &CKeyWaitDlg::OnKeyDerived),
        OnMessageEntry(WM_SETCURSOR, &CKeyWaitDlg::OnSetCursor),
    };
    return entries;
}

BOOL CKeyWaitDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SendDlgItemMessageW(m_hWnd, IDC_KEY_WAIT_PROGRESS, PBM_SETMARQUEE, TRUE, 50);
    if (!m_bCancellable) {
        SetDlgItemTextA(m_hWnd, IDC_KEY_WAIT_TEXT,
                        "Deriving the key of the database from the master password...");
        ::ShowWindow(GetDlgItem(IDCANCEL), SW_HIDE);
    }
    // Done before this window could hear of it: it ends at once.
    if (AttachWindow(*m_job, m_hWnd))
        PostMessageW(m_hWnd, WM_KEY_DERIVED, 0, 0);
    if (m_bCancellable)
        GotoDlgCtrl(GetDlgItem(IDCANCEL));
    return FALSE;
}

void CKeyWaitDlg::OnOK() {
    // Enter presses the focused button (Cancel); with none, nothing happens.
    if (m_bCancellable && GetFocus() == GetDlgItem(IDCANCEL))
        OnCancel();
}

void CKeyWaitDlg::OnCancel() {
    if (m_bCancellable)
        EndDialog(IDCANCEL);
}

void CKeyWaitDlg::OnDestroy() {
    DetachWindow(*m_job);
}

LRESULT CKeyWaitDlg::OnKeyDerived(WPARAM, LPARAM) {
    EndDialog(IDOK);
    return 0;
}

LRESULT CKeyWaitDlg::OnSetCursor(WPARAM, LPARAM) {
    // Working, and still taking a click on Cancel.
    SetCursor(LoadCursorA(nullptr, IDC_APPSTARTING));
    return TRUE;
}
