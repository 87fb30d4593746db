// The File Protection dialog: shows how the database file is protected
// (classic or strong) and switches it, saving the file at once in the format
// chosen. Opened from the main window's system menu.
#pragma once

#include "database/info_database.h"
#include "framework/dialog.h"

#include <span>

class CFileProtectionDlg : public CMappedDialog<CFileProtectionDlg> {
  public:
    // Template IDD_FILE_PROTECTION, working on `database` (not owned), which
    // must outlive the dialog.
    explicit CFileProtectionDlg(CInfoDatabase& database, HWND parent = nullptr);

    static std::span<const MessageMapEntry<CFileProtectionDlg>> MessageMap();

  protected:
    // Checks the radio button of the database's current format and gives it
    // the focus.
    BOOL OnInitDialog() override;
    // The same format as now: ends with IDOK, nothing written. Another one:
    // saves the file in it at once; on success says so (message 118 or 119)
    // and ends with IDOK; on failure shows message 103, checks the format in
    // force again (file and format are as they were) and stays open.
    void OnOK() override;
    // The Help button (and F1): help context 104.
    void OnHelp();
    DWORD HelpContext() const override;

  private:
    void CheckFormat(FileFormat format) const;
    FileFormat ChosenFormat() const;

    CInfoDatabase& m_database;
};
