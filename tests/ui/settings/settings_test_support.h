// Shared pieces of the settings tests: a prepared settings file written byte
// for byte (so values keep their blanks and odd characters exactly as a hand
// or another program left them), the platform's own reading of a key, and
// the odd values every key is tried with.
#pragma once

#include "framework/app.h"
#include "support/ui_test_support.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace settings_test {

// One line "key=value" of a section, written exactly.
struct Line {
    const char* key;
    std::string value;
};

// The application's settings file: in the Wine prefix's %APPDATA%\Keyfolio,
// whose path is plain ASCII, so the ANSI functions take it as it is.
inline std::string ProfilePath() {
    return AfxGetApp()->GetProfilePath();
}

// Makes the platform forget what it has cached of the settings file, so the
// next reading sees the file as it now is on the disk.
inline void ForgetCachedProfile() {
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, ProfilePath().c_str());
}

inline bool ReadWhole(const std::string& path, std::string& content) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    content.clear();
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        content.append(buffer, got);
    CloseHandle(file);
    return true;
}

// The whole file at `path` (UTF-8, any characters), read while others may
// have it open; none when it cannot be opened.
inline std::optional<std::string> ReadBytes(const std::string& path) {
    HANDLE file = CreateFileW(ui_test::WideText(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::string content;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        content.append(buffer, got);
    CloseHandle(file);
    return content;
}

// `content` as the whole file at `path` (UTF-8, any characters), in the
// folder as it is.
inline bool WriteBytes(const std::string& path, const std::string& content) {
    HANDLE file = CreateFileW(ui_test::WideText(path).c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok =
        WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == content.size();
}

inline bool WriteWhole(const std::string& path, const std::string& content) {
    // The folder as the program makes it at its first writing.
    CreateDirectoryA(path.substr(0, path.find_last_of('\\')).c_str(), nullptr);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok =
        WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == content.size();
}

// While it lives, the settings file is the one the test prepared; the file
// as it was before comes back when it dies.
class PreparedProfile {
  public:
    PreparedProfile() {
        // Earlier settings taken over first, so they do not replace the
        // prepared file later.
        AfxGetApp()->GetProfileInt("Location", "X", -1);
        ForgetCachedProfile();
        m_existed = ReadWhole(ProfilePath(), m_previous);
    }
    ~PreparedProfile() {
        ForgetCachedProfile();
        if (m_existed)
            WriteWhole(ProfilePath(), m_previous);
        else
            DeleteFileA(ProfilePath().c_str());
        ForgetCachedProfile();
    }
    PreparedProfile(const PreparedProfile&) = delete;
    PreparedProfile& operator=(const PreparedProfile&) = delete;

    // Replaces the whole file with one section holding `lines`.
    bool Write(const char* section, const std::vector<Line>& lines) {
        std::string content = std::string("[") + section + "]\r\n";
        for (const Line& line : lines)
            content += std::string(line.key) + "=" + line.value + "\r\n";
        ForgetCachedProfile();
        bool ok = WriteWhole(ProfilePath(), content);
        ForgetCachedProfile();
        return ok;
    }

  private:
    bool m_existed = false;
    std::string m_previous;
};

// What the platform itself reads for a key, with `defaultValue` for a
// missing one.
inline int PlatformReads(const char* section, const char* key, int defaultValue) {
    return static_cast<int>(
        GetPrivateProfileIntA(section, key, defaultValue, ProfilePath().c_str()));
}

// The odd values every key is tried with, as they stand in the file.
struct OddValue {
    const char* name;
    std::string text;
};

inline const std::vector<OddValue>& OddValues() {
    static const std::vector<OddValue> values = {
        {"not a number", "abc"},
        {"digits then letters", "12abc"},
        {"empty", ""},
        {"blanks only", "   "},
        {"negative", "-5"},
        {"minus one", "-1"},
        {"zero", "0"},
        {"huge", "99999999999"},
        {"just past the largest int", "2147483648"},
        {"the largest int", "2147483647"},
        {"two to the 32nd", "4294967296"},
        {"below the smallest int", "-2147483649"},
        {"longer than any number", "123456789012345678901234567890123456789"},
        {"leading blanks", "   7"},
        {"leading tab", "\t3"},
        {"plus sign", "+7"},
        {"plus one", "+1"},
        {"hexadecimal", "0x10"},
        {"trailing blanks", "1   "},
    };
    return values;
}

} // namespace settings_test
