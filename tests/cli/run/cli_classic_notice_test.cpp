// The notice of a file with classic protection, run as the real tool with a
// settings file of the test's own ($XDG_CONFIG_HOME).
// 1. A classic file (made so deliberately) still opens and saves in the
//    classic format; each run that opens it writes one line to standard
//    error saying that anyone who has a copy of the file and of Keyfolio
//    can read it and naming the command that switches it; standard output
//    is what it is without the notice (show --field password prints the
//    password alone).
// 2. Silenced by --no-classic-notice (before or after the command), by
//    [Security] ClassicNotice=0, and by the file's full path in the
//    [ClassicFiles] list (also when given as a relative path); not by other
//    values, another section, a list that ends before the path, or the path
//    in another letter case (letter case counts natively).
// 3. Never twice in one run: passwd and merge (of a classic conflict copy
//    into a classic database) write it once.
// 4. Not for a strong file, a new file, or a file that did not open.
#include "cli_test_support.h"
#include "tests/cli/unit/occurrences.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace cli_test;

const std::vector<Entry> kEntries = {{"Bank", "alice", "s3cret", "", "", ""}};

std::string NoticeFor(const std::string& shown, const std::string& switchCommand) {
    return "keyfolio-cli: notice: " + shown +
           " has classic protection: anyone who has a copy of this file and of Keyfolio can "
           "read it; " +
           switchCommand + " switches it to strong protection\n";
}

std::string NoticeFor(const std::string& db) {
    return NoticeFor(db, "keyfolio-cli --file " + db + " protect strong");
}

class ClassicNotice : public ::testing::Test {
  protected:
    void SetUp() override {
        m_db = m_folder.Path("k.dat");
        std::filesystem::create_directories(m_folder.Path("config/keyfolio"));
    }
    // Writes the test's settings file (none when `content` is empty).
    void Settings(const std::string& content) {
        const std::string path = m_folder.Path("config/keyfolio/keyfolio.ini");
        std::filesystem::remove(path);
        if (!content.empty()) {
            WriteFile(path, content);
        }
    }
    CliResult Run(std::vector<std::string> arguments, const std::string& input,
                  const std::string& workingFolder = "") {
        CliRun run;
        run.arguments = std::move(arguments);
        run.input = input;
        run.environment = {"XDG_CONFIG_HOME=" + m_folder.Path("config")};
        run.workingFolder = workingFolder;
        return RunCli(run);
    }

    TempFolder m_folder;
    std::string m_db;
};

// 1
TEST_F(ClassicNotice, ClassicFileOpensAndSavesWithTheNoticeOnStandardError) {
    MakeDatabase(m_db, "master", kEntries, FileFormat::Classic);

    CliResult result = Run(
        {"--file", m_db, "--password-stdin", "show", "Bank", "--field", "password"}, "master\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "s3cret\n");
    EXPECT_EQ(result.err, NoticeFor(m_db));

    result = Run({"--file", m_db, "--password-stdin", "edit", "Bank", "--url", "https://new"},
                 "master\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Changed 'Bank'.\n");
    EXPECT_EQ(result.err, NoticeFor(m_db));
    EXPECT_EQ(ProtectionOf(m_db), kClassicProtection) << "saved in the format it was read in";
    std::vector<Entry> expected = kEntries;
    expected[0].url = "https://new";
    EXPECT_EQ(ReadDatabase(m_db, "master"), expected);

    // The default database, in the working folder: the command needs no --file.
    MakeDatabase(m_folder.Path("keyfolioinfo.dat"), "master", kEntries, FileFormat::Classic);
    result = Run({"--password-stdin", "list"}, "master\n", m_folder.Root());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Bank\n");
    EXPECT_EQ(result.err, NoticeFor("keyfolioinfo.dat", "keyfolio-cli protect strong"));
}

// 2
TEST_F(ClassicNotice, SilencedByTheOptionTheSettingAndTheList) {
    MakeDatabase(m_db, "master", kEntries, FileFormat::Classic);
    const std::string other = m_folder.Path("other.dat");
    struct Row {
        const char* name;
        std::string settings;
        std::vector<std::string> arguments;
        bool relative; // --file k.dat in the folder of the file
        bool silenced;
    };
    const std::vector<std::string> list = {"--password-stdin", "list"};
    const std::vector<Row> rows = {
        {"no settings file", "", list, false, false},
        {"--no-classic-notice before the command",
         "",
         {"--no-classic-notice", "--password-stdin", "list"},
         false,
         true},
        {"--no-classic-notice after the command",
         "",
         {"--password-stdin", "list", "--no-classic-notice"},
         false,
         true},
        {"ClassicNotice=0", "[Security]\nLockAfterMinutes=5\nClassicNotice=0\n", list, false, true},
        {"ClassicNotice=1", "[Security]\nClassicNotice=1\n", list, false, false},
        {"ClassicNotice=no, not a number", "[Security]\nClassicNotice=no\n", list, false, false},
        {"ClassicNotice=0x, not a plain number", "[Security]\nClassicNotice=0x\n", list, false,
         false},
        {"ClassicNotice empty", "[Security]\nClassicNotice=\n", list, false, false},
        {"ClassicNotice=0 in another section", "[Passgen]\nClassicNotice=0\n", list, false, false},
        {"the file first in the list", "[ClassicFiles]\nFile1=" + m_db + "\n", list, false, true},
        {"the file second in the list", "[ClassicFiles]\nFile1=" + other + "\nFile2=" + m_db + "\n",
         list, false, true},
        {"the list, the file given by a relative path", "[ClassicFiles]\nFile1=" + m_db + "\n",
         list, true, true},
        {"the list ends before the file", "[ClassicFiles]\nFile2=" + m_db + "\n", list, false,
         false},
        {"the list names another file", "[ClassicFiles]\nFile1=" + other + "\n", list, false,
         false},
        {"the list names the file in another letter case",
         "[ClassicFiles]\nFile1=" + m_folder.Path("K.dat") + "\n", list, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Settings(row.settings);
        std::vector<std::string> arguments = {"--file", row.relative ? "k.dat" : m_db};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        const CliResult result =
            Run(arguments, "master\n", row.relative ? m_folder.Root() : std::string());
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "Bank\n");
        EXPECT_EQ(result.err, row.silenced ? "" : NoticeFor(m_db)) << result.err;
    }
}

// 3
TEST_F(ClassicNotice, WrittenOnceInARun) {
    const std::string copy = m_folder.Path("k.sync-conflict-20261216-184512-ABCDEFG.dat");
    const std::string notice = "has classic protection";
    struct Row {
        const char* name;
        std::vector<std::string> arguments; // after --file PATH --password-stdin
        std::string input;
        FileFormat copyFormat;
    };
    const Row rows[] = {
        {"passwd", {"passwd"}, "master\nnew master\n", FileFormat::Strong},
        {"merge of a classic conflict copy", {"merge", copy}, "master\n", FileFormat::Classic},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MakeDatabase(m_db, "master", kEntries, FileFormat::Classic);
        MakeDatabase(copy, "master", {{"Mail", "bob", "pw", "", "", ""}}, row.copyFormat);
        std::vector<std::string> arguments = {"--file", m_db, "--password-stdin"};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        const CliResult result = Run(arguments, row.input);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(Count(result.err, notice), 1u) << result.err;
        EXPECT_EQ(Count(result.out, notice), 0u) << result.out;
        EXPECT_EQ(ProtectionOf(m_db), kClassicProtection);
    }
}

// 4
TEST_F(ClassicNotice, NotForStrongNewOrUnopenedFiles) {
    const std::string strong = m_folder.Path("strong.dat");
    const std::string classic = m_folder.Path("classic.dat");
    MakeDatabase(strong, "master", kEntries);
    MakeDatabase(classic, "master", kEntries, FileFormat::Classic);
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::string input;
        int exitCode;
    };
    const Row rows[] = {
        {"a strong file", {"--file", strong, "--password-stdin", "list"}, "master\n", 0},
        {"a new file",
         {"--file", m_folder.Path("new.dat"), "--password-stdin", "add", "X"},
         "master\nx\n",
         0},
        {"a wrong master password", {"--file", classic, "--password-stdin", "list"}, "nope\n", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CliResult result = Run(row.arguments, row.input);
        EXPECT_EQ(result.exitCode, row.exitCode) << result.err;
        EXPECT_EQ(result.err.find("classic protection"), std::string::npos) << result.err;
    }
}

} // namespace
