// Clearing what a masked edit control (a password field) holds in its own
// memory before its text is replaced or the field goes, so that no old
// password stays behind in the control's buffers.
#pragma once

#include <windows.h>

// Writes over everything edit control `edit` holds of its texts where it
// lies: its text, what is left after the text's end, and its undo buffer, up
// to the longest text a watched field (WatchEditLength) has held since its
// last wipe, or for a field not watched up to its limit of characters (at
// most 1024), and at least the text's length. Filler texts are set through
// the wide path (no converted copy is made), so the control writes over its
// buffers instead of taking new ones, and each is cut with undo allowed,
// which copies it over the undo buffer's text. The field is left empty, with
// nothing to undo, and unmodified. The control sends its parent EN_CHANGE
// for each filler. Nothing happens for a null window.
void WipeEditText(HWND edit);

// From now on, edit control `edit` (empty, before anything is typed or set
// in it) remembers the longest text it holds, so that WipeEditText writes
// over only as far as that instead of up to the field's limit: each filler
// costs the control time for every character it holds, so a field that
// takes a thousand characters and held twenty is wiped in a few short
// steps. The control's own buffers never hold more of a text than its
// longest. The watch goes with the window.
void WatchEditLength(HWND edit);

// Sets `text` (ANSI) as the field's text through the wide path, from a copy
// that is cleared afterwards.
void SetEditText(HWND edit, const char* text);

// WipeEditText, then SetEditText.
void ReplaceEditText(HWND edit, const char* text);
