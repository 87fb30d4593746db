// The Security dialog: asks for the master password when the program starts
// and lets the user change it. It works on the main window's database only
// through SetPassword, Load, MatchesVerification and Save.
#pragma once

#include "framework/dialog.h"

#include <span>
#include <string>

class CInfoDatabase;

class CSecurityDlg : public CMappedDialog<CSecurityDlg> {
  public:
    // Template IDD_SECURITY. `parent` none: the application's main window
    // owns the dialog while it runs.
    explicit CSecurityDlg(HWND parent = nullptr);

    // The database the password opens; not owned. Set before DoModal.
    CInfoDatabase* m_pDatabase = nullptr;
    // The text of the password field (at most 20 characters); after a check,
    // the password without its trailing white space.
    SecretText m_strPassword;

    // DoModal ends with IDOK once Login has accepted a password (it is then
    // set on the database, which holds what Load read under it), and with
    // IDCANCEL when the user gives up.

    // Reads the field, sets the password without its trailing white space on
    // the database (without writing) and loads the file under it. TRUE when
    // the file's verification block matches, when there is no file yet, or
    // when the file cannot be read through (message 102; the password then
    // stays set and the next write replaces the file). FALSE when the
    // password does not open the file, or when the field's text was refused
    // (its prompt shown; the database untouched).
    bool VerifyPassword();

    static std::span<const MessageMapEntry<CSecurityDlg>> MessageMap();

  protected:
    void DoDataExchange(CDataExchange& dx) override;
    // Login: ends with IDOK when VerifyPassword accepts, otherwise shows
    // message 112 and stays open with the field as typed.
    void OnOK() override;
    // Change: needs the current password in the field (message 114 when it
    // is wrong), then runs the Change Password dialog; on its OK the file is
    // written at once under the new password, which the field then shows.
    // A failed write shows message 103 and leaves the password as it was.
    void OnChange();
    // The Help button (and F1): help context 102.
    void OnHelp();
    DWORD HelpContext() const override;

  private:
    // Set by VerifyPassword when the field's text was refused by the exchange.
    bool m_bFieldRefused = false;
};
