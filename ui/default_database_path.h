// Where the window's database is when no path is given. As ever it is
// "keyfolioinfo.dat" in the folder the program is started from, unless that
// folder is one where a user keeps no files: inside a Program Files folder
// or the Windows folder, as the Start menu's shortcut to an installed copy
// starts it. Then it is "keyfolioinfo.dat" in the Documents folder of the
// user who runs the program.
#pragma once

#include <string>
#include <vector>

inline constexpr char kDefaultDatabaseName[] = "keyfolioinfo.dat";

// True when `folder` is `parent` or a folder inside it: compared without
// regard to letter case, '/' taken for '\', trailing separators ignored.
// An empty `parent` holds nothing.
bool IsFolderInside(const std::string& folder, const std::string& parent);

// The rule itself. `currentFolder` is the folder the program was started
// from, `systemFolders` the folders of programs and of Windows, `documents`
// the user's Documents folder (empty when the system names none, and then
// the current folder is kept).
std::string ChooseDefaultDatabasePath(const std::string& currentFolder,
                                      const std::vector<std::string>& systemFolders,
                                      const std::string& documents);

// The rule for this process, from the system's own folders.
std::string DefaultDatabasePath();
