// Password generator: exact output and exact use of the run-time generator.
//  1. Every row of the outside vector file (settings, seed -> password or
//     message number) is reproduced.
//  2. The worked trace (length 8, all types, both cases) is rebuilt step by
//     step from the raw rand() values over many seeds, covering a first letter
//     in either case.
//  3. The number of rand() calls a run makes: 39 and 21 for the two worked
//     settings, a table of other settings (Start With outside 0..2, lengths
//     0..2), and the call-count formula over every valid setting.
//  4. Rule failures: 111 is checked before 110, the case boxes matter only
//     when the password holds letters, and on failure the text is left as it
//     was and the generator is not seeded.
#include "passgen/passgen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crt_random.h"
#include "passgen_test_support.h"

namespace {

// The outside vectors and the rule table name a refusal by the number of the
// message the generator dialog shows for it; 0 is a password made.
int MessageNumber(PassgenResult result) {
    switch (result) {
    case PassgenResult::Generated:
        return 0;
    case PassgenResult::NoCaseChosen:
        return 110;
    case PassgenResult::NoTypeChosen:
        return 111;
    case PassgenResult::RandomFailed:
        return 116;
    }
    return -1;
}

using namespace passgen_test;

// How many rand() calls a run made: the next four values after the run are
// looked up in the sequence that follows srand(seed). Four 15-bit values pin
// down the generator's state, so the first match is the count. -1 when the
// state after the run is not within `limit` calls of the seed.
int CallsMade(const PassgenSettings& settings, std::uint32_t seed, int limit = 2000) {
    std::string password;
    GeneratePassword(settings, seed, password);
    std::array<int, 4> after{};
    for (int& v : after)
        v = crt::rand();

    const std::vector<int> values = RandValues(seed, limit + 4);
    for (int n = 0; n <= limit; ++n) {
        if (values[n + 1] == after[0] && values[n + 2] == after[1] && values[n + 3] == after[2] &&
            values[n + 4] == after[3])
            return n;
    }
    return -1;
}

// ---- 1. outside vectors ------------------------------------------------------

struct VectorRow {
    int line;
    PassgenSettings settings;
    std::uint32_t seed;
    std::string result; // the password, or "error 110" / "error 111"
};

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

std::vector<VectorRow> ReadVectors() {
    std::ifstream file(std::string(KEYFOLIO_FIXTURES) + "/passgen-vectors.tsv", std::ios::binary);
    EXPECT_TRUE(file.is_open()) << "cannot open passgen-vectors.tsv";
    std::vector<VectorRow> rows;
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const std::vector<std::string> f = SplitTabs(line);
        if (number == 1) {
            EXPECT_EQ(line, "length\tstarts_with\tupper\tlower\tletters\tnumbers\tsymbols\tseed\t"
                            "result")
                << "the vector file's columns have changed";
            continue;
        }
        EXPECT_EQ(f.size(), 9u) << "line " << number << ": " << line;
        if (f.size() != 9)
            continue;
        VectorRow row{number,
                      {std::stoi(f[0]), std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]),
                       std::stoi(f[4]), std::stoi(f[5]), std::stoi(f[6])},
                      static_cast<std::uint32_t>(std::stoul(f[7])),
                      f[8]};
        rows.push_back(row);
    }
    return rows;
}

TEST(PassgenVectors, ReproducesEveryRowOfTheOutsideFile) {
    const std::vector<VectorRow> rows = ReadVectors();
    ASSERT_FALSE(rows.empty()) << "no vectors read";
    for (const VectorRow& row : rows) {
        SCOPED_TRACE("passgen-vectors.tsv line " + std::to_string(row.line) + ": " +
                     Describe(row.settings) + ", seed " + std::to_string(row.seed));
        const std::string before = "previous text";
        std::string password = before;
        const int result = MessageNumber(GeneratePassword(row.settings, row.seed, password));
        if (row.result.rfind("error ", 0) == 0) {
            EXPECT_EQ(result, std::stoi(row.result.substr(6)));
            EXPECT_EQ(password, before);
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(password, row.result);
        }
    }
}

// ---- 2. worked trace ---------------------------------------------------------

// Length 8, Start With Letter, both cases, all three types: f = 4, k = 4.
// Built from r1..r39 exactly as the trace lays the calls out.
std::string TraceOfLength8(const std::vector<int>& r) {
    std::string text(8, '?');
    text[0] = kLetters[r[1] % 52];
    const bool firstUpper = IsUpper(text[0]);
    // p = 1: r2..r5, candidate 0 (the letter from r2) takes the missing case.
    const char letter = kLetters[r[2] % 52];
    text[1] = firstUpper ? Lower(letter) : Upper(letter);
    // p = 2: r6..r9, candidate 1 (the digit from r7).
    text[2] = kDigits[r[7] % 10];
    // p = 3: r10..r13, candidate 2 (the symbol from r12).
    text[3] = kSymbols[r[12] % 20];
    // p = 4: r14..r17, candidate 3 (the letter from r17) in its drawn case.
    text[4] = kLetters[r[17] % 52];
    // p = 5, 6, 7: four candidate draws, then the free draw.
    for (int p = 5; p <= 7; ++p) {
        const int b = 18 + (p - 5) * 5;
        const char candidates[4] = {kLetters[r[b] % 52], kDigits[r[b + 1] % 10],
                                    kSymbols[r[b + 2] % 20], kLetters[r[b + 3] % 52]};
        text[p] = candidates[r[b + 4] % 4];
    }
    // Swap pass: r33..r39 for i = 1..7.
    for (int i = 1; i <= 7; ++i) {
        const int j = 1 + r[32 + i] % 7;
        std::swap(text[i], text[j]);
    }
    return text;
}

TEST(PassgenTrace, Length8AllTypesBothCasesFollowsTheTraceCallByCall) {
    const PassgenSettings settings{8, 0, 1, 1, 1, 1, 1};
    bool sawUpperFirst = false;
    bool sawLowerFirst = false;
    std::vector<std::uint32_t> seeds;
    for (std::uint32_t s = 0; s < 300; ++s)
        seeds.push_back(s);
    for (std::uint32_t s : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 4000000000u})
        seeds.push_back(s);

    for (std::uint32_t seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::vector<int> r = RandValues(seed, 40);
        const std::string expected = TraceOfLength8(r);
        (IsUpper(expected[0]) ? sawUpperFirst : sawLowerFirst) = true;

        std::string password;
        ASSERT_EQ(GeneratePassword(settings, seed, password), PassgenResult::Generated);
        EXPECT_EQ(password, expected);
        EXPECT_EQ(crt::rand(), r[40]) << "the run did not end right after r39";
    }
    EXPECT_TRUE(sawUpperFirst);
    EXPECT_TRUE(sawLowerFirst);
}

// ---- 3. call counts ----------------------------------------------------------

struct CallCase {
    const char* name;
    PassgenSettings settings;
    int calls;
};

TEST(PassgenCalls, MakesExactlyTheStatedNumberOfRandCalls) {
    const CallCase cases[] = {
        {"length 8, all types, both cases", {8, 0, 1, 1, 1, 1, 1}, 39},
        {"length 5, all types, both cases: no free draw", {5, 0, 1, 1, 1, 1, 1}, 21},
        {"length 5, start number, all types, both cases", {5, 1, 1, 1, 1, 1, 1}, 21},
        {"digits only, start number, length 12", {12, 1, 0, 0, 0, 1, 0}, 33},
        {"letters and symbols, lower only, start symbol, length 20", {20, 2, 0, 1, 1, 0, 1}, 94},
        {"all types, upper only (no extra forced letter), length 50", {50, 0, 1, 0, 1, 1, 1}, 292},
        {"start outside range, all types, both cases, length 8", {8, 3, 1, 1, 1, 1, 1}, 43},
        {"start outside range, digits only, length 5", {5, -1, 0, 0, 0, 1, 0}, 13},
        {"length 2: one forced position, no free draw", {2, 0, 1, 1, 1, 1, 1}, 6},
        {"length 1: first character only", {1, 2, 1, 1, 1, 1, 1}, 1},
        {"length 0: seeded, nothing drawn", {0, 0, 1, 1, 1, 1, 1}, 0},
        {"negative length: seeded, nothing drawn", {-3, 0, 1, 1, 1, 1, 1}, 0},
    };
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::uint32_t seed : {1u, 12345u, 4000000000u}) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            EXPECT_EQ(CallsMade(c.settings, seed), c.calls);
        }
    }
}

TEST(PassgenCalls, FollowTheCountFormulaForEveryValidSetting) {
    // 1 + (Length-1) x k + (Length-1-f) + (Length-1)
    for (int length : {5, 6, 9, 50})
        for (int start = 0; start <= 2; ++start)
            for (int bits = 0; bits < 32; ++bits) {
                const PassgenSettings s{length,          start,           bits & 1,
                                        (bits >> 1) & 1, (bits >> 2) & 1, (bits >> 3) & 1,
                                        (bits >> 4) & 1};
                std::string password;
                if (GeneratePassword(s, 7, password) != PassgenResult::Generated)
                    continue;
                const int k = 2 * s.Letters + s.Numbers + s.Symbols;
                const int f = s.Letters + s.Numbers + s.Symbols + (s.Letters & s.Upper & s.Lower);
                const int expected = 1 + (length - 1) * k + (length - 1 - f) + (length - 1);
                SCOPED_TRACE(Describe(s));
                EXPECT_EQ(CallsMade(s, 99), expected);
            }
}

// ---- 4. rule failures ----------------------------------------------------------

struct RuleCase {
    const char* name;
    PassgenSettings settings;
    int expected;
};

TEST(PassgenRules, RejectsBrokenSettingsInOrderWithoutTouchingAnything) {
    const RuleCase cases[] = {
        {"nothing ticked, start letter: 111 before 110", {8, 0, 0, 0, 0, 0, 0}, 111},
        {"no type, start letter, both cases", {8, 0, 1, 1, 0, 0, 0}, 111},
        {"no type, start number", {8, 1, 1, 0, 0, 0, 0}, 111},
        {"no type, start outside range", {8, 5, 0, 0, 0, 0, 0}, 111},
        {"no type, length 0: rules come before the length", {0, 1, 0, 0, 0, 0, 0}, 111},
        {"start letter, letters unticked, no case", {8, 0, 0, 0, 0, 1, 1}, 110},
        {"letters ticked, start number, no case", {8, 1, 0, 0, 1, 1, 0}, 110},
        {"letters ticked, start symbol, no case", {8, 2, 0, 0, 1, 0, 0}, 110},
        {"letters ticked, start outside range, no case", {8, -1, 0, 0, 1, 1, 1}, 110},
        {"letters ticked, no case, length 0", {0, 2, 0, 0, 1, 0, 0}, 110},
        {"no letters, start number, no case: allowed", {8, 1, 0, 0, 0, 1, 1}, 0},
        {"no letters, start symbol, no case: allowed", {8, 2, 0, 0, 0, 0, 1}, 0},
        {"no letters, start outside range, no case: allowed", {8, 3, 0, 0, 0, 1, 0}, 0},
        {"start letter, letters unticked, upper only", {8, 0, 1, 0, 0, 1, 0}, 0},
        {"letters, lower only", {8, 1, 0, 1, 1, 0, 0}, 0},
    };
    constexpr std::uint32_t kUntouchedState = 0xC0FFEE;
    const int nextIfUntouched = RandValues(kUntouchedState, 1)[1];

    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = "previous text";
        std::string password = before;
        crt::srand(kUntouchedState);
        const int result = MessageNumber(GeneratePassword(c.settings, 1, password));
        EXPECT_EQ(result, c.expected);
        if (c.expected != 0) {
            EXPECT_EQ(password, before) << "a failed run changed the text";
            EXPECT_EQ(crt::rand(), nextIfUntouched) << "a failed run seeded or drew";
        } else {
            EXPECT_EQ(password.size(), static_cast<std::size_t>(c.settings.Length));
        }
    }
}

} // namespace
