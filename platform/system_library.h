// Functions of the operating system's own libraries that the program loads
// when it first needs them instead of at start, so that a start pays only
// for what it uses. On Windows these are bcrypt.dll (CNG: the system's
// random source and the strong file's cipher, in the platform code),
// shell32.dll (the application-data folders of the settings file),
// comctl32.dll and comdlg32.dll (the common controls and the file dialogs,
// in the framework), wtsapi32.dll (the session notices that lock the
// main window), advapi32.dll (the process's DACL, set at start:
// process_access.h) and crypt32.dll (the sealing of secrets in memory, at
// the first seal: sealed_secret.h). Each library comes from the system
// folder, never from beside the program or the current folder, and stays
// loaded for the rest of the run. Only the Windows code calls this (the platform's *_win.cpp
// files, the framework and the windows); the header itself is portable.
#pragma once

// A function of a system library, to be cast to its own type before the call.
using SystemFunction = void (*)();

// The function `name` of the system library `library` (a file name such as
// "bcrypt.dll"), the library loaded on the first request; nullptr when the
// library cannot be loaded or has no such function.
SystemFunction FindSystemFunction(const char* library, const char* name);
