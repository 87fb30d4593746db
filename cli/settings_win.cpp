#include "cli/settings.h"

#include <windows.h>

int ReadSettingsInt(const char* section, const char* key, int defaultValue) {
    // A file name without a folder: the Windows folder, where the program
    // keeps it too.
    return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, "keyfolio.ini"));
}

std::string SettingsFileDescription() {
    return "keyfolio.ini in the Windows folder";
}
