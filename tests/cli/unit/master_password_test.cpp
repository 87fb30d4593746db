// Master passwords of every length the tool takes, run in-process (so in
// every tree, natively and as the Windows programs), as lines of standard
// input.
// 1. Up to 255 bytes of the code page, counted after the trailing white
//    space is dropped and in the code page (55 letters of two UTF-8 bytes
//    count one each): passwd sets the password, the file then opens under
//    it and no longer under the old one, and passwd changes it again.
// 2. One byte more is refused wherever a master password is taken (the
//    database's at any command, passwd's new one, a new file's, merge's
//    password of the other file): exit 1, a message naming the limit,
//    nothing written or created.
// 3. passwd to more than 20 characters on a classic file warns that earlier
//    versions cannot open it under the new password, and changes it; not
//    at 20 (trailing blanks past them do not count), nor on a strong file.
#include "fast_keys.h"
#include "in_process.h"

#include "cli/exit_codes.h"
#include "keeper/keeper_session.h"

#include <gtest/gtest.h>

namespace {

// `ascii` ASCII letters, then `accented` letters "e acute" (UTF-8).
std::string Typed(std::size_t ascii, std::size_t accented) {
    std::string text(ascii, 'k');
    for (std::size_t i = 0; i < accented; ++i) {
        text += "\xC3\xA9";
    }
    return text;
}

const char kLimitMessage[] = "the master password is longer than 255 characters";
const char kEarlierVersions[] = "earlier versions of Keyfolio cannot open";

class MasterPassword : public ::testing::Test {
  protected:
    // A file at `path` under "master" holding "Bank", in `format`.
    void MakeFile(const std::string& path, FileFormat format = FileFormat::Strong,
                  const char* master = "master") {
        std::filesystem::remove(path);
        KeeperSession session(path);
        ASSERT_EQ(session.Open(master), OpenOutcome::NewFile);
        ASSERT_TRUE(session.Add({"Bank", "alice", "s3cret", "", "", ""}).Saved());
        if (format == FileFormat::Classic) {
            ASSERT_TRUE(session.SwitchProtection(FileFormat::Classic).Saved());
        }
    }
    InProcessRun Tool(const std::string& db, std::vector<std::string> arguments,
                      std::deque<std::string> input) {
        arguments.insert(arguments.begin(), {"--file", db, "--password-stdin"});
        return RunInProcess(arguments, std::move(input));
    }

    ScopedStrongArgon2idLimits m_fastKeys{kFastArgon2idLimits};
    UnitFolder m_folder;
};

// 1
TEST_F(MasterPassword, UpTo255BytesOfTheCodePage) {
    struct Row {
        const char* name;
        std::string typed;
    };
    const Row rows[] = {
        {"64 characters", Typed(64, 0)},
        {"255 characters", Typed(255, 0)},
        {"255 bytes of the code page, 310 of UTF-8", Typed(200, 55)},
        {"255 characters and trailing white space", Typed(255, 0) + " \t  "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string db = m_folder.Path("k.dat");
        MakeFile(db);
        InProcessRun run = Tool(db, {"passwd"}, {"master", row.typed});
        EXPECT_EQ(run.exitCode, kExitOk) << run.err;
        EXPECT_EQ(run.err, "");

        run = Tool(db, {"list"}, {row.typed});
        EXPECT_EQ(run.exitCode, kExitOk) << run.err;
        EXPECT_NE(run.out.find("Bank"), std::string::npos);
        EXPECT_EQ(Tool(db, {"list"}, {"master"}).exitCode, kExitWrongPassword);
        EXPECT_EQ(Tool(db, {"list"}, {row.typed.substr(0, 20)}).exitCode, kExitWrongPassword)
            << "not cut to the 20 characters of earlier versions";

        run = Tool(db, {"passwd"}, {row.typed, "final"});
        EXPECT_EQ(run.exitCode, kExitOk) << run.err;
        EXPECT_EQ(Tool(db, {"list"}, {"final"}).exitCode, kExitOk);
    }
}

// 2
TEST_F(MasterPassword, LongerOnesAreRefusedAndNothingIsWritten) {
    const std::string db = m_folder.Path("k.dat");
    const std::string other = m_folder.Path("other.dat");
    const std::string fresh = m_folder.Path("new.dat");
    MakeFile(db);
    MakeFile(other, FileFormat::Strong, "other");
    const std::string dbBefore = ReadBytes(db);
    const std::string otherBefore = ReadBytes(other);
    for (const std::string& tooLong : {Typed(256, 0), Typed(201, 55)}) {
        struct Row {
            const char* name;
            std::string file;
            std::vector<std::string> arguments;
            std::deque<std::string> input;
        };
        const Row rows[] = {
            {"the database's", db, {"list"}, {tooLong}},
            {"the database's, at add", db, {"add", "New"}, {tooLong, "pw"}},
            {"passwd's new one", db, {"passwd"}, {"master", tooLong}},
            {"a new file's", fresh, {"add", "New"}, {tooLong, "pw"}},
            {"merge's, of the other file", db, {"merge", other}, {"master", tooLong}},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + ", " + std::to_string(tooLong.size()) +
                         " bytes of UTF-8");
            const InProcessRun run = Tool(row.file, row.arguments, row.input);
            EXPECT_EQ(run.exitCode, kExitUsage) << run.err;
            EXPECT_NE(run.err.find(kLimitMessage), std::string::npos) << run.err;
            EXPECT_EQ(ReadBytes(db), dbBefore);
            EXPECT_EQ(ReadBytes(other), otherBefore);
            EXPECT_FALSE(std::filesystem::exists(fresh));
        }
    }
}

// 3
TEST_F(MasterPassword, LongerThanEarlierVersionsTakeOnAClassicFile) {
    struct Row {
        const char* name;
        FileFormat format;
        std::string typed;
        bool warned;
    };
    const Row rows[] = {
        {"classic, 21 characters", FileFormat::Classic, Typed(21, 0), true},
        {"classic, 21 bytes of the code page", FileFormat::Classic, Typed(20, 1), true},
        {"classic, 20 characters", FileFormat::Classic, Typed(20, 0), false},
        {"classic, 20 characters and blanks", FileFormat::Classic, Typed(20, 0) + "   ", false},
        {"strong, 21 characters", FileFormat::Strong, Typed(21, 0), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string db = m_folder.Path("k.dat");
        MakeFile(db, row.format);
        const InProcessRun run = Tool(db, {"--no-classic-notice", "passwd"}, {"master", row.typed});
        EXPECT_EQ(run.exitCode, kExitOk) << run.err;
        EXPECT_NE(run.out.find("is changed"), std::string::npos);
        if (row.warned) {
            EXPECT_NE(run.err.find(std::string(kEarlierVersions) + " " + db +
                                   " under the new master password: they take at most 20 "
                                   "characters"),
                      std::string::npos)
                << run.err;
        } else {
            EXPECT_EQ(run.err, "");
        }
        EXPECT_EQ(Tool(db, {"--no-classic-notice", "list"}, {row.typed}).exitCode, kExitOk);
        KeeperSession session(db);
        ASSERT_EQ(session.Open("master"), OpenOutcome::WrongPassword);
    }
}

} // namespace
