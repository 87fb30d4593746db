// The File Protection dialog: shows how the database file is protected
// (classic or strong) and switches it, saving the file at once in the format
// chosen. Opened from the main window's system menu.
#pragma once

#include "keeper/keeper_session.h"
#include "framework/dialog.h"

#include <span>

class CFileProtectionDlg : public CMappedDialog<CFileProtectionDlg> {
  public:
    // Template IDD_FILE_PROTECTION, working on the file of `session` (not
    // owned), which must outlive the dialog.
    explicit CFileProtectionDlg(KeeperSession& session, HWND parent = nullptr);

    // Switches to the format last chosen, after the dialog ended with
    // IDRETRY and the master password was asked again: says what came of it
    // as OnOK does, in message boxes.
    void SwitchNow();

    static std::span<const MessageMapEntry<CFileProtectionDlg>> MessageMap();

  protected:
    // Checks the radio button of the database's current format and gives it
    // the focus.
    BOOL OnInitDialog() override;
    // The same format as now: ends with IDOK, nothing written. Another one:
    // saves the file in it at once; on success says so (IDS_NOW_STRONG or
    // IDS_NOW_CLASSIC) and ends with IDOK; on failure says that the file and
    // its protection are as they were (IDS_SWITCH_FAILED), checks the format
    // in force again and stays open. When another program changed the file
    // so that it does not open under the master password (or cannot be
    // read), says so and ends with IDRETRY, nothing written: the caller asks
    // for the password and calls SwitchNow.
    void OnOK() override;
    // IDH_FILE_PROTECTION, for the Help button (the base's OnHelp) and F1.
    DWORD HelpContext() const override;

  private:
    void CheckFormat(FileFormat format) const;
    FileFormat ChosenFormat() const;

    // Shows what a switch to `chosen` came to; true when the dialog is done.
    bool Report(const SaveReport& report, FileFormat chosen);

    KeeperSession& m_session;
    FileFormat m_chosen = FileFormat::Classic;
};
