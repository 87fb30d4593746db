// The commands on one entry (show, add, edit, rm) on a terminal of their
// own, in the order they tell things (table, each row on the same file):
// 1. What needs no master password is refused before it is asked, and the
//    file is untouched: an empty description; add's text options (a line
//    break in a single-line field, a character the code page cannot hold).
// 2. Whether the entry is there is told after the master password: an
//    unknown entry for show, edit and rm, a description held already for
//    add.
#include "cli_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace cli_test;

const std::vector<Entry> kBase = {{"Bank", "alice", "s3cret", "", "", ""}};

TEST(CliEntryPrologue, RefusalsComeInTheirOrder) {
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        int exitCode;
        const char* error;
        bool passwordAsked;
    };
    const Row rows[] = {
        // 1
        {"show of an empty description", {"show", "  "}, 1, "the description is empty", false},
        {"add of an empty description", {"add", " "}, 1, "the description is empty", false},
        {"edit of an empty description",
         {"edit", " ", "--user", "bob"},
         1,
         "the description is empty",
         false},
        {"rm of an empty description", {"rm", ""}, 1, "the description is empty", false},
        {"add with a line break in the URL",
         {"add", "New", "--url", "a\nb"},
         1,
         "the URL holds a line break",
         false},
        {"add with a user name the code page cannot hold",
         {"add", "New", "--user", "\xE6\x97\xA5"},
         1,
         "the user name holds a character that code page 1252 cannot hold",
         false},
        // 2
        {"show of an unknown entry", {"show", "Nope"}, 4, "no entry 'Nope'", true},
        {"edit of an unknown entry", {"edit", "Nope", "--user", "bob"}, 4, "no entry 'Nope'", true},
        {"rm of an unknown entry", {"rm", "Nope"}, 4, "no entry 'Nope'", true},
        {"add of a description held in another case",
         {"add", "BANK"},
         4,
         "'BANK' already exists",
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        const std::string db = folder.Path("k.dat");
        MakeDatabase(db, "master", kBase);
        const std::string before = ReadFile(db);
        CliRun run;
        run.arguments = {"--file", db};
        run.arguments.insert(run.arguments.end(), row.arguments.begin(), row.arguments.end());
        run.withTerminal = true;
        run.terminal = {{"Master password: ", "master\n"}};
        const CliResult result = RunCli(run);
        EXPECT_EQ(result.exitCode, row.exitCode) << result.err;
        EXPECT_NE(result.err.find(row.error), std::string::npos) << result.err;
        EXPECT_EQ(result.stepsDone, row.passwordAsked ? 1u : 0u) << result.terminal;
        EXPECT_EQ(ReadFile(db), before);
    }
}

} // namespace
