// The tool's exit codes, the same for every command.
#pragma once

enum ExitCode : int {
    kExitOk = 0,
    kExitUsage = 1,         // a bad command line or a refused value
    kExitWrongPassword = 2, // the master password does not open the file
    kExitUnreadable = 3,    // a file could not be read or is damaged
    kExitNotFound = 4,      // no such entry, a duplicate description, refused rows
    kExitSaveFailed = 5,    // nothing saved: the save failed, the file changed meanwhile,
                            // or another program held it (lock or open file)
    kExitInterrupted = 130, // stopped by Ctrl+C (an import): nothing saved
};
