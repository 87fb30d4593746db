// A bitmap's pixels read back as colours, for the window tests that look at
// pictures.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

// A bitmap's pixels read back as 32-bit colours, top row first.
struct Pixels {
    int width = 0, height = 0;
    std::vector<COLORREF> colours; // RGB() values, row by row

    COLORREF At(int x, int y) const {
        return colours[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)];
    }
};

inline Pixels ReadPixels(HBITMAP bitmap) {
    Pixels pixels;
    BITMAP info = {};
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info))
        return pixels;
    pixels.width = info.bmWidth;
    pixels.height = info.bmHeight;
    BITMAPINFO request = {};
    request.bmiHeader.biSize = sizeof request.bmiHeader;
    request.bmiHeader.biWidth = info.bmWidth;
    request.bmiHeader.biHeight = -info.bmHeight; // top row first
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 32;
    request.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> raw(static_cast<std::size_t>(info.bmWidth) *
                           static_cast<std::size_t>(info.bmHeight));
    HDC screen = GetDC(nullptr);
    int rows = GetDIBits(screen, bitmap, 0, static_cast<UINT>(info.bmHeight), raw.data(), &request,
                         DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows != info.bmHeight)
        return Pixels{};
    for (DWORD quad : raw) // 0x00RRGGBB
        pixels.colours.push_back(RGB((quad >> 16) & 0xFF, (quad >> 8) & 0xFF, quad & 0xFF));
    return pixels;
}
