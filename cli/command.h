// What every command gets, and the table of commands.
#pragma once

#include "cli/arguments.h"
#include "cli/cli_app.h"

#include <span>
#include <string>
#include <string_view>

struct CommandRun {
    CliContext& context;
    const ParsedArguments& arguments;
    std::string databasePath; // UTF-8, as given (or the default)
    // Set by OpenDatabase: the length in bytes (of the code page) of the
    // master password the database was opened with.
    std::size_t masterPasswordLength = 0;
    // True once the notice of a classic file has been written in this run,
    // or when the command says what the protection does itself: the notice
    // is written at most once.
    bool classicNoticeDone = false;

    Console& Io() { return context.console; }
    // Writes "keyfolio-cli: <message>" and a line end to standard error.
    void Error(std::string_view message);
    // Writes `line` and a line end to standard output.
    void Print(std::string_view line);
    // The text of an operand, option value or other UTF-8 text in the
    // database's code page; false after an error naming `what` has been
    // written (`whatIsPlural` when it names many: "the comments are").
    bool ToCodePage(std::string_view utf8, std::string_view what, std::string& text,
                    bool whatIsPlural = false);
    // The UTF-8 form of a code page text (a text the code page cannot hold
    // in full shows its bytes as they are).
    static std::string ToUtf8(std::string_view text);
};

// A command that takes any number of operands but none.
inline constexpr std::size_t kOneOrMoreOperands = static_cast<std::size_t>(-1);

struct CommandInfo {
    const char* name;
    const char* summary; // one line for the tool's help
    const char* usage;   // the command's synopsis, after "keyfolio-cli "
    const char* details; // the command's help below the synopsis
    std::span<const OptionSpec> options;
    std::size_t operands; // exactly this many, or kOneOrMoreOperands
    int (*run)(CommandRun& run);
};

std::span<const CommandInfo> Commands();
const CommandInfo* FindCommand(std::string_view name);

// The commands.
int RunList(CommandRun& run);
int RunSearch(CommandRun& run);
int RunMerge(CommandRun& run);
int RunConflicts(CommandRun& run);
int RunShow(CommandRun& run);
int RunAdd(CommandRun& run);
int RunEdit(CommandRun& run);
int RunRemove(CommandRun& run);
int RunGenerate(CommandRun& run);
int RunPasswd(CommandRun& run);
int RunExport(CommandRun& run);
int RunImport(CommandRun& run);
int RunProtect(CommandRun& run);
int RunTotp(CommandRun& run);
