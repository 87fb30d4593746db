// Shared pieces of the start-up tests that run the built program itself: the
// program's path (it is built beside the test), a started copy that is ended
// when the test ends, the windows a copy shows (found by their process,
// class and caption), the login through a copy's Security dialog, and
// database files made through a database of the test's own.
#pragma once

#include "database/info_database.h"
#include "resource.h"
#include "support/ui_test_support.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <psapi.h>

#include <algorithm>

#include <functional>
#include <string>
#include <vector>

namespace app_test {

// How long a copy may take to show a window or to end under Wine before the
// test gives up. A bound on waiting, not a measured time.
constexpr DWORD kPatience = 60000;

inline std::string Folder(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The program built beside this test.
inline std::string ProgramPath() {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    return Folder(self) + "\\keyfolio.exe";
}

// A module loaded in another process: its file name and its full path, both
// in lower case.
struct LoadedModule {
    std::string name;
    std::string path;
};

// The modules process `process` (a handle with the right to read its
// memory) has loaded; empty when they cannot be listed.
inline std::vector<LoadedModule> LoadedModules(HANDLE process) {
    std::vector<HMODULE> modules(1024);
    DWORD needed = 0;
    if (!K32EnumProcessModules(process, modules.data(),
                               static_cast<DWORD>(modules.size() * sizeof(HMODULE)), &needed))
        return {};
    modules.resize(std::min<std::size_t>(modules.size(), needed / sizeof(HMODULE)));
    std::vector<LoadedModule> loaded;
    for (HMODULE module : modules) {
        char path[MAX_PATH] = {};
        const DWORD length = K32GetModuleFileNameExA(process, module, path, MAX_PATH);
        if (length == 0)
            continue;
        std::string full(path, length);
        CharLowerBuffA(full.data(), static_cast<DWORD>(full.size()));
        const std::size_t slash = full.find_last_of("\\/");
        loaded.push_back({slash == std::string::npos ? full : full.substr(slash + 1), full});
    }
    return loaded;
}

inline bool FileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Waits until `done` holds or the patience runs out; returns whether it held.
inline bool WaitUntil(const std::function<bool()>& done, DWORD patience = kPatience) {
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > patience)
            return false;
        Sleep(50);
    }
    return true;
}

// A copy of the program started with `arguments` (after its own name) in
// `directory`, with `environment` (a block for CreateProcess; this process's
// own when empty); ended at once when the test no longer needs it.
class Copy {
  public:
    Copy(const std::string& program, const std::string& arguments,
         const std::string& directory = std::string(), std::vector<char> environment = {}) {
        std::string command = "\"" + program + "\"";
        if (!arguments.empty())
            command += " " + arguments;
        std::vector<char> line(command.begin(), command.end());
        line.push_back('\0');
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        m_started = CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0,
                                   environment.empty() ? nullptr : environment.data(),
                                   directory.empty() ? nullptr : directory.c_str(), &startup,
                                   &m_process) != FALSE;
    }
    ~Copy() {
        if (!m_started)
            return;
        if (Running()) {
            TerminateProcess(m_process.hProcess, 1);
            WaitForSingleObject(m_process.hProcess, kPatience);
        }
        CloseHandle(m_process.hThread);
        CloseHandle(m_process.hProcess);
    }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    bool Started() const { return m_started; }
    DWORD Id() const { return m_process.dwProcessId; }
    // The handle CreateProcess gave, with every right: the program keeps
    // other processes out once it runs (a DACL of its own), so what looks
    // into it goes through this handle, not through OpenProcess.
    HANDLE Handle() const { return m_process.hProcess; }
    bool Running() const { return WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT; }
    // Waits for the copy to end; its exit code, or STILL_ACTIVE.
    DWORD WaitForEnd() const {
        WaitForSingleObject(m_process.hProcess, kPatience);
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(m_process.hProcess, &code);
        return code;
    }
    void End() {
        TerminateProcess(m_process.hProcess, 1);
        WaitForSingleObject(m_process.hProcess, kPatience);
    }

  private:
    PROCESS_INFORMATION m_process = {};
    bool m_started = false;
};

inline std::string WindowText(HWND window) {
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text); // other processes' windows answer too
    return text;
}

// The texts of a window's static controls.
inline std::vector<std::string> StaticTexts(HWND window) {
    std::vector<std::string> texts;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[32] = {};
        GetClassNameA(child, className, sizeof className);
        if (lstrcmpiA(className, "Static") == 0)
            texts.push_back(WindowText(child));
    }
    return texts;
}

struct DialogSearch {
    DWORD process;
    const std::string* caption;
    const std::function<bool(HWND)>* accept;
    HWND found;
};

inline BOOL CALLBACK MatchDialog(HWND window, LPARAM parameter) {
    auto* s = reinterpret_cast<DialogSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char className[32] = {};
    GetClassNameA(window, className, sizeof className);
    if (owner != s->process || lstrcmpA(className, "#32770") != 0 ||
        WindowText(window) != *s->caption || !IsWindowVisible(window))
        return TRUE;
    if (*s->accept && !(*s->accept)(window))
        return TRUE;
    s->found = window;
    return FALSE;
}

// A top-level dialog window of process `process` with caption `caption`
// that `accept` takes; nullptr when there is none.
inline HWND FindDialog(DWORD process, const std::string& caption,
                       const std::function<bool(HWND)>& accept = nullptr) {
    DialogSearch search{process, &caption, &accept, nullptr};
    EnumWindows(&MatchDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline HWND WaitForDialog(DWORD process, const std::string& caption,
                          const std::function<bool(HWND)>& accept = nullptr) {
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindDialog(process, caption, accept)) != nullptr; });
    return found;
}

// The message box of `process` with `caption` that shows `text`.
inline HWND WaitForMessageBox(DWORD process, const std::string& caption, const std::string& text) {
    return WaitForDialog(process, caption, [&](HWND box) {
        for (const std::string& shown : StaticTexts(box))
            if (shown == text)
                return true;
        return false;
    });
}

// The main window of `process`: caption "Keyfolio" with the description box.
inline HWND FindMainWindow(DWORD process) {
    return FindDialog(process, "Keyfolio",
                      [](HWND w) { return GetDlgItem(w, IDC_DESCRIPTION) != nullptr; });
}

// Presses button `id` of another process's dialog without waiting for it.
inline void PressButton(HWND dialog, int id) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Logs in to `copy` with the empty password and returns its main window once
// the Security dialog has ended (nullptr if it never did).
inline HWND LoginWithEmptyPassword(const Copy& copy) {
    HWND security = WaitForDialog(copy.Id(), "Security");
    if (!security)
        return nullptr;
    PressButton(security, IDOK);
    if (!WaitUntil([&] { return !IsWindow(security); }))
        return nullptr;
    return FindMainWindow(copy.Id());
}

// The number of descriptions in a main window's list (another process's).
inline int ListedEntries(HWND mainWindow) {
    return static_cast<int>(
        SendMessageA(GetDlgItem(mainWindow, IDC_DESCRIPTION), CB_GETCOUNT, 0, 0));
}

// Writes a database file at `path` under the empty master password with
// `count` entries named "Entry 1", "Entry 2", ...
inline void MakeDatabase(const std::string& path, int count) {
    CInfoDatabase database(path);
    ASSERT_EQ(database.Open(""), OpenResult::Opened) << path;
    for (int i = 1; i <= count; ++i) {
        std::string description = "Entry " + std::to_string(i);
        database.AddEntry({description.c_str(), "user", "password", "", "", ""});
    }
    ASSERT_TRUE(database.Save()) << path;
}

} // namespace app_test
