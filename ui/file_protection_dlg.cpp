/*
 * Lets the user view and switch the protection format of the database passed in by reference. The
 * database holds the only lasting state: the radio buttons are set from its format when the dialog
 * opens, read back on OK, and compared with it again to decide whether a save is needed.
 */
#include "ui/file_protection_dlg.h"

#include "framework/message_box.h"
#include "resource.h"

namespace {
const DWORD kFileProtectionHelpContext = 104;
} // namespace

CFileProtectionDlg::CFileProtectionDlg(CInfoDatabase& database, HWND parent)
    : CMappedDialog(IDD_FILE_PROTECTION, parent), m_database(database) {}

std::span<const MessageMapEntry<CFileProtectionDlg>> CFileProtectionDlg::MessageMap() {
    static const MessageMapEntry<CFileProtectionDlg> entries[] = {
        OnCommandEntry(IDC_HELP_BUTTON, BN_CLICKED, &CFileProtectionDlg::OnHelp),
    };
    return entries;
}

BOOL CFileProtectionDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CheckFormat(m_database.Format());
    // FALSE tells the dialog manager that the focus is already placed; TRUE would let it move the
    // focus off the button CheckFormat chose.
    return FALSE;
}

void CFileProtectionDlg::CheckFormat(FileFormat format) const {
    const int checked =
        format == FileFormat::Strong ? IDC_PROTECTION_STRONG : IDC_PROTECTION_CLASSIC;
    // Clears the buttons in this id range before checking one, so the classic id must not be above
    // the strong id.
    CheckRadioButton(m_hWnd, IDC_PROTECTION_CLASSIC, IDC_PROTECTION_STRONG, checked);
    GotoDlgCtrl(::GetDlgItem(m_hWnd, checked));
}

// With neither button checked the answer is Classic, matching the fallback in CheckFormat.
FileFormat CFileProtectionDlg::ChosenFormat() const {
    return IsDlgButtonChecked(m_hWnd, IDC_PROTECTION_STRONG) == BST_CHECKED ? FileFormat::Strong
                                                                            : FileFormat::Classic;
}

void CFileProtectionDlg::OnOK() {
    const FileFormat chosen = ChosenFormat();
    if (chosen == m_database.Format()) {
        EndDialog(IDOK);
        return;
    }
    if (!m_database.SaveInFormat(chosen)) {
        AfxMessageBox(IDS_SAVE_FAILED, MB_OK | MB_ICONEXCLAMATION);
        CheckFormat(m_database.Format());
        return;
    }
    AfxMessageBox(chosen == FileFormat::Strong ? IDS_NOW_STRONG : IDS_NOW_CLASSIC,
                  MB_OK | MB_ICONINFORMATION);
    EndDialog(IDOK);
}

void CFileProtectionDlg::OnHelp() {
    ShowHelp();
}

DWORD CFileProtectionDlg::HelpContext() const {
    return kFileProtectionHelpContext;
}
