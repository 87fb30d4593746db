// The notice about a file with classic protection, shown once after the
// login: it says in plain words that anyone who has a copy of the file and of
// Keyfolio can read every entry and the master password, and asks whether to
// switch the file to strong protection now (Yes) or keep it classic (No),
// with "Don't ask again for this file". It only asks; the main window
// switches and remembers the file.
#pragma once

#include "framework/dialog.h"

#include <span>
#include <string>

class CClassicNoticeDlg : public CMappedDialog<CClassicNoticeDlg> {
  public:
    // Template IDD_CLASSIC_NOTICE naming the database file at `path`.
    CClassicNoticeDlg(HWND parent, std::string path);

    // DoModal ends with IDOK for Yes (the default button, Enter) and with
    // IDCANCEL for No (Esc and the close box too). m_bDontAskAgain is then
    // whether "Don't ask again for this file" was ticked.
    bool m_bDontAskAgain = false;

    static std::span<const MessageMapEntry<CClassicNoticeDlg>> MessageMap();

  protected:
    // Names the file; the focus on Yes.
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    // No: ends with IDCANCEL, the tick read.
    void OnCancel() override;
    // IDH_CLASSIC_NOTICE, for the Help button (the base's OnHelp) and F1.
    DWORD HelpContext() const override;

  private:
    std::string m_strPath;
};
