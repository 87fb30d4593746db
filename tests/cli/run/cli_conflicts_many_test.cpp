// conflicts with many conflict copies beside the database, run as the real
// tool: the first 20 are listed one a line, then how many more.
#include "cli_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace cli_test;

TEST(CliConflictsMany, TheFirstTwentyThenHowManyMore) {
    TempFolder folder;
    const std::string db = folder.Path("k.dat");
    MakeDatabase(db, "master", {});
    std::string expected;
    for (int i = 10; i < 35; ++i) {
        const std::string copy =
            folder.Path("k.sync-conflict-20261216-1845" + std::to_string(i) + "-ABCDEFG.dat");
        WriteFile(copy, "not a database");
        if (i < 30) {
            expected += copy + "\n";
        }
    }
    const CliResult result = RunTool({"--file", db, "conflicts"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, expected + "... and 5 more conflict copies.\n");
}

} // namespace
