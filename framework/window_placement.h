// Whether a window placed at a stored position can be reached by the user.
#pragma once

#include <windows.h>

// True when `window` (screen coordinates) overlaps the work area of some
// monitor by at least a caption's height and a third of its own width.
bool IsOnSomeMonitor(const RECT& window);
