// The running program as its windows see it: its main window, the caption of
// its message boxes, the module of its resources and its help. The
// application object (app.h) is the program; it registers itself here while
// it exists, so that message boxes and dialogs reach it without depending on
// it.
#pragma once

#include <windows.h>

#include <string>

class CProgram {
  public:
    CProgram(const CProgram&) = delete;
    CProgram& operator=(const CProgram&) = delete;

    // The main window; nullptr while there is none.
    virtual HWND MainWindow() const = 0;
    // The caption of the program's message boxes.
    virtual const std::string& Caption() const = 0;
    // The module that holds the program's resources; nullptr while it is not
    // known.
    virtual HINSTANCE ResourceModule() const = 0;
    // Opens the program's help at `context`.
    virtual void OpenHelp(DWORD context) = 0;

  protected:
    // Makes this the running program, until it is destroyed.
    CProgram();
    virtual ~CProgram();
};

// The running program, or nullptr before it is made and after it is gone.
CProgram* RunningProgram();

// The module that holds the program's resources: the running program's, or
// the executable itself before the program knows its module.
HINSTANCE AfxGetResourceHandle();
