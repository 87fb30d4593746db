// Message boxes with the running program's caption (program.h): the
// executable's name until start-up sets the title, "Keyfolio" afterwards.
// They are shown through the system's services (system_services.h).
#pragma once

#include <windows.h>

#include <string>

// Loads string `id` from the program's string table; empty when it has none.
std::string LoadResourceString(UINT id);

// Shows string `id` with the MB_* flags in `type`; returns the button pressed.
int AfxMessageBox(UINT id, UINT type = MB_OK);
// Shows string `id` with its "%1" replaced by `arg1`.
int AfxMessageBox(UINT id, const char* arg1, UINT type);
// Shows string `id` with its "%1" and "%2" replaced by `arg1` and `arg2`.
int AfxMessageBox(UINT id, const char* arg1, const char* arg2, UINT type);
// Shows `text` (the framework's own prompts) in the same way.
int AfxMessageBox(const char* text, UINT type = MB_OK);

// Replaces each "%1", "%2" in `format` by the given texts.
std::string FormatMessageText(const char* format, const char* arg1, const char* arg2 = nullptr);
