// The settings of the notice about classic files, as the window reads and
// writes them in a prepared "keyfolio.ini".
// 1. [Security] ClassicNotice: only a value that reads as the number 0
//    ("0", "00", "0" with blanks around it) silences the notice; a missing
//    key and every other odd value (letters, signs, empty, huge, "0x10")
//    leave it on.
// 2. [ClassicFiles]: a path is found under File1, File2, ... up to the first
//    missing or empty key (a gap ends the list), compared as Windows names
//    files (letter case, "/" for "\"), never as a prefix.
// 3. Appending: a path goes under the first free number; one listed already
//    (in any letter case) writes nothing; a full list (File1 to File1000)
//    writes nothing more; a path with a letter above ASCII comes back as it
//    was written.
#include "settings_test_support.h"

#include "keeper/classic_notice_rules.h"
#include "ui/classic_notice_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace settings_test;

// 1
TEST(ClassicNoticeSetting, OnlyZeroSilencesTheNotice) {
    PreparedProfile profile;
    ASSERT_TRUE(profile.Write("Security", {{"LockAfterMinutes", "5"}}));
    EXPECT_TRUE(ClassicNoticeWanted()) << "key missing";
    for (const char* off : {"0", "00", "  0  "}) {
        ASSERT_TRUE(profile.Write("Security", {{"ClassicNotice", off}}));
        EXPECT_FALSE(ClassicNoticeWanted()) << "'" << off << "'";
    }
    std::vector<OddValue> on = OddValues();
    on.push_back({"one", "1"});
    on.push_back({"two", "2"});
    on.push_back({"a word", "no"});
    for (const OddValue& value : on) {
        if (value.text == "0")
            continue;
        ASSERT_TRUE(profile.Write("Security", {{"ClassicNotice", value.text}}));
        EXPECT_TRUE(ClassicNoticeWanted()) << "'" << value.text << "' (" << value.name << ")";
    }
}

// 2
TEST(ClassicFilesSetting, PathsAreFoundAsWindowsNamesFiles) {
    struct ListCase {
        const char* name;
        std::vector<Line> lines;
        const char* asked;
        bool found;
    };
    const std::string file = "C:\\Data\\keyfolio.dat";
    const ListCase rows[] = {
        {"File1", {{"File1", file}}, "C:\\Data\\keyfolio.dat", true},
        {"other letter case", {{"File1", file}}, "c:\\data\\KEYFOLIO.DAT", true},
        {"forward slashes", {{"File1", file}}, "C:/Data/keyfolio.dat", true},
        {"File2", {{"File1", "D:\\k.dat"}, {"File2", file}}, "C:\\Data\\keyfolio.dat", true},
        {"after a gap", {{"File1", "D:\\k.dat"}, {"File3", file}}, "C:\\Data\\keyfolio.dat", false},
        {"after an empty File1", {{"File1", ""}, {"File2", file}}, "C:\\Data\\keyfolio.dat", false},
        {"a longer name listed", {{"File1", file + ".old"}}, "C:\\Data\\keyfolio.dat", false},
        {"a shorter name listed",
         {{"File1", "C:\\Data\\keyfolio.da"}},
         "C:\\Data\\keyfolio.dat",
         false},
        {"another folder", {{"File1", file}}, "C:\\Other\\keyfolio.dat", false},
        {"keys of another name", {{"Path1", file}}, "C:\\Data\\keyfolio.dat", false},
    };
    PreparedProfile profile;
    for (const ListCase& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(profile.Write("ClassicFiles", row.lines));
        EXPECT_EQ(ClassicFileSilenced(row.asked), row.found);
    }
    ASSERT_TRUE(profile.Write("Elsewhere", {{"File1", file}}));
    EXPECT_FALSE(ClassicFileSilenced(file)) << "section missing";
}

// 3
TEST(ClassicFilesSetting, AppendsUnderTheFirstFreeNumber) {
    PreparedProfile profile;
    ASSERT_TRUE(profile.Write("ClassicFiles", {{"File1", "D:\\a.dat"}, {"File2", "D:\\b.dat"}}));
    EXPECT_TRUE(SilenceClassicFile("C:\\Data\\keyfolio.dat"));
    EXPECT_EQ(ui_test::ReadProfile("ClassicFiles", "File3"), "C:\\Data\\keyfolio.dat");
    EXPECT_TRUE(SilenceClassicFile("d:\\B.DAT"));
    EXPECT_EQ(ui_test::ReadProfile("ClassicFiles", "File4"), "") << "listed already";
    EXPECT_EQ(ui_test::ReadProfile("ClassicFiles", "File2"), "D:\\b.dat");

    // A letter of the code page above ASCII (an e with an acute accent).
    const std::string accented = "C:\\Donn\xE9"
                                 "es\\keyfolio.dat";
    EXPECT_TRUE(SilenceClassicFile(accented));
    EXPECT_EQ(ui_test::ReadProfile("ClassicFiles", "File4"), "C:\\Donn\xC3\xA9"
                                                             "es\\keyfolio.dat");
    EXPECT_TRUE(ClassicFileSilenced(accented));

    std::vector<std::string> keys;
    std::vector<Line> full;
    for (int number = 1; number <= kClassicFilesMaximum; ++number)
        keys.push_back(ClassicFileKey(number));
    for (int number = 1; number <= kClassicFilesMaximum; ++number)
        full.push_back({keys[static_cast<std::size_t>(number - 1)].c_str(),
                        "D:\\" + std::to_string(number) + ".dat"});
    ASSERT_TRUE(profile.Write("ClassicFiles", full));
    EXPECT_TRUE(ClassicFileSilenced("D:\\1000.dat"));
    EXPECT_TRUE(SilenceClassicFile("C:\\Data\\keyfolio.dat"));
    EXPECT_EQ(
        ui_test::ReadProfile("ClassicFiles", ClassicFileKey(kClassicFilesMaximum + 1).c_str()), "");
    EXPECT_FALSE(ClassicFileSilenced("C:\\Data\\keyfolio.dat"));
}

} // namespace
