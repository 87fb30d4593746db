// Trailing white space, as master passwords and descriptions lose it before
// they are compared or stored (the rule is keeper/entry_rules.h's).
#pragma once

#include "keeper/entry_rules.h"
#include "secret_text.h"

#include <string>

// `text` without its trailing white space; white space anywhere else stays.
inline std::string TrimRight(std::string text) {
    text.erase(TrimmedLength(text));
    return text;
}

// The same for a secret; the removed bytes are cleared.
inline SecretText TrimRight(SecretText text) {
    const std::size_t end = TrimmedLength(text.View());
    SecureZero(text.data() + end, text.size() - end);
    text.Str().erase(end);
    return text;
}
