// Password generator: properties every password has, the edge cases of the
// generator, and settings the dialog never passes.
//  1. Over every valid setting, lengths 5..50 and many seeds: exact length,
//     first character of the Start With kind and equal to the first draw
//     (so the swap pass never moved it), only characters of ticked types,
//     every ticked type present after the first character, both cases when
//     Letters and both cases are ticked, a single case when one is ticked,
//     and the same text again from the same seed.
//  2. Length 5 with everything ticked: positions 1..4 are exactly the four
//     forced characters, with the cases the first character leaves to them.
//  3. Digits only, Start With Number: all digits, the forced digit included.
//  4. No letters, Start With Symbol or Number: no letter, and the case boxes
//     change nothing.
//  5. Start With Letter with Letters unticked: the only letter, in the ticked
//     case (its drawn case when both are ticked).
//  6. Letters with only Upper ticked: a forced letter lowered to supply the
//     missing case still ends upper case.
//  7. Start With outside 0..2: exactly Length characters whatever the caller's
//     text held, first character drawn like a free position, reproducible.
//  8. Lengths below 5 (down to the most negative) and flags other than 0/1:
//     in bounds, and the documented results.
#include "passgen/passgen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "crt_random.h"
#include "passgen_test_support.h"

namespace {

using namespace passgen_test;

// A single ticked case, applied to one character as the whole-text pass does.
char WithSingleCase(char c, const PassgenSettings& s) {
    if (s.Upper && !s.Lower)
        return Upper(c);
    if (s.Lower && !s.Upper)
        return Lower(c);
    return c;
}

// Every combination of the five flags, for the given lengths and starts,
// that passes the rules.
std::vector<PassgenSettings> ValidSettings(std::initializer_list<int> lengths,
                                           std::initializer_list<int> starts) {
    std::vector<PassgenSettings> all;
    for (int length : lengths)
        for (int start : starts)
            for (int bits = 0; bits < 32; ++bits) {
                const PassgenSettings s{length,          start,           bits & 1,
                                        (bits >> 1) & 1, (bits >> 2) & 1, (bits >> 3) & 1,
                                        (bits >> 4) & 1};
                std::string probe;
                if (GeneratePassword(s, 0, probe) == PassgenResult::Generated)
                    all.push_back(s);
            }
    return all;
}

std::vector<std::uint32_t> Seeds() {
    std::vector<std::uint32_t> seeds;
    for (std::uint32_t s = 0; s < 24; ++s)
        seeds.push_back(s);
    for (std::uint32_t s : {777u, 31337u, 0x7FFFFFFFu, 0x80000000u, 4000000000u, 0xFFFFFFFFu})
        seeds.push_back(s);
    return seeds;
}

// Checks what holds for every password after the first character: only
// ticked types, each ticked type present (when there is room for all forced
// positions), and the case rules over the whole text.
void ExpectBodyAndCases(const std::string& pw, const PassgenSettings& s) {
    const std::string body = pw.substr(1);
    for (char c : body) {
        const bool allowed =
            (IsLetter(c) && s.Letters) || (IsDigit(c) && s.Numbers) || (IsSymbol(c) && s.Symbols);
        EXPECT_TRUE(allowed) << "unexpected character '" << c << "' in \"" << pw << "\"";
    }
    const int forced = s.Letters + s.Numbers + s.Symbols + (s.Letters & s.Upper & s.Lower);
    if (static_cast<int>(body.size()) >= forced) {
        EXPECT_TRUE(!s.Letters || std::any_of(body.begin(), body.end(), IsLetter)) << pw;
        EXPECT_TRUE(!s.Numbers || std::any_of(body.begin(), body.end(), IsDigit)) << pw;
        EXPECT_TRUE(!s.Symbols || std::any_of(body.begin(), body.end(), IsSymbol)) << pw;
        if (s.Letters && s.Upper && s.Lower) {
            EXPECT_TRUE(std::any_of(pw.begin(), pw.end(), IsUpper)) << pw;
            EXPECT_TRUE(std::any_of(pw.begin(), pw.end(), IsLower)) << pw;
        }
    }
    const bool upperOnly = s.Upper && !s.Lower;
    const bool lowerOnly = s.Lower && !s.Upper;
    EXPECT_FALSE(upperOnly && std::any_of(pw.begin(), pw.end(), IsLower)) << pw;
    EXPECT_FALSE(lowerOnly && std::any_of(pw.begin(), pw.end(), IsUpper)) << pw;
}

// ---- 1. properties -----------------------------------------------------------

TEST(PassgenProperties, HoldForEveryValidSettingAndManySeeds) {
    const std::vector<PassgenSettings> all = ValidSettings({5, 6, 8, 13, 50}, {0, 1, 2});
    ASSERT_FALSE(all.empty());
    for (const PassgenSettings& s : all) {
        SCOPED_TRACE(Describe(s));
        for (std::uint32_t seed : Seeds()) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            const int r1 = RandValues(seed, 1)[1];
            std::string pw = "previous text";
            ASSERT_EQ(GeneratePassword(s, seed, pw), PassgenResult::Generated);
            ASSERT_EQ(pw.size(), static_cast<std::size_t>(s.Length));

            const std::string_view firstAlphabet = s.StartsWith == 0   ? kLetters
                                                   : s.StartsWith == 1 ? kDigits
                                                                       : kSymbols;
            EXPECT_EQ(pw[0], WithSingleCase(firstAlphabet[r1 % firstAlphabet.size()], s))
                << "position 0 is not the first draw";
            ExpectBodyAndCases(pw, s);

            std::string again;
            GeneratePassword(s, seed, again);
            EXPECT_EQ(again, pw) << "not reproducible";
        }
    }
}

// ---- 2. length 5, everything ticked ------------------------------------------

TEST(PassgenEdges, Length5HoldsExactlyTheFourForcedCharacters) {
    for (int start : {0, 1, 2, 3, -1}) {
        SCOPED_TRACE("StartsWith " + std::to_string(start));
        bool sawLetterFirst = false;
        bool sawOtherFirst = false;
        for (std::uint32_t seed = 0; seed < 200; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            const std::vector<int> r = RandValues(seed, 30);
            char first;
            int c0; // calls made for the first character
            switch (start) {
            case 0:
                first = kLetters[r[1] % 52], c0 = 1;
                break;
            case 1:
                first = kDigits[r[1] % 10], c0 = 1;
                break;
            case 2:
                first = kSymbols[r[1] % 20], c0 = 1;
                break;
            default: {
                const char candidates[4] = {kLetters[r[1] % 52], kDigits[r[2] % 10],
                                            kSymbols[r[3] % 20], kLetters[r[4] % 52]};
                first = candidates[r[5] % 4], c0 = 5;
            }
            }
            // Positions 1..4 take candidate 0, 1, 2, 3 of their own four draws.
            char letter1 = kLetters[r[c0 + 1] % 52];
            const char digit = kDigits[r[c0 + 4 + 2] % 10];
            const char symbol = kSymbols[r[c0 + 8 + 3] % 20];
            char letter2 = kLetters[r[c0 + 12 + 4] % 52];
            if (IsLetter(first)) {
                sawLetterFirst = true;
                letter1 = IsUpper(first) ? Lower(letter1) : Upper(letter1);
            } else {
                sawOtherFirst = true;
                letter1 = Upper(letter1);
                letter2 = Lower(letter2);
            }
            std::string expected{letter1, digit, symbol, letter2};

            std::string pw;
            ASSERT_EQ(GeneratePassword({5, start, 1, 1, 1, 1, 1}, seed, pw),
                      PassgenResult::Generated);
            ASSERT_EQ(pw.size(), 5u);
            EXPECT_EQ(pw[0], first);
            std::string body = pw.substr(1);
            std::sort(body.begin(), body.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(body, expected) << "password \"" << pw << "\"";
        }
        // Start With Letter always begins with a letter, Number and Symbol
        // never do; with no kind chosen both occur among the seeds.
        EXPECT_EQ(sawLetterFirst, start != 1 && start != 2);
        EXPECT_EQ(sawOtherFirst, start != 0);
    }
}

// ---- 3. digits only ----------------------------------------------------------

TEST(PassgenEdges, DigitsOnlyStartNumberIsAllDigitsWithTheForcedDigit) {
    for (int length : {5, 12, 50})
        for (std::uint32_t seed : Seeds()) {
            SCOPED_TRACE("length " + std::to_string(length) + ", seed " + std::to_string(seed));
            const std::vector<int> r = RandValues(seed, 3);
            std::string pw;
            ASSERT_EQ(GeneratePassword({length, 1, 0, 0, 0, 1, 0}, seed, pw),
                      PassgenResult::Generated);
            ASSERT_EQ(pw.size(), static_cast<std::size_t>(length));
            EXPECT_TRUE(std::all_of(pw.begin(), pw.end(), IsDigit)) << pw;
            EXPECT_EQ(pw[0], kDigits[r[1] % 10]);
            // Position 1 took the digit from r2 and the swap pass kept it in 1..Length-1.
            EXPECT_NE(pw.find(kDigits[r[2] % 10], 1), std::string::npos) << pw;
        }
}

// ---- 4. no letters -----------------------------------------------------------

TEST(PassgenEdges, WithoutLettersTheCaseBoxesChangeNothing) {
    for (int start : {1, 2})
        for (int types : {1, 2, 3}) { // Numbers, Symbols, both
            const int numbers = types & 1;
            const int symbols = (types >> 1) & 1;
            for (std::uint32_t seed : Seeds()) {
                SCOPED_TRACE("start " + std::to_string(start) + ", types " + std::to_string(types) +
                             ", seed " + std::to_string(seed));
                std::string plain;
                ASSERT_EQ(GeneratePassword({9, start, 0, 0, 0, numbers, symbols}, seed, plain),
                          PassgenResult::Generated);
                EXPECT_FALSE(std::any_of(plain.begin(), plain.end(), IsLetter)) << plain;
                for (int cases : {1, 2, 3}) {
                    std::string cased;
                    ASSERT_EQ(
                        GeneratePassword({9, start, cases & 1, cases >> 1, 0, numbers, symbols},
                                         seed, cased),
                        PassgenResult::Generated);
                    EXPECT_EQ(cased, plain) << "case boxes " << cases;
                }
            }
        }
}

// ---- 5. start letter without letters -----------------------------------------

TEST(PassgenEdges, StartLetterWithoutLettersGivesOneLetterInTheTickedCase) {
    for (std::uint32_t seed : Seeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const char drawn = kLetters[RandValues(seed, 1)[1] % 52];
        struct Case {
            int upper, lower;
            char first;
        } const cases[] = {{1, 0, Upper(drawn)}, {0, 1, Lower(drawn)}, {1, 1, drawn}};
        for (const Case& c : cases) {
            SCOPED_TRACE("Upper " + std::to_string(c.upper) + ", Lower " + std::to_string(c.lower));
            std::string pw;
            ASSERT_EQ(GeneratePassword({8, 0, c.upper, c.lower, 0, 1, 1}, seed, pw),
                      PassgenResult::Generated);
            EXPECT_EQ(pw[0], c.first);
            EXPECT_EQ(std::count_if(pw.begin(), pw.end(), IsLetter), 1) << pw;
        }
    }
}

// ---- 6. letters, upper only --------------------------------------------------

TEST(PassgenEdges, UpperOnlyRaisesAForcedLetterThatWasLowered) {
    // Letters only, Upper only: k = 2, f = 1. After an upper-case first letter
    // the forced letter at position 1 is lowered to supply the lower case, then
    // the whole text goes to upper case.
    bool sawUpperFirst = false;
    for (std::uint32_t seed = 0; seed < 100; ++seed) {
        const std::vector<int> r = RandValues(seed, 3);
        if (!IsUpper(kLetters[r[1] % 52]))
            continue;
        sawUpperFirst = true;
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::string pw;
        ASSERT_EQ(GeneratePassword({6, 0, 1, 0, 1, 0, 0}, seed, pw), PassgenResult::Generated);
        EXPECT_TRUE(std::all_of(pw.begin(), pw.end(), IsUpper)) << pw;
        EXPECT_NE(pw.find(Upper(kLetters[r[2] % 52]), 1), std::string::npos) << pw;
    }
    EXPECT_TRUE(sawUpperFirst);
}

// ---- 7. start with outside 0..2 ----------------------------------------------

TEST(PassgenUnchosenStart, GivesExactlyLengthCharactersReproducibly) {
    const std::vector<PassgenSettings> all =
        ValidSettings({1, 2, 5, 8, 50}, {-1, 3, 4, 100, INT_MIN, INT_MAX});
    ASSERT_FALSE(all.empty());
    for (const PassgenSettings& s : all) {
        SCOPED_TRACE(Describe(s));
        const int k = 2 * s.Letters + s.Numbers + s.Symbols;
        for (std::uint32_t seed : Seeds()) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            const std::vector<int> r = RandValues(seed, 5);
            std::string candidates;
            int next = 1;
            if (s.Letters)
                candidates += kLetters[r[next++] % 52];
            if (s.Numbers)
                candidates += kDigits[r[next++] % 10];
            if (s.Symbols)
                candidates += kSymbols[r[next++] % 20];
            if (s.Letters)
                candidates += kLetters[r[next++] % 52];
            const char first = candidates[r[next] % k];

            std::string pw(80, 'x'); // an old text longer than any result
            ASSERT_EQ(GeneratePassword(s, seed, pw), PassgenResult::Generated);
            ASSERT_EQ(pw.size(), static_cast<std::size_t>(s.Length));
            EXPECT_EQ(pw[0], WithSingleCase(first, s));
            ExpectBodyAndCases(pw, s);

            std::string again = "other old text";
            GeneratePassword(s, seed, again);
            EXPECT_EQ(again, pw) << "depends on the caller's old text or not reproducible";
        }
    }
}

// ---- 8. lengths below 5 and unusual flags ------------------------------------

TEST(PassgenUnusual, LengthBelowOneGivesTheEmptyText) {
    for (int length : {0, -1, -50, INT_MIN}) {
        SCOPED_TRACE("length " + std::to_string(length));
        std::string pw = "previous text";
        EXPECT_EQ(GeneratePassword({length, 0, 1, 1, 1, 1, 1}, 5, pw), PassgenResult::Generated);
        EXPECT_EQ(pw, "");
    }
}

TEST(PassgenUnusual, ShortLengthsStayInBoundsAndKeepTheFirstKind) {
    for (const PassgenSettings& s : ValidSettings({1, 2, 3, 4}, {0, 1, 2})) {
        SCOPED_TRACE(Describe(s));
        for (std::uint32_t seed : Seeds()) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            std::string pw;
            ASSERT_EQ(GeneratePassword(s, seed, pw), PassgenResult::Generated);
            ASSERT_EQ(pw.size(), static_cast<std::size_t>(s.Length));
            const bool kindOk = s.StartsWith == 0   ? IsLetter(pw[0])
                                : s.StartsWith == 1 ? IsDigit(pw[0])
                                                    : IsSymbol(pw[0]);
            EXPECT_TRUE(kindOk) << pw;
            ExpectBodyAndCases(pw, s);
        }
    }
}

TEST(PassgenUnusual, AnyNonzeroFlagCountsAsTicked) {
    struct Case {
        const char* name;
        PassgenSettings odd;
        PassgenSettings plain;
    } const cases[] = {
        {"all flags odd values", {8, 0, 2, 5, -1, 3, 7}, {8, 0, 1, 1, 1, 1, 1}},
        {"negative digits flag", {8, 1, 0, 0, 0, -4, 0}, {8, 1, 0, 0, 0, 1, 0}},
        {"letters 2, lower -1", {12, 2, 0, -1, 2, 0, 0}, {12, 2, 0, 1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::uint32_t seed : Seeds()) {
            std::string odd;
            std::string plain;
            ASSERT_EQ(GeneratePassword(c.odd, seed, odd), PassgenResult::Generated);
            ASSERT_EQ(GeneratePassword(c.plain, seed, plain), PassgenResult::Generated);
            EXPECT_EQ(odd, plain) << "seed " << seed;
        }
    }
}

} // namespace
