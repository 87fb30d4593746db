// What the window tells the user of a save that did not go through: the one
// place where a SaveResult becomes a message, for every dialog and
// operation of the window.
#pragma once

#include "keeper/keeper_session.h"

#include <windows.h>

// The message for `result`: another program changed the file so that it
// no longer opens under the master password (IDS_CHANGED_OTHER_PASSWORD) or
// cannot be read now (IDS_CHANGED_UNREADABLE), held its save lock
// (IDS_FILE_BUSY) or held it open (IDS_FILE_IN_USE); `failed` for a write
// that failed or an operation that was refused where the caller has no
// message of its own for it; 0 for Saved and NothingToSave.
UINT SaveProblemMessage(SaveResult result, UINT failed);

// True for the results after which the file opens again only under another
// master password, or not until it can be read: the Security dialog asks.
bool SaveNeedsPasswordAgain(SaveResult result);

// Shows SaveProblemMessage(result, failed), when there is one, as a warning.
// True when a message was shown.
bool ShowSaveProblem(SaveResult result, UINT failed);
