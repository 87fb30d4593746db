// The window's side of the settings about the notice on classic files
// (keeper/classic_notice_rules.h): whether it is given at all, and the files
// for which "Don't ask again" was ticked, read and written through the
// application object's profile calls.
#pragma once

#include <string>

// [Security] ClassicNotice as the window reads it: false only for a plain
// number that is 0; a missing key, or any other value, gives the notice.
bool ClassicNoticeWanted();

// True when the full path `path` is in [ClassicFiles] (File1, File2, ... up
// to the first missing or empty key), compared as Windows names files.
bool ClassicFileSilenced(const std::string& path);

// Appends the full path `path` to [ClassicFiles] under the first free key.
// True when it is written, or there is nothing to write (it is listed
// already, or the list is full); false when the writing failed.
bool SilenceClassicFile(const std::string& path);
