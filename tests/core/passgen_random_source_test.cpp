// Where the generator's numbers come from.
// 1. A scripted source: the generator takes exactly the values it is given,
//    in the seeded run-time generator's order, so a source and a seed give the
//    same password.
// 2. A source that fails: no password, the caller's text untouched.
// 3. The system source: values in 0..32767; two passwords made one right
//    after the other differ; over a few thousand passwords every character
//    that a position can take appears there (a coarse check that the source
//    is wired, not a statistics suite).
#include "passgen/random_source.h"
#include "passgen_test_support.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace passgen_test;

namespace {

const PassgenSettings kAllTypes{12, 0, 1, 1, 1, 1, 1};

// Hands out the run-time generator's values after srand(seed), counting them.
class CountingSource : public RandomSource {
  public:
    explicit CountingSource(std::uint32_t seed) { crt::srand(seed); }
    int Draw() override {
        ++draws;
        return crt::rand();
    }
    int draws = 0;
};

class FailingSource : public RandomSource {
  public:
    int Draw() override {
        failed = ++draws > 3;
        return 0;
    }
    bool Failed() const override { return failed; }
    int draws = 0;
    bool failed = false;
};

} // namespace

// 1
TEST(PassgenSource, SeededSourceGivesTheSeedsPassword) {
    for (std::uint32_t seed : {0u, 1u, 42u, 123456789u, 0xFFFFFFFFu}) {
        std::string bySeed;
        SecretText bySource;
        ASSERT_EQ(GeneratePassword(kAllTypes, seed, bySeed), PassgenResult::Generated);
        CountingSource source(seed);
        ASSERT_EQ(GeneratePassword(kAllTypes, source, bySource), PassgenResult::Generated);
        EXPECT_EQ(bySource.View(), bySeed) << "seed " << seed;
        // 1 + 11 x 4 + (11 - 4) + 11
        EXPECT_EQ(source.draws, 63) << "seed " << seed;
    }
}

TEST(PassgenSource, BrokenRuleDrawsNothing) {
    CountingSource source(1);
    SecretText text("kept");
    EXPECT_EQ(GeneratePassword({8, 0, 0, 0, 1, 0, 0}, source, text), PassgenResult::NoCaseChosen);
    EXPECT_EQ(GeneratePassword({8, 0, 1, 1, 0, 0, 0}, source, text), PassgenResult::NoTypeChosen);
    EXPECT_EQ(source.draws, 0);
    EXPECT_EQ(text.View(), "kept");
}

// 2
TEST(PassgenSource, FailedSourceGivesNoPassword) {
    FailingSource source;
    SecretText text("kept");
    EXPECT_EQ(GeneratePassword(kAllTypes, source, text), PassgenResult::RandomFailed);
    EXPECT_EQ(text.View(), "kept");
}

// 3
TEST(PassgenSource, SystemSourceDrawsFifteenBitValues) {
    SystemRandomSource source;
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        int value = source.Draw();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
        seen.insert(value);
    }
    EXPECT_FALSE(source.Failed());
    EXPECT_GT(seen.size(), 4000u); // 5000 draws of 32768 values rarely repeat much
}

TEST(PassgenSource, SystemSourcePasswordsMadeTogetherDiffer) {
    SystemRandomSource first, second;
    SecretText a, b;
    ASSERT_EQ(GeneratePassword(kAllTypes, first, a), PassgenResult::Generated);
    ASSERT_EQ(GeneratePassword(kAllTypes, second, b), PassgenResult::Generated);
    EXPECT_NE(a.View(), b.View());
    SystemRandomSource same;
    SecretText c, d;
    ASSERT_EQ(GeneratePassword(kAllTypes, same, c), PassgenResult::Generated);
    ASSERT_EQ(GeneratePassword(kAllTypes, same, d), PassgenResult::Generated);
    EXPECT_NE(c.View(), d.View());
}

TEST(PassgenSource, SystemSourceReachesEveryCandidateOfAPosition) {
    // Start With Letter, Number and Symbol: the first character can be any
    // character of its alphabet; the other positions any of all three.
    struct Row {
        int startsWith;
        std::string_view first;
    };
    const std::string all = std::string(kLetters) + std::string(kDigits) + std::string(kSymbols);
    for (const Row& row : {Row{0, kLetters}, Row{1, kDigits}, Row{2, kSymbols}}) {
        SystemRandomSource source;
        std::set<char> firsts, others;
        for (int i = 0; i < 3000; ++i) {
            SecretText text;
            ASSERT_EQ(GeneratePassword({8, row.startsWith, 1, 1, 1, 1, 1}, source, text),
                      PassgenResult::Generated);
            firsts.insert(text[0]);
            others.insert(text[5]);
        }
        EXPECT_EQ(firsts, std::set<char>(row.first.begin(), row.first.end()))
            << "first character, StartsWith " << row.startsWith;
        EXPECT_EQ(others, std::set<char>(all.begin(), all.end()))
            << "position 5, StartsWith " << row.startsWith;
    }
}
