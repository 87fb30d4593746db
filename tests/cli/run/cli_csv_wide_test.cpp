// import of wide and long files, run as the real tool: every line it
// prints stays short.
// 1. A header of 100,000 columns (this program's layout and 99,994 more):
//    the row is imported, the columns that went into the comments are
//    named up to the tenth, then how many more.
// 2. A header of 100,000 columns of no layout: refused with a short line,
//    nothing written.
// 3. 3,000 refused rows with --skip-bad-rows, and as many skipped
//    duplicates: the first 20 of each are told with their line, then how
//    many more.
#include "cli_test_support.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace cli_test;

constexpr std::size_t kLineBound = 1000;

void ExpectShortLines(const std::string& text, const char* stream) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        EXPECT_LT(line.size(), kLineBound) << stream << ": " << line.substr(0, 200);
    }
}

std::string WideCsv(bool ownLayout) {
    std::string header = ownLayout ? "Group,Title,Username,Password,URL,Notes" : "First";
    std::string row = ownLayout ? ",Wide,u,p,," : "x";
    for (int i = 1; i <= (ownLayout ? 99994 : 99999); ++i) {
        header += ",Extra " + std::to_string(i);
        row += ",";
    }
    return header + "\r\n" + row + "\r\n";
}

// 1, 2
TEST(CliCsvWide, AWideHeaderIsToldInShortLines) {
    TempFolder folder;
    const std::string database = folder.Path("k.dat");
    MakeDatabase(database, "master", {{"Bank", "alice", "pw", "", "", ""}});
    const std::string csv = folder.Path("wide.csv");

    WriteFile(csv, WideCsv(true));
    const CliResult imported =
        RunTool({"--file", database, "--password-stdin", "import", "--csv", csv}, "master\n");
    EXPECT_EQ(imported.exitCode, 0) << imported.err.substr(0, 300);
    ExpectShortLines(imported.out, "out");
    ExpectShortLines(imported.err, "err");
    EXPECT_NE(imported.out.find("Extra 9, Extra 10, and 99,984 more."), std::string::npos)
        << imported.out.substr(0, 500);
    EXPECT_EQ(ReadDatabase(database, "master").size(), 2u);

    const std::string before = ReadFile(database);
    WriteFile(csv, WideCsv(false));
    const CliResult refused =
        RunTool({"--file", database, "--password-stdin", "import", "--csv", csv}, "master\n");
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_EQ(refused.out, "");
    ExpectShortLines(refused.err, "err");
    EXPECT_NE(refused.err.find("matches none of the layouts"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadFile(database), before);
}

// 3
TEST(CliCsvWide, ManyRowsOfAKindAreToldUpToTwenty) {
    TempFolder folder;
    const std::string database = folder.Path("k.dat");
    MakeDatabase(database, "master", {{"Bank", "alice", "pw", "", "", ""}});
    std::string text = "Title,Username,Password\r\n";
    for (int i = 0; i < 3000; ++i) {
        text += ",nobody,pw\r\nBank,again,pw\r\n";
    }
    const std::string csv = folder.Path("many.csv");
    WriteFile(csv, text);
    const CliResult run = RunTool({"--file", database, "--password-stdin", "import", "--csv", csv,
                                   "--on-duplicate", "skip", "--skip-bad-rows"},
                                  "master\n");
    EXPECT_EQ(run.exitCode, 0) << run.err.substr(0, 300);
    EXPECT_NE(run.err.find(csv + " line 2: the row has no title"), std::string::npos);
    EXPECT_NE(run.err.find(csv + " line 40: the row has no title"), std::string::npos);
    EXPECT_EQ(run.err.find(csv + " line 42: "), std::string::npos) << "the 21st refused row";
    EXPECT_NE(run.err.find("... and 2,980 more refused rows."), std::string::npos) << run.err;
    EXPECT_NE(run.out.find(csv + " line 3: skipped 'Bank'"), std::string::npos);
    EXPECT_NE(run.out.find("... and 2,980 more rows whose description was held already."),
              std::string::npos)
        << run.out;
    EXPECT_LT(run.out.size() + run.err.size(), 10000u);
}

} // namespace
