// protect strong|classic, run as the real tool.
// 1. strong saves the file with strong protection at once (with the notice
//    that earlier versions cannot open it) and every entry stays; classic
//    switches back; the same protection again writes nothing.
// 2. Another word is a usage error, and a wrong master password changes
//    nothing.
#include "cli_test_support.h"

#include "database/info_database.h"

#include <gtest/gtest.h>

namespace {

using namespace cli_test;

FileFormat FormatOf(const std::string& path, const char* password) {
    CInfoDatabase database(path);
    EXPECT_EQ(database.Open(password), OpenResult::Opened);
    return database.Format();
}

const std::vector<Entry> kEntries = {{"Bank", "alice", "s3cret", "", "", ""}};

// 1
TEST(CliProtect, SwitchesAndSwitchesBack) {
    TempFolder folder;
    const std::string db = folder.Path("k.dat");
    MakeDatabase(db, "master", kEntries);

    CliResult result = RunTool({"--file", db, "--password-stdin", "protect", "strong"}, "master\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "The information database is now saved with strong protection.\n");
    EXPECT_NE(result.err.find("earlier versions of Keyfolio cannot open a file with strong"),
              std::string::npos);
    EXPECT_EQ(FormatOf(db, "master"), FileFormat::Strong);
    EXPECT_EQ(ReadDatabase(db, "master"), kEntries);

    const std::string strongBytes = ReadFile(db);
    result = RunTool({"--file", db, "--password-stdin", "protect", "strong"}, "master\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("already saved with strong protection"), std::string::npos);
    EXPECT_EQ(ReadFile(db), strongBytes) << "nothing written";

    result = RunTool({"--file", db, "--password-stdin", "protect", "classic"}, "master\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "The information database is now saved with classic protection.\n");
    EXPECT_EQ(FormatOf(db, "master"), FileFormat::Classic);
    EXPECT_EQ(ReadDatabase(db, "master"), kEntries);
}

// 2
TEST(CliProtect, RefusesOtherWordsAndWrongPasswords) {
    TempFolder folder;
    const std::string db = folder.Path("k.dat");
    MakeDatabase(db, "master", kEntries);
    const std::string before = ReadFile(db);

    CliResult result = RunTool({"--file", db, "--password-stdin", "protect", "best"}, "master\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("protect takes strong or classic, not 'best'"), std::string::npos);
    result = RunTool({"--file", db, "--password-stdin", "protect", "strong"}, "wrong\n");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(ReadFile(db), before);
}

} // namespace
