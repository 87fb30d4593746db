#include "keeper/passgen_rules.h"

namespace {

constexpr std::array<PassgenSettingRule, 7> kRules = {{
    {"Length", &PassgenSettings::Length, 8, PassgenValueRule::RaisedToMinimum},
    {"StartsWith", &PassgenSettings::StartsWith, 0, PassgenValueRule::AsRead},
    {"Upper", &PassgenSettings::Upper, 1, PassgenValueRule::TickedAtOne},
    {"Lower", &PassgenSettings::Lower, 1, PassgenValueRule::TickedAtOne},
    {"Letters", &PassgenSettings::Letters, 1, PassgenValueRule::TickedAtOne},
    {"Numbers", &PassgenSettings::Numbers, 1, PassgenValueRule::TickedAtOne},
    {"Symbols", &PassgenSettings::Symbols, 0, PassgenValueRule::TickedAtOne},
}};

int Apply(PassgenValueRule rule, int value) {
    switch (rule) {
    case PassgenValueRule::RaisedToMinimum:
        return value < kPassgenMinLength ? kPassgenMinLength : value;
    case PassgenValueRule::TickedAtOne:
        return value == 1 ? 1 : 0;
    case PassgenValueRule::AsRead:
        break;
    }
    return value;
}

} // namespace

const std::array<PassgenSettingRule, 7>& PassgenSettingRules() {
    return kRules;
}

PassgenSettings ReadPassgenSettings(
    const std::function<int(const char* section, const char* key, int defaultValue)>& readInt) {
    PassgenSettings settings{};
    for (const PassgenSettingRule& rule : kRules) {
        settings.*rule.setting =
            Apply(rule.rule, readInt(kPassgenSection, rule.key, rule.defaultValue));
    }
    return settings;
}
