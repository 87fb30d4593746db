// Shared pieces of the command tests: a temporary folder, database files
// made and read back through the core, and running the tool on them.
#pragma once

#include "database/info_database.h"
#include "tests/cli/unit/file_protection.h"

#include "cli_process.h"

#include <string>
#include <vector>

namespace cli_test {

// The six texts of an entry, as the database holds them (code page 1252).
struct Entry {
    std::string description, user, password, hint, comments, url;
    bool operator==(const Entry&) const = default;
};

// A folder of its own for one test, removed with everything in it.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string Path(const std::string& name) const { return m_path + "/" + name; }
    const std::string& Root() const { return m_path; }

  private:
    std::string m_path;
};

// Writes a database at `path` under `master` holding `entries`, through
// the core, in `format`: strong as every new file (its key at a small
// Argon2id cost, which the tool reads as any other), or classic, the format
// of earlier versions, made deliberately. Fails the test when it cannot.
void MakeDatabase(const std::string& path, const std::string& master,
                  const std::vector<Entry>& entries, FileFormat format = FileFormat::Strong);

// The entries of the database at `path` read through the core under
// `master`, sorted by description; fails the test when the file cannot be
// read or the password does not open it.
std::vector<Entry> ReadDatabase(const std::string& path, const std::string& master);

std::string ReadFile(const std::string& path);
// What the header of the file at `path` says of its protection.
FileProtection ProtectionOf(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

// Prints an entry in test failures.
void PrintTo(const Entry& entry, std::ostream* os);

} // namespace cli_test
