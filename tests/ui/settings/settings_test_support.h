// Shared pieces of the settings tests: a prepared settings file written byte
// for byte (so values keep their blanks and odd characters exactly as a hand
// or another program left them), the platform's own reading of a key, and
// the odd values every key is tried with.
#pragma once

#include "framework/app.h"
#include "support/ui_test_support.h"
#include "tests/windows/test_files.h"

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

using win_test::ReadBytes;
using win_test::WriteBytes;

// `content` as the whole settings file at `path`, its folder made as the
// program makes it at its first writing.
inline bool WriteWhole(const std::string& path, const std::string& content) {
    CreateDirectoryA(path.substr(0, path.find_last_of('\\')).c_str(), nullptr);
    return WriteBytes(path, content);
}

using ui_test::WindowRect;
using ui_test::WorkArea;

// While it lives, the settings file is the one the test prepared; the file
// as it was before comes back when it dies.
class PreparedProfile {
  public:
    PreparedProfile() {
        // Earlier settings taken over first, so they do not replace the
        // prepared file later.
        AfxGetApp()->GetProfileInt("Location", "X", -1);
        ForgetCachedProfile();
        const std::optional<std::string> previous = ReadBytes(ProfilePath());
        m_existed = previous.has_value();
        m_previous = previous.value_or(std::string());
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
