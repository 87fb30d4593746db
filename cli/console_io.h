// The process's standard streams, unbuffered, as the system offers them.
#pragma once

#include <string_view>

// Writes all of the UTF-8 `text` to standard output (`toError` false) or
// standard error. A console gets the characters; a file or pipe the bytes.
void WriteStandardStream(std::string_view text, bool toError);

// True when standard error is a terminal (a console on Windows), where a
// line may be rewritten in place.
bool StandardErrorIsTerminal();

enum class InputByte { Ok, Ended, Failed };

// Reads one byte of standard input, so that nothing after the line the
// caller wants is taken from the stream.
InputByte ReadStandardInputByte(char& byte);
