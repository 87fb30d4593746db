#include "cli/settings.h"

#include "cli/profile_file.h"
#include "settings_file.h"

#include <fstream>
#include <sstream>

int ReadSettingsInt(const char* section, const char* key, int defaultValue) {
    const std::string path = UserSettingsPlaces(kSettingsFileName).file;
    if (path.empty()) {
        return defaultValue;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return defaultValue;
    }
    std::ostringstream content;
    content << file.rdbuf();
    return ProfileInt(content.str(), section, key, defaultValue);
}

std::string SettingsFileDescription() {
    return "$XDG_CONFIG_HOME/keyfolio/keyfolio.ini (default ~/.config/keyfolio/keyfolio.ini)";
}
