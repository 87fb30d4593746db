#include "settings_file.h"

#include "system_library.h"

#include <windows.h>

#include <shlobj.h>

#include <cwctype>
#include <utility>

namespace {

std::wstring Wide(const char* utf8) {
    if (!utf8)
        return std::wstring();
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (size <= 1)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), size);
    wide.resize(static_cast<size_t>(size) - 1);
    return wide;
}

std::wstring Wide(const std::string& utf8) {
    return Wide(utf8.c_str());
}

std::string Utf8(const std::wstring& wide) {
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return std::string();
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, utf8.data(), size, nullptr, nullptr);
    utf8.resize(static_cast<size_t>(size) - 1);
    return utf8;
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Whether nothing at all is under `path`; a path that cannot be looked at
// (no permission, say) is not taken for missing.
bool IsMissing(const std::wstring& path) {
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return false;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// A drive's full path ("C:\...") or a network one ("\\server\...").
bool IsFullPath(const std::wstring& path) {
    if (path.size() >= 3 && std::iswalpha(path[0]) && path[1] == L':' &&
        (path[2] == L'\\' || path[2] == L'/'))
        return true;
    return path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\';
}

// The folder the environment variable `name` names, when it names an
// existing one by a full path; empty otherwise.
std::string EnvironmentFolder(const wchar_t* name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size <= 1)
        return std::string();
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
    if (length == 0 || length >= size)
        return std::string();
    value.resize(length);
    if (!IsFullPath(value) || !IsFolder(value))
        return std::string();
    return Utf8(value);
}

// The shell's folder `csidl`, shell32.dll loaded for it; empty when the
// shell does not give one.
std::string ShellFolder(int csidl) {
    using GetFolderPathFunction = decltype(&SHGetFolderPathW);
    const auto getFolderPath = reinterpret_cast<GetFolderPathFunction>(
        FindSystemFunction("shell32.dll", "SHGetFolderPathW"));
    if (!getFolderPath)
        return std::string();
    wchar_t path[MAX_PATH] = {};
    if (FAILED(getFolderPath(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)))
        return std::string();
    return Utf8(path);
}

std::string WindowsFolder() {
    const UINT size = GetWindowsDirectoryW(nullptr, 0);
    if (size == 0)
        return std::string();
    std::wstring folder(size, L'\0');
    const UINT length = GetWindowsDirectoryW(folder.data(), size);
    if (length == 0 || length >= size)
        return std::string();
    folder.resize(length);
    return Utf8(folder);
}

std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// Makes the folder `path` is in, when it is missing; false when it is not
// there afterwards.
bool MakeFolderOf(const std::wstring& path) {
    const std::wstring folder = FolderOf(path);
    if (folder.empty())
        return false;
    if (IsFolder(folder))
        return true;
    return CreateDirectoryW(folder.c_str(), nullptr) || IsFolder(folder);
}

bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
    // Shared for writing too: a running earlier version may write it.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bytes.clear();
    bool ok = true;
    char buffer[4096];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    CloseHandle(file);
    return ok;
}

// Writes `bytes` as the whole of a new file at `path` and puts them on the
// disk; false on any error.
bool WriteNewFile(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size() && FlushFileBuffers(file);
    return CloseHandle(file) && ok;
}

} // namespace

SettingsFolders UserSettingsFolders() {
    SettingsFolders folders;
    folders.roamingAppData = EnvironmentFolder(L"APPDATA");
    if (folders.roamingAppData.empty())
        folders.roamingAppData = ShellFolder(CSIDL_APPDATA | CSIDL_FLAG_CREATE);
    folders.localAppData = EnvironmentFolder(L"LOCALAPPDATA");
    if (folders.localAppData.empty())
        folders.localAppData = ShellFolder(CSIDL_LOCAL_APPDATA);
    folders.windows = WindowsFolder();
    return folders;
}

SettingsPlaces UserSettingsPlaces(const std::string& fileName) {
    return SettingsPlacesIn(UserSettingsFolders(), fileName);
}

SettingsFile::SettingsFile(SettingsPlaces places) : m_places(std::move(places)) {}

void SettingsFile::TakeOverEarlierSettings() {
    const std::wstring file = Wide(m_places.file);
    if (!file.empty() && !IsMissing(file)) {
        m_takeOver = TakeOver::Done;
        return;
    }
    m_earlier.clear();
    for (const std::string& earlier : m_places.earlier) {
        if (IsFile(Wide(earlier))) {
            m_earlier = earlier;
            break;
        }
    }
    if (m_earlier.empty()) {
        // Nothing to take over: the settings file is made by the first
        // setting written.
        m_takeOver = TakeOver::Done;
        return;
    }

    m_takeOver = TakeOver::Failed;
    std::string bytes;
    if (file.empty() || !ReadWholeFile(Wide(m_earlier), bytes) || !MakeFolderOf(file))
        return;
    // A name of this take-over's own beside the settings file, so the rename
    // stays in one folder and two programs never write the same copy.
    static LONG takeOvers = 0;
    const std::wstring copy = file + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(InterlockedIncrement(&takeOvers)) + L".new";
    bool done = false;
    if (WriteNewFile(copy, bytes)) {
        // Never over an existing file: another program may have made it
        // meanwhile, and written to it since.
        done = MoveFileExW(copy.c_str(), file.c_str(), MOVEFILE_WRITE_THROUGH) || !IsMissing(file);
    }
    if (!IsMissing(copy))
        DeleteFileW(copy.c_str());
    if (done) {
        m_takeOver = TakeOver::Done;
        m_earlier.clear();
    }
}

const std::string& SettingsFile::ReadingPath() {
    if (m_takeOver == TakeOver::NotTried)
        TakeOverEarlierSettings();
    return m_takeOver == TakeOver::Failed ? m_earlier : m_places.file;
}

int SettingsFile::ReadInt(const char* section, const char* key, int defaultValue) {
    const std::string& path = ReadingPath();
    if (path.empty())
        return defaultValue;
    return static_cast<int>(GetPrivateProfileIntW(Wide(section).c_str(), Wide(key).c_str(),
                                                  defaultValue, Wide(path).c_str()));
}

std::string SettingsFile::ReadText(const char* section, const char* key, const char* defaultValue) {
    const std::string& path = ReadingPath();
    if (path.empty())
        return defaultValue ? defaultValue : "";
    wchar_t text[256] = {};
    const DWORD length =
        GetPrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(),
                                 Wide(defaultValue).c_str(), text, 256, Wide(path).c_str());
    return Utf8(std::wstring(text, length));
}

bool SettingsFile::WriteInt(const char* section, const char* key, int value) {
    return WriteText(section, key, std::to_string(value));
}

bool SettingsFile::WriteText(const char* section, const char* key, const std::string& value) {
    if (m_takeOver != TakeOver::Done)
        TakeOverEarlierSettings();
    const std::wstring file = Wide(m_places.file);
    if (file.empty() || !MakeFolderOf(file))
        return false;
    const std::wstring text = Wide(value);
    if (!WritePrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), text.c_str(),
                                    file.c_str()))
        return false;
    // The file holds what was written now: it is read from here on, even
    // when the earlier settings could not be taken over.
    m_takeOver = TakeOver::Done;
    m_earlier.clear();
    return true;
}
