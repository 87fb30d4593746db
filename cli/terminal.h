// Questions asked on the terminal the tool runs in (the controlling
// terminal natively, the console on Windows), never on standard input or
// output, so that both can be redirected.
#pragma once

#include "cli/console.h"

#include <string>
#include <string_view>

// Shows `prompt` on the terminal and reads one line typed there into `line`
// (UTF-8, without its line end). With `secret` the typing is not echoed and
// a line end is shown after it. The terminal's modes are put back as they
// were, also when the tool is interrupted while it waits.
Console::ReadResult AskOnTerminal(std::string_view prompt, bool secret, std::string& line);
