// keyfolio-cli totp, the built tool itself on the system's clock: what it
// prints is the code (and with --seconds the seconds left) that the core
// computes for the entry's secret at the moment it ran, and nothing goes to
// standard error; an entry without a code exits with 4.
#include "cli_test_support.h"

#include "keeper/otpauth.h"
#include "keeper/totp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace cli_test;

const std::string kComments = "TOTP: otpauth://totp/Mail:ann?secret="
                              "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ&algorithm=SHA256&period=300";

// The line the tool prints at `time`.
std::string LineAt(std::int64_t time) {
    const CurrentTotp current = CurrentTotpOf(kComments, time);
    EXPECT_EQ(current.found, TotpInComments::Found) << current.error;
    return std::string(current.code.View()) + "\t" + std::to_string(current.secondsLeft) + "\n";
}

TEST(CliTotp, PrintsTheCodeOfTheMoment) {
    TempFolder folder;
    const std::string db = folder.Path("k.dat");
    MakeDatabase(db, "master",
                 {{"Mail", "ann", "pw", "", kComments, ""}, {"Bank", "bob", "pw", "", "none", ""}});
    const std::int64_t before = TotpNow();
    const CliResult run =
        RunTool({"--file", db, "--password-stdin", "totp", "Mail", "--seconds"}, "master\n");
    const std::int64_t after = TotpNow();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    bool matched = false;
    for (std::int64_t time = before; time <= after; ++time)
        matched = matched || run.out == LineAt(time);
    EXPECT_TRUE(matched) << run.out << " is no code from " << before << " to " << after;

    const CliResult none = RunTool({"--file", db, "--password-stdin", "totp", "Bank"}, "master\n");
    EXPECT_EQ(none.exitCode, 4);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "keyfolio-cli: entry 'Bank' has no one-time code (an otpauth://totp/ "
                        "line in its comments)\n");
}

} // namespace
