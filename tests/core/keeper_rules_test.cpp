// The rules the window and keyfolio-cli share.
// 1. The generator's settings from stray values: each key with values
//    outside what it means reads the same for both programs (they read
//    through ReadPassgenSettings); missing keys take their defaults.
// (The entry fields' limits and names are tested where they act: the
// sentences of entry_fields_test, the window's and keyfolio-cli's limits
// tests; the master password's limit in the Security and CLI tests.)
#include "keeper/classic_notice_rules.h"
#include "keeper/passgen_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

struct StrayRow {
    const char* key;
    int stored;
    int expected;
};

int Setting(const PassgenSettings& settings, const std::string& key) {
    for (const PassgenSettingRule& rule : PassgenSettingRules()) {
        if (key == rule.key) {
            return settings.*rule.setting;
        }
    }
    ADD_FAILURE() << "no key " << key;
    return -1;
}

// 1
TEST(KeeperRules, GeneratorSettingsFromStrayValues) {
    const StrayRow kRows[] = {
        {"Length", 8, 8},     {"Length", 5, 5},
        {"Length", 4, 5},     {"Length", -3, 5},
        {"Length", 0, 5},     {"Length", 50, 50},
        {"Length", 51, 51},   {"Length", 100000, 100000},
        {"StartsWith", 0, 0}, {"StartsWith", 2, 2},
        {"StartsWith", 3, 3}, {"StartsWith", -1, -1},
        {"Upper", 1, 1},      {"Upper", 0, 0},
        {"Upper", 2, 0},      {"Upper", -1, 0},
        {"Lower", 7, 0},      {"Letters", 1, 1},
        {"Numbers", 100, 0},  {"Symbols", 1, 1},
        {"Symbols", 2, 0},
    };
    const std::map<std::string, int> kDefaults = {{"Length", 8}, {"StartsWith", 0}, {"Upper", 1},
                                                  {"Lower", 1},  {"Letters", 1},    {"Numbers", 1},
                                                  {"Symbols", 0}};
    for (const StrayRow& row : kRows) {
        SCOPED_TRACE(std::string(row.key) + "=" + std::to_string(row.stored));
        const PassgenSettings settings =
            ReadPassgenSettings([&](const char* section, const char* key, int defaultValue) {
                EXPECT_STREQ(section, "Passgen");
                EXPECT_EQ(defaultValue, kDefaults.at(key)) << key;
                return std::string(key) == row.key ? row.stored : defaultValue;
            });
        for (const auto& [key, value] : kDefaults) {
            EXPECT_EQ(Setting(settings, key), key == row.key ? row.expected : value) << key;
        }
    }
}

} // namespace

namespace {

TEST(ClassicNoticeRules, PathsCompareAsTheSystemNamesFiles) {
    struct Row {
        const char* a;
        const char* b;
        bool windows;
        bool same;
    };
    const Row rows[] = {
        {"C:\\Data\\k.dat", "c:\\data\\K.DAT", true, true},
        {"C:\\Data\\k.dat", "C:/Data/k.dat", true, true},
        {"C:\\Data\\k.dat", "C:\\Data\\k.da", true, false},
        {"C:\\Data\\\xc4.dat", "C:\\Data\\\xe4.dat", true, false},
        {"/home/a/k.dat", "/home/a/K.dat", false, false},
        {"/home/a/k.dat", "/home/a/k.dat", false, true},
        {"a\\b", "a/b", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.a) + " | " + row.b);
        EXPECT_EQ(SameClassicFilePath(row.a, row.b, row.windows), row.same);
    }
    EXPECT_EQ(ClassicFileKey(1), "File1");
    EXPECT_EQ(ClassicFileKey(12), "File12");
    EXPECT_TRUE(ClassicNoticeOn(1));
    EXPECT_TRUE(ClassicNoticeOn(7));
    EXPECT_FALSE(ClassicNoticeOn(0));
}

} // namespace
