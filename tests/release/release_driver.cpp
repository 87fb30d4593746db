// Drives installed or unpacked copies of the programs for
// tests/release/release_test.sh, from inside the Wine prefix they are in:
//   version FILE VERSION
//       the file's version resource: fixed file and product version
//       VERSION.0, and its texts (product name, company, description,
//       copyright, file and product version) as the build writes them.
//   shortcut LINK
//       prints the shortcut's target and working folder, a line each.
//   save PROGRAM FOLDER DESCRIPTION
//       starts PROGRAM in FOLDER with no argument, logs in at its Security
//       dialog (the initial password is blank), saves a new entry
//       DESCRIPTION and ends the program with Exit.
//   count PROGRAM FOLDER
//       starts it the same way, logs in and prints how many entries the
//       main window lists, then ends it with Exit.
//   documents
//       prints the user's Documents folder, as the shell names it.
// Exits 0 when all went as expected; otherwise says what went wrong.
#include "resource.h"

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// How long a program may take to show a window or to end under Wine; a
// bound on waiting, not a measured time.
constexpr DWORD kPatience = 60000;

int Fail(const std::string& what) {
    std::fprintf(stderr, "FAIL: %s\n", what.c_str());
    return 1;
}

bool WaitUntil(const std::function<bool()>& done) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > kPatience)
            return false;
        Sleep(50);
    }
    return true;
}

std::string WindowText(HWND window) {
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

struct Search {
    DWORD process;
    const char* caption;
    int control; // a control the window must have, or 0
    HWND found;
};

BOOL CALLBACK Match(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<Search*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char className[32] = {};
    GetClassNameA(window, className, sizeof className);
    if (owner != search->process || lstrcmpA(className, "#32770") != 0 ||
        WindowText(window) != search->caption || !IsWindowVisible(window) ||
        (search->control && !GetDlgItem(window, search->control)))
        return TRUE;
    search->found = window;
    return FALSE;
}

HWND WaitForDialog(DWORD process, const char* caption, int control = 0) {
    Search search{process, caption, control, nullptr};
    WaitUntil([&] {
        EnumWindows(&Match, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    });
    return search.found;
}

void Press(HWND dialog, int id) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// A started copy of the program, ended at once if it is still running when
// the driver is done with it.
class Started {
  public:
    Started(const std::string& program, const std::string& folder) {
        std::string command = "\"" + program + "\"";
        std::vector<char> line(command.begin(), command.end());
        line.push_back('\0');
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        m_started = CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0,
                                   nullptr, folder.c_str(), &startup, &m_process) != FALSE;
    }
    ~Started() {
        if (!m_started)
            return;
        if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(m_process.hProcess, 1);
        CloseHandle(m_process.hThread);
        CloseHandle(m_process.hProcess);
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    bool Ok() const { return m_started; }
    DWORD Id() const { return m_process.dwProcessId; }
    DWORD WaitForEnd() const {
        WaitForSingleObject(m_process.hProcess, kPatience);
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(m_process.hProcess, &code);
        return code;
    }

  private:
    PROCESS_INFORMATION m_process = {};
    bool m_started = false;
};

// Logs in through the copy's Security dialog; its main window, or nullptr.
HWND Login(const Started& copy) {
    HWND security = WaitForDialog(copy.Id(), "Security", IDC_SECURITY_PASSWORD);
    if (!security)
        return nullptr;
    Press(security, IDOK);
    if (!WaitUntil([&] { return !IsWindow(security); }))
        return nullptr;
    return WaitForDialog(copy.Id(), "Keyfolio", IDC_DESCRIPTION);
}

int EndWithExit(const Started& copy, HWND main) {
    Press(main, IDCANCEL);
    const DWORD code = copy.WaitForEnd();
    return code == 0 ? 0
                     : Fail("the program did not end with 0 after Exit: " + std::to_string(code));
}

int Save(const std::string& program, const std::string& folder, const std::string& description) {
    Started copy(program, folder);
    if (!copy.Ok())
        return Fail("cannot start " + program);
    HWND main = Login(copy);
    if (!main)
        return Fail("no Security dialog and main window from " + program);
    HWND box = GetDlgItem(main, IDC_DESCRIPTION);
    SetWindowTextA(box, description.c_str());
    PostMessageA(main, WM_COMMAND, MAKEWPARAM(IDC_DESCRIPTION, CBN_EDITCHANGE),
                 reinterpret_cast<LPARAM>(box));
    if (!WaitUntil([&] { return IsWindowEnabled(GetDlgItem(main, IDC_SAVE)) != FALSE; }))
        return Fail("Save never became enabled");
    Press(main, IDC_SAVE);
    if (!WaitUntil([&] { return SendMessageA(box, CB_GETCOUNT, 0, 0) == 1; }))
        return Fail("the saved entry is not listed");
    return EndWithExit(copy, main);
}

int Count(const std::string& program, const std::string& folder) {
    Started copy(program, folder);
    if (!copy.Ok())
        return Fail("cannot start " + program);
    HWND main = Login(copy);
    if (!main)
        return Fail("no Security dialog and main window from " + program);
    std::printf("%d\n", static_cast<int>(
                            SendMessageA(GetDlgItem(main, IDC_DESCRIPTION), CB_GETCOUNT, 0, 0)));
    return EndWithExit(copy, main);
}

int Shortcut(const std::string& link) {
    if (FAILED(CoInitialize(nullptr)))
        return Fail("no COM");
    IShellLinkA* shellLink = nullptr;
    IPersistFile* file = nullptr;
    int status = 1;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&shellLink))) &&
        SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t wide[MAX_PATH] = {};
        MultiByteToWideChar(CP_ACP, 0, link.c_str(), -1, wide, MAX_PATH);
        char target[MAX_PATH] = {};
        char folder[MAX_PATH] = {};
        if (SUCCEEDED(file->Load(wide, STGM_READ)) &&
            SUCCEEDED(shellLink->GetPath(target, MAX_PATH, nullptr, 0)) &&
            SUCCEEDED(shellLink->GetWorkingDirectory(folder, MAX_PATH))) {
            std::printf("%s\n%s\n", target, folder);
            status = 0;
        } else {
            Fail("cannot read the shortcut " + link);
        }
    } else {
        Fail("no shell link object");
    }
    if (file)
        file->Release();
    if (shellLink)
        shellLink->Release();
    CoUninitialize();
    return status;
}

std::string VersionText(const std::vector<char>& block, const char* name) {
    char* value = nullptr;
    UINT length = 0;
    const std::string query = std::string("\\StringFileInfo\\040904E4\\") + name;
    if (!VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) ||
        !value)
        return "(none)";
    return std::string(value, length > 0 && value[length - 1] == '\0' ? length - 1 : length);
}

int Version(const std::string& path, const std::string& version) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0)
        return Fail(path + " has no version resource");
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data()))
        return Fail("cannot read the version resource of " + path);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length) || !fixed)
        return Fail(path + " has no fixed file version");
    auto quad = [](DWORD high, DWORD low) {
        return std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + "." +
               std::to_string(HIWORD(low)) + "." + std::to_string(LOWORD(low));
    };
    const std::string expected = version + ".0";
    const std::string name = path.substr(path.find_last_of("\\/") + 1);
    const bool cli = name == "keyfolio-cli.exe";
    const struct {
        const char* what;
        std::string shown;
        std::string wanted;
    } rows[] = {
        {"file version", quad(fixed->dwFileVersionMS, fixed->dwFileVersionLS), expected},
        {"product version", quad(fixed->dwProductVersionMS, fixed->dwProductVersionLS), expected},
        {"FileVersion", VersionText(block, "FileVersion"), expected},
        {"ProductVersion", VersionText(block, "ProductVersion"), expected},
        {"ProductName", VersionText(block, "ProductName"), "Keyfolio"},
        {"CompanyName", VersionText(block, "CompanyName"), "The Keyfolio developers"},
        {"FileDescription", VersionText(block, "FileDescription"),
         cli ? "Keyfolio command line" : "Keyfolio"},
        {"OriginalFilename", VersionText(block, "OriginalFilename"), name},
        {"LegalCopyright", VersionText(block, "LegalCopyright"),
         "Copyright (C) 2026 The Keyfolio developers"},
    };
    int status = 0;
    for (const auto& row : rows)
        if (row.shown != row.wanted)
            status = Fail(path + ": " + row.what + " is \"" + row.shown + "\", not \"" +
                          row.wanted + "\"");
    return status;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "version")
        return Version(args[1], args[2]);
    if (args.size() == 2 && args[0] == "shortcut")
        return Shortcut(args[1]);
    if (args.size() == 4 && args[0] == "save")
        return Save(args[1], args[2], args[3]);
    if (args.size() == 3 && args[0] == "count")
        return Count(args[1], args[2]);
    if (args.size() == 1 && args[0] == "documents") {
        char folder[MAX_PATH] = {};
        if (FAILED(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder)))
            return Fail("the shell names no Documents folder");
        std::printf("%s\n", folder);
        return 0;
    }
    return Fail("usage: release_driver version FILE VERSION | shortcut LINK | "
                "save PROGRAM FOLDER DESCRIPTION | count PROGRAM FOLDER | documents");
}
