#include "framework/mapped_bitmap.h"

#include <cstring>
#include <vector>

HBITMAP LoadMappedBitmap(HINSTANCE module, UINT id, COLORREF from, COLORREF to) {
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), RT_BITMAP);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const auto* data = loaded ? static_cast<const unsigned char*>(LockResource(loaded)) : nullptr;
    const DWORD size = found ? SizeofResource(module, found) : 0;
    if (!data || size < sizeof(BITMAPINFOHEADER))
        return nullptr;
    BITMAPINFOHEADER header;
    std::memcpy(&header, data, sizeof header);
    if (header.biSize < sizeof header || header.biSize > size || header.biWidth <= 0 ||
        header.biHeight == 0 || header.biPlanes != 1)
        return nullptr;

    // The header, the three masks of a bit-field bitmap with the plain
    // header, the colour table, then the bits.
    std::size_t tableOffset = header.biSize;
    if (header.biSize == sizeof header && header.biCompression == BI_BITFIELDS)
        tableOffset += 3 * sizeof(DWORD);
    std::size_t colours = header.biClrUsed;
    if (colours == 0 && header.biBitCount <= 8)
        colours = std::size_t{1} << header.biBitCount;
    // Bounding the count keeps the table to at most 1024 bytes, whatever biClrUsed holds.
    if (colours > 256)
        return nullptr;
    const std::size_t bitsOffset = tableOffset + colours * sizeof(RGBQUAD);
    std::size_t bitsSize = header.biSizeImage;
    if (header.biCompression == BI_RGB || header.biCompression == BI_BITFIELDS) {
        // Rows are padded to whole 32-bit words: 10 pixels of 4 bits are 40 bits, so (40 + 31) /
        // 32 * 4 gives 8 bytes.
        const std::size_t rowBytes =
            (std::size_t(header.biWidth) * header.biBitCount + 31) / 32 * 4;
        const LONG rows = header.biHeight < 0 ? -header.biHeight : header.biHeight;
        bitsSize = rowBytes * std::size_t(rows);
    }
    // The offset is tested first because size - bitsOffset would wrap around if it lay past the
    // end.
    if (bitsOffset > size || bitsSize > size - bitsOffset)
        return nullptr;

    // Resource memory is read-only, so the recolouring works on a copy.
    std::vector<unsigned char> info(data, data + bitsOffset);
    for (std::size_t i = 0; i < colours; ++i) {
        RGBQUAD entry;
        std::memcpy(&entry, info.data() + tableOffset + i * sizeof entry, sizeof entry);
        if (RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue) != (from & 0xFFFFFF))
            continue;
        entry.rgbRed = GetRValue(to);
        entry.rgbGreen = GetGValue(to);
        entry.rgbBlue = GetBValue(to);
        std::memcpy(info.data() + tableOffset + i * sizeof entry, &entry, sizeof entry);
    }

    HDC screen = GetDC(nullptr);
    if (!screen)
        return nullptr;
    HBITMAP bitmap = CreateDIBitmap(
        screen, reinterpret_cast<const BITMAPINFOHEADER*>(info.data()), CBM_INIT, data + bitsOffset,
        reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

bool BitmapResourceSize(HINSTANCE module, UINT id, SIZE& size) {
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), RT_BITMAP);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const auto* data = loaded ? static_cast<const unsigned char*>(LockResource(loaded)) : nullptr;
    if (!data || SizeofResource(module, found) < sizeof(BITMAPINFOHEADER))
        return false;
    BITMAPINFOHEADER header;
    std::memcpy(&header, data, sizeof header);
    size = {header.biWidth, header.biHeight < 0 ? -header.biHeight : header.biHeight};
    return true;
}
