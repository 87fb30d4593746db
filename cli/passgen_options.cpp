#include "cli/passgen_options.h"

#include "cli/settings.h"
#include "keeper/passgen_rules.h"

namespace {

constexpr OptionSpec kPassgenOptions[] = {
    {"--length", true},   {"--starts-with", true}, {"--letters", false}, {"--numbers", false},
    {"--symbols", false}, {"--upper", false},      {"--lower", false},   {"--mixed", false},
};

constexpr int kMinLength = kPassgenMinLength;
constexpr int kMaxLength = kPassgenMaxLength;

} // namespace

std::span<const OptionSpec> PassgenOptions() {
    return kPassgenOptions;
}

bool HasPassgenOption(const ParsedArguments& arguments) {
    for (const OptionSpec& option : kPassgenOptions) {
        if (arguments.Has(option.name)) {
            return true;
        }
    }
    return false;
}

// Nine digits at most keep the sum within an int: 999999999 fits, while ten digits might not.
// Leading zeros count as digits, so "0000000012" is refused. `value` is left untouched on failure.
bool ParseCount(const std::string& text, int maximum, int& value) {
    if (text.empty() || text.size() > 9) {
        return false;
    }
    int result = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        result = result * 10 + (c - '0');
    }
    if (result > maximum) {
        return false;
    }
    value = result;
    return true;
}

std::optional<std::string> MakePassgenSettings(const ParsedArguments& arguments,
                                               PassgenSettings& settings) {
    settings = ReadPassgenSettings(ReadSettingsInt);

    const std::string range = std::to_string(kMinLength) + " to " + std::to_string(kMaxLength);
    if (const auto length = arguments.Value("--length")) {
        int value = 0;
        if (!ParseCount(*length, kMaxLength, value) || value < kMinLength) {
            return "--length must be a whole number from " + range + ", not '" + *length + "'";
        }
        settings.Length = value;
    } else if (settings.Length > kMaxLength) {
        return "the stored length " + std::to_string(settings.Length) + " (" +
               SettingsFileDescription() + ", section Passgen) is not from " + range +
               "; give --length";
    }

    if (const auto startsWith = arguments.Value("--starts-with")) {
        if (*startsWith == "letter") {
            settings.StartsWith = 0;
        } else if (*startsWith == "number") {
            settings.StartsWith = 1;
        } else if (*startsWith == "symbol") {
            settings.StartsWith = 2;
        } else {
            return "--starts-with takes letter, number or symbol, not '" + *startsWith + "'";
        }
    }

    if (arguments.Has("--letters") || arguments.Has("--numbers") || arguments.Has("--symbols")) {
        settings.Letters = arguments.Has("--letters") ? 1 : 0;
        settings.Numbers = arguments.Has("--numbers") ? 1 : 0;
        settings.Symbols = arguments.Has("--symbols") ? 1 : 0;
    }

    const int caseOptions = (arguments.Has("--upper") ? 1 : 0) +
                            (arguments.Has("--lower") ? 1 : 0) + (arguments.Has("--mixed") ? 1 : 0);
    if (caseOptions > 1) {
        return "give only one of --upper, --lower and --mixed";
    }
    if (arguments.Has("--upper")) {
        settings.Upper = 1;
        settings.Lower = 0;
    } else if (arguments.Has("--lower")) {
        settings.Upper = 0;
        settings.Lower = 1;
    } else if (arguments.Has("--mixed")) {
        settings.Upper = 1;
        settings.Lower = 1;
    }
    return std::nullopt;
}

std::string PassgenMessage(PassgenResult result) {
    switch (result) {
    case PassgenResult::NoCaseChosen:
        return "the password would hold letters but no letter case is chosen: give --upper, "
               "--lower or --mixed, or set Upper=1 or Lower=1 in section Passgen of " +
               SettingsFileDescription();
    case PassgenResult::NoTypeChosen:
        return "no kind of character is chosen for the characters after the first: give "
               "--letters, --numbers or --symbols, or set Letters=1, Numbers=1 or Symbols=1 in "
               "section Passgen of " +
               SettingsFileDescription();
    case PassgenResult::RandomFailed:
        return "The system's random source could not supply random numbers.";
    case PassgenResult::Generated:
        break;
    }
    return "The password could not be generated.";
}
