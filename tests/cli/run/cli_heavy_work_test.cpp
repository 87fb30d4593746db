// A file whose header asks for more work than Keyfolio sets: the tool says
// so in one line on standard error, with its estimate, and goes on without a
// question (scripts keep working); a file within the program's own figures
// gets no line.
#include "cli_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

namespace {

using namespace cli_test;

const std::vector<Entry> kEntries = {{"Bank", "alice", "s3cret", "", "", ""}};

void PutUInt32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

TEST(CliHeavyWork, SaysHowLongAndGoesOn) {
    const struct {
        const char* name;
        std::uint32_t memoryKiB, passes, lanes; // written into the header; 0: as made
        bool said;
    } cases[] = {
        {"as made", 0, 0, 0, false},
        {"the program's own figures", 64 * 1024, 3, 4, false},
        {"more lanes", 64 * 1024, 3, 8, false},
        {"more memory, one pass", 128 * 1024, 1, 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string db = folder.Path("k.dat");
        MakeDatabase(db, "master", kEntries);
        if (c.memoryKiB != 0) {
            std::string bytes = ReadFile(db);
            PutUInt32(bytes, 10, c.memoryKiB);
            PutUInt32(bytes, 14, c.passes);
            PutUInt32(bytes, 18, c.lanes);
            WriteFile(db, bytes);
        }
        CliRun run;
        run.arguments = {"--file", db, "--password-stdin", "list"};
        run.input = "master\n";
        run.environment = {"XDG_CONFIG_HOME=" + folder.Path("config")};
        const CliResult result = RunCli(run);
        const std::string line =
            "keyfolio-cli: " + db + " asks for much more work to open than Keyfolio sets (about ";
        if (c.said) {
            EXPECT_EQ(result.err.rfind(line, 0), 0u) << result.err;
            EXPECT_NE(result.err.find("); Ctrl+C stops it\n"), std::string::npos) << result.err;
            // The figures are authenticated: changed, the file does not open.
            EXPECT_NE(result.err.find("wrong master password"), std::string::npos) << result.err;
            EXPECT_EQ(result.exitCode, 2);
        } else {
            EXPECT_EQ(result.err.find("much more work"), std::string::npos) << result.err;
            EXPECT_EQ(result.exitCode, c.memoryKiB == 0 ? 0 : 2) << result.err;
        }
    }
}

} // namespace
