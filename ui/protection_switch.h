// A switch of the database file's protection as the user asks for it, in the
// File Protection dialog or with Yes to the notice about a classic file: the
// wait cursor while the key is made and the file written, then a message that
// says what came of it.
#pragma once

#include "keeper/keeper_session.h"

enum class SwitchOutcome {
    Switched,      // the file is saved in the format: IDS_NOW_STRONG or
                   // IDS_NOW_CLASSIC was shown
    Failed,        // nothing was written, the file and its protection are as
                   // they were: IDS_FILE_BUSY or IDS_SWITCH_FAILED was shown
    NeedsPassword, // another program changed the file so that it no longer
                   // opens under the master password, or cannot be read:
                   // IDS_CHANGED_OTHER_PASSWORD or IDS_CHANGED_UNREADABLE was
                   // shown, nothing written; the caller may ask for the
                   // master password and switch again
};

// Saves the file of `session` in `format` at once (a strong file whose key
// comes from PBKDF2 gets a new Argon2id key) and says what came of it.
SwitchOutcome SwitchFileProtection(KeeperSession& session, FileFormat format);
