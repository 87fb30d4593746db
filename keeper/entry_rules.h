// The rules an entry's texts and the master password follow, one table for
// both programs: the six fields with their names and limits, how trailing
// white space goes, and the longest master password. The window sets its
// fields' limits from it and the command line checks what it is given
// against it; the database keeps descriptions apart without regard to case.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

enum class EntryField { Description, UserName, Password, Hint, Url, Comments };

struct EntryFieldRule {
    EntryField field;
    const char* name;       // for scripts: "user" (keyfolio-cli's --field)
    const char* label;      // in the command line's sentences: "user name"
    bool labelPlural;       // the label names many: "the comments are", not "is"
    const char* windowName; // as the window's messages name it: "User Name"
    std::size_t maxLength;  // characters of the code page the field takes
    bool multiLine;         // only the comments hold line breaks
    bool trimmedRight;      // the text loses its trailing white space when stored
};

// The six fields in the order the window shows them.
const std::array<EntryFieldRule, 6>& EntryFieldRules();

// The rule of one field.
const EntryFieldRule& RuleOf(EntryField field);

// The longest master password, in bytes of the code page, after its trailing
// white space is gone: the most the database file holds. A longer one is
// refused with a message that names the limit, never cut.
inline constexpr std::size_t kMaxMasterPasswordLength = 255;

// The longest master password earlier versions take (their fields stop at 20
// characters): a classic file under a longer one is warned of, since those
// versions cannot open it.
inline constexpr std::size_t kEarlierMaxMasterPasswordLength = 20;

// The six bytes that the C library's isspace accepts in the "C" locale:
// blank, tab, line feed, vertical tab, form feed and carriage return. Every
// other byte, those of 0x80 and above included, is text.
constexpr bool IsTrailingSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The length of `text` without its trailing white space.
inline std::size_t TrimmedLength(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && IsTrailingSpace(text[end - 1])) {
        --end;
    }
    return end;
}
