// Settings read from a profile text the way GetPrivateProfileInt reads them
// (on Windows the same table is checked against the system itself).
// 1. Values: the leading integer after blanks and a sign, "0x"/"0o"/"0b"
//    bases, wrapping at 2^32, no digits giving 0, surrounding quotes, only
//    the first 29 characters counting.
// 2. Lookup: section and key names without regard to case and with blanks
//    around them, the first section of a name, keys of other sections not
//    taken, a missing or empty value giving the default, a byte-order mark.
// 3. Texts, as GetPrivateProfileString reads them into 256 characters:
//    blanks and quotes of one kind around the value dropped, the first 255
//    characters (of a quoted value cut short, those after the opening
//    quote), an empty value empty, a missing key the default.
#include "profile_value_rows.h"

#include "cli/profile_file.h"

#include <gtest/gtest.h>

namespace {

// 1
TEST(ProfileFile, ValuesReadAsThePlatformReadsThem) {
    for (const ProfileValueRow& row : ProfileValueRows()) {
        EXPECT_EQ(ProfileInt("[S]\nk=" + row.value + "\n", "S", "k", 42), row.expected)
            << row.name << ": '" << row.value << "'";
    }
}

// 2
TEST(ProfileFile, LookupAsThePlatformDoes) {
    for (const ProfileLookupRow& row : ProfileLookupRows()) {
        EXPECT_EQ(ProfileInt(row.content, "Passgen", "Length", 8), row.expected) << row.name;
    }
}

// 3
TEST(ProfileFile, TextsReadAsThePlatformReadsThem) {
    for (const ProfileTextRow& row : ProfileTextRows()) {
        EXPECT_EQ(ProfileText("[S]\r\n" + row.line + "\r\n", "S", "k", "dflt"), row.expected)
            << row.name;
    }
}

} // namespace
