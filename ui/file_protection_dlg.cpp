#include "ui/file_protection_dlg.h"

#include "framework/message_box.h"
#include "framework/wait_cursor.h"
#include "help/context_ids.h"
#include "resource.h"

CFileProtectionDlg::CFileProtectionDlg(KeeperSession& session, HWND parent)
    : CMappedDialog(IDD_FILE_PROTECTION, parent), m_session(session) {}

std::span<const MessageMapEntry<CFileProtectionDlg>> CFileProtectionDlg::MessageMap() {
    static const MessageMapEntry<CFileProtectionDlg> entries[] = {
        OnCommandEntry<CFileProtectionDlg>(IDC_HELP_BUTTON, BN_CLICKED,
                                           &CFileProtectionDlg::OnHelp),
    };
    return entries;
}

BOOL CFileProtectionDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CheckFormat(m_session.Format());
    return FALSE;
}

void CFileProtectionDlg::CheckFormat(FileFormat format) const {
    const int checked =
        format == FileFormat::Strong ? IDC_PROTECTION_STRONG : IDC_PROTECTION_CLASSIC;
    CheckRadioButton(m_hWnd, IDC_PROTECTION_CLASSIC, IDC_PROTECTION_STRONG, checked);
    GotoDlgCtrl(::GetDlgItem(m_hWnd, checked));
}

FileFormat CFileProtectionDlg::ChosenFormat() const {
    return IsDlgButtonChecked(m_hWnd, IDC_PROTECTION_STRONG) == BST_CHECKED ? FileFormat::Strong
                                                                            : FileFormat::Classic;
}

void CFileProtectionDlg::OnOK() {
    const FileFormat chosen = ChosenFormat();
    if (chosen == m_session.Format()) {
        EndDialog(IDOK);
        return;
    }
    m_chosen = chosen;
    SaveReport report;
    {
        // A strong key takes a moment to derive.
        const CWaitCursor wait;
        report = m_session.SwitchProtection(chosen);
    }
    switch (report.result) {
    case SaveResult::OtherPassword:
        AfxMessageBox(IDS_CHANGED_OTHER_PASSWORD, MB_OK | MB_ICONEXCLAMATION);
        EndDialog(IDRETRY);
        return;
    case SaveResult::Damaged:
    case SaveResult::CannotRead:
        AfxMessageBox(IDS_CHANGED_UNREADABLE, MB_OK | MB_ICONEXCLAMATION);
        EndDialog(IDRETRY);
        return;
    default:
        break;
    }
    if (Report(report, chosen)) {
        EndDialog(IDOK);
        return;
    }
    CheckFormat(m_session.Format());
}

bool CFileProtectionDlg::Report(const SaveReport& report, FileFormat chosen) {
    switch (report.result) {
    case SaveResult::Saved:
        AfxMessageBox(chosen == FileFormat::Strong ? IDS_NOW_STRONG : IDS_NOW_CLASSIC,
                      MB_OK | MB_ICONINFORMATION);
        return true;
    case SaveResult::Busy:
        AfxMessageBox(IDS_FILE_BUSY, MB_OK | MB_ICONEXCLAMATION);
        return false;
    case SaveResult::OtherPassword:
        AfxMessageBox(IDS_CHANGED_OTHER_PASSWORD, MB_OK | MB_ICONEXCLAMATION);
        return false;
    case SaveResult::Damaged:
    case SaveResult::CannotRead:
        AfxMessageBox(IDS_CHANGED_UNREADABLE, MB_OK | MB_ICONEXCLAMATION);
        return false;
    default:
        // Nothing is lost: the file stays as it was, in its protection.
        AfxMessageBox(IDS_SWITCH_FAILED, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
}

void CFileProtectionDlg::SwitchNow() {
    if (m_chosen == m_session.Format()) {
        return;
    }
    SaveReport report;
    {
        const CWaitCursor wait;
        report = m_session.SwitchProtection(m_chosen);
    }
    Report(report, m_chosen);
}

DWORD CFileProtectionDlg::HelpContext() const {
    return IDH_FILE_PROTECTION;
}
