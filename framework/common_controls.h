// The common controls (the main window's tooltips, the generator's up-down
// control) come from comctl32.dll, version 6 as the program's manifest asks.
// The dialogs' own buttons and fields are drawn by it too, so the system
// loads it with the first window; their classes beyond those are registered
// when a window first needs one.
#pragma once

// Finds comctl32.dll (the version the manifest names, loaded by name so that
// the system picks it) and registers the common
// controls' window classes (InitCommonControlsEx with ICC_WIN95_CLASSES) on
// the first call; later calls only answer. False when the library cannot be
// loaded or refused the registration: no common control can then be made.
bool EnsureCommonControls();
