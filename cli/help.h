// The tool's help texts.
#pragma once

#include "cli/command.h"

#include <string>

// The help of the whole tool: usage, commands, options, exit codes, where
// the settings are read.
std::string ToolHelp();

// The help of one command.
std::string CommandHelp(const CommandInfo& command);

// The generator rules' help, shared by add, edit and generate.
const char* GeneratorRulesHelp();
