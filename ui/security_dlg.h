// The Security dialog: asks for the master password and lets the user change
// it. The main window shows it at the start (made ahead of the window, or
// when the login comes), over the running window when another program
// changed the file so that it no longer opens under the master password or
// cannot be read, and over the locked window to unlock it. It works on the
// file only through the keeper session it is given.
#pragma once

#include "framework/dialog.h"

#include <span>
#include <string>

class KeeperSession;

class CSecurityDlg : public CMappedDialog<CSecurityDlg> {
  public:
    // Template IDD_SECURITY. `parent` none: the application's main window
    // owns the dialog while it runs.
    explicit CSecurityDlg(HWND parent = nullptr);

    // The session whose file the password opens; not owned. Set before
    // DoModal.
    KeeperSession* m_pSession = nullptr;
    // The password field's text while Login or Change uses it, without its
    // trailing white space; wiped as soon as the session has taken it (or
    // refused it), so the dialog keeps no copy. The session holds the
    // password it opened the file with, sealed.
    SecretText m_strPassword;
    // Set before DoModal when the dialog unlocks the locked window: its
    // prompt says so.
    bool m_bUnlock = false;

    // Where there is no file at the session's path yet (and the dialog does
    // not unlock), shows the second field and what the new file gets, and
    // grows to hold them: the password of a new file is typed twice.
    // OnInitDialog looks when the session is set by then; the main window
    // looks again before it runs a dialog made ahead.
    void LookForTheFile();

    // DoModal ends with IDOK once Login has accepted a password (the session
    // is then open under it and holds what it read), and with IDCANCEL when
    // the user gives up.

    static std::span<const MessageMapEntry<CSecurityDlg>> MessageMap();

  protected:
    // The field takes far more than a master password may hold (see
    // master_password_field.h), so that nothing typed or pasted is cut.
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    // Login: ends with IDOK when VerifyPassword accepts, otherwise shows
    // IDS_WRONG_PASSWORD (none when the field's text was refused) and stays
    // open with the field emptied. For a new file the two fields must hold
    // the same password first (IDS_PASSWORDS_DIFFER, both emptied); a file
    // that is gone by the time of the Login asks for the second field.
    void OnOK() override;
    // Change: needs the password of the file in the field
    // (IDS_NEED_CURRENT_PASSWORD when it does not open it), then runs the
    // Change Password dialog, telling it whether the file is classic; on its
    // OK the session writes the file, as it
    // is then, under the new password, which the field then shows. A failed
    // write leaves the password as it was, after IDS_CHANGED_OTHER_PASSWORD
    // (another program changed the file's password meanwhile),
    // IDS_CHANGED_UNREADABLE (another program's change keeps the file from
    // being read), IDS_FILE_BUSY (another program held the file's save lock),
    // IDS_FILE_IN_USE (another program held the file open) or
    // IDS_SAVE_FAILED.
    void OnChange();
    // IDH_SECURITY, for the Help button (the base's OnHelp) and F1.
    DWORD HelpContext() const override;

    void OnDestroy() override;

  private:
    // Shows the new file's fields and moves the buttons below them.
    void ShowNewFileFields();
    // True when the two fields of a new file hold the same password, as
    // Change Password compares them; otherwise says so (or why a field was
    // refused) and returns false.
    bool NewPasswordConfirmed();
    // After a password that did not open the file: the field emptied (its
    // memory too) and focused.
    void ClearFieldForNextTry();
    // Login's and Change's check: reads the field and opens the session's
    // file under the password without its trailing white space. A text the
    // code page cannot hold, or longer than kMaxMasterPasswordLength bytes
    // once trimmed, is refused with its message. True when
    // the session opened: the file read under it, no file yet, something at
    // the path that cannot be opened for reading (the session holds an empty
    // database), or a damaged file, after IDS_LOAD_FAILED (the session holds
    // what could be read, and the first save keeps the file beside the new
    // one). False when the password does not open the file (the session as
    // it was), or when the field's text was refused (its prompt shown; the
    // session untouched).
    bool VerifyPassword();

    // Set by VerifyPassword when the field's text was refused by the exchange,
    // or when the key's derivation was given up: nothing more is said.
    bool m_bFieldRefused = false;
    // The second field and the new file's note are shown.
    bool m_bNewFile = false;
    // Set by VerifyPassword when it found no file at the path.
    bool m_bFoundNoFile = false;
};
