// keyfolio-cli on Windows reads the generator's rules from the settings file
// the window keeps, %APPDATA%\Keyfolio\keyfolio.ini: the built tool is run
// with APPDATA and LOCALAPPDATA naming folders of the test's own (the
// Windows folder is the prefix's, only ever read).
// 1. Where the rules are decides the length `generate` makes: a settings
//    file there wins over the redirected copy of earlier settings (under
//    LOCALAPPDATA\VirtualStore), which is taken over byte for byte when there
//    is no settings file. The earlier files stay as they were. With neither
//    in the test's folders, the Windows folder's file is taken over when it
//    exists, and otherwise no folder is made by reading. A stored length the
//    tool refuses names the file's place.
#include "tests/windows/environment_block.h"
#include "tests/windows/test_files.h"

#include "tool_process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using cli_windows_test::RunTool;
using cli_windows_test::Tool;
using cli_windows_test::ToolRun;
using win_test::EnvironmentWith;
using win_test::MakeFolders;
using win_test::ReadBytes;
using win_test::RemoveFolder;
using win_test::WriteBytes;

std::string Rules(int length) {
    return "[Passgen]\r\nLength=" + std::to_string(length) + "\r\n";
}

// 1
struct ToolCase {
    const char* name;
    std::optional<std::string> redirectedCopy, settingsFile;
    const char* arguments;
    DWORD exitCode;
    size_t length;          // of the password made; 0: none
    const char* errorNames; // a text the error output holds; nullptr: no error
    bool takesRedirected;   // the settings file becomes the redirected copy
};

const ToolCase kToolCases[] = {
    {"the redirected copy, taken over", Rules(12), {}, "generate", 0, 12, nullptr, true},
    {"the settings file over the redirected copy", Rules(12), Rules(14), "generate", 0, 14, nullptr,
     false},
    {"a stored length refused: the message names the file's place",
     {},
     Rules(60),
     "generate",
     1,
     0,
     "the stored length 60 (%APPDATA%\\Keyfolio\\keyfolio.ini, section Passgen)",
     false},
    {"neither in the test's folders",
     {},
     {},
     "generate --length 9 --letters --mixed",
     0,
     9,
     nullptr,
     false},
};

TEST(ToolSettingsFile, RulesFromWhereTheyAre) {
    ASSERT_NE(GetFileAttributesA(Tool().c_str()), INVALID_FILE_ATTRIBUTES) << Tool();
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    char windows[MAX_PATH] = {};
    ASSERT_GT(GetWindowsDirectoryA(windows, MAX_PATH), 2u);
    const std::string windowsFile = std::string(windows) + "\\keyfolio.ini";
    const std::optional<std::string> windowsBefore = ReadBytes(windowsFile);

    int rowNumber = 0;
    for (const ToolCase& row : kToolCases) {
        SCOPED_TRACE(row.name);
        const std::string base = std::string(temp) + "keyfolio-cli-settings-" +
                                 std::to_string(GetCurrentProcessId()) + "-" +
                                 std::to_string(++rowNumber);
        const std::string roaming = base + "\\Roaming", local = base + "\\Local";
        const std::string redirectedFolder = local + "\\VirtualStore" + (windows + 2);
        const std::string redirected = redirectedFolder + "\\keyfolio.ini";
        const std::string settingsFolder = roaming + "\\Keyfolio";
        const std::string settings = settingsFolder + "\\keyfolio.ini";
        ASSERT_TRUE(CreateDirectoryA(base.c_str(), nullptr)) << base;
        ASSERT_TRUE(MakeFolders(roaming));
        ASSERT_TRUE(MakeFolders(local));
        if (row.redirectedCopy) {
            ASSERT_TRUE(MakeFolders(redirectedFolder));
            ASSERT_TRUE(WriteBytes(redirected, *row.redirectedCopy));
        }
        if (row.settingsFile) {
            ASSERT_TRUE(MakeFolders(settingsFolder));
            ASSERT_TRUE(WriteBytes(settings, *row.settingsFile));
        }

        const ToolRun run = RunTool(
            row.arguments, EnvironmentWith({"APPDATA=" + roaming, "LOCALAPPDATA=" + local}));
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
        if (row.length > 0) {
            ASSERT_GE(run.out.size(), 2u);
            EXPECT_EQ(run.out.size() - 2, row.length) << run.out;
        }
        if (row.errorNames) {
            EXPECT_NE(run.err.find(row.errorNames), std::string::npos) << run.err;
        } else {
            EXPECT_EQ(run.err, "");
        }

        if (row.settingsFile) {
            EXPECT_EQ(ReadBytes(settings), row.settingsFile);
        } else if (row.takesRedirected) {
            EXPECT_EQ(ReadBytes(settings), row.redirectedCopy);
        } else if (windowsBefore) {
            EXPECT_EQ(ReadBytes(settings), windowsBefore) << "the Windows folder's file";
        } else {
            EXPECT_EQ(GetFileAttributesA(settingsFolder.c_str()), INVALID_FILE_ATTRIBUTES)
                << "no folder made by reading";
        }
        if (row.redirectedCopy) {
            EXPECT_EQ(ReadBytes(redirected), row.redirectedCopy);
        }
        EXPECT_EQ(ReadBytes(windowsFile), windowsBefore);
        RemoveFolder(base);
    }
}

} // namespace
