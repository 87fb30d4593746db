// Functions of the operating system's own libraries that the program loads
// when it first needs them instead of at start (on Windows: CNG's bcrypt.dll
// for the random source and the strong file, comctl32.dll for the common
// controls), so that a start pays only for what it uses. Each library comes
// from the system folder, never from beside the program or the current
// folder, and stays loaded for the rest of the run. Only the platform's
// Windows code uses this; the header itself is portable.
#pragma once

// A function of a system library, to be cast to its own type before the call.
using SystemFunction = void (*)();

// The function `name` of the system library `library` (a file name such as
// "bcrypt.dll"), the library loaded on the first request; nullptr when the
// library cannot be loaded or has no such function.
SystemFunction FindSystemFunction(const char* library, const char* name);
