// The tool driven in-process, with a hook that runs right before a save
// checks the file: another program saves the database at that moment.
// 1. Every command that saves (add, edit, rm, import, passwd) refuses to
//    save over the other program's file: exit 5, a message that says why,
//    the file exactly as the other program wrote it.
// 2. Without the other program's save the same commands save (the check
//    does not refuse a file that only this run has written).
#include "cli/cli_app.h"
#include "cli/exit_codes.h"

#include "database/info_database.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class ScriptedConsole : public Console {
  public:
    explicit ScriptedConsole(std::deque<std::string> lines) : m_lines(std::move(lines)) {}
    void Out(std::string_view text) override { out += text; }
    void Err(std::string_view text) override { err += text; }
    ReadResult ReadInputLine(std::string& line) override {
        if (m_lines.empty()) {
            return ReadResult::Ended;
        }
        line = m_lines.front();
        m_lines.pop_front();
        return ReadResult::Ok;
    }
    ReadResult AskTerminal(std::string_view, bool, std::string&) override {
        return ReadResult::NoTerminal;
    }
    std::string out;
    std::string err;

  private:
    std::deque<std::string> m_lines;
};

std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// Writes a database holding `descriptions` under "master", as another copy
// of the program would.
void SaveAsOtherProgram(const std::string& path, const std::vector<const char*>& descriptions) {
    CInfoDatabase database;
    database.m_strPath = path;
    database.SetPassword("master", false);
    for (const char* description : descriptions) {
        database.AddEntry({description, "", "pw", "", "", ""});
    }
    ASSERT_TRUE(database.Save());
}

struct Row {
    const char* name;
    std::vector<std::string> arguments; // after --file PATH --password-stdin
    std::deque<std::string> input;
};

const Row kRows[] = {
    {"add", {"add", "New"}, {"master", "pw"}},
    {"edit", {"edit", "Bank", "--url", "u"}, {"master"}},
    {"rm", {"rm", "Bank", "--yes"}, {"master"}},
    {"import", {"import", "--csv", "CSV"}, {"master"}},
    {"passwd", {"passwd"}, {"master", "newer"}},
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

    std::filesystem::path m_folder;
    std::string m_db;
    std::string m_csv;
};

// 1
TEST_F(LostUpdate, SaveOverAnotherProgramsSaveIsRefused) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        SaveAsOtherProgram(m_db, {"Bank"});
        std::string theirs;
        ScriptedConsole console(row.input);
        const int code = Run(row, console, [&] {
            SaveAsOtherProgram(m_db, {"Bank", "Theirs"});
            theirs = ReadBytes(m_db);
        });
        EXPECT_EQ(code, kExitSaveFailed) << console.err;
        EXPECT_NE(console.err.find("was changed by another program"), std::string::npos)
            << console.err;
        EXPECT_FALSE(theirs.empty());
        EXPECT_EQ(ReadBytes(m_db), theirs);
    }
}

// 2
TEST_F(LostUpdate, UnchangedFileIsSaved) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        SaveAsOtherProgram(m_db, {"Bank"});
        const std::string before = ReadBytes(m_db);
        ScriptedConsole console(row.input);
        const int code = Run(row, console, [] {});
        EXPECT_EQ(code, kExitOk) << console.err;
        EXPECT_NE(ReadBytes(m_db), before);
    }
}

} // namespace
