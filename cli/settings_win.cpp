#include "cli/settings.h"

#include "settings_file.h"

namespace {

// The user's folders are looked up once, at the first setting read.
SettingsFile& UserSettings() {
    static SettingsFile file(UserSettingsPlaces(kSettingsFileName));
    return file;
}

} // namespace

int ReadSettingsInt(const char* section, const char* key, int defaultValue) {
    return UserSettings().ReadInt(section, key, defaultValue);
}

std::string ReadSettingsText(const char* section, const char* key) {
    return UserSettings().ReadText(section, key, "");
}

std::string SettingsFileDescription() {
    return "%APPDATA%\\Keyfolio\\keyfolio.ini";
}
