// The Change Password dialog: takes the new master password twice. It only
// compares; the Security dialog has the database written under the result.
#pragma once

#include "framework/dialog.h"

#include <span>
#include <string>

class CChangePasswordDlg : public CMappedDialog<CChangePasswordDlg> {
  public:
    // Template IDD_CHANGE_PASSWORD.
    explicit CChangePasswordDlg(HWND parent = nullptr);

    // The texts of the Confirm New Password field (IDC_CONFIRM_PASSWORD) and
    // the New Password field (IDC_NEW_PASSWORD), at most 20 characters each. After DoModal's IDOK,
    // m_strNewPassword holds the new password without its trailing white
    // space.
    SecretText m_strConfirmPassword;
    SecretText m_strNewPassword;

    static std::span<const MessageMapEntry<CChangePasswordDlg>> MessageMap();

  protected:
    void DoDataExchange(CDataExchange& dx) override;
    // Ends with IDOK when both fields, without trailing white space, hold the
    // same text (letter case counts); otherwise shows IDS_PASSWORDS_DIFFER
    // and stays open with the fields as typed.
    void OnOK() override;
    // IDH_CHANGE_PASSWORD, for the Help button (the base's OnHelp) and F1.
    DWORD HelpContext() const override;
};
