#include "cli/profile_file.h"

#include <cstdint>
#include <optional>

namespace {

// The longest value text the platform reads a number from (its buffer of 30
// characters keeps a terminating zero), and the longest text a setting's
// text is read as (the window's buffer of 256).
constexpr std::size_t kValueCharacters = 29;
constexpr std::size_t kTextCharacters = 255;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// Letters count up to 35 for z whatever the base, so the caller must still compare with its own:
// 'f' is 15, a digit in base 16 but the end of a number in base 10.
int DigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'Z') {
        return c - 'A' + 10;
    }
    return -1;
}

// The value of `key` in the first `section`: nothing when there is none.
std::optional<std::string_view> FindValue(std::string_view content, std::string_view section,
                                          std::string_view key) {
    // Left in place, the byte order mark would hide a '[' at the start of the first line.
    if (content.starts_with("\xEF\xBB\xBF")) {
        content.remove_prefix(3);
    }
    bool inSection = false;
    while (!content.empty()) {
        const std::size_t end = content.find_first_of("\r\n");
        const std::string_view line =
            Trimmed(content.substr(0, end == std::string_view::npos ? content.size() : end));
        // Only one line-end character goes, so CR LF leaves an empty line, which is skipped below.
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        if (line.empty()) {
            continue;
        }
        if (line.front() == '[') {
            // The last bracket closes the name and text after it is ignored: "[Main] x" has close
            // at 5 and gives "Main". Without a closing bracket the line is treated as a key line.
            const std::size_t close = line.rfind(']');
            if (close != std::string_view::npos) {
                if (inSection) {
                    return std::nullopt; // only the first section of the name counts
                }
                inSection = SameIgnoringCase(Trimmed(line.substr(1, close - 1)), section);
                continue;
            }
        }
        if (!inSection) {
            continue;
        }
        // A line without '=' is all name: substr takes everything up to npos, and a match gives an
        // empty value, not a missing one.
        const std::size_t equals = line.find('=');
        const std::string_view name = Trimmed(line.substr(0, equals));
        if (SameIgnoringCase(name, key)) {
            return equals == std::string_view::npos ? std::string_view()
                                                    : Trimmed(line.substr(equals + 1));
        }
    }
    return std::nullopt;
}

// The text the platform hands back for a value into a buffer of `limit`
// characters and its terminating zero: quotes around the whole value dropped
// unless the value is cut short.
std::string_view ReturnedText(std::string_view value, std::size_t limit) {
    bool quoted = value.size() > 1 && (value.front() == '"' || value.front() == '\'') &&
                  value.back() == value.front();
    if (quoted) {
        value.remove_prefix(1);
    }
    if (value.size() > limit) {
        return value.substr(0, limit);
    }
    if (quoted) {
        value.remove_suffix(1);
    }
    return value;
}

} // namespace

int ProfileValueToInt(std::string_view value) {
    value = ReturnedText(value, kValueCharacters);
    std::size_t pos = 0;
    while (pos < value.size() && static_cast<unsigned char>(value[pos]) <= ' ') {
        ++pos;
    }
    bool negative = false;
    if (pos < value.size() && (value[pos] == '+' || value[pos] == '-')) {
        negative = value[pos] == '-';
        ++pos;
    }
    int base = 10;
    if (value.size() - pos >= 2 && value[pos] == '0') {
        switch (value[pos + 1]) {
        case 'x':
            base = 16;
            break;
        case 'o':
            base = 8;
            break;
        case 'b':
            base = 2;
            break;
        default:
            break;
        }
        if (base != 10) {
            pos += 2;
        }
    }
    std::uint32_t total = 0;
    for (; pos < value.size(); ++pos) {
        const int digit = DigitValue(value[pos]);
        if (digit < 0 || digit >= base) {
            break;
        }
        total = total * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
    }
    if (negative) {
        total = 0u - total;
    }
    return static_cast<int>(total);
}

int ProfileInt(std::string_view content, std::string_view section, std::string_view key,
               int defaultValue) {
    const std::optional<std::string_view> value = FindValue(content, section, key);
    if (!value || ReturnedText(*value, kValueCharacters).empty()) {
        return defaultValue;
    }
    return ProfileValueToInt(*value);
}

std::string ProfileText(std::string_view content, std::string_view section, std::string_view key,
                        std::string_view defaultValue) {
    const std::optional<std::string_view> value = FindValue(content, section, key);
    return std::string(value ? ReturnedText(*value, kTextCharacters) : defaultValue);
}
