/*
 * Walks the words once from left to right, looking each option up in the caller's table and adding
 * to whatever the result already holds. The first error ends the walk, and the words sorted before
 * it stay in the result.
 */
#include "cli/arguments.h"

std::optional<std::string> ParsedArguments::Value(const std::string& name) const {
    const auto found = values.find(name);
    if (found == values.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool ParseArguments(std::span<const std::string> words, std::span<const OptionSpec> options,
                    ParsedArguments& parsed, std::string& error) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (optionsEnded || word == "-" || !word.starts_with("-")) {
            parsed.operands.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        // Without a sign this is npos and the name is the whole word; "--user=a=b" splits at the
        // first sign into "--user" and "a=b".
        const std::size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& option : options) {
            if (name == option.name) {
                spec = &option;
            }
        }
        if (spec == nullptr) {
            error = "unknown option " + name;
            return false;
        }
        // This also sees options left by an earlier call with the same result.
        if (parsed.Has(name)) {
            error = "option " + name + " is given more than once";
            return false;
        }
        if (!spec->takesValue) {
            if (equals != std::string::npos) {
                error = "option " + name + " takes no value";
                return false;
            }
            parsed.flags.insert(name);
            continue;
        }
        if (equals != std::string::npos) {
            parsed.values[name] = word.substr(equals + 1);
        } else if (i + 1 < words.size()) {
            // The next word is taken as it stands, even with a leading dash, and the increment
            // keeps the loop from sorting it again.
            parsed.values[name] = words[++i];
        } else {
            error = "option " + name + " needs a value";
            return false;
        }
    }
    return true;
}
