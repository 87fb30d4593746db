// The notice both programs give of a file with classic protection (anyone
// who has a copy of the file and of Keyfolio can read it), and the settings
// that silence it. The window offers the switch to strong protection once
// after a login; keyfolio-cli writes one line to standard error.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// [Security] ClassicNotice: 1 (the default) gives the notice; 0 silences it in
// both programs, for every file. Any other value reads as 1.
inline constexpr char kClassicNoticeSection[] = "Security";
inline constexpr char kClassicNoticeKey[] = "ClassicNotice";
inline constexpr int kClassicNoticeDefault = 1;

// [ClassicFiles] File1, File2, ...: the full paths of the classic files for
// which "Don't ask again" was ticked in the window: neither program gives
// the notice for them. The numbers run from 1 without a gap; the first
// missing (or empty) key ends the list.
inline constexpr char kClassicFilesSection[] = "ClassicFiles";
inline constexpr char kClassicFileKeyPrefix[] = "File";
// The most paths the list holds; a path beyond it is not remembered.
inline constexpr int kClassicFilesMaximum = 1000;

// The key of the `number`th path (1 gives "File1").
std::string ClassicFileKey(int number);

// True when the setting's value `notice` (as read, the default when missing)
// asks for the notice.
constexpr bool ClassicNoticeOn(int notice) {
    return notice != 0;
}

// The value of [Security] ClassicNotice given its text in the settings file
// (empty when missing): only a plain number of at most nine digits counts, so
// a mistyped value never silences the notice; anything else is the default.
int ClassicNoticeValue(std::string_view text);

// Where `path` stands in [ClassicFiles]: `listed` when a key holds it, and
// `free`, the number of the first key that holds nothing (kClassicFilesMaximum
// + 1 when the list is full). `readListed(key)` is the text of the key in
// that section, empty when it has none.
struct ClassicFileSearch {
    bool listed = false;
    int free = 1;
};
ClassicFileSearch
FindClassicFile(const std::function<std::string(const std::string& key)>& readListed,
                std::string_view path, bool windowsPaths);

// True when the two full paths name the same file as the settings compare
// them: byte for byte, except that letters A to Z and a to z are the same in
// either case and "/" is "\" when `windowsPaths` (Windows file names).
bool SameClassicFilePath(std::string_view a, std::string_view b, bool windowsPaths);
