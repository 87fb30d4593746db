// Helpers shared by the password generator's tests: the three alphabets as
// the generator draws from them, character classes and case conversion of
// ASCII letters, a readable form of the settings, and raw draws of the
// run-time generator.
#pragma once

#include "crt_random.h"
#include "passgen/passgen.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace passgen_test {

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kSymbols = "_!@#$%^&*()+=?<>{}[]";

inline bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
inline bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}
inline bool IsLetter(char c) {
    return IsUpper(c) || IsLower(c);
}
inline bool IsDigit(char c) {
    return kDigits.find(c) != std::string_view::npos;
}
inline bool IsSymbol(char c) {
    return kSymbols.find(c) != std::string_view::npos;
}
// A single ticked case, applied to one character as the whole-text pass does.
inline char Upper(char c) {
    return IsLower(c) ? static_cast<char>(c - 32) : c;
}
inline char Lower(char c) {
    return IsUpper(c) ? static_cast<char>(c + 32) : c;
}

inline std::string Describe(const PassgenSettings& s) {
    std::ostringstream out;
    out << "Length " << s.Length << ", StartsWith " << s.StartsWith << ", Upper " << s.Upper
        << ", Lower " << s.Lower << ", Letters " << s.Letters << ", Numbers " << s.Numbers
        << ", Symbols " << s.Symbols;
    return out.str();
}

// The first `count` values of rand() after srand(seed), 1-based: values[1] is
// the first call's result.
inline std::vector<int> RandValues(std::uint32_t seed, int count) {
    crt::srand(seed);
    std::vector<int> values(count + 1, -1);
    for (int i = 1; i <= count; ++i)
        values[i] = crt::rand();
    return values;
}

} // namespace passgen_test
