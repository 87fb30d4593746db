// The tool driven in-process, with a hook that runs right before a save
// takes the file's lock: another program changes the database at that
// moment.
// 1. Every command that saves (add, edit, rm, import, passwd) applies its
//    change to the file as the other program left it: exit 0, and the
//    other program's entry is in the file beside the command's change.
// 2. When the other program changed the master password or damaged the
//    file, nothing is saved: exit 5, a message that says which, the file
//    exactly as the other program left it. A strong file cut inside its
//    header is damaged; one cut at its end no longer authenticates, which
//    reads as another master password; a classic file cut short is
//    damaged.
// 3. Without the other program the same commands save.
#include "fast_keys.h"
#include "in_process.h"

#include "cli/cli_app.h"
#include "cli/exit_codes.h"

#include "database/info_database.h"
#include "keeper/keeper_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace {

// Writes a new database holding `descriptions` under "master": strong, as
// every new file is, or switched to classic.
void MakeFile(const std::string& path, const std::vector<const char*>& descriptions,
              FileFormat format = FileFormat::Strong) {
    std::filesystem::remove(path);
    KeeperSession session(path);
    ASSERT_EQ(session.Open("master"), OpenOutcome::NewFile);
    for (const char* description : descriptions) {
        ASSERT_TRUE(session.Add({description, "", "pw", "", "", ""}).Saved());
    }
    if (format == FileFormat::Classic) {
        ASSERT_TRUE(session.SwitchProtection(FileFormat::Classic).Saved());
    }
}

// Cuts the file at `path` to `length` bytes, or by `-length` when negative.
void Cut(const std::string& path, long length) {
    std::string bytes = ReadBytes(path);
    bytes.resize(length < 0 ? bytes.size() - static_cast<std::size_t>(-length)
                            : static_cast<std::size_t>(length));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Another program changes the file, as another copy of the program would.
void ByOther(const std::string& path, const std::function<void(KeeperSession&)>& change) {
    KeeperSession other(path);
    ASSERT_EQ(other.Open("master"), OpenOutcome::Opened);
    change(other);
}

// The descriptions the file holds under `password` (empty when it does not
// open under it).
std::set<std::string> Descriptions(const std::string& path, const char* password) {
    std::set<std::string> descriptions;
    CInfoDatabase database(path);
    if (database.Open(password) == OpenResult::Opened) {
        database.ForEachDescription(
            [&](std::string_view description) { descriptions.emplace(description); });
    }
    return descriptions;
}

struct Row {
    const char* name;
    std::vector<std::string> arguments; // after --file PATH --password-stdin
    std::deque<std::string> input;
    std::set<std::string> after; // with the other program's "Theirs" added
    const char* passwordAfter;
};

const Row kRows[] = {
    {"add", {"add", "New"}, {"master", "pw"}, {"Bank", "New", "Theirs"}, "master"},
    {"edit", {"edit", "Bank", "--url", "u"}, {"master"}, {"Bank", "Theirs"}, "master"},
    {"rm", {"rm", "Bank", "--yes"}, {"master"}, {"Theirs"}, "master"},
    {"import", {"import", "--csv", "CSV"}, {"master"}, {"Bank", "Imported", "Theirs"}, "master"},
    {"passwd", {"passwd"}, {"master", "newer"}, {"Bank", "Theirs"}, "newer"},
};

class LostUpdate : public ::testing::Test {
  protected:
    void SetUp() override {
        m_folder = std::filesystem::temp_directory_path() /
                   ("keyfolio-lost-update-" +
                    std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        m_db = (m_folder / "k.dat").string();
        m_csv = (m_folder / "in.csv").string();
        std::ofstream(m_csv, std::ios::binary) << "Title,Password\r\nImported,x\r\n";
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    int Run(const Row& row, ScriptedConsole& console, std::function<void()> hook) {
        std::vector<std::string> arguments = {"--file", m_db, "--password-stdin"};
        for (const std::string& argument : row.arguments) {
            arguments.push_back(argument == "CSV" ? m_csv : argument);
        }
        CliContext context{console, std::move(hook)};
        return RunCli(arguments, context);
    }

    ScopedStrongArgon2idLimits m_fastKeys{kFastArgon2idLimits};
    std::filesystem::path m_folder;
    std::string m_db;
    std::string m_csv;
};

// 1
TEST_F(LostUpdate, ChangeIsAppliedToTheOtherProgramsFile) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        MakeFile(m_db, {"Bank"});
        ScriptedConsole console(row.input);
        const int code = Run(row, console, [&] {
            ByOther(m_db, [](KeeperSession& s) {
                ASSERT_TRUE(s.Add({"Theirs", "", "t", "", "", ""}).Saved());
            });
        });
        EXPECT_EQ(code, kExitOk) << console.err;
        EXPECT_EQ(Descriptions(m_db, row.passwordAfter), row.after);
    }
}

// 2
TEST_F(LostUpdate, NothingIsSavedOverAFileThatNoLongerOpens) {
    struct Change {
        const char* name;
        FileFormat format;
        std::function<void(const std::string&)> make;
        const char* message;
    };
    const Change kChanges[] = {
        {"another master password", FileFormat::Strong,
         [](const std::string& path) {
             ByOther(path,
                     [](KeeperSession& s) { ASSERT_TRUE(s.ChangePassword("other").Saved()); });
         },
         "no longer opens under this master password"},
        {"a strong file cut inside its header", FileFormat::Strong,
         [](const std::string& path) { Cut(path, 30); }, "cannot be read through now"},
        {"a strong file cut at its end", FileFormat::Strong,
         [](const std::string& path) { Cut(path, -3); },
         "no longer opens under this master password"},
        {"a classic file cut short", FileFormat::Classic,
         [](const std::string& path) { Cut(path, -3); }, "cannot be read through now"},
    };
    for (const Change& change : kChanges) {
        for (const Row& row : kRows) {
            SCOPED_TRACE(std::string(change.name) + ", " + row.name);
            MakeFile(m_db, {"Bank"}, change.format);
            std::string theirs;
            ScriptedConsole console(row.input);
            const int code = Run(row, console, [&] {
                change.make(m_db);
                theirs = ReadBytes(m_db);
            });
            EXPECT_EQ(code, kExitSaveFailed) << console.err;
            EXPECT_NE(console.err.find(change.message), std::string::npos) << console.err;
            EXPECT_NE(console.err.find("nothing was saved"), std::string::npos) << console.err;
            EXPECT_FALSE(theirs.empty());
            EXPECT_EQ(ReadBytes(m_db), theirs);
        }
    }
}

// 3
TEST_F(LostUpdate, UnchangedFileIsSaved) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        MakeFile(m_db, {"Bank"});
        const std::string before = ReadBytes(m_db);
        ScriptedConsole console(row.input);
        const int code = Run(row, console, [] {});
        EXPECT_EQ(code, kExitOk) << console.err;
        EXPECT_NE(ReadBytes(m_db), before);
        std::set<std::string> expected = row.after;
        expected.erase("Theirs");
        EXPECT_EQ(Descriptions(m_db, row.passwordAfter), expected);
    }
}

} // namespace
