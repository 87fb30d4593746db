// Places where a test takes the program's place at its outer edges: message
// boxes, the help engines, the shell and nested modal dialogs. With no handler
// installed, each does what the platform does.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

class CDialog;

namespace test_seams {

struct MessageBoxCall {
    UINT stringId = 0; // the string number, 0 for a text not from the table
    std::string text;
    std::string caption;
    UINT type = 0; // MB_* flags
};

// Answers a message box in place of the user; returns IDOK, IDYES, ...
using MessageBoxHandler = std::function<int(const MessageBoxCall&)>;
void SetMessageBoxHandler(MessageBoxHandler handler);
int InvokeMessageBox(HWND owner, const MessageBoxCall& call);

// Takes the help engine's place; returns whether the engine started.
using HelpHandler = std::function<bool(const std::string& helpFile, DWORD context)>;
void SetHelpHandler(HelpHandler handler);
bool InvokeHelp(HWND owner, const std::string& helpFile, DWORD context);

struct HtmlHelpCall {
    HWND owner = nullptr;
    std::string file;   // the compiled help file; empty for a command that names none
    UINT command = 0;   // HH_HELP_CONTEXT, HH_CLOSE_ALL, ...
    DWORD_PTR data = 0; // the context of HH_HELP_CONTEXT
};
// Takes HTML Help's place (HtmlHelpA of hhctrl.ocx); returns whether a help
// window came up.
using HtmlHelpHandler = std::function<bool(const HtmlHelpCall& call)>;
void SetHtmlHelpHandler(HtmlHelpHandler handler);
// Makes the call through the handler or, with none installed, through the
// system's HTML Help engine, loaded from the system folder at first use and
// kept for the rest of the run. Returns whether a help window came up; false
// when the engine cannot be loaded (HH_CLOSE_ALL, which shows none, included).
bool InvokeHtmlHelp(const HtmlHelpCall& call);

struct ShellCall {
    std::string verb, file, parameters;
    bool directoryGiven = false;
    int showCommand = 0;
    bool parametersGiven = false; // parameters passed as a text, not a null pointer
};
// Takes ShellExecuteA's place.
using ShellHandler = std::function<void(const ShellCall&)>;
void SetShellHandler(ShellHandler handler);
void InvokeShellExecute(HWND owner, const char* verb, const char* file, const char* parameters,
                        const char* directory, int showCommand);

// Called once every dialog's modal loop is running (after its initialisation),
// so a test can act on a dialog that the code under test opened modally.
using DialogOpenedHandler = std::function<void(CDialog& dialog)>;
void SetDialogOpenedHandler(DialogOpenedHandler handler);
bool HasDialogOpenedHandler();
void InvokeDialogOpened(CDialog& dialog);

} // namespace test_seams
