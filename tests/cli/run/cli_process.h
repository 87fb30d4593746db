// Runs the real keyfolio-cli executable: its arguments, what it gets on
// standard input, and, when asked, a terminal of its own (a pseudo-terminal
// that becomes its controlling terminal) on which a script answers the
// prompts. Without a terminal the tool runs in a session of its own with no
// controlling terminal at all, whatever terminal the tests run in.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cli_test {

// One answer on the terminal: when `prompt` has appeared (after the
// previous one), `action` runs (if any) and `answer` is typed.
struct TerminalStep {
    std::string prompt;
    std::string answer;
    std::function<void()> action = nullptr;
    // Before the answer the tool is stopped as Ctrl+Z stops it and continued
    // as a shell's "fg" continues it: the tool runs as a job of a small
    // shell of the test's own, which takes the terminal back meanwhile with
    // echo on, as shells do.
    bool stopAndContinue = false;
};

struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
    std::string terminal; // everything the tool showed on its terminal
    std::size_t stepsDone = 0;
};

struct CliRun {
    std::vector<std::string> arguments;
    std::string input;                    // standard input, then its end
    bool withTerminal = false;            // a terminal of its own
    std::vector<TerminalStep> terminal;   // the answers typed there
    std::vector<std::string> environment; // "NAME=value" set for the tool
    std::string workingFolder;            // empty: the tests' own
};

// Runs the tool (path built in) and waits for it; fails the test when it
// does not end within a minute (a hang, never a measure of speed).
CliResult RunCli(const CliRun& run);

// The tool run with `arguments` and `input` on its standard input (no
// terminal), as RunCli runs it.
CliResult RunTool(const std::vector<std::string>& arguments, const std::string& input = "");

} // namespace cli_test
