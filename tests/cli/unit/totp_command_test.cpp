// keyfolio-cli totp, run in-process (so in every tree, natively and as the
// Windows programs) at a time the test sets.
// 1. An entry whose comments hold an otpauth URI prints the code of RFC
//    6238's vectors at the test's time; --seconds adds a tab and the
//    seconds left; nothing goes to standard error.
// 2. Exit codes as the other commands: no such entry 4, an entry without a
//    code 4, a malformed secret 1 with what is wrong (and no code), a wrong
//    master password 2, a missing operand 1.
#include "fast_keys.h"
#include "in_process.h"

#include "cli/exit_codes.h"
#include "cli/system_text.h"
#include "keeper/totp.h"

#include <gtest/gtest.h>

namespace {

std::int64_t g_testTime = 0;
std::int64_t TestTime() {
    return g_testTime;
}

class TotpCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        SetTotpClock(TestTime);
        Add("Mail", "TOTP: otpauth://totp/Mail:ann?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ"
                    "&digits=8&issuer=Mail");
        Add("Shop", "TOTP Seed: GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ\n"
                    "TOTP Settings: 30;8");
        Add("Bank", "otpauth://totp/Bank?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ"
                    "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNA%3D&algorithm=SHA512"
                    "&digits=8");
        Add("Plain", "just a note");
        Add("Broken", "otpauth://totp/x?secret=GEZDGNBVGY3TQOJQ&digits=10");
    }
    void TearDown() override { SetTotpClock(nullptr); }

    void Add(const std::string& description, const std::string& comments) {
        const InProcessRun run =
            Tool({"add", description, "--comments", comments}, {"master", "pw"});
        ASSERT_EQ(run.exitCode, kExitOk) << run.err;
    }
    InProcessRun Tool(std::vector<std::string> arguments,
                      std::deque<std::string> input = {"master"}) {
        arguments.insert(arguments.begin(), {"--file", m_db, "--password-stdin"});
        return RunInProcess(arguments, std::move(input));
    }

    ScopedStrongArgon2idLimits m_fastKeys{kFastArgon2idLimits};
    UnitFolder m_folder;
    std::string m_db = m_folder.Path("k.dat");
};

// 1
TEST_F(TotpCommand, PrintsTheCodeAtTheTime) {
    struct Row {
        const char* entry;
        std::int64_t time;
        bool seconds;
        std::string out;
    };
    const Row rows[] = {
        {"Mail", 1111111109, false, "07081804"},  {"Mail", 1111111111, true, "14050471\t29"},
        {"Mail", 59, true, "94287082\t1"},        {"Shop", 1234567890, true, "89005924\t30"},
        {"Shop", 20000000000, false, "65353130"}, {"Bank", 2000000000, true, "38618901\t10"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.entry) + " at " + std::to_string(row.time));
        g_testTime = row.time;
        std::vector<std::string> arguments = {"totp", row.entry};
        if (row.seconds)
            arguments.push_back("--seconds");
        const InProcessRun run = Tool(arguments);
        EXPECT_EQ(run.exitCode, kExitOk) << run.err;
        EXPECT_EQ(run.out, row.out + OutputLineEnd());
        EXPECT_EQ(run.err, "");
    }
}

// 2
TEST_F(TotpCommand, ExitCodesAndMessages) {
    g_testTime = 59;
    struct Row {
        std::vector<std::string> arguments;
        std::deque<std::string> input;
        int exitCode;
        std::string error; // a part of standard error
    };
    const Row rows[] = {
        {{"totp", "Nobody"}, {"master"}, kExitNotFound, "no entry 'Nobody'"},
        {{"totp", "Plain"},
         {"master"},
         kExitNotFound,
         "entry 'Plain' has no one-time code (an otpauth://totp/ line in its comments)"},
        {{"totp", "Broken"},
         {"master"},
         kExitUsage,
         "entry 'Broken': its one-time code's secret is refused: digits=10: a code has 6 to 8 "
         "digits"},
        {{"totp", "Mail"}, {"wrong"}, kExitWrongPassword, ""},
        {{"totp"}, {"master"}, kExitUsage, ""},
        {{"totp", "Mail", "--period"}, {"master"}, kExitUsage, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.size() > 1 ? row.arguments[1] : "no operand");
        const InProcessRun run = Tool(row.arguments, row.input);
        EXPECT_EQ(run.exitCode, row.exitCode);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(row.error), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("GEZDGNBV"), std::string::npos);
    }
}

} // namespace
