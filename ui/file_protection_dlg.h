// The File Protection dialog: shows how the database file is protected
// (classic or strong, and for strong how its key is derived) and switches it,
// saving the file at once in the format chosen. Opened from the main window's
// system menu.
#pragma once

#include "keeper/keeper_session.h"
#include "framework/dialog.h"

#include <span>
#include <string>

// The line that names how a strong file's key is derived: "Key: Argon2id,
// 64 MiB, 3 passes, 4 lanes", or for a PBKDF2 key, which OK with strong
// protection renews, "Key: PBKDF2-HMAC-SHA256, 600,000 rounds: OK with strong
// protection renews it with Argon2id". Empty when `kdf` names no cost (no key
// was derived).
std::string KeyDerivationLine(const StrongKdfParameters& kdf);

class CFileProtectionDlg : public CMappedDialog<CFileProtectionDlg> {
  public:
    // Template IDD_FILE_PROTECTION, working on the file of `session` (not
    // owned), which must outlive the dialog.
    explicit CFileProtectionDlg(KeeperSession& session, HWND parent = nullptr);

    // Switches to the format last chosen, after the dialog ended with
    // IDRETRY and the master password was asked again: says what came of it
    // as OnOK does, in message boxes. Does nothing when the file has that
    // protection by now.
    void SwitchNow();

    static std::span<const MessageMapEntry<CFileProtectionDlg>> MessageMap();

  protected:
    // Checks the radio button of the database's current format and gives it
    // the focus; a strong file's key derivation is named below the choices.
    BOOL OnInitDialog() override;
    // The protection the file has already (KeeperSession::HasProtection):
    // ends with IDOK, nothing written. Otherwise (another format, or strong
    // for a strong file whose key comes from PBKDF2): saves the file in it at
    // once (ui/protection_switch.h); on success ends with IDOK; on failure
    // checks the format in force again and stays open. When another program
    // changed the file so that it does not open under the master password
    // (or cannot be read), ends with IDRETRY, nothing written: the caller
    // asks for the password and calls SwitchNow.
    void OnOK() override;
    // IDH_FILE_PROTECTION, for the Help button (the base's OnHelp) and F1.
    DWORD HelpContext() const override;

  private:
    void CheckFormat(FileFormat format) const;
    FileFormat ChosenFormat() const;
    // Names the key derivation of the file as it is now (nothing for
    // classic).
    void ShowKeyDerivation() const;

    KeeperSession& m_session;
    FileFormat m_chosen = FileFormat::Classic;
};
