// Launching the URL field through the shell.
// Scenarios:
//  1. The split of URL texts into target and parameters: "http://" in any
//     letter case never split; other schemes split at the first blank; quoted
//     program paths with and without arguments; text before the first quote
//     dropped; an empty quoted target; an unclosed quote; a leading blank;
//     no blank at all; several arguments kept as typed.
//  2. LaunchUrl hands the split to the shell: verb "open", the parameters as a
//     text (empty, never a null pointer), no directory, SW_SHOWNORMAL.
//  3. An empty URL asks the shell for nothing.
//  4. A real launch of a program of our own, quoted path and bare path: the
//     arguments it receives are the parameters as typed.
#include "ui/launch_command.h"

#include "support/test_services.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct SplitCase {
    const char* name;
    std::string url;
    std::string target;
    std::string parameters;
};

const SplitCase kSplitCases[] = {
    {"web address with blank and quotes", "http://example.com/a b \"c\"",
     "http://example.com/a b \"c\"", ""},
    {"web address in upper case", "HTTP://EXAMPLE.COM/x y", "HTTP://EXAMPLE.COM/x y", ""},
    {"web address in mixed case", "hTtP://example.com \"q", "hTtP://example.com \"q", ""},
    {"bare http:// prefix", "http://", "http://", ""},
    {"six characters of the prefix", "http:/", "http:/", ""},
    {"prefix broken by a blank", "http:/ x", "http:/", "x"},
    {"secure web address with blank", "https://example.com/a b", "https://example.com/a", "b"},
    {"quoted path with arguments", "\"C:\\Program Files\\App\\app.exe\" -x y",
     "C:\\Program Files\\App\\app.exe", " -x y"},
    {"quoted path alone", "\"C:\\Program Files\\App\\app.exe\"", "C:\\Program Files\\App\\app.exe",
     ""},
    {"text before the first quote dropped", "start \"C:\\app.exe\" arg", "C:\\app.exe", " arg"},
    {"blank before quotes plays no part", "a \"b c\" d", "b c", " d"},
    {"empty quoted target", "\"\" rest", "", " rest"},
    {"quotes side by side then more quotes", "\"a\"\"b\"", "a", "\"b\""},
    {"unclosed quote", "\"C:\\app.exe arg", "\"C:\\app.exe arg", ""},
    {"single quote at the end", "notepad.exe x\"", "notepad.exe x\"", ""},
    {"leading blank", " notepad.exe file", " notepad.exe file", ""},
    {"no blank", "notepad.exe", "notepad.exe", ""},
    {"several arguments as typed", "notepad.exe a  b c ", "notepad.exe", "a  b c "},
    {"trailing blank only", "notepad.exe ", "notepad.exe", ""},
    {"tab is not a blank", "notepad.exe\tfile", "notepad.exe\tfile", ""},
};

class ShellCalls {
  public:
    ShellCalls() {
        test_services::SetShellHandler(
            [this](const test_services::ShellCall& call) { calls.push_back(call); });
    }
    ~ShellCalls() { test_services::SetShellHandler(nullptr); }
    std::vector<test_services::ShellCall> calls;
};

TEST(LaunchSplit, TargetAndParametersFromEveryKindOfText) {
    for (const auto& row : kSplitCases) {
        LaunchCommand command = SplitLaunchCommand(row.url);
        EXPECT_EQ(command.target, row.target) << "row: " << row.name;
        EXPECT_EQ(command.parameters, row.parameters) << "row: " << row.name;
    }
}

TEST(LaunchUrl, HandsTheSplitToTheShell) {
    for (const auto& row : kSplitCases) {
        ShellCalls shell;
        LaunchUrl(row.url);
        ASSERT_EQ(shell.calls.size(), 1u) << "row: " << row.name;
        const auto& call = shell.calls[0];
        EXPECT_EQ(call.verb, "open") << "row: " << row.name;
        EXPECT_EQ(call.file, row.target) << "row: " << row.name;
        EXPECT_EQ(call.parameters, row.parameters) << "row: " << row.name;
        EXPECT_TRUE(call.parametersGiven) << "row: " << row.name;
        EXPECT_FALSE(call.directoryGiven) << "row: " << row.name;
        EXPECT_EQ(call.showCommand, SW_SHOWNORMAL) << "row: " << row.name;
    }
}

TEST(LaunchUrl, EmptyTextLaunchesNothing) {
    ShellCalls shell;
    LaunchUrl("");
    EXPECT_TRUE(shell.calls.empty());
}

// The folder of this test program, where the build puts echo_args.exe too.
std::string ProgramFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of("\\/"));
}

std::vector<std::string> WaitForLines(const std::string& file) {
    // The launched program runs on its own; give it ample time to start.
    for (int attempt = 0; attempt < 600; ++attempt) {
        if (GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES) {
            std::ifstream in(file, std::ios::binary);
            std::vector<std::string> lines;
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            return lines;
        }
        Sleep(100);
    }
    return {};
}

TEST(LaunchUrl, StartsAProgramWithTheArgumentsAsTyped) {
    const std::string program = ProgramFolder() + "\\echo_args.exe";
    ASSERT_NE(GetFileAttributesA(program.c_str()), INVALID_FILE_ATTRIBUTES) << program;

    struct RealCase {
        const char* name;
        std::string url;
        std::string parameters;
        std::vector<std::string> arguments;
    };
    const RealCase cases[] = {
        {"quoted path",
         "\"" + program + "\" one \"two three\"  four",
         " one \"two three\"  four",
         {"one", "two three", "four"}},
        {"bare path", program + " alpha beta", "alpha beta", {"alpha", "beta"}},
    };

    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    for (const auto& row : cases) {
        std::ostringstream name;
        name << temp << "keyfolio-echo-" << GetCurrentProcessId() << ".txt";
        const std::string output = name.str();
        DeleteFileA(output.c_str());
        SetEnvironmentVariableA("KEYFOLIO_ECHO_FILE", output.c_str());

        LaunchUrl(row.url);

        std::vector<std::string> lines = WaitForLines(output);
        ASSERT_FALSE(lines.empty()) << "row: " << row.name << ": the program wrote nothing";
        const std::string& commandLine = lines[0];
        ASSERT_GE(commandLine.size(), row.parameters.size()) << "row: " << row.name;
        EXPECT_EQ(commandLine.substr(commandLine.size() - row.parameters.size()), row.parameters)
            << "row: " << row.name << ": command line " << commandLine;
        std::vector<std::string> arguments(lines.begin() + 1, lines.end());
        EXPECT_EQ(arguments, row.arguments) << "row: " << row.name;
        DeleteFileA(output.c_str());
    }
    SetEnvironmentVariableA("KEYFOLIO_ECHO_FILE", nullptr);
}

} // namespace
