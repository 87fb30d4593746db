#include "ui/default_database_path.h"

#include "system_library.h"

#include <windows.h>

#include <shlobj.h>

namespace {

std::string Normalised(std::string path) {
    for (char& c : path)
        if (c == '/')
            c = '\\';
    while (path.size() > 1 && path.back() == '\\')
        path.pop_back();
    return path;
}

std::string CurrentFolder() {
    char folder[MAX_PATH] = {};
    const DWORD length = GetCurrentDirectoryA(MAX_PATH, folder);
    return length > 0 && length < MAX_PATH ? std::string(folder, length) : std::string();
}

std::string EnvironmentValue(const char* name) {
    char value[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableA(name, value, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::string(value, length) : std::string();
}

std::string WindowsFolder() {
    char folder[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryA(folder, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::string(folder, length) : std::string();
}

// The shell's folder `csidl` (shell32.dll loaded only for it); empty when
// there is none.
std::string ShellFolder(int csidl) {
    using GetFolderPathFunction = decltype(&SHGetFolderPathA);
    const auto getFolderPath = reinterpret_cast<GetFolderPathFunction>(
        FindSystemFunction("shell32.dll", "SHGetFolderPathA"));
    char path[MAX_PATH] = {};
    if (!getFolderPath || FAILED(getFolderPath(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)))
        return std::string();
    return path;
}

} // namespace

bool IsFolderInside(const std::string& folder, const std::string& parent) {
    const std::string inner = Normalised(folder);
    const std::string outer = Normalised(parent);
    if (outer.empty() || inner.size() < outer.size())
        return false;
    if (lstrcmpiA(inner.substr(0, outer.size()).c_str(), outer.c_str()) != 0)
        return false;
    return inner.size() == outer.size() || outer.back() == '\\' || inner[outer.size()] == '\\';
}

std::string ChooseDefaultDatabasePath(const std::string& currentFolder,
                                      const std::vector<std::string>& systemFolders,
                                      const std::string& documents) {
    bool systemFolder = false;
    for (const std::string& folder : systemFolders)
        systemFolder = systemFolder || IsFolderInside(currentFolder, folder);
    const std::string home = Normalised(documents);
    if (!systemFolder || home.empty())
        return kDefaultDatabaseName;
    return home + (home.back() == '\\' ? "" : "\\") + kDefaultDatabaseName;
}

std::string DefaultDatabasePath() {
    // From the environment and kernel32 alone, so that a start in a folder
    // of the user's own loads no shell32.dll. A 32-bit copy on 64-bit Windows
    // is told "Program Files (x86)" for ProgramFiles; ProgramW6432 names the
    // other one.
    std::vector<std::string> systemFolders = {EnvironmentValue("ProgramFiles"),
                                              EnvironmentValue("ProgramFiles(x86)"),
                                              EnvironmentValue("ProgramW6432"), WindowsFolder()};
    if (systemFolders.front().empty()) {
        // Started with an environment of its own that names no programs'
        // folder: the shell knows them.
        systemFolders.push_back(ShellFolder(CSIDL_PROGRAM_FILES));
        systemFolders.push_back(ShellFolder(CSIDL_PROGRAM_FILESX86));
    }
    const std::string current = CurrentFolder();
    for (const std::string& folder : systemFolders)
        if (IsFolderInside(current, folder))
            return ChooseDefaultDatabasePath(current, systemFolders, ShellFolder(CSIDL_PERSONAL));
    return kDefaultDatabaseName;
}
