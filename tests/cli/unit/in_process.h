// Running the tool in-process: a console whose standard input is a list of
// lines given beforehand, whose standard output and error are kept, and
// which has no terminal to ask on; a run of the tool on it; a folder of the
// test's own.
#pragma once

#include "cli/cli_app.h"
#include "cli/console.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

class ScriptedConsole : public Console {
  public:
    explicit ScriptedConsole(std::deque<std::string> lines = {}) : m_lines(std::move(lines)) {}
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

struct InProcessRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The tool run with `arguments`, the lines `input` on its standard input.
inline InProcessRun RunInProcess(const std::vector<std::string>& arguments,
                                 std::deque<std::string> input = {}) {
    ScriptedConsole console(std::move(input));
    CliContext context{console, nullptr};
    InProcessRun run;
    run.exitCode = RunCli(arguments, context);
    run.out = console.out;
    run.err = console.err;
    return run;
}

// A folder of the running test's own, removed with everything in it.
class UnitFolder {
  public:
    UnitFolder() {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        m_path = std::filesystem::temp_directory_path() /
                 ("keyfolio-cli-unit-" + std::string(test->test_suite_name()) + "-" + test->name() +
                  "-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~UnitFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    UnitFolder(const UnitFolder&) = delete;
    UnitFolder& operator=(const UnitFolder&) = delete;
    std::string Path(const std::string& name) const { return (m_path / name).string(); }

  private:
    std::filesystem::path m_path;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}
