#include "cli/settings.h"

#include "cli/profile_file.h"
#include "settings_file.h"

#include <fstream>
#include <sstream>

namespace {

// The whole settings file; empty when there is none.
std::string SettingsContent() {
    const std::string path = UserSettingsPlaces(kSettingsFileName).file;
    if (path.empty()) {
        return std::string();
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::string();
    }
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

} // namespace

int ReadSettingsInt(const char* section, const char* key, int defaultValue) {
    return ProfileInt(SettingsContent(), section, key, defaultValue);
}

std::string ReadSettingsText(const char* section, const char* key) {
    return ProfileText(SettingsContent(), section, key, "");
}

std::string SettingsFileDescription() {
    return "$XDG_CONFIG_HOME/keyfolio/keyfolio.ini (default ~/.config/keyfolio/keyfolio.ini)";
}
