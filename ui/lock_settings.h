// When the main window locks by itself, as the settings file says, and how
// long the computer has been left alone.
#pragma once

#include <windows.h>

// A setting that is a plain number of at most `maximum`: its value, or
// `defaultValue` when the key is missing, empty, not a plain number (signs,
// letters, blanks), longer than `maximum` is written or above it.
int PlainProfileNumber(const char* section, const char* key, int maximum, int defaultValue);

// [Security] LockAfterMinutes: the minutes without keyboard or mouse input to
// the computer after which the window locks; 0 never. Any other value than a
// plain number up to a day's 1440 reads as the default, 5.
int LockAfterMinutes();

// [Security] LockOnMinimise: 1 locks the window when it is minimised; any
// other value (the default 0) does not.
bool LockOnMinimise();

// Milliseconds since the last keyboard or mouse input to the computer, any
// program's (GetLastInputInfo); 0 when the system does not tell.
DWORD MillisecondsSinceLastInput();
