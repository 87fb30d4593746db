// The Import dialog: names the CSV file and the layout it was read as, says
// when an older export was read as the code page, and asks what a row whose
// description is already in the database does. Opened by the main window's
// Import command once the file has been read and found importable.
#pragma once

#include "framework/dialog.h"
#include "transfer/csv_entries.h"

#include <span>
#include <string>

class CImportDlg : public CMappedDialog<CImportDlg> {
  public:
    // Template IDD_IMPORT. `file` is shown as the file's path, `layout` as
    // what it was read as (with its number of rows), `notice` below it (or
    // nothing when empty).
    CImportDlg(HWND parent, std::string file, std::string layout, std::string notice);

    // The choice made, once the dialog ended with IDOK (Skip until then).
    DuplicatePolicy Policy() const { return m_policy; }

    static std::span<const MessageMapEntry<CImportDlg>> MessageMap();

  protected:
    // Shows the texts, checks Skip and gives it the focus.
    BOOL OnInitDialog() override;
    // Takes the choice and ends with IDOK.
    void OnOK() override;
    // IDH_IMPORT, for the Help button (the base's OnHelp) and F1.
    DWORD HelpContext() const override;

  private:
    std::string m_strFile;
    std::string m_strLayout;
    std::string m_strNotice;
    DuplicatePolicy m_policy = DuplicatePolicy::Skip;
};
