#include "cli/cli_app.h"

#include "cli/command.h"
#include "cli/exit_codes.h"
#include "cli/help.h"
#include "cli/system_text.h"
#include "cli/version.h"

#include <exception>
#include <new>

namespace {

// The database the window opens when it is given none.
constexpr char kDefaultDatabase[] = "keyfolioinfo.dat";

// Options taken before the command's name.
constexpr OptionSpec kToolOptions[] = {{"--file", true},
                                       {"--password-stdin", false},
                                       {"--no-classic-notice", false},
                                       {"--help", false},
                                       {"--version", false}};

// `text` with its LF line ends written as the output's.
std::string WithOutputLineEnds(std::string_view text) {
    std::string result;
    for (char c : text) {
        if (c == '\n') {
            result += OutputLineEnd();
        } else {
            result.push_back(c);
        }
    }
    return result;
}

int UsageError(Console& console, const std::string& message) {
    console.Err(WithOutputLineEnds("keyfolio-cli: " + message +
                                   "\n(keyfolio-cli --help lists the commands)\n"));
    return kExitUsage;
}

// "-h" is "--help", except as the value of an option that takes one.
std::vector<std::string> WithLongHelp(const std::vector<std::string>& arguments) {
    std::vector<std::string> words = arguments;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "--") {
            break;
        }
        if (words[i] != "-h") {
            continue;
        }
        bool isValue = false;
        if (i > 0) {
            for (const CommandInfo& command : Commands()) {
                for (const OptionSpec& option : command.options) {
                    isValue = isValue || (option.takesValue && words[i - 1] == option.name);
                }
            }
            isValue = isValue || words[i - 1] == "--file";
        }
        if (!isValue) {
            words[i] = "--help";
        }
    }
    return words;
}

int Run(const std::vector<std::string>& given, CliContext& context) {
    const std::vector<std::string> arguments = WithLongHelp(given);
    Console& console = context.console;
    // The tool's own options end at the first word that is not one.
    std::size_t commandAt = 0;
    while (commandAt < arguments.size() && arguments[commandAt].starts_with("-") &&
           arguments[commandAt] != "--") {
        const std::string& word = arguments[commandAt];
        ++commandAt;
        if (word == "--file" && commandAt < arguments.size()) {
            ++commandAt; // its value
        }
    }
    ParsedArguments parsed;
    std::string error;
    const std::span<const std::string> words(arguments);
    if (!ParseArguments(words.first(commandAt), kToolOptions, parsed, error)) {
        return UsageError(console, error);
    }
    if (commandAt < arguments.size() && arguments[commandAt] == "--") {
        ++commandAt;
    }
    if (parsed.Has("--version")) {
        console.Out(WithOutputLineEnds(std::string("keyfolio-cli ") + kKeyfolioVersion + "\n"));
        return kExitOk;
    }
    if (parsed.Has("--help")) {
        console.Out(WithOutputLineEnds(ToolHelp()));
        return kExitOk;
    }
    if (commandAt >= arguments.size()) {
        return UsageError(console, "no command given");
    }
    const std::string& name = arguments[commandAt];
    if (name == "help") {
        if (commandAt + 1 >= arguments.size()) {
            console.Out(WithOutputLineEnds(ToolHelp()));
            return kExitOk;
        }
        if (commandAt + 2 < arguments.size()) {
            return UsageError(console, "help takes one command's name");
        }
        const CommandInfo* asked = FindCommand(arguments[commandAt + 1]);
        if (asked == nullptr) {
            return UsageError(console,
                              "help: there is no command '" + arguments[commandAt + 1] + "'");
        }
        console.Out(WithOutputLineEnds(CommandHelp(*asked)));
        return kExitOk;
    }
    const CommandInfo* command = FindCommand(name);
    if (command == nullptr) {
        return UsageError(console, "unknown command '" + name + "'");
    }
    if (!ParseArguments(words.subspan(commandAt + 1), command->options, parsed, error)) {
        return UsageError(console, name + ": " + error);
    }
    if (parsed.Has("--help")) {
        console.Out(WithOutputLineEnds(CommandHelp(*command)));
        return kExitOk;
    }
    const bool operandsFit = command->operands == kOneOrMoreOperands
                                 ? !parsed.operands.empty()
                                 : parsed.operands.size() == command->operands;
    if (!operandsFit) {
        const std::string expected = command->operands == kOneOrMoreOperands ? "one operand or more"
                                     : command->operands == 0                ? "no operand"
                                                                             : "one operand";
        return UsageError(console,
                          name + " takes " + expected + ": keyfolio-cli " + command->usage);
    }
    CommandRun run{context, parsed, parsed.Value("--file").value_or(kDefaultDatabase)};
    return command->run(run);
}

} // namespace

int RunCli(const std::vector<std::string>& arguments, CliContext& context) {
    try {
        return Run(arguments, context);
    } catch (const std::bad_alloc&) {
        // Running out of memory shares the usage exit code; other exceptions pass on to the
        // caller.
        context.console.Err(WithOutputLineEnds("keyfolio-cli: out of memory\n"));
        return kExitUsage;
    }
}
