#include "cli/settings.h"

#include "settings_file.h"

int ReadSettingsInt(const char* section, const char* key, int defaultValue) {
    // The user's folders are looked up once, at the first setting read.
    static SettingsFile file(UserSettingsPlaces(kSettingsFileName));
    return file.ReadInt(section, key, defaultValue);
}

std::string SettingsFileDescription() {
    return "%APPDATA%\\Keyfolio\\keyfolio.ini";
}
