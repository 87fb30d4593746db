// The application object: instance handle, executable path, application name
// (the message-box caption), settings file name and help file. Exactly one
// exists while the program runs; the window code reaches it through AfxGetApp.
#pragma once

#include <windows.h>

#include <string>

class CDialog;

class CWinApp {
  public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Called once at start with everything below filled in. The program's
    // start-up work; returning FALSE ends the program without a message loop.
    virtual BOOL InitInstance() { return FALSE; }

    // Fills the defaults from the module: the executable's path, its name
    // without directory and extension as application name, "<name>.INI" as
    // settings file and the executable's path with ".HLP" as help file.
    void InitDefaults(HINSTANCE instance);

    HINSTANCE m_hInstance = nullptr;
    std::string m_strExePath;      // full path of the executable
    std::string m_pszAppName;      // message-box caption
    std::string m_pszProfileName;  // private profile file, no directory
    std::string m_pszHelpFilePath; // executable path with ".HLP"
    CDialog* m_pMainWnd = nullptr;

    // Reads an integer from the settings file; `defaultValue` when the key
    // is missing or the file cannot be read (the platform's own reading).
    int GetProfileInt(const char* section, const char* key, int defaultValue) const;
    // Reads a text from the settings file (the platform trims blanks around
    // it); `defaultValue` when the key is missing.
    std::string GetProfileString(const char* section, const char* key,
                                 const char* defaultValue) const;
    // Writes `value` as decimal text; the outcome is the platform's.
    BOOL WriteProfileInt(const char* section, const char* key, int value) const;
    // Opens the help file at `context` with HELP_CONTEXT; shows "Failed to
    // launch help." when the help engine cannot be started.
    void WinHelp(DWORD context) const;
};

// The one application object, or nullptr before it is constructed.
CWinApp* AfxGetApp();

// The module that holds the program's resources: the application's instance,
// or the executable itself before the application knows its instance.
HINSTANCE AfxGetResourceHandle();

// The program's entry: fills the application's defaults and runs InitInstance.
int AfxWinMain(HINSTANCE instance);
