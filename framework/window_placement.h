// Whether a window placed at a stored position can be reached by the user,
// and where a window opens centred.
#pragma once

#include <windows.h>

// True when `window` (screen coordinates) overlaps the work area of some
// monitor by at least a caption's height and a third of its own width.
bool IsOnSomeMonitor(const RECT& window);

// The work area of the main screen (the one whose top-left corner is 0, 0).
RECT MainWorkArea();

// A rectangle of `size` centred in `area`.
RECT CentredIn(const RECT& area, SIZE size);
