// The common controls (the main window's tooltips, the generator's up-down
// control) come from comctl32.dll, which the program loads when a window
// first needs one instead of at start: the master-password prompt, the first
// window the user sees, has none.
#pragma once

// Loads comctl32.dll from the system folder and registers the common
// controls' window classes (InitCommonControlsEx with ICC_WIN95_CLASSES) on
// the first call; later calls only answer. False when the library cannot be
// loaded or refused the registration: no common control can then be made.
bool EnsureCommonControls();
