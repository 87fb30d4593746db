// Keeping other programs of the same user out of this process's memory.
#pragma once

// Called once at start, before any secret is read. On Windows: the process
// gets a protected DACL that grants the system (LocalSystem) everything and
// the process's own user (and, for the owner's implicit rights, OWNER
// RIGHTS) only kProcessOthersMayDo, so another process of the same user
// cannot read or write its memory, start a thread in it, duplicate its
// handles or change that DACL back. Elsewhere: the process is marked not
// dumpable, so the same user's processes cannot trace it or read its memory
// (and no core file is written). False when the system refused; the program
// then goes on as before, without a word to the user.
bool KeepOtherProcessesOut();

// On Windows, what the process's own user (another program of theirs:
// Task Manager, a waiting shell) may still do with the process: see it and
// its name, wait for its end, end it.
inline constexpr unsigned long kProcessOthersMayDo = 0x1000   // PROCESS_QUERY_LIMITED_INFORMATION
                                                     | 0x0001 // PROCESS_TERMINATE
                                                     | 0x100000; // SYNCHRONIZE
