// The command-line tool as a function of its arguments, so that tests can
// run it in-process as well as the real executable.
#pragma once

#include "cli/console.h"

#include <functional>
#include <string>
#include <vector>

struct CliContext {
    Console& console;
    // Runs right before a save checks that the database file is unchanged
    // (tests change the file there); nothing in the real tool.
    std::function<void()> beforeSave;
};

// Runs the command line `arguments` (the words after the program's name,
// UTF-8) and returns the exit code (see exit_codes.h).
int RunCli(const std::vector<std::string>& arguments, CliContext& context);
