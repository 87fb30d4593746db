// keyfolio-cli's side of a long import: while the rows are read and
// imported, a progress line on standard error when it is a terminal
// (rewritten in place about every half second, the first after half a
// second), and Ctrl+C caught, so that the import stops at its next row and
// nothing is saved. The save itself is not stopped this way: Ctrl+C there
// ends the tool as at any other save, which the safe replacement of the file
// leaves whole.
#pragma once

#include "cli/console.h"
#include "transfer/csv_entries.h"

#include <chrono>
#include <string>

class CliImportProgress {
  public:
    // `rowsText` names the rows' stage ("Importing rows").
    CliImportProgress(Console& console, std::string rowsText);
    // Clears the line and gives Ctrl+C back what it did before.
    ~CliImportProgress();
    CliImportProgress(const CliImportProgress&) = delete;
    CliImportProgress& operator=(const CliImportProgress&) = delete;

    // The callback for ImportEntriesCsv, valid while this object lives:
    // false once Ctrl+C came.
    ImportProgressCallback Callback();
    // True once Ctrl+C came while this object lived.
    bool Interrupted() const;
    // Clears the line and gives Ctrl+C back what it did before (before the
    // save).
    void End();

  private:
    bool Report(ImportStage stage, std::size_t done, std::size_t total);

    Console& m_console;
    std::string m_rowsText;
    bool m_shown;
    bool m_ended = false;
    std::size_t m_lineLength = 0;
    std::chrono::steady_clock::time_point m_next;
    void (*m_previousHandler)(int);
};
