#include "cli/settings.h"

#include "cli/profile_file.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The settings file's path; empty when no folder for it is known.
std::string SettingsPath() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // Relative folders are not taken, as the base directory rules say.
    if (configHome != nullptr && configHome[0] == '/') {
        return std::string(configHome) + "/keyfolio/keyfolio.ini";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return std::string(home) + "/.config/keyfolio/keyfolio.ini";
    }
    return {};
}

} // namespace

int ReadSettingsInt(const char* section, const char* key, int defaultValue) {
    const std::string path = SettingsPath();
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
