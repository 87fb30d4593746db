// The Security dialog: asks for the master password when the program starts
// (and again when another program changed the file's), and lets the user
// change it. It works on the main window's file only through its keeper
// session.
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
    // The text of the password field (at most 20 characters); after a check,
    // the password without its trailing white space.
    SecretText m_strPassword;

    // DoModal ends with IDOK once Login has accepted a password (the session
    // is then open under it and holds what it read), and with IDCANCEL when
    // the user gives up.

    // Reads the field and opens the session's file under the password
    // without its trailing white space. True when the password is the
    // file's, when there is no file yet, or when the file cannot be read
    // through (message 102; the session is then open under the password and
    // the next save keeps the file beside the new one). False when the
    // password does not open the file, or when the field's text was refused
    // (its prompt shown; the session untouched).
    bool VerifyPassword();

    static std::span<const MessageMapEntry<CSecurityDlg>> MessageMap();

  protected:
    void DoDataExchange(CDataExchange& dx) override;
    // Login: ends with IDOK when VerifyPassword accepts, otherwise shows
    // message 112 and stays open with the field as typed.
    void OnOK() override;
    // Change: needs the current password in the field (message 114 when it
    // is wrong), then runs the Change Password dialog; on its OK the file, as
    // it is then, is written at once under the new password, which the field
    // then shows. A failed write shows message 103 (another program's change
    // that keeps the file from being read, its own message) and leaves the
    // password as it was.
    void OnChange();
    // The Help button (and F1): help context 102.
    void OnHelp();
    DWORD HelpContext() const override;

  private:
    // Set by VerifyPassword when the field's text was refused by the exchange.
    bool m_bFieldRefused = false;
};
