// The main window's Import and Export: CSV files in the layouts other
// password keepers write, read and written with the code keyfolio-cli uses.
#include "ui/keyfolio_dlg.h"

#include "database/safe_file_write.h"
#include "file_layer.h"
#include "framework/file_dialog.h"
#include "framework/message_box.h"
#include "framework/wait_cursor.h"
#include "resource.h"
#include "transfer/csv_entries.h"
#include "transfer/csv_file_text.h"
#include "transfer/import_summary.h"
#include "transfer/secret.h"
#include "ui/import_dlg.h"
#include "ui/import_progress.h"
#include "ui/import_summary_dlg.h"
#include "ui/lock_settings.h"

#include <span>
#include <vector>

namespace {

const wchar_t kCsvFilter[] = L"CSV files (*.csv)\0*.csv\0All files (*.*)\0*.*\0";

// True when the user chose a file; otherwise says why not where there is
// something to say.
bool Chosen(FileChoice choice) {
    switch (choice) {
    case FileChoice::Chosen:
        return true;
    case FileChoice::Cancelled:
        return false;
    case FileChoice::NotInCodePage:
        AfxMessageBox(IDS_FILE_NAME_NOT_USABLE, MB_OK | MB_ICONEXCLAMATION);
        return false;
    case FileChoice::Failed:
        AfxMessageBox(IDS_FILE_DIALOG_FAILED, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return false;
}

// The bytes of a file read for import, wiped when they go.
struct WipedBytes {
    std::vector<unsigned char> bytes;
    ~WipedBytes() { WipeBytes(bytes); }
    std::string_view View() const {
        return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    }
};

// "a browser export (name, url, ...), 3 rows": what a trial import into an
// empty database found.
std::string LayoutText(const ImportReport& trial) {
    const std::size_t rows =
        static_cast<std::size_t>(trial.added + trial.renamed + trial.replaced + trial.skipped) +
        trial.refusals.size();
    return trial.layout + ", " + CountedText(rows, "row", "rows");
}

} // namespace

void CKeyfolioDlg::ImportCsv() {
    if (m_bLocked || !m_session.IsOpen() || PromptSave() == IDCANCEL)
        return;
    std::string path;
    if (!Chosen(AskFileToOpen(m_hWnd, {L"Import from a CSV File", kCsvFilter}, path)) || m_bLocked)
        return;

    // The file is read and checked under the wait cursor (for a large file
    // that takes a moment before the Importing window shows, and after it);
    // what is said of it comes once the cursor is back. A file that is not
    // CSV, or whose header matches no layout, is refused before anything
    // else is asked. A lock that comes due meanwhile stops the import (read
    // once: the setting is not read at every row).
    const int minutes = LockAfterMinutes();
    WipedBytes file;
    CsvFileText csv;
    ImportReport trial;
    CsvError error;
    bool readable = false, checked = false, stoppedByLock = false;
    {
        const CWaitCursor wait;
        readable = SystemFileLayer().ReadAll(path, file.bytes) == FileLayer::ReadStatus::Ok;
        if (readable) {
            DecodeCsvFile(file.View(), csv);
            CInfoDatabase scratch;
            ImportProgress progress(m_hWnd, m_nImportProgressDelay, "Checking rows",
                                    [this, minutes] { return ImportMustStop(minutes); });
            m_bImporting = true;
            checked = ImportEntriesCsv(csv.text, DuplicatePolicy::Skip, scratch, trial, error,
                                       progress.Callback());
            m_bImporting = false;
            progress.Close();
            stoppedByLock = progress.StoppedByCaller();
        }
    }
    if (!readable) {
        AfxMessageBox(IDS_IMPORT_UNREADABLE, path.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if ((!checked && error.stopped) || m_bLockAfterImport) {
        // Stopped, or the lock came after the last row was checked.
        EndStoppedImport(stoppedByLock);
        return;
    }
    if (!checked) {
        std::string why = CsvErrorText(error);
        if (!why.ends_with("."))
            why += '.';
        AfxMessageBox(IDS_IMPORT_REFUSED, path.c_str(), why.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const std::string notice =
        csv.readAsCodePage ? "The file is not UTF-8; it is read in the ANSI code page of this "
                             "computer, as older exports were written."
                           : "";
    CImportDlg options(m_hWnd, path, LayoutText(trial), notice);
    if (options.DoModal() != IDOK || m_bLocked)
        return;

    // The rows go into the file as it is at the save: what another program
    // saved meanwhile stays, and the duplicates are judged against it too.
    const DuplicatePolicy policy = options.Policy();
    ImportReport report;
    SaveReport saved;
    bool stopped = false;
    do {
        const CWaitCursor wait;
        ImportProgress progress(m_hWnd, m_nImportProgressDelay, "Importing rows",
                                [this, minutes] { return ImportMustStop(minutes); });
        m_bImporting = true;
        saved = m_session.Apply([&](CInfoDatabase& database) {
            report = ImportReport{};
            CsvError rowsError;
            if (!ImportEntriesCsv(csv.text, policy, database, report, rowsError,
                                  progress.Callback())) {
                stopped = rowsError.stopped;
                return OperationVerdict::Refused;
            }
            if (report.added + report.replaced + report.renamed == 0)
                return OperationVerdict::Unchanged;
            progress.Finishing("Saving the information database...");
            return OperationVerdict::Write;
        });
        m_bImporting = false;
        stoppedByLock = progress.StoppedByCaller();
        progress.Close();
    } while (!stopped && RecoverFromSave(saved.result));
    // The file's entries made again from its bytes, and the list of a large
    // file filled, take a moment: under the wait cursor too.
    const auto dropImported = [this] {
        const CWaitCursor wait;
        m_session.DropUnsaved();
    };
    const auto showEntries = [this] {
        const CWaitCursor wait;
        ShowSessionEntries();
    };
    if (stopped) {
        // The rows imported until then are only in memory: they go.
        dropImported();
        showEntries();
        EndStoppedImport(stoppedByLock);
        return;
    }
    switch (saved.result) {
    case SaveResult::Saved:
    case SaveResult::NothingToSave:
        break;
    case SaveResult::Failed:
    case SaveResult::Refused:
        // What the import put in memory goes with the save that failed.
        dropImported();
        AfxMessageBox(IDS_IMPORT_SAVE_FAILED, MB_OK | MB_ICONEXCLAMATION);
        showEntries();
        return;
    case SaveResult::OtherPassword:
    case SaveResult::Damaged:
    case SaveResult::CannotRead:
    case SaveResult::Busy:
    case SaveResult::InUse:
        // Said so already; nothing was imported.
        showEntries();
        return;
    }
    showEntries();
    if (m_bLockAfterImport) {
        // The lock came while the file was saved: the import is done, and
        // the lock comes now, before anything else.
        m_bLockAfterImport = false;
        Lock();
        return;
    }
    std::string summary = ImportSummaryText(report);
    if (csv.readAsCodePage)
        summary += "The file was not UTF-8 and was read in the ANSI code page of this "
                   "computer.\r\n";
    CImportSummaryDlg shown(m_hWnd, std::move(summary));
    shown.DoModal();
}

bool CKeyfolioDlg::ImportMustStop(int minutes) const {
    if (m_bLockAfterImport)
        return true;
    const DWORD idle = m_idleClock ? m_idleClock() : MillisecondsSinceLastInput();
    return minutes > 0 && idle >= static_cast<DWORD>(minutes) * 60000u;
}

void CKeyfolioDlg::EndStoppedImport(bool bLock) {
    if (!bLock && !m_bLockAfterImport) {
        AfxMessageBox(IDS_IMPORT_CANCELLED, MB_OK | MB_ICONINFORMATION);
        return;
    }
    m_bLockAfterImport = false;
    m_bTellImportNotDone = true;
    Lock();
}

void CKeyfolioDlg::ExportCsv() {
    if (m_bLocked || !m_session.IsOpen() || PromptSave() == IDCANCEL)
        return;
    if (AfxMessageBox(IDS_EXPORT_WARNING, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES ||
        m_bLocked)
        return;
    std::string path;
    if (!Chosen(AskFileToSave(
            m_hWnd, {L"Export to a CSV File", kCsvFilter, L"csv", L"keyfolio.csv"}, path)) ||
        m_bLocked)
        return;

    // What the file holds now, with what another program saved meanwhile.
    RefreshResult refreshed;
    {
        const CWaitCursor wait;
        refreshed = m_session.Refresh();
    }
    if (refreshed == RefreshResult::OtherPassword) {
        AfxMessageBox(IDS_CHANGED_OTHER_PASSWORD, MB_OK | MB_ICONEXCLAMATION);
        const bool opened = AskPasswordAgain();
        ShowSessionEntries();
        if (!opened)
            return;
    } else if (refreshed == RefreshResult::ReadAgain) {
        ShowSessionEntries();
    }

    SecretString csv;
    std::string error;
    bool composed;
    {
        const CWaitCursor wait;
        // The mark makes a spreadsheet read the file as UTF-8.
        csv.Text() = kCsvByteOrderMark;
        composed = ExportEntriesCsv(m_session.Database(), csv.Text(), error);
    }
    if (!composed) {
        AfxMessageBox(IDS_EXPORT_NOT_READABLE, error.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const std::span<const unsigned char> bytes(
        reinterpret_cast<const unsigned char*>(csv.Text().data()), csv.Text().size());
    bool written;
    {
        const CWaitCursor wait;
        written =
            ReplaceFileContent(SystemFileLayer(), path, bytes) == FileLayer::ReplaceStatus::Ok;
    }
    if (!written) {
        AfxMessageBox(IDS_EXPORT_FAILED, path.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const std::size_t exported = m_session.Database().EntryCount();
    const std::string count =
        exported == 1 ? "1 entry was" : std::to_string(exported) + " entries were";
    AfxMessageBox(IDS_EXPORTED, count.c_str(), path.c_str(), MB_OK | MB_ICONINFORMATION);
}
