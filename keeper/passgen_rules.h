// The generator's settings as both programs keep them: the section and keys
// of the settings file, each key's default, the length's range and how a
// value outside what a key means is read. The window's generator and
// keyfolio-cli read them through ReadPassgenSettings, so a stray value gives
// the same settings in both.
#pragma once

#include "passgen/passgen.h"

#include <array>
#include <functional>

// The section of the settings file that holds the generator's keys.
inline constexpr char kPassgenSection[] = "Passgen";

// The length the generator's field takes.
inline constexpr int kPassgenMinLength = 5;
inline constexpr int kPassgenMaxLength = 50;

// How a value read for a key becomes the setting.
enum class PassgenValueRule {
    RaisedToMinimum, // below kPassgenMinLength reads as it; above the range
                     // it is kept, for the program to refuse
    TickedAtOne,     // 1 is ticked (1); every other value is unticked (0)
    AsRead,          // taken as it is (StartsWith: 0, 1, 2 pick the first
                     // character's kind, any other none)
};

struct PassgenSettingRule {
    const char* key;
    int PassgenSettings::*setting;
    int defaultValue;
    PassgenValueRule rule;
};

// The seven keys, in the order the dialog shows them.
const std::array<PassgenSettingRule, 7>& PassgenSettingRules();

// The settings as the rules read them; `readInt(section, key, defaultValue)`
// is the settings file's integer of the key, or `defaultValue` when it has
// none (the platform's profile reading).
PassgenSettings ReadPassgenSettings(
    const std::function<int(const char* section, const char* key, int defaultValue)>& readInt);

// True when `settings.Length` is in the field's range.
constexpr bool PassgenLengthInRange(int length) {
    return length >= kPassgenMinLength && length <= kPassgenMaxLength;
}
