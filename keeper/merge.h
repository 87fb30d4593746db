// Bringing another database file's entries into the open one (a conflict
// copy that a sync program left beside the file, or any other database
// file), and finding the conflict copies of a file. Nothing is ever dropped:
// an entry is added, left alone when it is the same, or kept beside the one
// held under a description that says where it came from.
#pragma once

#include "database/info_database.h"
#include "file_layer.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct MergeReport {
    int added = 0; // entries only the other file had
    int same = 0;  // held already: the same description and the same texts
    // Entries of the other file whose description is held with other texts:
    // their description there and the one they were added under here.
    std::vector<std::pair<std::string, std::string>> keptBoth;
    // Entries of the other file found, with the same texts, under the
    // description an earlier merge kept them under (counted in `same`).
    std::vector<std::pair<std::string, std::string>> keptBefore;
    bool Changed() const { return added > 0 || !keptBoth.empty(); }
};

// Adds the entries of `other` to `into`, as the report above says. An entry
// whose texts are held already beside the one held (kept by an earlier merge
// of any copy) is the same. An entry kept beside the one held gets the description "<description>
// (from <origin>)", "<description> (from <origin>) (2)", ... (the first that is free), its own
// description shortened where the whole would not fit the description's field.
void MergeEntries(const CInfoDatabase& other, std::string_view origin, CInfoDatabase& into,
                  MergeReport& report);

// True when `database` holds every entry of `other` as `report` says it was
// merged: under its own description with the same texts, or under the
// description it was kept under.
bool HoldsMerged(const CInfoDatabase& database, const CInfoDatabase& other,
                 const MergeReport& report);

// A conflict copy of a database file, found beside it.
struct ConflictCopy {
    std::string path;   // in the same form as the database's path
    std::string origin; // "conflict copy 2026-12-16", for merged descriptions
};

// The date ("2026-12-16") when `name` is a conflict copy's name of the file
// named `stem` + `extension` ("keyfolioinfo", ".dat"), as the sync programs
// name them, matched strictly:
//   <stem>.sync-conflict-YYYYMMDD-HHMMSS-XXXXXXX<extension>  (Syncthing)
//   <stem> (conflicted copy YYYY-MM-DD HHMMSS)<extension>     (Nextcloud)
//   <stem> (<computer>'s conflicted copy YYYY-MM-DD)<extension> (Dropbox)
std::optional<std::string> ConflictCopyDate(std::string_view name, std::string_view stem,
                                            std::string_view extension);

// The conflict copies beside the file at `path`, sorted by name, as `files`
// lists the folder; none when the folder cannot be listed.
std::vector<ConflictCopy> FindConflictCopies(FileLayer& files, const std::string& path);

// Removes the merged conflict copy at `path` and its save lock file beside it
// (when there is one). False when the copy itself could not be removed.
bool RemoveConflictCopy(FileLayer& files, const std::string& path);
