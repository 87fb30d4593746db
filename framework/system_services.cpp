#include "framework/system_services.h"

#include <htmlhelp.h>

namespace {

SystemServices* g_services = nullptr;

using HtmlHelpFunction = decltype(&HtmlHelpA);

// HtmlHelpA of the system's hhctrl.ocx (by full path, so no copy elsewhere is
// picked up); nullptr when it cannot be loaded. Loaded once, never unloaded:
// the engine's windows may outlive any one call.
HtmlHelpFunction SystemHtmlHelp() {
    static const HtmlHelpFunction function = [] {
        char path[MAX_PATH];
        UINT length = GetSystemDirectoryA(path, MAX_PATH);
        const char name[] = "\\hhctrl.ocx";
        if (length == 0 || length + sizeof name > MAX_PATH)
            return HtmlHelpFunction(nullptr);
        lstrcpyA(path + length, name);
        HMODULE engine = LoadLibraryA(path);
        if (!engine)
            return HtmlHelpFunction(nullptr);
        return reinterpret_cast<HtmlHelpFunction>(
            reinterpret_cast<void*>(GetProcAddress(engine, "HtmlHelpA")));
    }();
    return function;
}

} // namespace

int Win32SystemServices::ShowMessageBox(HWND owner, const MessageBoxCall& call) {
    return MessageBoxA(owner, call.text.c_str(), call.caption.c_str(), call.type);
}

bool Win32SystemServices::StartWinHelp(HWND owner, const std::string& helpFile, DWORD context) {
    const DWORD attributes = GetFileAttributesA(helpFile.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    return WinHelpA(owner, helpFile.c_str(), HELP_CONTEXT, context) != FALSE;
}

bool Win32SystemServices::CallHtmlHelp(const HtmlHelpCall& call) {
    HtmlHelpFunction htmlHelp = SystemHtmlHelp();
    if (!htmlHelp)
        return false;
    return htmlHelp(call.owner, call.file.empty() ? nullptr : call.file.c_str(), call.command,
                    call.data) != nullptr;
}

void Win32SystemServices::ShellExecuteFile(HWND owner, const char* verb, const char* file,
                                           const char* parameters, const char* directory,
                                           int showCommand) {
    using ShellExecuteFn = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
    static const auto shellExecute = [] {
        HMODULE shell = LoadLibraryA("shell32.dll");
        return shell ? reinterpret_cast<ShellExecuteFn>(
                           reinterpret_cast<void (*)()>(GetProcAddress(shell, "ShellExecuteA")))
                     : nullptr;
    }();
    if (shellExecute)
        shellExecute(owner, verb, file, parameters, directory, showCommand);
}

void Win32SystemServices::ModalLoopStarts(HWND) {}

SystemServices& Services() {
    static Win32SystemServices system;
    return g_services ? *g_services : system;
}

void UseServices(SystemServices* services) {
    g_services = services;
}
