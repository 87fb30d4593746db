// The command line itself: help, version, and what is not a valid command
// line.
// 1. --help, -h, help COMMAND, COMMAND --help and COMMAND -h print to
//    standard output and exit 0; the tool's help lists every command and the
//    exit codes, --no-classic-notice and the master password's limit of 255
//    (protect's row: classic only for earlier versions), a command's help
//    its own options (passwd's: the limit, and the warning of more than 20
//    on a classic file). "-h" as an option's value is that value.
// 2. Usage errors exit 1 with a message on standard error and nothing on
//    standard output: no command, an unknown command or option, an option
//    without its value or given twice, the wrong number of operands, help
//    for an unknown command (which names it).
// 3. Options may stand before or after the command; "--" lets a
//    description start with a dash.
#include "cli_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace cli_test;

// 1
TEST(CliUsage, HelpAndVersion) {
    struct Row {
        std::vector<std::string> arguments;
        std::vector<std::string> parts;
    };
    const Row rows[] = {
        {{"--help"},
         {"Usage: keyfolio-cli", "list", "show", "add", "edit", "rm", "generate", "passwd",
          "export", "import", "--password-stdin", "Exit codes:", "2  wrong master password",
          "5  not saved", "keyfolio/keyfolio.ini", "--no-classic-notice", "most 255 characters",
          "protect   switches to strong protection (classic: only for earlier versions)"}},
        {{"help", "passwd"}, {"At most 255", "Earlier versions of Keyfolio take at most 20"}},
        {{"protect", "--help"},
         {"Argon2id", "Classic protection is only for a file that an earlier version",
          "--no-classic-notice"}},
        {{"help"}, {"Usage: keyfolio-cli", "Exit codes:"}},
        {{"help", "import"}, {"import --csv FILE", "--on-duplicate", "--skip-bad-rows"}},
        {{"add", "--help"}, {"add DESCRIPTION", "--generate", "--length N", "--starts-with"}},
        {{"edit", "--help"}, {"--set-password", "--new-description"}},
        {{"generate", "--help"}, {"--count N", "Passgen"}},
        {{"-h"}, {"Usage: keyfolio-cli", "Exit codes:"}},
        {{"add", "-h"}, {"add DESCRIPTION", "--generate"}},
        {{"--version"}, {"keyfolio-cli 1."}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments[0] + (row.arguments.size() > 1 ? " " + row.arguments[1] : ""));
        const CliResult result = RunTool(row.arguments);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err, "");
        for (const std::string& part : row.parts) {
            EXPECT_NE(result.out.find(part), std::string::npos) << part << " in:\n" << result.out;
        }
    }
}

// 2
TEST(CliUsage, UsageErrors) {
    struct Row {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Row rows[] = {
        {{}, "no command given"},
        {{"lsit"}, "unknown command 'lsit'"},
        {{"list", "--lnog"}, "unknown option --lnog"},
        {{"--verbose", "list"}, "unknown option --verbose"},
        {{"show", "Bank", "--field"}, "option --field needs a value"},
        {{"list", "--long", "--long"}, "given more than once"},
        {{"--file", "a", "list", "--file", "b"}, "given more than once"},
        {{"list", "--long=yes"}, "takes no value"},
        {{"show"}, "show takes one operand"},
        {{"show", "a", "b"}, "show takes one operand"},
        {{"list", "extra"}, "list takes no operand"},
        {{"help", "nothing"}, "help: there is no command 'nothing'"},
        {{"help", "add", "edit"}, "help takes one command's name"},
        {{"show", "Bank", "--field", "password", "--show-password"}, "not with --field"},
        {{"export"}, "give the CSV file with --csv FILE"},
        {{"add", "X", "--generate", "--set-password"}, "add takes no"},
        {{"edit", "X", "--generate", "--set-password"}, "only one of --generate"},
    };
    for (const Row& row : rows) {
        std::string shown;
        for (const std::string& argument : row.arguments) {
            shown += argument + " ";
        }
        SCOPED_TRACE(shown);
        const CliResult result = RunTool(row.arguments, "pw\n");
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
    }
}

// 3
TEST(CliUsage, OptionsAnywhereAndDashedDescriptions) {
    TempFolder folder;
    const std::string db = folder.Path("k.dat");
    MakeDatabase(db, "m", {{"-dash", "u", "p", "", "", ""}, {"Plain", "", "", "", "", ""}});
    const CliResult after = RunTool({"list", "--file", db, "--password-stdin"}, "m\n");
    EXPECT_EQ(after.exitCode, 0) << after.err;
    EXPECT_EQ(after.out, "-dash\nPlain\n");
    const CliResult dashed = RunTool(
        {"--file=" + db, "--password-stdin", "show", "--field", "user", "--", "-dash"}, "m\n");
    EXPECT_EQ(dashed.exitCode, 0) << dashed.err;
    EXPECT_EQ(dashed.out, "u\n");
}

} // namespace
