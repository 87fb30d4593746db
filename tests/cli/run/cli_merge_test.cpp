// merge and conflicts, run as the real tool.
// 1. conflicts lists the conflict copies beside the database and nothing
//    else; none gives a line that says so.
// 2. merge of a conflict copy: its new entry added, its changed entry kept
//    beside under "(from conflict copy DATE)", the copy removed once the
//    merged file holds it all; the database keeps its master password.
// 3. merge of another file under its own master password (the next line of
//    standard input): merged, and the file left where it was; a file that
//    is not a database, a missing file and a wrong password for the other
//    file merge nothing from it and say why (exit 3 or 2), and the copy
//    that could not be merged stays.
// 4. merge without a file is a usage error; a merge that brings nothing new
//    says so.
#include "cli_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace cli_test;

const Entry kBank = {"Bank", "alice", "s3cret", "", "", ""};
const Entry kBankChanged = {"Bank", "carol", "n3w", "", "", ""};
const Entry kMail = {"Mail", "bob", "pw", "", "", ""};
const char kCopy[] = "k.sync-conflict-20261216-184512-ABCDEFG.dat";

// 1
TEST(CliMerge, ConflictsListsTheCopies) {
    TempFolder folder;
    const std::string db = folder.Path("k.dat");
    MakeDatabase(db, "master", {kBank});
    CliResult result = RunTool({"--file", db, "conflicts"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "No conflict copies beside " + db + ".\n");

    MakeDatabase(folder.Path(kCopy), "master", {kBank});
    MakeDatabase(folder.Path("k (conflicted copy 2026-12-17 101010).dat"), "master", {kBank});
    MakeDatabase(folder.Path("other.sync-conflict-20261216-184512-ABCDEFG.dat"), "master", {});
    result = RunTool({"--file", db, "conflicts"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, folder.Path("k (conflicted copy 2026-12-17 101010).dat") + "\n" +
                              folder.Path(kCopy) + "\n");
}

// 2
TEST(CliMerge, AConflictCopyIsMergedAndRemoved) {
    TempFolder folder;
    const std::string db = folder.Path("k.dat");
    const std::string copy = folder.Path(kCopy);
    MakeDatabase(db, "master", {kBank});
    MakeDatabase(copy, "master", {kBankChanged, kMail});
    const CliResult result = RunTool({"--file", db, "--password-stdin", "merge", copy}, "master\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("1 added, 0 there already, 1 kept beside"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("kept as 'Bank (from conflict copy 2026-12-16)'"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("Removed the conflict copy"), std::string::npos) << result.out;
    EXPECT_FALSE(FileExists(copy));
    Entry kept = kBankChanged;
    kept.description = "Bank (from conflict copy 2026-12-16)";
    EXPECT_EQ(ReadDatabase(db, "master"), (std::vector<Entry>{kBank, kept, kMail}));
}

// 3
TEST(CliMerge, OtherFilesAndWhatCannotBeMerged) {
    TempFolder folder;
    const std::string db = folder.Path("k.dat");
    const std::string other = folder.Path("laptop.dat");
    MakeDatabase(db, "master", {kBank});
    MakeDatabase(other, "elsewhere", {kMail}, FileFormat::Strong);

    CliResult result =
        RunTool({"--file", db, "--password-stdin", "merge", other}, "master\nelsewhere\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(FileExists(other)) << "only conflict copies are removed";
    EXPECT_EQ(ReadDatabase(db, "master"), (std::vector<Entry>{kBank, kMail}));

    struct Row {
        const char* name;
        std::string file;
        std::string input;
        int exitCode;
        const char* says;
    };
    const std::string damaged = folder.Path(kCopy);
    WriteFile(damaged, "Group,Title\r\n");
    MakeDatabase(folder.Path("third.dat"), "third", {kBankChanged});
    const Row rows[] = {
        {"not a database", damaged, "master\n", 3, "is damaged or not a Keyfolio database"},
        {"missing", folder.Path("missing.dat"), "master\n", 3, "no file"},
        {"the other file's password wrong", folder.Path("third.dat"), "master\nwrong\n", 2,
         "the master password does not open"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string before = ReadFile(db);
        result = RunTool({"--file", db, "--password-stdin", "merge", row.file}, row.input);
        EXPECT_EQ(result.exitCode, row.exitCode) << result.err;
        EXPECT_NE(result.err.find(row.says), std::string::npos) << result.err;
        EXPECT_EQ(ReadFile(db), before);
    }
    EXPECT_TRUE(FileExists(damaged)) << "a copy that could not be merged stays";
}

// 4
TEST(CliMerge, UsageAndNothingNew) {
    TempFolder folder;
    const std::string db = folder.Path("k.dat");
    MakeDatabase(db, "master", {kBank});
    CliResult result = RunTool({"--file", db, "merge"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("merge takes one operand or more"), std::string::npos) << result.err;

    const std::string same = folder.Path("same.dat");
    MakeDatabase(same, "master", {kBank});
    const std::string before = ReadFile(db);
    result = RunTool({"--file", db, "--password-stdin", "merge", same}, "master\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, same + ": nothing new; every entry was there already.\n");
    EXPECT_EQ(ReadFile(db), before);
}

} // namespace
