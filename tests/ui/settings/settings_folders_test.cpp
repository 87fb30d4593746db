// The user's folders that the settings file's places are made from.
// 1. APPDATA and LOCALAPPDATA are taken as they stand when they name an
//    existing folder by a full path; when a variable is missing, empty,
//    relative, names no folder or a file, or holds a variable not expanded,
//    the shell's own folder is taken instead (SHGetFolderPathW). The Windows
//    folder is GetWindowsDirectory's.
// 2. The places made from the folders: the settings file in the roaming
//    folder's "Keyfolio"; earlier, the copy VirtualStore keeps of the
//    Windows folder's file (the Windows folder's path without its drive,
//    under the local folder's VirtualStore), then the Windows folder's file.
//    A trailing backslash changes nothing; a folder that is not known gives
//    no place.
#include "support/ui_test_support.h"

#include "settings_file.h"
#include "system_library.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <optional>
#include <string>
#include <vector>

namespace {

std::string Utf8(const wchar_t* wide) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
    text.resize(text.size() - 1);
    return text;
}

std::string ShellFolder(int csidl) {
    const auto getFolderPath = reinterpret_cast<decltype(&SHGetFolderPathW)>(
        FindSystemFunction("shell32.dll", "SHGetFolderPathW"));
    wchar_t path[MAX_PATH] = {};
    if (!getFolderPath || FAILED(getFolderPath(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)))
        return std::string();
    return Utf8(path);
}

// An environment variable of this process, put back as it was at the end.
class Variable {
  public:
    explicit Variable(const wchar_t* name) : m_name(name) {
        const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
        if (size > 0) {
            std::wstring value(size, L'\0');
            value.resize(GetEnvironmentVariableW(name, value.data(), size));
            m_saved = value;
        }
    }
    ~Variable() { SetEnvironmentVariableW(m_name, m_saved ? m_saved->c_str() : nullptr); }
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

    void Set(const std::optional<std::string>& value) {
        SetEnvironmentVariableW(m_name, value ? ui_test::WideText(*value).c_str() : nullptr);
    }

  private:
    const wchar_t* m_name;
    std::optional<std::wstring> m_saved;
};

// 1
struct FolderCase {
    const char* name;
    // The variable's value: "%T" stands for a test folder, "%F" for a file
    // in it; none: the variable is missing.
    std::optional<std::string> value;
    bool taken; // the value itself, or else the shell's folder
};

const FolderCase kFolderCases[] = {
    {"an existing folder", "%T", true},
    {"an existing folder with a trailing backslash", "%T\\", true},
    {"missing", std::nullopt, false},
    {"empty", "", false},
    {"relative", "AppData\\Roaming", false},
    {"a folder that does not exist", "%T\\nowhere", false},
    {"a file", "%F", false},
    {"a variable not expanded", "%USERPROFILE%\\AppData\\Roaming", false},
};

std::string Expand(std::string text, const ui_test::TempFolder& folder) {
    for (const auto& [mark, by] : {std::pair<std::string, std::string>{"%T", folder.Path()},
                                   {"%F", folder.Path("file.txt")}})
        for (size_t at; (at = text.find(mark)) != std::string::npos;)
            text.replace(at, mark.size(), by);
    return text;
}

TEST(SettingsFolders, TheEnvironmentsFolderWhenItNamesOneElseTheShells) {
    ui_test::TempFolder folder;
    HANDLE file = CreateFileA(folder.Path("file.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    const std::string shellRoaming = ShellFolder(CSIDL_APPDATA);
    const std::string shellLocal = ShellFolder(CSIDL_LOCAL_APPDATA);
    ASSERT_FALSE(shellRoaming.empty());
    ASSERT_FALSE(shellLocal.empty());
    wchar_t windows[MAX_PATH] = {};
    ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);

    Variable roaming(L"APPDATA"), local(L"LOCALAPPDATA");
    for (const FolderCase& row : kFolderCases) {
        SCOPED_TRACE(row.name);
        const std::optional<std::string> value =
            row.value ? std::optional<std::string>(Expand(*row.value, folder)) : std::nullopt;
        // Each variable in turn, the other one naming a folder that is taken.
        roaming.Set(value);
        local.Set(folder.Path());
        SettingsFolders found = UserSettingsFolders();
        EXPECT_EQ(found.roamingAppData, row.taken ? *value : shellRoaming) << "APPDATA";
        EXPECT_EQ(found.localAppData, folder.Path());
        EXPECT_EQ(found.windows, Utf8(windows));

        roaming.Set(folder.Path());
        local.Set(value);
        found = UserSettingsFolders();
        EXPECT_EQ(found.roamingAppData, folder.Path());
        EXPECT_EQ(found.localAppData, row.taken ? *value : shellLocal) << "LOCALAPPDATA";
    }
}

// 2
struct PlacesCase {
    const char* name;
    SettingsFolders folders;
    std::string file;
    std::vector<std::string> earlier;
};

const PlacesCase kPlacesCases[] = {
    {"the usual folders",
     {"C:\\Users\\ann\\AppData\\Roaming", "C:\\Users\\ann\\AppData\\Local", "C:\\Windows"},
     "C:\\Users\\ann\\AppData\\Roaming\\Keyfolio\\keyfolio.ini",
     {"C:\\Users\\ann\\AppData\\Local\\VirtualStore\\Windows\\keyfolio.ini",
      "C:\\Windows\\keyfolio.ini"}},
    {"trailing backslashes",
     {"C:\\Users\\ann\\AppData\\Roaming\\", "C:\\Users\\ann\\AppData\\Local\\", "C:\\Windows\\"},
     "C:\\Users\\ann\\AppData\\Roaming\\Keyfolio\\keyfolio.ini",
     {"C:\\Users\\ann\\AppData\\Local\\VirtualStore\\Windows\\keyfolio.ini",
      "C:\\Windows\\keyfolio.ini"}},
    {"Windows elsewhere, deeper",
     {"E:\\Profiles\\ann\\Roaming", "E:\\Profiles\\ann\\Local", "D:\\OS\\WINNT"},
     "E:\\Profiles\\ann\\Roaming\\Keyfolio\\keyfolio.ini",
     {"E:\\Profiles\\ann\\Local\\VirtualStore\\OS\\WINNT\\keyfolio.ini",
      "D:\\OS\\WINNT\\keyfolio.ini"}},
    {"no roaming folder known: no settings file",
     {"", "C:\\Local", "C:\\Windows"},
     "",
     {"C:\\Local\\VirtualStore\\Windows\\keyfolio.ini", "C:\\Windows\\keyfolio.ini"}},
    {"no local folder known: no redirected copy",
     {"C:\\Roaming", "", "C:\\Windows"},
     "C:\\Roaming\\Keyfolio\\keyfolio.ini",
     {"C:\\Windows\\keyfolio.ini"}},
    {"a Windows folder on a network share: no redirected copy",
     {"C:\\Roaming", "C:\\Local", "\\\\server\\windows"},
     "C:\\Roaming\\Keyfolio\\keyfolio.ini",
     {"\\\\server\\windows\\keyfolio.ini"}},
};

TEST(SettingsFolders, PlacesMadeFromTheFolders) {
    for (const PlacesCase& row : kPlacesCases) {
        SCOPED_TRACE(row.name);
        const SettingsPlaces places = SettingsPlacesIn(row.folders, kSettingsFileName);
        EXPECT_EQ(places.file, row.file);
        EXPECT_EQ(places.earlier, row.earlier);
    }
}

} // namespace
