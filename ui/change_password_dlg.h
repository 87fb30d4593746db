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

    // True when the file the new password is for has classic protection, so
    // that earlier versions may still open it: set before DoModal.
    bool m_bClassicFile = false;

    // The texts of the Confirm New Password field (IDC_CONFIRM_PASSWORD) and
    // the New Password field (IDC_NEW_PASSWORD). After DoModal's IDOK,
    // m_strNewPassword holds the new password without its trailing white
    // space.
    SecretText m_strConfirmPassword;
    SecretText m_strNewPassword;

    static std::span<const MessageMapEntry<CChangePasswordDlg>> MessageMap();

  protected:
    // Both fields take far more than a master password may hold (see
    // master_password_field.h), so that nothing typed or pasted is cut.
    BOOL OnInitDialog() override;
    // Whichever way it closes, both fields' memory is cleared (WipeEditText);
    // what OK took is in the two texts above.
    void OnDestroy() override;
    void DoDataExchange(CDataExchange& dx) override;
    // Ends with IDOK when both fields, without trailing white space, hold the
    // same text (letter case counts) of at most kMaxMasterPasswordLength
    // bytes. A text the code page cannot hold is refused first
    // (IDS_CHARACTERS_NOT_STORABLE), then one too long
    // (IDS_MASTER_PASSWORD_TOO_LONG, Confirm New Password looked at first),
    // then two different ones (IDS_PASSWORDS_DIFFER). For a classic file, a
    // password longer than earlier versions take
    // (kEarlierMaxMasterPasswordLength) is warned of (IDS_CLASSIC_LONG_PASSWORD,
    // No the default). Each refusal, and No, leaves the dialog open with the
    // fields as typed.
    void OnOK() override;
    // IDH_CHANGE_PASSWORD, for the Help button (the base's OnHelp) and F1.
    DWORD HelpContext() const override;
};
