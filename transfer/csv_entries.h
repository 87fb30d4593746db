// The database's entries as CSV in the layout other password keepers read
// and write: columns Group, Title, Username, Password, URL, Notes (the
// comments, and the hint on a last line "Hint: ..."), UTF-8.
#pragma once

#include "transfer/csv.h"

#include "database/info_database.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The UTF-8 byte-order mark an exported file starts with, so that a
// spreadsheet on Windows reads it as UTF-8 (import skips it).
inline constexpr std::string_view kCsvByteOrderMark = "\xEF\xBB\xBF";

// Appends the CSV of every entry of `database` to `csv` (empty Group, rows
// in the order of the window's list, CR LF line ends; a text that starts
// like a spreadsheet formula has an apostrophe before it, see
// spreadsheet_cell.h). False, with `error` naming the entry, when a text
// cannot be read in the code page.
bool ExportEntriesCsv(const CInfoDatabase& database, std::string& csv, std::string& error);

enum class DuplicatePolicy {
    Refuse,  // a row whose description is held already is refused
    Skip,    // ... is left out
    Replace, // ... replaces the entry held
    Rename,  // ... is added as "Title (2)", "Title (3)", ...: the first number
             // free, counted from the title without a number of that kind
             // ("Title (2)" held again gives "Title (3)")
};

struct ImportReport {
    std::string layout;                    // the layout the header was read as
    std::vector<std::string> intoComments; // columns whose values went into the comments
    std::vector<std::string> leftOut;      // the exporting program's bookkeeping columns
    int otherUrlRows = 0;                  // rows whose URLs after the first went into the
                                           // comments, under "Other URLs"
    int emptyRows = 0;                     // rows of separators only, skipped
    std::vector<std::string> refusals;     // "line N: why", one per refused row
    int duplicatesRefused = 0;             // of them, rows refused (Refuse) as duplicates
    std::vector<std::string> notices;      // "line N: what was done", skips and renames
    int added = 0;
    int replaced = 0;
    int skipped = 0;
    int renamed = 0;
};

// Adds the rows of the CSV text `csv` to `database` (in memory only). The
// header names the columns, without regard to case or order, and tells the
// layout (transfer/csv_layouts.h): this program's own, a browser's, a vault's, a
// desktop keeper's. In this program's layout a non-empty Group becomes a
// prefix "Group/" of the title without its first component (the exporting
// keeper's root group); a vault's folder is the whole prefix. A column that
// holds data and has no field goes into the comments, each value under a
// line "<column>: ", and so do a vault's URLs after the first; the
// exporting program's bookkeeping columns are left out; both are named in
// the report. A browser export without names titles a row by the URL's
// host, or "<realm> (<host>)" when the row names an HTTP realm (the name
// the site's login prompt shows, what the user knows the login by). Rows
// of separators only are skipped. A row is refused when it
// has no title, a text the code page cannot hold, a text longer than its
// field takes (the comments with what went into them), or (with Refuse) a
// description held already (also by an earlier row). False, with `error`
// and nothing added, when the text is not a CSV file, not acceptable CSV
// or its header matches no layout (the error lists the columns each
// layout needs).
//
// `progress`, when given, is told how far the import has come: first while
// the text is read (`Reading`, bytes of the text, see CsvTable::Parse), then
// every kProgressRows rows (`Importing`, rows of the file without its
// header). When it returns false the import stops: false, with
// `error.stopped` set; the rows added until then stay in `database`, which
// the caller must then drop.
enum class ImportStage { Reading, Importing };
using ImportProgressCallback =
    std::function<bool(ImportStage stage, std::size_t done, std::size_t total)>;
bool ImportEntriesCsv(std::string_view csv, DuplicatePolicy policy, CInfoDatabase& database,
                      ImportReport& report, CsvError& error,
                      const ImportProgressCallback& progress = {});

// The description a row gets: its Group without the first component, a
// slash, and its Title; the Title alone when nothing of the Group is left.
std::string DescriptionFromGroupAndTitle(std::string_view group, std::string_view title);
