// The command line's words, sorted into options and operands against the
// options a command takes.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

struct OptionSpec {
    const char* name; // with its dashes: "--user"
    bool takesValue;  // "--user NAME" or "--user=NAME"
};

struct ParsedArguments {
    std::vector<std::string> operands;
    std::map<std::string, std::string> values; // options with a value
    std::set<std::string> flags;               // options without one

    bool Has(const std::string& name) const {
        return flags.contains(name) || values.contains(name);
    }
    std::optional<std::string> Value(const std::string& name) const;
};

// Sorts `words` into `parsed` (which may already hold options taken from
// before the command's name). Words starting with "-" are options, except
// "-" itself and everything after "--". False, with `error` set, for an
// unknown option, an option without its value, a value given to an option
// that takes none, or an option given twice.
bool ParseArguments(std::span<const std::string> words, std::span<const OptionSpec> options,
                    ParsedArguments& parsed, std::string& error);
