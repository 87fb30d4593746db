#include "ui/lock_settings.h"

#include "framework/app.h"

#include <string>

int PlainProfileNumber(const char* section, const char* key, int maximum, int defaultValue) {
    CWinApp* app = AfxGetApp();
    if (!app)
        return defaultValue;
    // Only a plain number counts: a value that only starts with digits, or
    // none at all, keeps the default rather than turning the feature off.
    const std::string text = app->GetProfileString(section, key, "");
    if (text.empty() || text.size() > std::to_string(maximum).size() ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return defaultValue;
    const int value = std::stoi(text);
    return value <= maximum ? value : defaultValue;
}

int LockAfterMinutes() {
    return PlainProfileNumber("Security", "LockAfterMinutes", 1440, 5);
}

bool LockOnMinimise() {
    return PlainProfileNumber("Security", "LockOnMinimise", 1, 0) == 1;
}

DWORD MillisecondsSinceLastInput() {
    LASTINPUTINFO input = {};
    input.cbSize = sizeof input;
    if (!GetLastInputInfo(&input))
        return 0;
    return GetTickCount() - input.dwTime;
}
