// The application object: instance handle, executable path, application name
// (the message-box caption), settings file name and help files. Exactly one
// exists while the program runs. The windows reach it through AfxGetApp; the
// framework's message boxes and dialogs, which lie below it, reach it as the
// running program (program.h).
#pragma once

#include "framework/program.h"
#include "settings_file.h"

#include <windows.h>

#include <optional>
#include <string>

class CDialog;

class CWinApp : public CProgram {
  public:
    CWinApp();
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Called once at start with everything below filled in. The program's
    // start-up work; returning false ends the program without a message loop.
    virtual bool InitInstance() { return false; }
    // Called once after InitInstance, as the program ends: closes the help
    // windows opened during the run. Returns the program's exit code, 0.
    virtual int ExitInstance();

    // Fills the defaults from the module: the executable's path, its name
    // without directory and extension as application name, "<name>.INI" as
    // settings file name, the executable's path with ".HLP" as help file and
    // "keyfolio.chm" in the executable's folder as compiled HTML help file.
    void InitDefaults(HINSTANCE instance);

    HINSTANCE m_hInstance = nullptr;
    std::string m_strExePath; // full path of the executable
    std::string m_strAppName; // message-box caption
    // The settings file's name, without a folder: the file is in the user's
    // folder for Keyfolio's settings (platform/settings_file.h).
    std::string m_strProfileName;
    std::string m_strHelpFilePath; // executable path with ".HLP"
    // The compiled HTML help file: "keyfolio.chm" beside the executable.
    std::string m_strHtmlHelpFilePath;
    CDialog* m_pMainWnd = nullptr;

    // The settings file is m_strProfileName in the user's folders, or in
    // `folders` once they are given here (a test's own, so that it leaves
    // the user's file alone); std::nullopt returns to the user's folders.
    // The file is opened afresh at its next use: the earlier settings are
    // taken over again when it does not exist, and a failed writing is
    // reported again.
    void SetProfileFolders(std::optional<SettingsFolders> folders);
    // The settings file's full path; empty when no folder for it is known.
    std::string GetProfilePath() const;

    // Reads an integer from the settings file; `defaultValue` when the key
    // is missing or the file cannot be read (the platform's own reading).
    // The first use of the file takes over the settings that earlier
    // versions kept in the Windows folder (platform/settings_file.h).
    int GetProfileInt(const char* section, const char* key, int defaultValue) const;
    // Reads a text from the settings file (the platform trims blanks around
    // it); `defaultValue` when the key is missing.
    std::string GetProfileString(const char* section, const char* key,
                                 const char* defaultValue) const;
    // Writes `value` as decimal text, making the settings file's folder when
    // it is missing; false when the value could not be written.
    bool WriteProfileInt(const char* section, const char* key, int value) const;
    // Writes the text `value` (in the ANSI code page, as GetProfileString
    // gives texts back) in the same way; false when it could not be written.
    bool WriteProfileString(const char* section, const char* key, const std::string& value) const;
    // Tells the user that settings could not be written: message `messageId`
    // with the settings file's path as "%1", once per run (per settings
    // file), however often writings fail.
    void ReportProfileWriteFailure(UINT messageId);
    // Opens the help at `context`, owned by the main window: when the
    // compiled HTML help file exists, in HTML Help (HH_HELP_CONTEXT);
    // otherwise the ".HLP" help file in WinHelp (HELP_CONTEXT). Shows "Failed
    // to launch help." when no help window comes up.
    void WinHelp(DWORD context);
    // Closes every HTML Help window opened since the last close
    // (HH_CLOSE_ALL); does nothing when HTML Help has not been asked.
    void CloseHelp();

    // The running program (program.h): m_pMainWnd's window, m_strAppName,
    // m_hInstance, and WinHelp.
    HWND MainWindow() const override;
    const std::string& Caption() const override { return m_strAppName; }
    HINSTANCE ResourceModule() const override { return m_hInstance; }
    void OpenHelp(DWORD context) override { WinHelp(context); }

  private:
    // The settings file of m_strProfileName, made at its first use and again
    // when the name or the folders change.
    SettingsFile& Settings() const;

    bool m_bHtmlHelpOpened = false; // HTML Help asked since the last close
    // The folders SetProfileFolders gave; none: the user's.
    std::optional<SettingsFolders> m_profileFolders;
    mutable std::optional<SettingsFile> m_settings;
    // m_strProfileName as it was when m_settings was made.
    mutable std::string m_settingsName;
    // A failed writing of m_settings has been reported.
    mutable bool m_bProfileFailureReported = false;
};

// The one application object, or nullptr before it is constructed.
CWinApp* AfxGetApp();

// The program's entry: fills the application's defaults, runs InitInstance,
// then ExitInstance, and returns ExitInstance's result.
int AfxWinMain(HINSTANCE instance);
