// The database file as the tool finds it.
// 1. No file yet: list shows nothing and creates nothing, show finds no
//    entry, add creates the file (readable through the core under the
//    master password given); without --file the file is keyfolioinfo.dat in
//    the current folder. Every file the tool creates (add, import into a
//    new path, protect strong on one) is strong, format 2, its key from
//    Argon2id at 65536 KiB, 3 passes and 4 lanes as its header says.
// 2. A file the core cannot read (a classic file cut short at every part
//    of its layout, a strong file cut inside its header or before its tag,
//    a few bytes of text) is refused with exit 3 before anything is asked
//    beyond the master password, and stays exactly as it was (no
//    ".damaged" copy, no new file).
// 3. Something at the path that cannot be read as a file (a folder) is
//    refused with exit 3.
// 4. A file written by another program with another verification text
//    (the outside fixtures) opens only as a wrong master password: exit 2.
// 5. A strongly protected file is listed and edited under its master
//    password and stays strong; a wrong password is exit 2 and changes
//    nothing.
// 6. What needs no master password is told before one is asked: a database
//    in a folder that does not exist (exit 3, nothing created), passwd on a
//    file that does not exist (exit 4).
#include "cli_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace cli_test;

CliResult RunWithInput(const std::vector<std::string>& arguments, const std::string& input,
                       const std::string& workingFolder = "") {
    CliRun run;
    run.arguments = arguments;
    run.input = input;
    run.workingFolder = workingFolder;
    return RunCli(run);
}

// 1
TEST(CliFiles, MissingFileIsAnEmptyDatabase) {
    TempFolder folder;
    const std::string db = folder.Path("none.dat");

    const CliResult listed = RunWithInput({"--file", db, "--password-stdin", "list"}, "pw\n");
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out, "");
    EXPECT_FALSE(FileExists(db));

    const CliResult shown = RunWithInput({"--file", db, "--password-stdin", "show", "x"}, "pw\n");
    EXPECT_EQ(shown.exitCode, 4);
    EXPECT_FALSE(FileExists(db));

    const CliResult added = RunWithInput({"--password-stdin", "add", "First", "--user", "u"},
                                         "pw\nsecret\n", folder.Root());
    EXPECT_EQ(added.exitCode, 0) << added.err;
    EXPECT_EQ(added.err, "");
    EXPECT_EQ(ReadDatabase(folder.Path("keyfolioinfo.dat"), "pw"),
              (std::vector<Entry>{{"First", "u", "secret", "", "", ""}}));
    EXPECT_EQ(ProtectionOf(folder.Path("keyfolioinfo.dat")), kNewStrongProtection);
}

// 1
TEST(CliFiles, EveryFileTheToolCreatesIsStrong) {
    TempFolder folder;
    const std::string csv = folder.Path("in.csv");
    WriteFile(csv, "Title,Username,Password\r\nShop,carol,c4rol\r\n");
    struct Row {
        const char* name;
        std::vector<std::string> arguments; // after --file PATH --password-stdin
        std::string input;
    };
    const Row rows[] = {
        {"add on a new path", {"add", "Shop", "--user", "carol"}, "pw\nc4rol\n"},
        {"import into a new file", {"import", "--csv", csv}, "pw\n"},
        {"protect strong on a new path", {"protect", "strong"}, "pw\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string db = folder.Path(std::string(row.name) + ".dat");
        std::vector<std::string> arguments = {"--file", db, "--password-stdin"};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        const CliResult result = RunWithInput(arguments, row.input);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(ProtectionOf(db), kNewStrongProtection);
        const std::vector<Entry> entries = ReadDatabase(db, "pw");
        if (row.arguments[0] != "protect") {
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_EQ(entries[0].password, "c4rol");
        }
    }
}

// 2
TEST(CliFiles, UnreadableFileIsRefusedAndKept) {
    TempFolder folder;
    const std::string whole = folder.Path("whole.dat");
    const Entry entry = {"Bank", "alice", "s3cret", "pet", "c", "u"};
    MakeDatabase(whole, "master", {entry}, FileFormat::Classic);
    const std::string classic = ReadFile(whole);
    MakeDatabase(whole, "master", {entry}, FileFormat::Strong);
    const std::string strong = ReadFile(whole);
    std::vector<std::pair<std::string, std::string>> files;
    // Inside the header, inside the key, inside the verification block,
    // inside the entry's texts, one byte short of the end.
    for (std::size_t cut :
         {std::size_t{1}, std::size_t{11}, std::size_t{40}, std::size_t{100}, classic.size() - 1}) {
        files.push_back({"classic, cut at " + std::to_string(cut), classic.substr(0, cut)});
    }
    // Inside the signature, the format number, the salt, the nonce; past
    // the header but too short for a tag.
    for (std::size_t cut :
         {std::size_t{5}, std::size_t{9}, std::size_t{30}, std::size_t{45}, std::size_t{60}}) {
        files.push_back({"strong, cut at " + std::to_string(cut), strong.substr(0, cut)});
    }
    files.push_back({"a few bytes of text", "hello"});
    for (const auto& [name, content] : files) {
        SCOPED_TRACE(name);
        const std::string db = folder.Path("damaged.dat");
        WriteFile(db, content);
        for (const auto& arguments : std::vector<std::vector<std::string>>{
                 {"list"}, {"add", "New", "--generate"}, {"rm", "Bank", "--yes"}}) {
            std::vector<std::string> command = {"--file", db, "--password-stdin"};
            command.insert(command.end(), arguments.begin(), arguments.end());
            const CliResult result = RunWithInput(command, "master\n");
            EXPECT_EQ(result.exitCode, 3) << arguments[0] << ": " << result.err;
            EXPECT_NE(result.err.find("damaged"), std::string::npos) << result.err;
            EXPECT_EQ(ReadFile(db), content);
            EXPECT_FALSE(FileExists(db + ".damaged"));
        }
        std::filesystem::remove(db);
    }
}

// 3
TEST(CliFiles, FolderAtThePathIsRefused) {
    TempFolder folder;
    const CliResult result =
        RunWithInput({"--file", folder.Root(), "--password-stdin", "add", "X"}, "pw\nx\n");
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_NE(result.err.find("cannot open"), std::string::npos) << result.err;
}

// 4
TEST(CliFiles, OtherProgramsVerificationTextIsAWrongPassword) {
    struct Row {
        const char* file;
        const char* master;
    };
    const Row rows[] = {{"empty-password.dat", ""}, {"empty-store.dat", "abc"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        TempFolder folder;
        const std::string db = folder.Path(row.file);
        std::filesystem::copy_file(std::string(KEYFOLIO_FIXTURES) + "/" + row.file, db);
        const std::string before = ReadFile(db);
        const CliResult result = RunWithInput({"--file", db, "--password-stdin", "add", "X"},
                                              std::string(row.master) + "\nx\n");
        EXPECT_EQ(result.exitCode, 2) << result.err;
        EXPECT_EQ(ReadFile(db), before);
    }
}

// 5
TEST(CliFiles, StrongFileIsListedEditedAndStaysStrong) {
    TempFolder folder;
    const std::string db = folder.Path("strong.dat");
    MakeDatabase(db, "master",
                 {{"Bank", "alice", "s3cret", "pet", "", "http://bank.example"},
                  {"Mail", "bob", "mail pw", "", "", ""}},
                 FileFormat::Strong);

    const CliResult listed = RunWithInput({"--file", db, "--password-stdin", "list"}, "master\n");
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out, "Bank\nMail\n");

    const std::string before = ReadFile(db);
    const CliResult refused =
        RunWithInput({"--file", db, "--password-stdin", "edit", "Bank", "--url", "x"}, "Master\n");
    EXPECT_EQ(refused.exitCode, 2) << refused.err;
    EXPECT_EQ(ReadFile(db), before);

    const CliResult edited = RunWithInput(
        {"--file", db, "--password-stdin", "edit", "Bank", "--url", "https://new"}, "master\n");
    EXPECT_EQ(edited.exitCode, 0) << edited.err;
    EXPECT_EQ(ReadFile(db).substr(0, 8), "KFstrong");
    const std::vector<Entry> entries = ReadDatabase(db, "master");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].url, "https://new");
    EXPECT_EQ(entries[0].password, "s3cret");
}

// 6
TEST(CliFiles, WhatNeedsNoPasswordIsToldFirst) {
    TempFolder folder;
    const std::string missing = folder.Path("no-such-folder/k.dat");
    struct Row {
        std::vector<std::string> arguments;
        int exitCode;
        const char* message;
    };
    const Row rows[] = {
        {{"--file", missing, "--password-stdin", "list"}, 3, "does not exist"},
        {{"--file", missing, "--password-stdin", "add", "X"}, 3, "does not exist"},
        {{"--file", folder.Path("none.dat"), "--password-stdin", "passwd"},
         4,
         "there is no database at"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments[3]);
        CliRun run;
        run.arguments = row.arguments;
        run.input = ""; // a password asked for would end standard input
        const CliResult result = RunCli(run);
        EXPECT_EQ(result.exitCode, row.exitCode) << result.err;
        EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("standard input ended"), std::string::npos) << result.err;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path("no-such-folder")));
}

} // namespace
