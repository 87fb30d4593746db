// Trailing white space, as master passwords and descriptions lose it before
// they are compared or stored.
#pragma once

#include "secret_text.h"

#include <string>

// The six bytes that the C library's isspace accepts in the "C" locale:
// blank, tab, line feed, vertical tab, form feed and carriage return. Every
// other byte, those of 0x80 and above included, is text.
constexpr bool IsTrailingSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// `text` without its trailing white space; white space anywhere else stays.
inline std::string TrimRight(std::string text) {
    std::string::size_type end = text.size();
    while (end > 0 && IsTrailingSpace(text[end - 1]))
        --end;
    text.erase(end);
    return text;
}

// The same for a secret; the removed bytes are cleared.
inline SecretText TrimRight(SecretText text) {
    std::size_t end = text.size();
    while (end > 0 && IsTrailingSpace(text[end - 1]))
        --end;
    SecureZero(text.data() + end, text.size() - end);
    text.Str().erase(end);
    return text;
}
