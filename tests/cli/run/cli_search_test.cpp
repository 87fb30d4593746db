// keyfolio-cli search run as the real tool on a database the core wrote
// (master password "master"), the master password a line of standard input:
// 1. a word of the URL, of the user name, of the comments, of the hint, in
//    another letter case, an 8-bit letter by the code page;
// 2. several words (all needed, as one operand or several), sorted as list
//    sorts, --long as list --long prints;
// 3. never the password; no match exits 4 with a message; no word and a
//    wrong master password exit as the other commands do; nothing is
//    written to the file.
#include "cli_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace cli_test;

const std::vector<Entry> kEntries = {
    {"Shop", "carol", "s3cretShop", "the usual", "Loyalty card 4411", "https://shop.example/login"},
    {"Bank", "alice", "hunter2", "pet", "branch: Main Street", "https://bank.example"},
    {"mail", "carol@mail.example", "pw", "", "", "https://mail.example"},
    {"\xC9"
     "cole",
     "\xE9l\xE8ve", "p", "", "", ""}, // "École", user "élève"
};

struct Row {
    const char* name;
    std::vector<std::string> arguments; // after "--file DB --password-stdin"
    std::string input;
    int exitCode;
    std::string out;
    std::string errPart; // contained in standard error ("": empty)
};

TEST(CliSearch, Rows) {
    const Row rows[] = {
        {"a word of the URL", {"search", "shop.example"}, "master\n", 0, "Shop\n", ""},
        {"the user name, another case", {"search", "ALICE"}, "master\n", 0, "Bank\n", ""},
        {"the comments", {"search", "street"}, "master\n", 0, "Bank\n", ""},
        {"the hint", {"search", "usual"}, "master\n", 0, "Shop\n", ""},
        {"8-bit letters by the code page",
         {"search", "\xC3\x89L\xC3\x88VE"},
         "master\n",
         0,
         "\xC3\x89"
         "cole\n",
         ""},
        {"two entries, sorted as list sorts",
         {"search", "carol"},
         "master\n",
         0,
         "mail\nShop\n",
         ""},
        {"two words, both needed", {"search", "carol", "loyalty"}, "master\n", 0, "Shop\n", ""},
        {"two words in one operand", {"search", "loyalty carol"}, "master\n", 0, "Shop\n", ""},
        {"--long as list --long",
         {"search", "example", "--long"},
         "master\n",
         0,
         "Bank\talice\thttps://bank.example\nmail\tcarol@mail.example\thttps://mail.example\n"
         "Shop\tcarol\thttps://shop.example/login\n",
         ""},
        {"never the password",
         {"search", "hunter2"},
         "master\n",
         4,
         "",
         "no entry matches 'hunter2'"},
        {"words in different entries",
         {"search", "alice", "carol"},
         "master\n",
         4,
         "",
         "no entry matches 'alice carol'"},
        {"no word", {"search", "  "}, "master\n", 1, "", "give at least one word"},
        {"no operand", {"search"}, "master\n", 1, "", "search"},
        {"wrong master password", {"search", "shop"}, "wrong\n", 2, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        const std::string db = folder.Path("keyfolio.dat");
        MakeDatabase(db, "master", kEntries);
        const std::string before = ReadFile(db);

        CliRun run;
        run.arguments = {"--file", db, "--password-stdin"};
        run.arguments.insert(run.arguments.end(), row.arguments.begin(), row.arguments.end());
        run.input = row.input;
        run.environment = {"XDG_CONFIG_HOME=" + folder.Path("config")};
        const CliResult result = RunCli(run);

        EXPECT_EQ(result.exitCode, row.exitCode) << "stderr: " << result.err;
        EXPECT_EQ(result.out, row.out);
        if (row.errPart.empty()) {
            if (row.exitCode == 0) {
                EXPECT_EQ(result.err, "");
            }
        } else {
            EXPECT_NE(result.err.find(row.errPart), std::string::npos) << "stderr: " << result.err;
        }
        EXPECT_EQ(ReadFile(db), before) << "the file changed";
    }
}

} // namespace
