// The settings file that the window and keyfolio-cli share: where it lives
// and, on Windows, its reading and writing.
//
// On Windows the file is keyfolio.ini in a folder "Keyfolio" of the user's
// roaming application-data folder (%APPDATA%). Earlier versions kept it in
// the Windows folder, where a normal user may not write: Windows redirected a
// 32-bit program's writes to a copy of the user's own under
// %LOCALAPPDATA%\VirtualStore and let a 64-bit program's writes fail. The
// first use of the file, while it does not exist yet, takes the settings
// over once from the redirected copy, or else from the Windows folder's file;
// nothing is ever written there again. Natively the file is
// $XDG_CONFIG_HOME/keyfolio/keyfolio.ini and nothing is taken over.
//
// Paths are UTF-8. The header is portable; SettingsFile and
// UserSettingsFolders exist only on Windows.
#pragma once

#include <string>
#include <vector>

// The name both programs give the settings file.
inline constexpr char kSettingsFileName[] = "keyfolio.ini";

// The Windows folders the settings' places are made from (without a
// trailing backslash); empty when unknown. The user's own come from
// UserSettingsFolders; a test gives folders of its own.
struct SettingsFolders {
    std::string roamingAppData; // %APPDATA%
    std::string localAppData;   // %LOCALAPPDATA%, which holds VirtualStore
    std::string windows;        // the Windows folder (GetWindowsDirectory)
};

// Where the settings file is, and where earlier versions left its settings.
struct SettingsPlaces {
    // The settings file; empty when no folder for it is known.
    std::string file;
    // The files its settings are taken over from while it does not exist,
    // the first one that exists: the redirected copy, then the Windows
    // folder's file.
    std::vector<std::string> earlier;
};

// The Windows places of `fileName` under `folders`: the file in
// <roamingAppData>\Keyfolio; earlier, the copy that VirtualStore mirrors the
// Windows folder's file into (<localAppData>\VirtualStore\<the Windows folder
// without its drive>\<fileName>), then <windows>\<fileName>. A folder that is
// empty gives no place.
SettingsPlaces SettingsPlacesIn(const SettingsFolders& folders, const std::string& fileName);

// The user's own places of `fileName`: on Windows those of
// UserSettingsFolders(); natively $XDG_CONFIG_HOME/keyfolio/<fileName>
// (~/.config/keyfolio/<fileName> when that is not set or not absolute), with
// nothing earlier.
SettingsPlaces UserSettingsPlaces(const std::string& fileName);

// Windows only: the user's folders. The application-data folders come from
// the environment (APPDATA, LOCALAPPDATA), which Windows sets for every
// user's programs from the shell's own folders, so that reading the settings
// at start needs no shell32.dll; only when a variable is missing or does not
// name an existing folder by a full path is the shell asked
// (SHGetFolderPathW, shell32.dll loaded then). The Windows folder is
// GetWindowsDirectory's.
SettingsFolders UserSettingsFolders();

// Windows only: the settings file of `places`, read and written through the
// system's profile functions, so values read exactly as
// GetPrivateProfileInt and GetPrivateProfileString read them.
//
// The first reading or writing takes the settings over when the file does
// not exist yet: the first earlier file that exists is copied, byte for byte,
// under a name of this process's own in the file's folder (made when
// missing), and that copy is then renamed to the file's name, never over a
// file already there. A copy cut short therefore never becomes the settings
// file, and of two programs starting at once the first rename wins and the
// other program uses its file. While no settings file exists because the
// take-over failed (the folder or the file cannot be made), the settings are
// read from the earlier file, and each writing tries the take-over again
// first, so that the earlier settings are not lost to a file made by that
// writing alone. The earlier files are only ever read.
class SettingsFile {
  public:
    explicit SettingsFile(SettingsPlaces places);

    // The integer of `key` in `section`; `defaultValue` when the file, the
    // section or the key is missing.
    int ReadInt(const char* section, const char* key, int defaultValue);
    // The text of `key` in `section`, blanks around it trimmed (at most 255
    // characters); `defaultValue` when missing.
    std::string ReadText(const char* section, const char* key, const char* defaultValue);
    // Writes `value` as decimal text into the settings file, making its
    // folder first when it is missing. False when the value could not be
    // written (no folder known, the folder or the file cannot be made or
    // written).
    bool WriteInt(const char* section, const char* key, int value);
    // Writes the UTF-8 `value` as the text of `key` in `section`, in the same
    // way and with the same result as WriteInt.
    bool WriteText(const char* section, const char* key, const std::string& value);

    // The settings file's path; empty when no folder for it is known.
    const std::string& Path() const { return m_places.file; }

  private:
    enum class TakeOver {
        NotTried,
        Done,   // the settings file exists, or there was nothing to take over
        Failed, // an earlier file exists but could not be taken over
    };

    void TakeOverEarlierSettings();
    // The file readings go to: the settings file, or the earlier one while
    // the take-over has failed.
    const std::string& ReadingPath();

    SettingsPlaces m_places;
    TakeOver m_takeOver = TakeOver::NotTried;
    std::string m_earlier; // the earlier file found, while the take-over has failed
};
