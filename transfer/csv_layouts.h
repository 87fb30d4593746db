// The column layouts of the CSV exports that import reads: this program's
// own and those that common password keepers and browsers document for
// theirs, each told by the column names of its header row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CsvLayout {
    const char* name;  // for the import's summary: "a browser export"
    const char* whose; // for the refusal of a header of no layout: "a browser's"
    // The columns whose names, all present (in any order and letter case),
    // tell the layout.
    std::vector<const char*> identifying;
    // The column of each of the entry's texts; null where the layout has
    // none.
    const char* group;
    const char* title;
    const char* userName;
    const char* password;
    const char* url;
    const char* notes;
    // How the title and the group are made.
    bool titleFromUrlHost; // no title column: the URL's host name
    bool groupIsWholePath; // the folder is the whole path (no root group)
    bool urlsSeveral;      // the URL column may list several, one per line
    // Columns of the layout that hold the exporting program's bookkeeping
    // (times, identifiers, flags): left out, and named in the summary.
    std::vector<const char*> bookkeeping;
    // Written by this program: a text that starts like a spreadsheet
    // formula has an apostrophe before it, taken off here.
    bool formulasMarked = false;
    // With titleFromUrlHost: the column of the name a web server gives its
    // login prompt (the HTTP realm, "NAS Login"); when it holds one, the
    // title is "<realm> (<host>)".
    const char* realm = nullptr;
};

// The layouts, in the order they are tried (the most particular first).
const std::vector<CsvLayout>& CsvLayouts();

// The layout whose identifying columns are all among `header`, or null.
const CsvLayout* FindCsvLayout(const std::vector<std::string_view>& header);

// The columns each layout needs, one layout after the other with whose it
// is ("Title (Keyfolio's own); name, url, username, password (a
// browser's); ..."), for the refusal of a header that matches none.
std::string AcceptedCsvHeaders();

// True when `a` and `b` are the same but for the letter case of A to Z.
bool SameColumnName(std::string_view a, std::string_view b);

// The host name of `url` ("https://user@www.example.org:8080/x" gives
// "www.example.org"); the text itself when it names no host.
std::string UrlHost(std::string_view url);
