// protect strong|classic, run as the real tool.
// 1. A classic file (made so deliberately): strong saves it with strong
//    protection at once, format 2 with the Argon2id cost of new keys (with
//    the notice that earlier versions cannot open it), and every entry
//    stays; strong again writes nothing; classic switches back, saying on
//    standard error what classic does not protect, and no classic notice
//    besides.
// 2. A strong file whose key comes from PBKDF2 (format 1, as earlier
//    versions wrote it: the fixture) gets a new key from Argon2id, format
//    2, and says so; its entries stay and it opens under the same master
//    password; strong again writes nothing.
// 3. classic on a file under a master password longer than earlier
//    versions take warns that they cannot open it either; the switch
//    happens.
// 4. Another word is a usage error, and a wrong master password changes
//    nothing.
#include "cli_test_support.h"

#include "database/info_database.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace cli_test;

FileFormat FormatOf(const std::string& path, const char* password) {
    CInfoDatabase database(path);
    EXPECT_EQ(database.Open(password), OpenResult::Opened);
    return database.Format();
}

const std::vector<Entry> kEntries = {{"Bank", "alice", "s3cret", "", "", ""}};

CliResult Protect(const std::string& db, const char* choice, const std::string& master) {
    CliRun run;
    run.arguments = {"--file", db, "--password-stdin", "protect", choice};
    run.input = master + "\n";
    run.environment = {"XDG_CONFIG_HOME=" + std::filesystem::path(db).parent_path().string()};
    return RunCli(run);
}

// 1
TEST(CliProtect, SwitchesAndSwitchesBack) {
    TempFolder folder;
    const std::string db = folder.Path("k.dat");
    MakeDatabase(db, "master", kEntries, FileFormat::Classic);

    CliResult result = Protect(db, "strong", "master");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "The information database is now saved with strong protection.\n");
    EXPECT_EQ(result.err, "keyfolio-cli: notice: earlier versions of Keyfolio cannot open a file "
                          "with strong protection\n");
    EXPECT_EQ(ProtectionOf(db), kNewStrongProtection);
    EXPECT_EQ(ReadDatabase(db, "master"), kEntries);

    const std::string strongBytes = ReadFile(db);
    result = Protect(db, "strong", "master");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "The information database is already saved with strong protection; "
                          "nothing was written.\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(ReadFile(db), strongBytes) << "nothing written";

    result = Protect(db, "classic", "master");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "The information database is now saved with classic protection.\n");
    EXPECT_EQ(result.err,
              "keyfolio-cli: warning: with classic protection anyone who has a copy of the file "
              "and of Keyfolio can read every entry and the master password; choose it only for "
              "a file that an earlier version of Keyfolio must open\n")
        << "the sentence, and no classic notice besides";
    EXPECT_EQ(ProtectionOf(db), kClassicProtection);
    EXPECT_EQ(FormatOf(db, "master"), FileFormat::Classic);
    EXPECT_EQ(ReadDatabase(db, "master"), kEntries);

    const std::string classicBytes = ReadFile(db);
    result = Protect(db, "classic", "master");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("already saved with classic protection"), std::string::npos);
    EXPECT_NE(result.err.find("anyone who has a copy of the file and of Keyfolio can read every "
                              "entry and the master password"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("notice:"), std::string::npos) << result.err;
    EXPECT_EQ(ReadFile(db), classicBytes) << "nothing written";
}

// 2
TEST(CliProtect, KeyFromPbkdf2IsRenewedWithArgon2id) {
    TempFolder folder;
    const std::string db = folder.Path("format1.dat");
    std::filesystem::copy_file(std::string(KEYFOLIO_FIXTURES) + "/strong-native.dat", db);
    const std::vector<Entry> before = ReadDatabase(db, "strong fixture");
    ASSERT_EQ(before.size(), 3u);
    ASSERT_EQ(ProtectionOf(db), (FileProtection{true, 1, 100000, 0, 0}));

    CliResult result = Protect(db, "strong", "strong fixture");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "The information database keeps its strong protection under a new key "
                          "from Argon2id (its key came from PBKDF2).\n");
    EXPECT_NE(result.err.find("once its key comes from Argon2id"), std::string::npos) << result.err;
    EXPECT_EQ(ProtectionOf(db), kNewStrongProtection);
    EXPECT_EQ(ReadDatabase(db, "strong fixture"), before);

    const std::string renewed = ReadFile(db);
    result = Protect(db, "strong", "strong fixture");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("already saved with strong protection"), std::string::npos);
    EXPECT_EQ(ReadFile(db), renewed);
}

// 3
TEST(CliProtect, ClassicUnderALongMasterPasswordIsWarnedOf) {
    struct Row {
        std::string master;
        bool warned;
    };
    const Row rows[] = {{std::string(20, 'p'), false}, {std::string(21, 'p'), true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.master.size());
        TempFolder folder;
        const std::string db = folder.Path("k.dat");
        MakeDatabase(db, row.master, kEntries);
        const CliResult result = Protect(db, "classic", row.master);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err.find("cannot open " + db +
                                  " under its master password either: they "
                                  "take at most 20 characters") != std::string::npos,
                  row.warned)
            << result.err;
        EXPECT_EQ(ProtectionOf(db), kClassicProtection);
        EXPECT_EQ(ReadDatabase(db, row.master), kEntries);
    }
}

// 4
TEST(CliProtect, RefusesOtherWordsAndWrongPasswords) {
    TempFolder folder;
    const std::string db = folder.Path("k.dat");
    MakeDatabase(db, "master", kEntries, FileFormat::Classic);
    const std::string before = ReadFile(db);

    CliResult result = Protect(db, "best", "master");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("protect takes strong or classic, not 'best'"), std::string::npos);
    for (const char* choice : {"strong", "classic"}) {
        SCOPED_TRACE(choice);
        result = Protect(db, choice, "wrong");
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(ReadFile(db), before);
    }
}

} // namespace
