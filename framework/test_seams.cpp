#include "framework/test_seams.h"

#include <htmlhelp.h>
#include <shellapi.h>

namespace test_seams {
namespace {
MessageBoxHandler g_messageBox;
HelpHandler g_help;
HtmlHelpHandler g_htmlHelp;
ShellHandler g_shell;
DialogOpenedHandler g_dialogOpened;
} // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) {
    g_messageBox = std::move(handler);
}

int InvokeMessageBox(HWND owner, const MessageBoxCall& call) {
    if (g_messageBox)
        return g_messageBox(call);
    return MessageBoxA(owner, call.text.c_str(), call.caption.c_str(), call.type);
}

void SetHelpHandler(HelpHandler handler) {
    g_help = std::move(handler);
}

bool InvokeHelp(HWND owner, const std::string& helpFile, DWORD context) {
    if (g_help)
        return g_help(helpFile, context);
    // Without the file the old viewer would start only to report an error of
    // its own: the caller says that help could not be launched instead.
    const DWORD attributes = GetFileAttributesA(helpFile.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    return WinHelpA(owner, helpFile.c_str(), HELP_CONTEXT, context) != FALSE;
}

void SetHtmlHelpHandler(HtmlHelpHandler handler) {
    g_htmlHelp = std::move(handler);
}

namespace {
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

bool InvokeHtmlHelp(const HtmlHelpCall& call) {
    if (g_htmlHelp)
        return g_htmlHelp(call);
    HtmlHelpFunction htmlHelp = SystemHtmlHelp();
    if (!htmlHelp)
        return false;
    return htmlHelp(call.owner, call.file.empty() ? nullptr : call.file.c_str(), call.command,
                    call.data) != nullptr;
}

void SetShellHandler(ShellHandler handler) {
    g_shell = std::move(handler);
}

void InvokeShellExecute(HWND owner, const char* verb, const char* file, const char* parameters,
                        const char* directory, int showCommand) {
    if (g_shell) {
        g_shell(ShellCall{verb ? verb : "", file ? file : "", parameters ? parameters : "",
                          directory != nullptr, showCommand, parameters != nullptr});
        return;
    }
    // The shell is loaded when it is first needed, not at every start: it is
    // large, and the program launches only on the user's request.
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

void SetDialogOpenedHandler(DialogOpenedHandler handler) {
    g_dialogOpened = std::move(handler);
}
bool HasDialogOpenedHandler() {
    return static_cast<bool>(g_dialogOpened);
}

void InvokeDialogOpened(CDialog& dialog) {
    if (g_dialogOpened) {
        DialogOpenedHandler handler = g_dialogOpened; // the handler may replace itself
        handler(dialog);
    }
}

} // namespace test_seams
