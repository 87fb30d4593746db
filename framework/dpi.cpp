#include "framework/dpi.h"

#include "system_library.h"

namespace {

template <class Function> Function FindUser32(const char* name) {
    return reinterpret_cast<Function>(FindSystemFunction("user32.dll", name));
}

// The icon's standard size, its image for 100%.
const int kStandardIconSize = 32;

} // namespace

int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

UINT WindowDpi(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = FindUser32<GetDpiForWindowFunction>("GetDpiForWindow");
    if (getDpiForWindow && window)
        if (const UINT dpi = getDpiForWindow(window))
            return dpi;
    return static_cast<UINT>(ScreenDpi());
}

bool AdjustWindowRectForDpi(RECT& rect, DWORD style, bool menu, DWORD exStyle, UINT dpi) {
    using AdjustFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = FindUser32<AdjustFunction>("AdjustWindowRectExForDpi");
    if (adjustForDpi)
        return adjustForDpi(&rect, style, menu, exStyle, dpi) != FALSE;
    return AdjustWindowRectEx(&rect, style, menu, exStyle) != FALSE;
}

int NearestArtScale(UINT dpi) {
    // 100% up to 125% (120 dpi), 150% up to 175% (168 dpi), 200% above.
    if (dpi <= 120)
        return 100;
    if (dpi <= 168)
        return 150;
    return 200;
}

UINT ArtIdFor(const ArtIds& ids, UINT dpi) {
    switch (NearestArtScale(dpi)) {
    case 150:
        return ids.at150;
    case 200:
        return ids.at200;
    default:
        return ids.at100;
    }
}

HICON LoadIconForDpi(HINSTANCE module, UINT iconId, UINT dpi) {
    const int size = kStandardIconSize * NearestArtScale(dpi) / 100;
    return static_cast<HICON>(
        LoadImageA(module, MAKEINTRESOURCEA(iconId), IMAGE_ICON, size, size, 0));
}

void KeepDialogScalingOwn(HWND dialog) {
    using BehaviourFunction = BOOL(WINAPI*)(HWND, int, int);
    static const auto setBehaviour = FindUser32<BehaviourFunction>("SetDialogDpiChangeBehavior");
    const int disableAll = 0x0001; // DDC_DISABLE_ALL
    if (setBehaviour)
        setBehaviour(dialog, disableAll, disableAll);
}
