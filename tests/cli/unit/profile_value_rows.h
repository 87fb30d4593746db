// The profile texts the settings reading is checked with, shared with the
// Windows test that holds them against GetPrivateProfileIntA and
// GetPrivateProfileStringA themselves.
#pragma once

#include <string>
#include <vector>

// The portable test compares ProfileInt with expected; the Windows test ignores expected and
// compares ProfileInt with the system's answer.
struct ProfileValueRow {
    const char* name;
    // Both tests append their own line end, so a line break in here would start a second profile
    // line.
    std::string value; // as it stands after "k="
    // 42 means no value was found, while text without leading digits gives 0, so a row whose
    // number is 42 would prove nothing.
    int expected;      // asked with the default 42
};

inline const std::vector<ProfileValueRow>& ProfileValueRows() {
    // Built once, on the first call. Long digits are cut before wrapping: the first 29 of
    // "1234567890..." modulo 2^32 leave 1849262357.
    static const std::vector<ProfileValueRow> rows = {
        {"a number", "12", 12},
        {"digits then letters", "12abc", 12},
        {"not a number", "abc", 0},
        {"empty", "", 42},
        {"blanks only", "   ", 42},
        {"negative", "-5", -5},
        {"plus sign", "+7", 7},
        {"blanks around", "  7  ", 7},
        {"the largest int", "2147483647", 2147483647},
        {"just past the largest int", "2147483648", -2147483647 - 1},
        {"two to the 32nd wraps to 0", "4294967296", 0},
        {"below the smallest int", "-2147483649", 2147483647},
        {"hexadecimal", "0x10", 16},
        {"octal", "0o17", 15},
        {"binary", "0b101", 5},
        {"upper-case X is no base", "0X10", 0},
        {"a sign alone", "-", 0},
        {"double quotes", "\"9\"", 9},
        {"single quotes", "'9'", 9},
        {"quotes around nothing", "\"\"", 42},
        {"an unmatched quote", "\"9", 0},
        {"longer than any number", "123456789012345678901234567890123456789", 1849262357},
        {"thirty characters, the last a digit",
         "00000000000000000000000000001"
         "5",
         1},
    };
    return rows;
}

struct ProfileLookupRow {
    const char* name;
    // The whole file text, written in binary mode by the Windows test, so its line ends reach the
    // system unchanged.
    std::string content;
    // 8 means the lookup found nothing, so rows that do find a key hold another number.
    int expected; // of Passgen/Length, asked with the default 8
};

inline const std::vector<ProfileLookupRow>& ProfileLookupRows() {
    // Length=15 in the second [Passgen] still expects 8, because the first section of that name
    // ends the search.
    static const std::vector<ProfileLookupRow> rows = {
        {"plain", "[Passgen]\r\nLength=12\r\n", 12},
        {"other case, blanks around names", "[ passGEN ]\n  length  =  13\n", 13},
        {"the key in another section", "[Other]\nLength=14\n[Passgen]\nUpper=1\n", 8},
        {"the first section of the name counts",
         "[Passgen]\nUpper=1\n[Other]\n[Passgen]\nLength=15\n", 8},
        {"the first key of the name counts", "[Passgen]\nLength=16\nLength=17\n", 16},
        {"no such section", "[Location]\nX=1\n", 8},
        {"a key without a value", "[Passgen]\nLength\n", 8},
        {"an empty file", "", 8},
        {"a byte-order mark", "\xEF\xBB\xBF[Passgen]\nLength=18\n", 18},
        {"keys before any section", "Length=19\n[Passgen]\n", 8},
    };
    return rows;
}

struct ProfileTextRow {
    const char* name;
    std::string line;     // the line in section [S]; the key is "k"
    std::string expected; // asked with the default "dflt"
};

inline const std::vector<ProfileTextRow>& ProfileTextRows() {
    static const std::string kLong(300, 'p');
    static const std::vector<ProfileTextRow> rows = {
        {"a path", "k=C:\\Data\\My Files\\k.dat", "C:\\Data\\My Files\\k.dat"},
        {"blanks around", "k =   /home/a b/k.dat  ", "/home/a b/k.dat"},
        {"double quotes", "k=\"C:\\x.dat\"", "C:\\x.dat"},
        {"single quotes", "k='x'", "x"},
        {"an unmatched quote", "k=\"x", "\"x"},
        {"quotes inside", "k=a\"b\"c", "a\"b\"c"},
        {"empty", "k=", ""},
        {"another key", "kk=x", "dflt"},
        {"another case of the key", "K=x", "x"},
        {"longer than 255 characters", "k=" + kLong, kLong.substr(0, 255)},
        {"quoted and longer than 255", "k=\"" + kLong + "\"", kLong.substr(0, 255)},
    };
    return rows;
}
