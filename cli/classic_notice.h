// The notice keyfolio-cli gives when it opens a file with classic
// protection: one line on standard error (never standard output, which
// scripts read) saying that anyone who has a copy of the file and of
// Keyfolio can read it, and how to switch it to strong protection.
#pragma once

#include "cli/command.h"
#include "keeper/keeper_session.h"

#include <string>

// True when the settings file silences the notice for the file at the full
// path `fullPath` (UTF-8): [Security] ClassicNotice is 0, or the path is in
// the [ClassicFiles] list (File1, File2, ... up to the first missing one),
// compared as the system compares file names.
bool ClassicNoticeSilenced(const std::string& fullPath);

// Writes the notice once `file`, the command's database, has been opened,
// when it is a classic file that was read from the disk, unless it was
// written already in this run (or the command gives its own:
// run.classicNoticeDone), --no-classic-notice was given or the settings
// silence it.
void GiveClassicNotice(CommandRun& run, const KeeperSession& file);
