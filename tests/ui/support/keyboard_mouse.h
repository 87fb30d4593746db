// Real keyboard and mouse input for the window tests: events go through the
// system's input queue (SendInput) to the window that has the focus or lies
// under the pointer, and are handled as the program's own message loops
// handle them (the active dialog's PreTranslateMessage first).
#pragma once

#include <windows.h>

#include <string>

namespace ui_test {

// Brings `window` to the foreground and makes it the active window.
bool MakeForeground(HWND window);

// Handles every message waiting for this thread, giving the active dialog
// the first look at each (access keys, Tab, Enter, Esc).
void PumpInput();

// A key pressed and released; `vk` a virtual-key code.
void PressKey(WORD vk);
// Alt held while `letter` is pressed.
void PressAltKey(char letter);
// Ctrl held while `letter` is pressed.
void PressCtrlKey(char letter);
// Shift held while the key `vk` is pressed (Shift+Tab).
void PressShiftKey(WORD vk);
// Each character of `text` typed as the keyboard types it (letters, digits).
void TypeKeys(const std::string& text);
// Each character of `text` typed as a keyboard of another language types it
// (any Unicode character).
void TypeUnicode(const std::wstring& text);
// The left mouse button pressed and released at the centre of `window`.
void ClickWithMouse(HWND window);
// The left mouse button double-clicked at `point` of `window`'s client area.
void DoubleClickWithMouse(HWND window, POINT point);

// The same input put into the system's queue without handling it here, for
// a code under test that waits in a message loop of its own (a system
// dialog, a menu): that loop handles it.
void QueueKey(WORD vk);
void QueueAltKey(WORD vk);
void QueueText(const std::wstring& text);
void QueueClick(HWND window);

// The window that has the keyboard focus: for a combo box's edit, the combo
// box itself.
HWND FocusedControl();

} // namespace ui_test
