// The tool on a terminal of its own (a pseudo-terminal), answering its
// prompts there as a person would.
// 1. The master password and an entry's password are typed without echo:
//    the prompts show, the typed secrets never appear on the terminal or
//    standard output; the entry's password is asked twice and two
//    different answers store nothing.
// 2. rm asks "Delete entry 'X'? [y/N]": "y" deletes, anything else (an
//    empty answer, "n") keeps the entry.
// 3. A lost update cannot happen: when another program saves the file
//    while the tool waits for the entry's password, the tool applies its
//    edit to the file as the other program left it: both changes are in it.
// 4. A database that does not exist yet: the master password is asked a
//    second time before add creates the file; a different second answer
//    creates nothing; blanks at the end of either answer do not count.
// 5. Stopped at the password prompt (Ctrl+Z) and continued ("fg") while the
//    shell had the terminal with echo on, the tool turns echo off again:
//    the password typed next is not shown, and the tool still works.
// 6. A master password of 255 bytes of the code page (310 bytes of UTF-8 as
//    typed) is taken whole on the terminal: set by passwd (asked twice),
//    then opening the file; never shown. One byte more is refused.
#include "cli_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace cli_test;

const std::vector<Entry> kBase = {{"Bank", "alice", "s3cret", "", "", ""}};

CliResult RunOnTerminal(const std::vector<std::string>& arguments,
                        const std::vector<TerminalStep>& steps) {
    CliRun run;
    run.arguments = arguments;
    run.withTerminal = true;
    run.terminal = steps;
    return RunCli(run);
}

// 1
TEST(CliTerminal, SecretsAreTypedUnseen) {
    TempFolder folder;
    const std::string db = folder.Path("k.dat");
    MakeDatabase(db, "master", kBase);

    const CliResult added =
        RunOnTerminal({"--file", db, "add", "Shop"}, {{"Master password: ", "master\n"},
                                                      {"Password for the entry: ", "Hidden#1\n"},
                                                      {"Repeat it: ", "Hidden#1\n"}});
    EXPECT_EQ(added.exitCode, 0) << added.err << added.terminal;
    EXPECT_EQ(added.stepsDone, 3u);
    EXPECT_EQ(added.terminal.find("master"), std::string::npos) << added.terminal;
    EXPECT_EQ(added.terminal.find("Hidden#1"), std::string::npos) << added.terminal;
    EXPECT_EQ(added.out.find("Hidden#1"), std::string::npos);
    EXPECT_EQ(added.out, "Added 'Shop'.\n");
    std::vector<Entry> expected = {kBase[0], {"Shop", "", "Hidden#1", "", "", ""}};
    EXPECT_EQ(ReadDatabase(db, "master"), expected);

    const std::string before = ReadFile(db);
    const CliResult differ =
        RunOnTerminal({"--file", db, "add", "Other"}, {{"Master password: ", "master\n"},
                                                       {"Password for the entry: ", "one\n"},
                                                       {"Repeat it: ", "two\n"}});
    EXPECT_EQ(differ.exitCode, 1);
    EXPECT_NE(differ.err.find("are not the same"), std::string::npos) << differ.err;
    EXPECT_EQ(ReadFile(db), before);
}

// 2
TEST(CliTerminal, RemoveAsksFirst) {
    struct Row {
        const char* name;
        const char* answer;
        bool deleted;
    };
    const Row rows[] = {
        {"y deletes", "y\n", true},
        {"yes deletes", "yes\n", true},
        {"an empty answer keeps", "\n", false},
        {"n keeps", "n\n", false},
        {"anything else keeps", "sure\n", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        const std::string db = folder.Path("k.dat");
        MakeDatabase(db, "master", kBase);
        const std::string before = ReadFile(db);
        const CliResult result = RunOnTerminal(
            {"--file", db, "rm", "bank"},
            {{"Master password: ", "master\n"}, {"Delete entry 'Bank'? [y/N] ", row.answer}});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.stepsDone, 2u) << result.terminal;
        if (row.deleted) {
            EXPECT_EQ(result.out, "Deleted 'Bank'.\n");
            EXPECT_EQ(ReadDatabase(db, "master"), std::vector<Entry>{});
        } else {
            EXPECT_EQ(result.out, "Kept 'Bank'.\n");
            EXPECT_EQ(ReadFile(db), before);
        }
    }
}

// 3
TEST(CliTerminal, FileSavedMeanwhileKeepsTheOtherProgramsEntry) {
    TempFolder folder;
    const std::string db = folder.Path("k.dat");
    MakeDatabase(db, "master", kBase);
    std::string theirs;
    const CliResult result =
        RunOnTerminal({"--file", db, "edit", "Bank", "--set-password"},
                      {{"Master password: ", "master\n"},
                       {"Password for the entry: ", "mine\n",
                        [&] {
                            // Another copy of the program saves meanwhile.
                            MakeDatabase(db, "master", {kBase[0], {"Theirs", "", "t", "", "", ""}});
                            theirs = ReadFile(db);
                        }},
                       {"Repeat it: ", "mine\n"}});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_FALSE(theirs.empty());
    const std::vector<Entry> now = ReadDatabase(db, "master");
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0].description, "Bank");
    EXPECT_EQ(now[0].password, "mine") << "the edit, applied to the file as it is now";
    EXPECT_EQ(now[1].description, "Theirs") << "what the other program saved stays";
    EXPECT_FALSE(FileExists(db + ".damaged"));
}

// 4
TEST(CliTerminal, NewDatabaseAsksTheMasterPasswordTwice) {
    TempFolder folder;
    const std::string db = folder.Path("new.dat");
    const CliResult differ =
        RunOnTerminal({"--file", db, "add", "First"}, {{"Master password: ", "chosen\n"},
                                                       {"Repeat the master password", "chosne\n"}});
    EXPECT_EQ(differ.exitCode, 1);
    EXPECT_NE(differ.err.find("are not the same"), std::string::npos) << differ.err;
    EXPECT_FALSE(FileExists(db));

    // Blanks at the end do not count, as the window takes a password.
    const CliResult created =
        RunOnTerminal({"--file", db, "add", "First"}, {{"Master password: ", "chosen\n"},
                                                       {"Repeat the master password", "chosen  \n"},
                                                       {"Password for the entry: ", "pw\n"},
                                                       {"Repeat it: ", "pw\n"}});
    EXPECT_EQ(created.exitCode, 0) << created.err;
    EXPECT_EQ(ReadDatabase(db, "chosen"), (std::vector<Entry>{{"First", "", "pw", "", "", ""}}));
}

// 5
TEST(CliTerminal, EchoStaysOffThroughStopAndContinue) {
    TempFolder folder;
    const std::string db = folder.Path("k.dat");
    MakeDatabase(db, "master", kBase);
    TerminalStep master{"Master password: ", "master\n"};
    master.stopAndContinue = true;
    TerminalStep entry{"Password for the entry: ", "Unseen#7\n"};
    entry.stopAndContinue = true;
    const CliResult result = RunOnTerminal({"--file", db, "edit", "Bank", "--set-password"},
                                           {master, entry, {"Repeat it: ", "Unseen#7\n"}});
    EXPECT_EQ(result.exitCode, 0) << result.err << result.terminal;
    EXPECT_EQ(result.terminal.find("master"), std::string::npos) << result.terminal;
    EXPECT_EQ(result.terminal.find("Unseen#7"), std::string::npos) << result.terminal;
    EXPECT_EQ(ReadDatabase(db, "master")[0].password, "Unseen#7");
}

// 6
TEST(CliTerminal, LongestMasterPasswordIsTypedWhole) {
    TempFolder folder;
    const std::string db = folder.Path("k.dat");
    MakeDatabase(db, "master", kBase);
    std::string typed(200, 'w'); // UTF-8: 200 + 55 * 2 bytes
    for (int i = 0; i < 55; ++i) {
        typed += "\xC3\xA9";
    }
    const std::string held = std::string(200, 'w') + std::string(55, '\xE9');

    const CliResult changed =
        RunOnTerminal({"--file", db, "passwd"}, {{"Master password: ", "master\n"},
                                                 {"New master password: ", typed + "\n"},
                                                 {"Repeat it: ", typed + "\n"}});
    EXPECT_EQ(changed.exitCode, 0) << changed.err << changed.terminal;
    EXPECT_EQ(changed.stepsDone, 3u);
    EXPECT_EQ(changed.terminal.find("www"), std::string::npos) << changed.terminal;
    EXPECT_EQ(ReadDatabase(db, held), kBase);

    const CliResult listed =
        RunOnTerminal({"--file", db, "list"}, {{"Master password: ", typed + "\n"}});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out, "Bank\n");

    const std::string before = ReadFile(db);
    const CliResult refused =
        RunOnTerminal({"--file", db, "passwd"}, {{"Master password: ", typed + "\n"},
                                                 {"New master password: ", "w" + typed + "\n"},
                                                 {"Repeat it: ", "w" + typed + "\n"}});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("longer than 255 characters"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadFile(db), before);
}

} // namespace
