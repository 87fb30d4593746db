// Where the window's database is when no path is given.
// 1. The rule, over a table of folders: started inside a Program Files
//    folder or the Windows folder (in any letter case, with '/' or a
//    trailing separator), the database is keyfolioinfo.dat in the user's
//    Documents folder; started anywhere else (a folder whose name only
//    begins like a system folder's among them), it is keyfolioinfo.dat in
//    the current folder, as in earlier versions; so too when the system
//    names no Documents folder.
// 2. The rule for this process, from the system's folders: in its Program
//    Files folder the Documents folder the shell names, in a folder of the
//    user's own the current folder.
#include "ui/default_database_path.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <string>
#include <vector>

namespace {

const std::vector<std::string> kSystemFolders = {"C:\\Program Files", "C:\\Program Files (x86)", "",
                                                 "C:\\Windows"};
const std::string kDocuments = "C:\\Users\\Ann\\Documents";
const std::string kInDocuments = kDocuments + "\\keyfolioinfo.dat";

TEST(DefaultDatabasePath, ByTheFolderTheProgramStartsIn) {
    const struct {
        const char* current;
        std::string documents;
        std::string expected;
    } cases[] = {
        {"C:\\Program Files (x86)\\Keyfolio", kDocuments, kInDocuments},
        {"C:\\Program Files\\Keyfolio", kDocuments, kInDocuments},
        {"C:\\Program Files", kDocuments, kInDocuments},
        {"c:\\PROGRAM FILES (X86)\\keyfolio\\", kDocuments, kInDocuments},
        {"C:/Program Files (x86)/Keyfolio", kDocuments, kInDocuments},
        {"C:\\Windows\\System32", kDocuments, kInDocuments},
        {"C:\\Program Files (x86)\\Keyfolio", kDocuments + "\\", kInDocuments},
        {"C:\\Program Files (x86)\\Keyfolio", "D:\\", "D:\\keyfolioinfo.dat"},
        {"C:\\Program Files Extra\\Keyfolio", kDocuments, "keyfolioinfo.dat"},
        {"C:\\Windows2\\Tools", kDocuments, "keyfolioinfo.dat"},
        {"E:\\Stick\\Keyfolio", kDocuments, "keyfolioinfo.dat"},
        {"C:\\Users\\Ann\\Downloads\\keyfolio-1.2.0-win32", kDocuments, "keyfolioinfo.dat"},
        {"C:\\", kDocuments, "keyfolioinfo.dat"},
        {"", kDocuments, "keyfolioinfo.dat"},
        {"C:\\Program Files (x86)\\Keyfolio", "", "keyfolioinfo.dat"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseDefaultDatabasePath(c.current, kSystemFolders, c.documents), c.expected)
            << "started in \"" << c.current << "\", Documents \"" << c.documents << "\"";
}

std::string ShellFolder(int csidl) {
    char folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return std::string();
    return folder;
}

// Runs `check` with `folder` as the current folder, then goes back.
template <typename Check> void InFolder(const std::string& folder, Check check) {
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str())) << folder;
    check();
    SetCurrentDirectoryA(previous);
}

TEST(DefaultDatabasePath, ThisProcessFromTheSystemsFolders) {
    const std::string documents = ShellFolder(CSIDL_PERSONAL);
    ASSERT_FALSE(documents.empty());
    const std::string programs = ShellFolder(CSIDL_PROGRAM_FILES);
    ASSERT_FALSE(programs.empty());
    InFolder(programs, [&] {
        EXPECT_EQ(DefaultDatabasePath(), documents + "\\keyfolioinfo.dat") << "in " << programs;
    });
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    InFolder(temp, [&] { EXPECT_EQ(DefaultDatabasePath(), "keyfolioinfo.dat") << "in " << temp; });
}

} // namespace
