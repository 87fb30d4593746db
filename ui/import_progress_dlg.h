// The Importing window: shown over the main window while a long import runs
// (ui/import_progress.h), with a line saying how far it has come, a bar and
// Cancel. Cancel, Esc and the close box only ask the import to stop; the
// import then closes the window.
#pragma once

#include "framework/dialog.h"

#include <span>
#include <string>

class CImportProgressDlg : public CMappedDialog<CImportProgressDlg> {
  public:
    // Template IDD_IMPORT_PROGRESS.
    explicit CImportProgressDlg(HWND parent);

    // Shows `text` and the bar at `done` of `total`.
    void ShowProgress(const std::string& text, std::size_t done, std::size_t total);
    // Shows `text`, the bar full and Cancel disabled: the work left cannot
    // be stopped (the save).
    void ShowFinishing(const std::string& text);
    // True once Cancel, Esc or the close box asked the import to stop.
    bool CancelAsked() const { return m_bCancelAsked; }

    static std::span<const MessageMapEntry<CImportProgressDlg>> MessageMap();

  protected:
    // The bar's range; the focus on Cancel.
    BOOL OnInitDialog() override;
    // Enter presses Cancel, the only button.
    void OnOK() override;
    // Asks the import to stop and says so; the window stays until it has.
    void OnCancel() override;
    // IDH_IMPORT, for F1.
    DWORD HelpContext() const override;
    bool HoldsCommonControls() const override { return true; }

  private:
    bool m_bCancelAsked = false;
    std::string m_strShown;
    int m_nShownPosition = -1;
};
