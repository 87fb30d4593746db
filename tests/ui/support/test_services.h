// The window tests' own system services (framework/system_services.h): each
// call goes to the handler a test set for it, or to the system's own when
// none is set. Message boxes and the help engines are answered this way, the
// shell's launches recorded, and a dialog that the code under test runs
// modally is handed to the test from its modal loop. The services are put
// in use when the first handler is set and stay in use for the run.
#pragma once

#include "framework/dialog.h"
#include "framework/system_services.h"

#include <windows.h>

#include <functional>
#include <string>

namespace test_services {

using ::HtmlHelpCall;
using ::MessageBoxCall;

// Answers a message box in place of the user; returns IDOK, IDYES, ...
using MessageBoxHandler = std::function<int(const MessageBoxCall&)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

// Takes WinHelp's place; returns whether the engine started.
using HelpHandler = std::function<bool(const std::string& helpFile, DWORD context)>;
void SetHelpHandler(HelpHandler handler);

// Takes HTML Help's place; returns whether a help window came up.
using HtmlHelpHandler = std::function<bool(const HtmlHelpCall& call)>;
void SetHtmlHelpHandler(HtmlHelpHandler handler);

// A launch through the shell, as the program asked for it.
struct ShellCall {
    std::string verb, file, parameters;
    bool directoryGiven = false;
    int showCommand = 0;
    bool parametersGiven = false; // parameters passed as a text, not a null pointer
};
// Takes the shell's place.
using ShellHandler = std::function<void(const ShellCall&)>;
void SetShellHandler(ShellHandler handler);

// Called for every dialog run modally, from its modal loop once the loop
// takes messages (the dialog initialised and shown, the messages posted
// before it handled), so that a test can act on a dialog that the code under
// test opened. The handler may set another in its own place.
using DialogOpenedHandler = std::function<void(CDialog& dialog)>;
void SetDialogOpenedHandler(DialogOpenedHandler handler);

} // namespace test_services
