#include "cli_test_support.h"

#include "database/info_database.h"
#include "database/info_entry.h"
#include "tests/cli/unit/fast_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace cli_test {

TempFolder::TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "keyfolio-cli-test-XXXXXX").string();
    // mkdtemp fills in the six X's in place, so the pattern becomes the folder's real path.
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "no temporary folder";
    }
    m_path = pattern;
}

TempFolder::~TempFolder() {
    // With an error code, file system errors don't throw; an exception leaving a destructor would
    // end the whole test run.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void MakeDatabase(const std::string& path, const std::string& master,
                  const std::vector<Entry>& entries, FileFormat format) {
    const ScopedStrongArgon2idLimits fastKeys(kFastArgon2idLimits);
    // Made anew whatever is at the path: the password is taken as an open
    // that finds no file takes it.
    CInfoDatabase database(path);
    database.OpenRead(master.c_str(), FileLayer::ReadStatus::NotFound, {});
    for (const Entry& e : entries) {
        ASSERT_TRUE(database.AddEntry({e.description.c_str(), e.user.c_str(), e.password.c_str(),
                                       e.hint.c_str(), e.comments.c_str(), e.url.c_str()}) ==
                    EntryChange::Stored)
            << e.description;
    }
    ASSERT_TRUE(database.SaveInFormat(format)) << path;
}

std::vector<Entry> ReadDatabase(const std::string& path, const std::string& master) {
    CInfoDatabase database(path);
    EXPECT_EQ(database.Open(master.c_str()), OpenResult::Opened)
        << path << " under '" << master << "'";
    std::vector<Entry> entries;
    std::vector<std::string> descriptions;
    database.ForEachDescription(
        [&descriptions](std::string_view description) { descriptions.emplace_back(description); });
    for (const std::string& description : descriptions) {
        const CInfoEntry* e = database.FindEntry(description.c_str());
        entries.push_back({e->Description(), e->UserName(), std::string(e->Password().View()),
                           e->Hint(), e->Comments(), e->Url()});
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.description < b.description; });
    return entries;
}

std::string ReadFile(const std::string& path) {
    // A file that cannot be opened reads as empty text.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    ASSERT_TRUE(file.good()) << path;
}

FileProtection ProtectionOf(const std::string& path) {
    return ProtectionOfBytes(ReadFile(path));
}

bool FileExists(const std::string& path) {
    return std::filesystem::exists(path);
}

// GoogleTest finds this by argument lookup, so it must stay in Entry's namespace.
void PrintTo(const Entry& e, std::ostream* os) {
    *os << "{'" << e.description << "', '" << e.user << "', '" << e.password << "', '" << e.hint
        << "', '" << e.comments << "', '" << e.url << "'}";
}

} // namespace cli_test
