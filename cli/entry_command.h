// The steps that the commands on one entry (show, add, edit, rm) start with,
// in the one order their messages and prompts come in.
#pragma once

#include "cli/command.h"
#include "cli/session.h"

#include "database/info_entry.h"

#include <functional>
#include <memory>
#include <string>

// The entry a command works on: show, edit and rm one that exists, add one
// whose description no entry has yet.
enum class EntryWanted { Existing, New };

// A command on one entry once its database is open: where its secrets come
// from (the master password has been read there; later secrets follow it),
// the open database, and the entry.
struct EntryCommand {
    explicit EntryCommand(CommandRun& run) : secrets(run) {}

    SecretSource secrets;
    std::unique_ptr<KeeperSession> file;
    // Existing: the entry. New: the entry that has the description already,
    // or null.
    const CInfoEntry* entry = nullptr;
};

// Opens `command` in these steps, stopping at the first that fails: the
// command's one operand into `description` (DescriptionOperand);
// `checksBeforePassword`, the command's own checks that need no password
// (none when empty; it returns 0 or the exit code after its error); the
// master password asked and the database opened (OpenCommandDatabase, which
// may create the file for New); the entry looked up under `description` as
// the checks left it. Returns 0, or the exit code after the error has been
// written: for Existing, an entry that is not there is "no entry
// '<operand>'" and kExitNotFound.
int OpenEntryCommand(CommandRun& run, EntryWanted wanted, std::string& description,
                     EntryCommand& command,
                     const std::function<int()>& checksBeforePassword = nullptr);
