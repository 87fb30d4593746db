// The program's settings read back as the platform reads them.
// 1. Every key of "Location" and "Passgen", with every odd value standing in
//    a prepared "keyfolio.ini" (not a number, digits then letters, empty,
//    blanks, negative, huge, overflowing, leading blanks or tab, plus sign,
//    hexadecimal, trailing blanks): the application's GetProfileInt gives
//    exactly what GetPrivateProfileIntA gives for the same key and default.
// 2. A key missing from its section, and a section missing from the file:
//    both give the caller's default.
#include "settings_test_support.h"

#include "framework/app.h"

#include <gtest/gtest.h>

namespace {

using namespace settings_test;

struct Key {
    const char* section;
    const char* key;
    int defaultValue; // the one the program asks with
};

const Key kKeys[] = {
    {"Location", "X", -1},        {"Location", "Y", -1},     {"Passgen", "Length", 8},
    {"Passgen", "StartsWith", 0}, {"Passgen", "Upper", 1},   {"Passgen", "Lower", 1},
    {"Passgen", "Letters", 1},    {"Passgen", "Numbers", 1}, {"Passgen", "Symbols", 0},
};

// 1
TEST(SettingsReading, ProgramReadsEveryOddValueAsThePlatformDoes) {
    PreparedProfile profile;
    for (const Key& key : kKeys) {
        for (const OddValue& value : OddValues()) {
            ASSERT_TRUE(profile.Write(key.section, {{key.key, value.text}}));
            EXPECT_EQ(AfxGetApp()->GetProfileInt(key.section, key.key, key.defaultValue),
                      PlatformReads(key.section, key.key, key.defaultValue))
                << key.section << "/" << key.key << " = '" << value.text << "' (" << value.name
                << ")";
        }
    }
}

// 2
TEST(SettingsReading, MissingKeyOrSectionGivesTheDefault) {
    PreparedProfile profile;
    for (const Key& key : kKeys) {
        ASSERT_TRUE(profile.Write(key.section, {{"Other", "5"}}));
        EXPECT_EQ(AfxGetApp()->GetProfileInt(key.section, key.key, key.defaultValue),
                  key.defaultValue)
            << key.section << "/" << key.key << ", key missing";
        ASSERT_TRUE(profile.Write("Elsewhere", {{key.key, "5"}}));
        EXPECT_EQ(AfxGetApp()->GetProfileInt(key.section, key.key, key.defaultValue),
                  key.defaultValue)
            << key.section << "/" << key.key << ", section missing";
    }
}

} // namespace
