// The run-time generator that seeds the file key and the password generator.
// 1. After srand(1) the first five results are 41, 18467, 6334, 26500, 19169.
// 2. The rows of the outside fixture rand-vectors.tsv (values printed by the
//    Windows C run-time itself) are reproduced.
// 3. A thread that never seeded starts from state 1, and seeding one thread
//    leaves another thread's sequence alone.
// 4. Windows build only: the same values as the C run-time's own rand() over
//    many seeds.
#include "crt_random.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<int> Draw(std::uint32_t seed, int count) {
    crt::srand(seed);
    std::vector<int> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(crt::rand());
    }
    return values;
}

TEST(CrtRandomTest, FirstFiveAfterSeedOne) {
    EXPECT_EQ(Draw(1, 5), (std::vector<int>{41, 18467, 6334, 26500, 19169}));
}

TEST(CrtRandomTest, FixtureVectors) {
    const auto path = std::filesystem::path(KEYFOLIO_FIXTURES) / "rand-vectors.tsv";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::string line;
    std::getline(in, line); // column titles
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty()) {
            continue;
        }
        std::istringstream fields(line);
        unsigned long long seed = 0;
        ASSERT_TRUE(fields >> seed) << line;
        std::vector<int> expected;
        int value = 0;
        while (fields >> value) {
            expected.push_back(value);
        }
        ASSERT_EQ(expected.size(), 6u) << line;
        EXPECT_EQ(Draw(static_cast<std::uint32_t>(seed), 6), expected) << "seed " << seed;
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

TEST(CrtRandomTest, EachThreadHasItsOwnState) {
    crt::srand(12345);
    std::vector<int> fresh;
    std::thread other([&] {
        for (int i = 0; i < 3; ++i) {
            fresh.push_back(crt::rand());
        }
        crt::srand(777);
    });
    other.join();
    EXPECT_EQ(fresh, (std::vector<int>{41, 18467, 6334}));
    const std::vector<int> expected = Draw(12345, 2);
    crt::srand(12345);
    EXPECT_EQ(crt::rand(), expected[0]);
    EXPECT_EQ(crt::rand(), expected[1]);
}

#ifdef _WIN32
TEST(CrtRandomTest, SameAsTheWindowsRunTime) {
    std::vector<std::uint32_t> seeds = {0u, 1u, 2u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
    for (std::uint32_t i = 0; i < 2000; ++i) {
        seeds.push_back(i * 2654435761u + 12345u);
    }
    for (std::uint32_t seed : seeds) {
        std::srand(seed);
        crt::srand(seed);
        for (int i = 0; i < 100; ++i) {
            ASSERT_EQ(crt::rand(), std::rand()) << "seed " << seed << ", draw " << i;
        }
    }
}
#endif

} // namespace
