// The generator's rules on the command line: the ones stored by the
// generator window (the settings file's "Passgen" section) or the window's
// defaults, changed by the options given.
#pragma once

#include "cli/arguments.h"
#include "passgen/passgen.h"

#include <optional>
#include <span>
#include <string>

// --length N, --starts-with letter|number|symbol, --letters, --numbers,
// --symbols, --upper, --lower, --mixed.
std::span<const OptionSpec> PassgenOptions();

// True when any option of PassgenOptions() is given.
bool HasPassgenOption(const ParsedArguments& arguments);

// The stored rules (Length below 5 reads as 5; flags are ticked when 1, as
// the window shows them) with the options applied: --length replaces the
// length (5..50); --starts-with the first character's kind; any of
// --letters/--numbers/--symbols replaces the whole "Continue With" set by
// the ones given; --upper, --lower or --mixed (one of them) the case.
// Returns an error message for a bad option value, a stored length above 50
// without --length, or two case options.
std::optional<std::string> MakePassgenSettings(const ParsedArguments& arguments,
                                               PassgenSettings& settings);

// The message for a generator result that made no password: which option to
// give, or which setting of which file to change.
std::string PassgenMessage(PassgenResult result);

// The decimal number `text` (digits only) into `value`; false when it is
// not one or above `maximum`.
bool ParseCount(const std::string& text, int maximum, int& value);
