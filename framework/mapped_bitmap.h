// A bitmap of the program's resources with one colour of its colour table
// replaced, made with the graphics functions every program has (the common
// controls' CreateMappedBitmap does the same, but needs comctl32.dll, which
// the program does not load at start).
#pragma once

#include <windows.h>

// Bitmap resource `id` of `module` as a bitmap compatible with the screen,
// every entry of its colour table that is exactly `from` shown as `to`; a
// bitmap without a colour table (more than 256 colours) is shown as drawn.
// nullptr when the resource is missing or not a bitmap this can read (a
// BITMAPINFOHEADER or a later header, its colour table and bits complete).
// The caller deletes the bitmap.
HBITMAP LoadMappedBitmap(HINSTANCE module, UINT id, COLORREF from, COLORREF to);

// The size of bitmap resource `id` of `module`, read from its header; false
// when there is no such bitmap.
bool BitmapResourceSize(HINSTANCE module, UINT id, SIZE& size);
