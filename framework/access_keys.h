// Access keys that more than one control of a dialog shares. A letter that
// belongs to a single control does what the dialog manager does with it (a
// label's field takes the focus, a button is pressed). A letter that several
// controls share only moves the focus, to the next of them after the control
// that has it (a label's field in place of the label), and never presses a
// button: the user presses the focused one with Enter or Space.
#pragma once

#include <windows.h>

#include <vector>

// The lower-case letter marked with '&' in `text` ("&&" is a plain '&'), or 0.
char AccessKeyOf(const char* text);

// The controls that take the focus for `letter` in `dialog`, in the order of
// the dialog's child windows: each visible button whose text marks the
// letter, and for each visible label that marks it the control after it that
// can take the focus. Disabled targets are left out.
std::vector<HWND> AccessKeyTargets(HWND dialog, char letter);

// Handles `message` when it is an access key (Alt+letter, or a plain letter
// while the focus is on a control that takes no characters) that more than
// one control of `dialog` shares, whatever their states: moves the focus and
// returns true. False for everything else, which goes on to the dialog
// manager.
bool HandleSharedAccessKey(HWND dialog, const MSG& message);
