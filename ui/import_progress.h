// A long import's progress in the main window, for ImportEntriesCsv's
// progress callback. For the first `delay` milliseconds nothing shows; then
// the Importing window (CImportProgressDlg) comes up over `owner`, which is
// disabled as under a modal dialog until Close. From then on each call
// handles the Importing window's own messages (Cancel by the mouse, Esc,
// Tab, Space), repaints every window and lets the program's other windows
// run; of the owner's messages it handles only painting and its fields' own
// timers (the clipboard's clearing): its input is dropped, its own timer
// (the lock) comes again later, and everything else posted to it waits for
// Close, so nothing touches the database being imported into meanwhile. The
// wait cursor shows everywhere but over the Importing window, and before
// that window comes up over the window under the pointer (see
// CWaitCursor::ShowOverPointer; the caller holds a CWaitCursor).
#pragma once

#include "transfer/csv_entries.h"
#include "ui/import_progress_dlg.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ImportProgress {
  public:
    // `rowsText` names the rows' stage ("Importing rows"); `stopNow`, asked
    // at every call, stops the import when it says true (the lock came due).
    ImportProgress(HWND owner, DWORD delay, std::string rowsText, std::function<bool()> stopNow);
    ~ImportProgress();
    ImportProgress(const ImportProgress&) = delete;
    ImportProgress& operator=(const ImportProgress&) = delete;

    // The callback for ImportEntriesCsv, valid while this object lives.
    ImportProgressCallback Callback();
    // Says that what is left (the save) cannot be stopped.
    void Finishing(const std::string& text);
    // True once the user asked to stop (Cancel, Esc) / once `stopNow` said so.
    bool CancelAsked() const { return m_bCancelAsked; }
    bool StoppedByCaller() const { return m_bStoppedByCaller; }
    // Takes the Importing window down and gives the owner back its input.
    void Close();

  private:
    bool Report(ImportStage stage, std::size_t done, std::size_t total);
    void Open();
    void Pump();

    HWND m_hOwner;
    DWORD m_delay;
    std::string m_strRowsText;
    std::function<bool()> m_stopNow;
    ULONGLONG m_start;
    std::unique_ptr<CImportProgressDlg> m_dialog;
    bool m_bOwnerDisabled = false;
    bool m_bCancelAsked = false;
    bool m_bStoppedByCaller = false;
    HCURSOR m_hWait;
    // Messages for the owner (and the thread's own) held back until Close.
    std::vector<MSG> m_deferred;
};
