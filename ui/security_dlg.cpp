#include "ui/security_dlg.h"

#include "ui/edit_wipe.h"

#include "keeper/entry_rules.h"
#include "keeper/keeper_session.h"
#include "framework/app.h"
#include "framework/ddx.h"
#include "framework/message_box.h"
#include "framework/wait_cursor.h"
#include "help/context_ids.h"
#include "resource.h"
#include "ui/change_password_dlg.h"
#include "ui/master_password_field.h"
#include "ui/save_problem.h"
#include "ui/trim.h"

namespace {
void ShowWarning(UINT stringId) {
    AfxMessageBox(stringId, MB_OK | MB_ICONEXCLAMATION);
}
} // namespace

CSecurityDlg::CSecurityDlg(HWND parent) : CMappedDialog(IDD_SECURITY, parent) {}

std::span<const MessageMapEntry<CSecurityDlg>> CSecurityDlg::MessageMap() {
    static const MessageMapEntry<CSecurityDlg> entries[] = {
        OnCommandEntry(IDC_CHANGE, BN_CLICKED, &CSecurityDlg::OnChange),
        OnCommandEntry<CSecurityDlg>(IDC_HELP_BUTTON, BN_CLICKED, &CSecurityDlg::OnHelp),
    };
    return entries;
}

BOOL CSecurityDlg::OnInitDialog() {
    LimitMasterPasswordField(*this, IDC_SECURITY_PASSWORD);
    LimitMasterPasswordField(*this, IDC_SECURITY_CONFIRM);
    if (m_bUnlock)
        ::SetDlgItemTextA(m_hWnd, IDC_SECURITY_PROMPT,
                          LoadResourceString(IDS_LOCKED_PROMPT).c_str());
    const BOOL result = CDialog::OnInitDialog();
    if (m_pSession)
        LookForTheFile();
    return result;
}

void CSecurityDlg::OnDestroy() {
    // What was typed leaves nothing in the fields' memory.
    WipeEditText(GetDlgItem(IDC_SECURITY_PASSWORD));
    if (m_bNewFile)
        WipeEditText(GetDlgItem(IDC_SECURITY_CONFIRM));
    CDialog::OnDestroy();
}

void CSecurityDlg::LookForTheFile() {
    if (!m_bNewFile && !m_bUnlock && m_hWnd && m_pSession && m_pSession->NoFileYet())
        ShowNewFileFields();
}

void CSecurityDlg::ShowNewFileFields() {
    m_bNewFile = true;
    ::SetDlgItemTextA(m_hWnd, IDC_SECURITY_PROMPT, LoadResourceString(IDS_NEW_FILE_PROMPT).c_str());
    // The buttons go below the note, and the dialog grows by as much.
    LayOutAs(IDD_SECURITY_NEW_FILE);
    for (int id : {IDC_SECURITY_CONFIRM_LABEL, IDC_SECURITY_CONFIRM, IDC_SECURITY_NEW_FILE_NOTE})
        ::ShowWindow(GetDlgItem(id), SW_SHOW);
    // There is no password yet to change: the two fields ask for it.
    EnableControl(IDC_CHANGE, false);
}

void CSecurityDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, IDC_SECURITY_PASSWORD, m_strPassword);
}

bool CSecurityDlg::NewPasswordConfirmed() {
    if (!CheckTextFitsCodePage(IDC_SECURITY_PASSWORD, "Password", IDS_CHARACTERS_NOT_STORABLE) ||
        !CheckTextFitsCodePage(IDC_SECURITY_CONFIRM, "Confirm New Password",
                               IDS_CHARACTERS_NOT_STORABLE))
        return false;
    SecretText first;
    SecretText second;
    CDataExchange dx(m_hWnd, true);
    DDX_Text(dx, IDC_SECURITY_PASSWORD, first);
    DDX_Text(dx, IDC_SECURITY_CONFIRM, second);
    if (TrimRight(first) == TrimRight(second))
        return true;
    AfxMessageBox(IDS_PASSWORDS_DIFFER, MB_OK | MB_ICONEXCLAMATION);
    // Masked, neither says which was mistyped: both are typed again.
    WipeEditText(GetDlgItem(IDC_SECURITY_CONFIRM));
    ClearFieldForNextTry();
    return false;
}

bool CSecurityDlg::VerifyPassword() {
    m_bFieldRefused = false;
    m_bFoundNoFile = false;
    if (!CheckTextFitsCodePage(IDC_SECURITY_PASSWORD, "Password", IDS_CHARACTERS_NOT_STORABLE) ||
        !UpdateData(true)) {
        m_bFieldRefused = true;
        return false;
    }
    // The member loses the trailing white space; the field keeps it.
    m_strPassword = TrimRight(m_strPassword);
    if (!MasterPasswordFits(*this, IDC_SECURITY_PASSWORD, m_strPassword)) {
        m_bFieldRefused = true;
        return false;
    }
    OpenOutcome outcome;
    {
        // A strong file's key takes a moment to derive (on a thread of its
        // own when the session's derivation is the window's, which shows
        // that it waits).
        const CWaitCursor wait;
        outcome = m_pSession->Open(m_strPassword.View());
    }
    // The session holds the password now (sealed), or it was not the file's:
    // the dialog keeps no copy of what was typed.
    m_strPassword.Wipe();
    switch (outcome) {
    case OpenOutcome::Cancelled:
        // Given up or declined (with its own message, if any): back to the
        // field as it was, nothing opened.
        m_bFieldRefused = true;
        GotoDlgCtrl(GetDlgItem(IDC_SECURITY_PASSWORD));
        return false;
    case OpenOutcome::NewFile:
        m_bFoundNoFile = true;
        return true;
    case OpenOutcome::Opened:
    case OpenOutcome::CannotRead:
        return true;
    case OpenOutcome::WrongPassword:
        return false;
    case OpenOutcome::Damaged:
        // What could be read is shown; the next save keeps the file beside.
        ShowWarning(IDS_LOAD_FAILED);
        return true;
    }
    return false;
}

void CSecurityDlg::OnOK() {
    if (m_bNewFile && !NewPasswordConfirmed())
        return;
    if (VerifyPassword()) {
        if (!m_bNewFile && m_bFoundNoFile) {
            // The file went away since the dialog looked: a new one would be
            // made under a password typed once. Asked again, nothing kept.
            m_pSession->Close();
            ShowNewFileFields();
            GotoDlgCtrl(GetDlgItem(IDC_SECURITY_CONFIRM));
            return;
        }
        EndDialog(IDOK);
        return;
    }
    if (!m_bFieldRefused) {
        ShowWarning(IDS_WRONG_PASSWORD);
        ClearFieldForNextTry();
    }
}

void CSecurityDlg::ClearFieldForNextTry() {
    // The next try starts afresh, not after the wrong password's end.
    WipeEditText(GetDlgItem(IDC_SECURITY_PASSWORD));
    m_strPassword.Wipe();
    GotoDlgCtrl(GetDlgItem(IDC_SECURITY_PASSWORD));
}

void CSecurityDlg::OnChange() {
    if (m_bNewFile)
        return; // no password yet to change (the button is disabled)
    if (!VerifyPassword()) {
        if (!m_bFieldRefused) {
            ShowWarning(IDS_NEED_CURRENT_PASSWORD);
            ClearFieldForNextTry();
        }
        return;
    }

    // Owned by this dialog, so that it stays disabled while the new password
    // is asked for.
    CChangePasswordDlg change(m_hWnd);
    // Only a classic file can still be opened by earlier versions, which
    // take shorter master passwords.
    change.m_bClassicFile = m_pSession->Format() == FileFormat::Classic;
    if (change.DoModal() != IDOK) {
        // Back to the password, so that Enter logs in rather than asking
        // for a change again.
        GotoDlgCtrl(GetDlgItem(IDC_SECURITY_PASSWORD));
        return;
    }

    SaveReport report;
    {
        const CWaitCursor wait;
        report = m_pSession->ChangePassword(change.m_strNewPassword.View());
    }
    if (report.result != SaveResult::Saved) {
        // The file still holds what it held, under the verified password.
        const UINT message = SaveProblemMessage(report.result, IDS_SAVE_FAILED);
        ShowWarning(message != 0 ? message : IDS_SAVE_FAILED);
        return;
    }
    // The field shows the new password, so that Login opens the file under
    // it; what the field held before is written over first.
    ReplaceEditText(GetDlgItem(IDC_SECURITY_PASSWORD), change.m_strNewPassword.c_str());
}

DWORD CSecurityDlg::HelpContext() const {
    return IDH_SECURITY;
}
