// generate: the program's generator on the command line, with the system's
// random source, without a database or a master password.
// 1. The rules come from the settings file's Passgen section (section and
//    keys without regard to case, a length below 5 read as 5, the file
//    found under $XDG_CONFIG_HOME or else ~/.config), else the program's
//    defaults; options given replace them (--letters/--numbers/--symbols
//    replace the whole set). Every password printed follows its rules:
//    length, kind of the first character, kinds after it, case.
// 2. Rule failures end with the window's own messages; bad option values
//    (length outside 5..50, a stored length above 50 without --length, two
//    case options, --count 0) are usage errors.
#include "cli_test_support.h"
#include "tests/core/passgen_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

using namespace cli_test;
using namespace passgen_test;

struct Rules {
    std::size_t length;
    char first;        // 'L' letter, 'D' digit, 'S' symbol
    std::string after; // the kinds allowed after it: some of "LDS"
    char letterCase;   // 'U' upper only, 'l' lower only, 'M' both
};

char KindOf(char c) {
    return IsLetter(c) ? 'L' : IsDigit(c) ? 'D' : IsSymbol(c) ? 'S' : '?';
}

void ExpectFollows(const std::string& password, const Rules& rules) {
    ASSERT_EQ(password.size(), rules.length) << password;
    EXPECT_EQ(KindOf(password[0]), rules.first) << password;
    for (std::size_t i = 1; i < password.size(); ++i) {
        EXPECT_NE(rules.after.find(KindOf(password[i])), std::string::npos)
            << password << " at " << i;
    }
    for (char c : password) {
        if (rules.letterCase == 'U') {
            EXPECT_FALSE(IsLower(c)) << password;
        }
        if (rules.letterCase == 'l') {
            EXPECT_FALSE(IsUpper(c)) << password;
        }
    }
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

struct SettingsSetup {
    std::string settings;   // content of keyfolio.ini; empty: no file
    bool underHome = false; // under ~/.config instead of $XDG_CONFIG_HOME
};

CliResult Generate(const TempFolder& folder, const SettingsSetup& setup,
                   const std::vector<std::string>& options) {
    const std::string configHome =
        setup.underHome ? folder.Path("home/.config") : folder.Path("config");
    if (!setup.settings.empty()) {
        std::filesystem::create_directories(configHome + "/keyfolio");
        WriteFile(configHome + "/keyfolio/keyfolio.ini", setup.settings);
    }
    CliRun run;
    run.arguments = {"generate"};
    run.arguments.insert(run.arguments.end(), options.begin(), options.end());
    run.environment = {"HOME=" + folder.Path("home"),
                       setup.underHome ? "XDG_CONFIG_HOME=relative/ignored"
                                       : "XDG_CONFIG_HOME=" + folder.Path("config")};
    return RunCli(run);
}

// 1
TEST(CliGenerate, PasswordsFollowTheStoredRulesAndTheOptions) {
    struct Row {
        const char* name;
        SettingsSetup setup;
        std::vector<std::string> options;
        Rules rules;
    };
    const Row rows[] = {
        {"no settings file: the program's defaults", {}, {}, {8, 'L', "LD", 'M'}},
        {"stored rules",
         {"[Passgen]\r\nLength=12\r\nStartsWith=1\r\nLetters=0\r\nSymbols=1\r\n"},
         {},
         {12, 'D', "DS", 'M'}},
        {"section and keys in other case, blanks around, a length below 5",
         {"[Location]\nX=5\n[ passgen ]\n  LENGTH = 3\nupper=0\n"},
         {},
         {5, 'L', "LD", 'l'}},
        {"the file under ~/.config when $XDG_CONFIG_HOME is relative",
         {"[Passgen]\nLength=30\nNumbers=0\n", true},
         {},
         {30, 'L', "L", 'M'}},
        {"options replace the stored rules",
         {"[Passgen]\nLength=40\nStartsWith=1\nLetters=1\nNumbers=1\nSymbols=1\n"},
         {"--length", "20", "--starts-with=symbol", "--numbers", "--upper"},
         {20, 'S', "D", 'U'}},
        {"--letters alone, --lower, the longest length",
         {},
         {"--letters", "--lower", "--length", "50", "--starts-with", "letter"},
         {50, 'L', "L", 'l'}},
        {"--mixed over a stored single case, the shortest length",
         {"[Passgen]\nUpper=0\n"},
         {"--mixed", "--length=5", "--starts-with", "number"},
         {5, 'D', "LD", 'M'}},
        {"a stored length above 50 is fine with --length",
         {"[Passgen]\nLength=60\n"},
         {"--length", "6"},
         {6, 'L', "LD", 'M'}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        std::vector<std::string> options = row.options;
        options.insert(options.end(), {"--count", "25"});
        const CliResult result = Generate(folder, row.setup, options);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "");
        const std::vector<std::string> passwords = Lines(result.out);
        EXPECT_EQ(passwords.size(), 25u);
        for (const std::string& password : passwords) {
            ExpectFollows(password, row.rules);
        }
        // The system's random source: 25 passwords are not all the same.
        EXPECT_NE(passwords.front(), passwords.back());
    }
}

// 2
TEST(CliGenerate, BrokenRulesAndBadOptions) {
    struct Row {
        const char* name;
        SettingsSetup setup;
        std::vector<std::string> options;
        std::string message;
    };
    const Row rows[] = {
        {"no kind after the first character (stored)",
         {"[Passgen]\nLetters=0\nNumbers=0\nSymbols=0\n"},
         {},
         "no kind of character is chosen for the characters after the first: give "
         "--letters, --numbers or --symbols, or set Letters=1, Numbers=1 or Symbols=1 in "
         "section Passgen of "},
        {"letters without a case (stored)",
         {"[Passgen]\nUpper=0\nLower=0\n"},
         {"--letters"},
         "the password would hold letters but no letter case is chosen: give --upper, --lower "
         "or --mixed, or set Upper=1 or Lower=1 in section Passgen of "},
        {"length below 5", {}, {"--length", "4"}, "--length must be a whole number from 5 to 50"},
        {"length above 50", {}, {"--length", "51"}, "--length must be"},
        {"length not a number", {}, {"--length", "8x"}, "--length must be"},
        {"a stored length above 50", {"[Passgen]\nLength=51\n"}, {}, "the stored length 51"},
        {"two case options", {}, {"--upper", "--lower"}, "only one of --upper, --lower"},
        {"an unknown first kind", {}, {"--starts-with", "vowel"}, "letter, number or symbol"},
        {"count 0", {}, {"--count", "0"}, "--count must be"},
        {"a database option", {}, {"--show-password"}, "unknown option --show-password"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        const CliResult result = Generate(folder, row.setup, row.options);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
    }
}

} // namespace
