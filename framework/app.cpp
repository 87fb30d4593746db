/*
 * Holds the application object's start-up, settings and help, and the entry that runs it. The
 * constructor registers the object in g_app, so it must exist before AfxWinMain, which fills the
 * names and paths, runs InitInstance and then ExitInstance. The settings methods and WinHelp
 * depend on the strings InitDefaults has set. WinHelp notes when HTML Help was asked, and
 * CloseHelp uses that note at the end.
 */
#include "framework/app.h"

#include "framework/dialog.h"
#include "framework/message_box.h"
#include "framework/test_seams.h"

#include <htmlhelp.h>

#include <cstdio>

namespace {
CWinApp* g_app = nullptr;

// The compiled help's name: the same for every copy of the program, whatever
// its executable is called.
const char kHtmlHelpFileName[] = "keyfolio.chm";

bool IsFile(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
} // namespace

CWinApp::CWinApp() {
    g_app = this;
}

CWinApp::~CWinApp() {
    // Only the registered object clears the pointer, so the death of another one leaves it alone.
    if (g_app == this)
        g_app = nullptr;
}

void CWinApp::InitDefaults(HINSTANCE instance) {
    m_hInstance = instance;
    char path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameA(instance, path, MAX_PATH);
    m_strExePath.assign(path, length);

    std::string name = m_strExePath;
    // For "C:\Tools\keys.exe" the steps leave "keys" as application name, "keys.INI" as settings
    // file and "C:\Tools\keys.HLP" as help file.
    size_t slash = name.find_last_of("\\/:");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.erase(dot);
    m_strAppName = name;
    // Having no directory, the name makes the platform's profile functions look in the Windows
    // folder.
    m_strProfileName = name + ".INI";

    std::string help = m_strExePath;
    size_t helpDot = help.find_last_of('.');
    size_t helpSlash = help.find_last_of("\\/:");
    // A dot before the last separator belongs to a folder: in "C:\v1.2\keys" nothing may be cut
    // off.
    if (helpDot != std::string::npos && (helpSlash == std::string::npos || helpDot > helpSlash))
        help.erase(helpDot);
    m_strHelpFilePath = help + ".HLP";

    size_t folderEnd = m_strExePath.find_last_of("\\/");
    std::string folder =
        folderEnd == std::string::npos ? std::string() : m_strExePath.substr(0, folderEnd + 1);
    m_strHtmlHelpFilePath = folder + kHtmlHelpFileName;
}

int CWinApp::GetProfileInt(const char* section, const char* key, int defaultValue) const {
    return static_cast<int>(
        GetPrivateProfileIntA(section, key, defaultValue, m_strProfileName.c_str()));
}

std::string CWinApp::GetProfileString(const char* section, const char* key,
                                      const char* defaultValue) const {
    // A value longer than 255 characters comes back cut to that length.
    char text[256] = {};
    DWORD length = GetPrivateProfileStringA(section, key, defaultValue, text, sizeof text,
                                            m_strProfileName.c_str());
    return std::string(text, length);
}

bool CWinApp::WriteProfileInt(const char* section, const char* key, int value) const {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return WritePrivateProfileStringA(section, key, text, m_strProfileName.c_str());
}

void CWinApp::WinHelp(DWORD context) {
    HWND owner = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
    bool shown;
    if (IsFile(m_strHtmlHelpFilePath)) {
        // Even a failed call may leave the engine with windows to close.
        m_bHtmlHelpOpened = true;
        shown = test_seams::InvokeHtmlHelp(
            {owner, m_strHtmlHelpFilePath, HH_HELP_CONTEXT, static_cast<DWORD_PTR>(context)});
    } else {
        shown = test_seams::InvokeHelp(owner, m_strHelpFilePath, context);
    }
    if (!shown)
        AfxMessageBox("Failed to launch help.", MB_OK | MB_ICONEXCLAMATION);
}

void CWinApp::CloseHelp() {
    if (!m_bHtmlHelpOpened)
        return;
    // The note is cleared before the call, so a second CloseHelp does nothing until WinHelp asks
    // HTML Help again.
    m_bHtmlHelpOpened = false;
    test_seams::InvokeHtmlHelp({nullptr, std::string(), HH_CLOSE_ALL, 0});
}

int CWinApp::ExitInstance() {
    CloseHelp();
    return 0;
}

CWinApp* AfxGetApp() {
    return g_app;
}

HINSTANCE AfxGetResourceHandle() {
    return g_app && g_app->m_hInstance ? g_app->m_hInstance : GetModuleHandleA(nullptr);
}

int AfxWinMain(HINSTANCE instance) {
    CWinApp* app = AfxGetApp();
    if (!app)
        return 1;
    app->InitDefaults(instance);
    // The result is not looked at: ExitInstance runs and gives the exit code whether or not
    // InitInstance succeeded.
    app->InitInstance();
    return app->ExitInstance();
}
