// Display scales: the dots per inch a window is drawn at, the frame a window
// gets at a scale, and which of the program's picture sizes suits a scale.
// Functions that only newer versions of Windows have are looked up when first
// needed; without them the screen's own scale stands for every window.
#pragma once

#include <windows.h>

// Asked of a window aware of each monitor's scale before it moves to another
// scale: its size there (WM_GETDPISCALEDSIZE, newer than these headers'
// Windows version).
constexpr UINT kGetDpiScaledSizeMessage = 0x02E4;

// The screen's scale in dots per inch (96 is 100%).
int ScreenDpi();

// The scale `window` is drawn at: its monitor's for a window aware of each
// monitor's scale, otherwise the screen's.
UINT WindowDpi(HWND window);

// Grows `rect` (a client area) by the frame that the styles give at `dpi`,
// as AdjustWindowRectEx does at the screen's scale.
bool AdjustWindowRectForDpi(RECT& rect, DWORD style, bool menu, DWORD exStyle, UINT dpi);

// The pictures are drawn at 100%, 150% and 200%: the one nearest to `dpi`,
// as a percentage. Halfway (125%) takes the smaller, which still fits the
// controls made for it.
int NearestArtScale(UINT dpi);

// Of a picture drawn at the three sizes, the resource id for `dpi`.
struct ArtIds {
    UINT at100;
    UINT at150;
    UINT at200;
};
UINT ArtIdFor(const ArtIds& ids, UINT dpi);

// Icon `iconId` of `module` at the image drawn for the scale nearest to
// `dpi`: 32 pixels at 100%, 48 at 150%, 64 at 200% (the system's own icon
// size grows with the screen's scale in steps the icon was not drawn at).
// The caller destroys it; nullptr when there is no such icon.
HICON LoadIconForDpi(HINSTANCE module, UINT iconId, UINT dpi);

// Tells the system not to rescale the dialog's controls and fonts itself
// when it moves to a monitor of another scale (Windows 10 from 1703 on would),
// because the dialog does that itself on WM_DPICHANGED.
void KeepDialogScalingOwn(HWND dialog);
