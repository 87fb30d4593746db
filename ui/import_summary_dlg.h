// The Import Summary dialog: what an import did (entries added, replaced,
// skipped, renamed; columns that went into the comments or were left out;
// rows refused, with their line numbers), in a text that scrolls.
#pragma once

#include "framework/dialog.h"

#include <span>
#include <string>

class CImportSummaryDlg : public CMappedDialog<CImportSummaryDlg> {
  public:
    // Template IDD_IMPORT_SUMMARY showing the UTF-8 text `summary` (lines
    // ended by CR LF).
    CImportSummaryDlg(HWND parent, std::string summary);

    static std::span<const MessageMapEntry<CImportSummaryDlg>> MessageMap();

  protected:
    // Shows the summary; the focus on OK.
    BOOL OnInitDialog() override;
    // IDH_IMPORT, for the Help button (the base's OnHelp) and F1.
    DWORD HelpContext() const override;

  private:
    std::string m_strSummary;
};
