// The program's settings file, read the way the window reads it.
#pragma once

#include <string>

// The integer of `key` in `section` of the settings file, or `defaultValue`
// when the file, the section or the key is missing. On Windows the file the
// window keeps, %APPDATA%\Keyfolio\keyfolio.ini, read with
// GetPrivateProfileInt; its first use takes the settings over from the file
// earlier versions kept in the Windows folder (platform/settings_file.h).
// Natively $XDG_CONFIG_HOME/keyfolio/keyfolio.ini
// (~/.config/keyfolio/keyfolio.ini when that is not set), read by the same
// rules.
int ReadSettingsInt(const char* section, const char* key, int defaultValue);

// The text (UTF-8) of `key` in `section` of the same file, as
// GetPrivateProfileString reads it (blanks and quotes around it dropped, at
// most 255 characters); empty when the file, the section or the key is
// missing.
std::string ReadSettingsText(const char* section, const char* key);

// Where the settings file is looked for, for messages and help.
std::string SettingsFileDescription();
