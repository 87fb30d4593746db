// Asks for the master password of a conflict copy that does not open under
// the database's own: the copy was saved on another computer after a change
// of master password there.
#pragma once

#include "framework/dialog.h"
#include "secret_text.h"

#include <span>
#include <string>

class CCopyPasswordDlg : public CMappedDialog<CCopyPasswordDlg> {
  public:
    // Template IDD_COPY_PASSWORD, naming the copy `copyName`.
    CCopyPasswordDlg(HWND parent, std::string copyName);

    // After IDOK: the password typed, without its trailing white space, at
    // most kMaxMasterPasswordLength bytes (a longer one is refused with
    // IDS_MASTER_PASSWORD_TOO_LONG and the dialog stays open).
    SecretText m_strPassword;

    static std::span<const MessageMapEntry<CCopyPasswordDlg>> MessageMap();

  protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;
    // Whichever way it closes, the field's memory is cleared (WipeEditText).
    void OnDestroy() override;
    // IDH_CONFLICTS, the Conflict Copies' page, for the Help button (the
    // base's OnHelp) and F1.
    DWORD HelpContext() const override;

  private:
    std::string m_strCopyName;
};
