#include "settings_file.h"

namespace {

// The folder the settings file lives in, inside the application-data folder.
const char kSettingsFolder[] = "Keyfolio";

std::string WithoutTrailingSeparators(std::string folder) {
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    return folder;
}

} // namespace

SettingsPlaces SettingsPlacesIn(const SettingsFolders& folders, const std::string& fileName) {
    SettingsPlaces places;
    const std::string roaming = WithoutTrailingSeparators(folders.roamingAppData);
    const std::string local = WithoutTrailingSeparators(folders.localAppData);
    const std::string windows = WithoutTrailingSeparators(folders.windows);
    if (!roaming.empty())
        places.file = roaming + "\\" + kSettingsFolder + "\\" + fileName;
    // VirtualStore mirrors a path on a drive without the drive: C:\Windows
    // becomes VirtualStore\Windows.
    const bool onDrive = windows.size() >= 2 && windows[1] == ':' &&
                         (windows.size() == 2 || windows[2] == '\\' || windows[2] == '/');
    if (!local.empty() && onDrive)
        places.earlier.push_back(local + "\\VirtualStore" + windows.substr(2) + "\\" + fileName);
    if (!windows.empty())
        places.earlier.push_back(windows + "\\" + fileName);
    return places;
}
