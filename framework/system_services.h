// The system's services at the program's outer edges: message boxes, the two
// help engines, the shell, and the start of every dialog's modal loop. The
// framework and the windows make these calls through Services(), which is
// the system's own implementation unless another has been put in its place
// (the window tests put theirs, which record the calls and answer them in
// place of the user).
#pragma once

#include <windows.h>

#include <string>

// A message box as the program shows it.
struct MessageBoxCall {
    UINT stringId = 0; // the string number, 0 for a text not from the table
    std::string text;
    std::string caption;
    UINT type = 0; // MB_* flags
};

// A call of HTML Help (HtmlHelpA of hhctrl.ocx).
struct HtmlHelpCall {
    HWND owner = nullptr;
    std::string file;   // the compiled help file; empty for a command that names none
    UINT command = 0;   // HH_HELP_CONTEXT, HH_CLOSE_ALL, ...
    DWORD_PTR data = 0; // the context of HH_HELP_CONTEXT
};

class SystemServices {
  public:
    SystemServices() = default;
    SystemServices(const SystemServices&) = delete;
    SystemServices& operator=(const SystemServices&) = delete;
    virtual ~SystemServices() = default;

    // Shows the message box, owned by `owner`; returns the button pressed
    // (IDOK, IDYES, ...).
    virtual int ShowMessageBox(HWND owner, const MessageBoxCall& call) = 0;
    // Opens the old help file `helpFile` at `context` in WinHelp, owned by
    // `owner`; returns whether the engine started.
    virtual bool StartWinHelp(HWND owner, const std::string& helpFile, DWORD context) = 0;
    // Makes the call of HTML Help; returns whether a help window came up
    // (false for HH_CLOSE_ALL, which shows none).
    virtual bool CallHtmlHelp(const HtmlHelpCall& call) = 0;
    // Has the shell carry out `verb` on `file`, as ShellExecuteA takes them
    // (`parameters` and `directory` may be null).
    virtual void ShellExecuteFile(HWND owner, const char* verb, const char* file,
                                  const char* parameters, const char* directory,
                                  int showCommand) = 0;
    // Told when `dialog` runs modally, initialised and shown, just before its
    // modal loop takes the first message.
    virtual void ModalLoopStarts(HWND dialog) = 0;
};

// The system's own services.
class Win32SystemServices : public SystemServices {
  public:
    // MessageBoxA: the texts are in the ANSI code page.
    int ShowMessageBox(HWND owner, const MessageBoxCall& call) override;
    // False without starting the engine when `helpFile` is not a file: the
    // old viewer would only report an error of its own.
    bool StartWinHelp(HWND owner, const std::string& helpFile, DWORD context) override;
    // Through the system's HTML Help engine, loaded from the system folder at
    // the first call and kept for the rest of the run; false when it cannot
    // be loaded.
    bool CallHtmlHelp(const HtmlHelpCall& call) override;
    // Through the shell, loaded at the first call (not at every start: it is
    // large, and the program launches only on the user's request); nothing
    // happens when it cannot be loaded.
    void ShellExecuteFile(HWND owner, const char* verb, const char* file, const char* parameters,
                          const char* directory, int showCommand) override;
    // Nothing to do.
    void ModalLoopStarts(HWND dialog) override;
};

// The services in use: those last given to UseServices, or the system's own.
SystemServices& Services();
// Makes `services` (not owned, living until it is replaced; nullptr for the
// system's own) the services of every later call.
void UseServices(SystemServices* services);
