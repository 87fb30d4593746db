// The order the window's list shows descriptions in, as keyfolio-cli's list
// and search and the export follow it: letter case ignored (by the code
// page natively, the user's locale on Windows), texts equal that way by
// their bytes. SortDescriptions sorts exactly as DescriptionBefore orders,
// every text lower-cased once.
#include "description_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(DescriptionOrder, SortingFollowsTheComparison) {
    const std::vector<std::string> kTexts = {
        "bank",     "Bank",     "BANK", "bank2",    "Bank 2",   "b",      "",
        " lead",    "Zoo",      "zoo",  "apple",    "Apple",    "Äpfel",  "äpfel",
        "\xc4pfel", "\xe4pfel", "mail", "Mail (2)", "mail (2)", "~tilde", "0 first",
        "9 last",   "_under",   "a_b",  "a-b",
    };
    std::mt19937 random(20270104);
    for (int round = 0; round < 20; ++round) {
        std::vector<std::string> texts = kTexts;
        std::shuffle(texts.begin(), texts.end(), random);
        std::vector<std::string> expected = texts;
        std::stable_sort(expected.begin(), expected.end(), DescriptionBefore);
        SortDescriptions(texts);
        EXPECT_EQ(texts, expected) << "round " << round;
    }
    std::vector<std::string> texts = {"b", "B", "a"};
    SortDescriptions(texts);
    EXPECT_EQ(texts[0], "a");
    EXPECT_TRUE(DescriptionBefore(texts[1], texts[2]));
    std::vector<std::string> none;
    SortDescriptions(none);
    EXPECT_TRUE(none.empty());
}

} // namespace
