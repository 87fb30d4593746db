// The built program's settings file, with APPDATA and LOCALAPPDATA of the
// started copy naming folders of the test's own (the Windows folder is the
// prefix's).
// 1. A first start with a redirected copy of earlier settings under
//    LOCALAPPDATA\VirtualStore: while the Security dialog asks, shell32.dll
//    is not loaded, and the settings are already taken over into
//    APPDATA\Keyfolio\keyfolio.ini, byte for byte; after the login the main
//    window is where they put it. Exit writes the window's position there.
//    The Windows folder's keyfolio.ini is as it was (or still missing).
#include "settings_test_support.h"
#include "app/app_test_support.h"
#include "tests/windows/environment_block.h"
#include "tests/windows/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace app_test;

using settings_test::ReadBytes;
using settings_test::WriteBytes;
using win_test::EnvironmentWith;

namespace {

// keyfolio.exe of this build tree: the settings tests run two folders below.
std::string BuiltProgram() {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    return Folder(Folder(Folder(self))) + "\\keyfolio.exe";
}

// Whether process `process` has loaded module `module` (lower case); the
// process's modules must be listed (some are always there), so a listing
// that failed is no answer.
bool LoadsModule(HANDLE process, const char* module) {
    const std::vector<LoadedModule> loaded = LoadedModules(process);
    EXPECT_FALSE(loaded.empty()) << "the copy's modules can be listed";
    return std::any_of(loaded.begin(), loaded.end(),
                       [&](const LoadedModule& m) { return m.name == module; });
}

int ReadsAt(const std::string& path, const char* section, const char* key) {
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str()); // no cache
    return static_cast<int>(GetPrivateProfileIntA(section, key, -1, path.c_str()));
}

// 1
TEST(ProgramSettingsFile, FirstStartTakesTheRedirectedCopyOverIntoTheRoamingFolder) {
    const std::string program = BuiltProgram();
    ASSERT_TRUE(FileExists(program)) << program;
    ui_test::TempFolder folder;
    const std::string roaming = folder.Path("Roaming"), local = folder.Path("Local");
    ASSERT_TRUE(CreateDirectoryA(roaming.c_str(), nullptr));
    char windows[MAX_PATH] = {};
    ASSERT_GT(GetWindowsDirectoryA(windows, MAX_PATH), 2u);
    // Local\VirtualStore\<the Windows folder without its drive>.
    const std::string redirectedFolder = local + "\\VirtualStore" + (windows + 2);
    ASSERT_TRUE(win_test::MakeFolders(redirectedFolder));
    const std::string redirected = redirectedFolder + "\\keyfolio.ini";
    const std::string earlier = "[Location]\r\nX=150\r\nY=75\r\n[Passgen]\r\nLength=13\r\n";
    ASSERT_TRUE(WriteBytes(redirected, earlier));
    const std::string windowsFile = std::string(windows) + "\\keyfolio.ini";
    const std::optional<std::string> windowsBefore = ReadBytes(windowsFile);
    const std::string settings = roaming + "\\Keyfolio\\keyfolio.ini";

    Copy copy(program, "\"" + folder.Path("keyfolioinfo.dat") + "\"", std::string(),
              EnvironmentWith({"APPDATA=" + roaming, "LOCALAPPDATA=" + local}));
    ASSERT_TRUE(copy.Started());
    HWND security = WaitForDialog(copy.Id(), "Security");
    ASSERT_NE(security, nullptr);
    EXPECT_FALSE(LoadsModule(copy.Handle(), "shell32.dll"));
    EXPECT_EQ(ReadBytes(settings), earlier);

    PressButton(security, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(security); }));
    HWND main = FindMainWindow(copy.Id());
    ASSERT_NE(main, nullptr);
    RECT rect{};
    GetWindowRect(main, &rect);
    EXPECT_EQ(rect.left, 150);
    EXPECT_EQ(rect.top, 75);

    SetWindowPos(main, nullptr, 170, 85, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PressButton(main, IDCANCEL);
    ASSERT_NE(copy.WaitForEnd(), static_cast<DWORD>(STILL_ACTIVE)) << "the program ended";
    EXPECT_EQ(ReadsAt(settings, "Location", "X"), 170);
    EXPECT_EQ(ReadsAt(settings, "Location", "Y"), 85);
    EXPECT_EQ(ReadsAt(settings, "Passgen", "Length"), 13);
    EXPECT_EQ(ReadBytes(redirected), earlier);
    EXPECT_EQ(ReadBytes(windowsFile), windowsBefore);
}

} // namespace
