#include "framework/app.h"

#include "framework/dialog.h"
#include "framework/message_box.h"
#include "framework/system_services.h"

#include <htmlhelp.h>

#include <utility>
#include <vector>

namespace {
CWinApp* g_app = nullptr;

// The compiled help's name: the same for every copy of the program, whatever
// its executable is called.
const char kHtmlHelpFileName[] = "keyfolio.chm";

bool IsFile(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// `text` in the code page `from`, recoded into the code page `to`; a
// character that has no form in `to` becomes its default character.
std::string Recoded(const std::string& text, UINT from, UINT to) {
    const int wideSize = MultiByteToWideChar(from, 0, text.c_str(), -1, nullptr, 0);
    if (wideSize <= 1)
        return std::string();
    std::vector<wchar_t> wide(static_cast<size_t>(wideSize));
    MultiByteToWideChar(from, 0, text.c_str(), -1, wide.data(), wideSize);
    const int size = WideCharToMultiByte(to, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return std::string();
    std::vector<char> recoded(static_cast<size_t>(size));
    WideCharToMultiByte(to, 0, wide.data(), -1, recoded.data(), size, nullptr, nullptr);
    return std::string(recoded.data(), static_cast<size_t>(size) - 1);
}

// The UTF-8 `text` (the settings file's own texts and path) in the ANSI code
// page the window's texts are in.
std::string AnsiText(const std::string& text) {
    return Recoded(text, CP_UTF8, CP_ACP);
}

// The ANSI code page's `text` as UTF-8, the settings file's own form.
std::string Utf8Text(const std::string& text) {
    return Recoded(text, CP_ACP, CP_UTF8);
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

SettingsFile& CWinApp::Settings() const {
    if (!m_settings || m_settingsName != m_strProfileName) {
        const SettingsPlaces places = m_profileFolders
                                          ? SettingsPlacesIn(*m_profileFolders, m_strProfileName)
                                          : UserSettingsPlaces(m_strProfileName);
        m_settings.emplace(places);
        m_settingsName = m_strProfileName;
        m_bProfileFailureReported = false;
    }
    return *m_settings;
}

void CWinApp::SetProfileFolders(std::optional<SettingsFolders> folders) {
    m_profileFolders = std::move(folders);
    m_settings.reset();
}

std::string CWinApp::GetProfilePath() const {
    return Settings().Path();
}

int CWinApp::GetProfileInt(const char* section, const char* key, int defaultValue) const {
    return Settings().ReadInt(section, key, defaultValue);
}

std::string CWinApp::GetProfileString(const char* section, const char* key,
                                      const char* defaultValue) const {
    return AnsiText(Settings().ReadText(section, key, defaultValue));
}

bool CWinApp::WriteProfileInt(const char* section, const char* key, int value) const {
    return Settings().WriteInt(section, key, value);
}

bool CWinApp::WriteProfileString(const char* section, const char* key,
                                 const std::string& value) const {
    return Settings().WriteText(section, key, Utf8Text(value));
}

void CWinApp::ReportProfileWriteFailure(UINT messageId) {
    // Looked at first: a settings file opened afresh has reported nothing.
    const std::string path = Settings().Path();
    if (m_bProfileFailureReported)
        return;
    m_bProfileFailureReported = true;
    // With no folder known for the file, its name at least.
    const std::string shown = path.empty() ? m_strProfileName : AnsiText(path);
    AfxMessageBox(messageId, shown.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

HWND CWinApp::MainWindow() const {
    return m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
}

void CWinApp::WinHelp(DWORD context) {
    HWND owner = MainWindow();
    bool shown;
    if (IsFile(m_strHtmlHelpFilePath)) {
        // Even a failed call may leave the engine with windows to close.
        m_bHtmlHelpOpened = true;
        shown = Services().CallHtmlHelp(
            {owner, m_strHtmlHelpFilePath, HH_HELP_CONTEXT, static_cast<DWORD_PTR>(context)});
    } else {
        shown = Services().StartWinHelp(owner, m_strHelpFilePath, context);
    }
    if (!shown)
        AfxMessageBox("Failed to launch help.", MB_OK | MB_ICONEXCLAMATION);
}

void CWinApp::CloseHelp() {
    if (!m_bHtmlHelpOpened)
        return;
    m_bHtmlHelpOpened = false;
    Services().CallHtmlHelp({nullptr, std::string(), HH_CLOSE_ALL, 0});
}

int CWinApp::ExitInstance() {
    CloseHelp();
    return 0;
}

CWinApp* AfxGetApp() {
    return g_app;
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
