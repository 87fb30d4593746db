#include "settings_file.h"

#include <cstdlib>

SettingsPlaces UserSettingsPlaces(const std::string& fileName) {
    SettingsPlaces places;
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // Relative folders are not taken, as the base directory rules say.
    if (configHome != nullptr && configHome[0] == '/') {
        places.file = std::string(configHome) + "/keyfolio/" + fileName;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        places.file = std::string(home) + "/.config/keyfolio/" + fileName;
    }
    return places;
}
