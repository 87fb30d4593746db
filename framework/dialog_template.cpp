#include "framework/dialog_template.h"

namespace {

// What the window's size depends on, read from the template's header.
struct TemplateHeader {
    DWORD style = 0;
    DWORD exStyle = 0;
    short cx = 0;
    short cy = 0;
    bool hasMenu = false;
    WORD pointSize = 0;
    WORD weight = FW_DONTCARE;
    BYTE italic = FALSE;
    const WCHAR* face = nullptr;
};

// Steps over a field that holds nothing (0), a number (0xFFFF and the
// number) or a zero-terminated UTF-16 text.
const WORD* SkipNameOrNumber(const WORD* at) {
    if (*at == 0)
        return at + 1;
    if (*at == 0xFFFF)
        return at + 2;
    while (*at++ != 0) {
    }
    return at;
}

template <class T> T Read(const BYTE*& at) {
    T value;
    CopyMemory(&value, at, sizeof value);
    at += sizeof value;
    return value;
}

TemplateHeader ReadHeader(const BYTE* bytes) {
    TemplateHeader header;
    const BYTE* at = bytes;
    const bool extended = reinterpret_cast<const WORD*>(bytes)[0] == 1 &&
                          reinterpret_cast<const WORD*>(bytes)[1] == 0xFFFF;
    if (extended) {
        at += 2 * sizeof(WORD) + sizeof(DWORD); // version, signature, help id
        header.exStyle = Read<DWORD>(at);
        header.style = Read<DWORD>(at);
    } else {
        header.style = Read<DWORD>(at);
        header.exStyle = Read<DWORD>(at);
    }
    at += 3 * sizeof(WORD); // number of controls, x, y
    header.cx = Read<short>(at);
    header.cy = Read<short>(at);
    const WORD* words = reinterpret_cast<const WORD*>(at);
    header.hasMenu = *words != 0;
    words = SkipNameOrNumber(words); // menu
    words = SkipNameOrNumber(words); // window class
    words = SkipNameOrNumber(words); // caption
    if (header.style & DS_SETFONT) {
        header.pointSize = *words++;
        if (extended) {
            header.weight = *words++;
            header.italic = LOBYTE(*words++); // the character set beside it is not used
        }
        header.face = reinterpret_cast<const WCHAR*>(words);
    }
    return header;
}

// The template's font as the dialog manager makes it; nullptr for none.
HFONT CreateTemplateFont(HDC dc, const TemplateHeader& header) {
    if (!(header.style & DS_SETFONT))
        return nullptr;
    if (header.pointSize == 0x7FFF) { // the system's message font
        NONCLIENTMETRICSW metrics = {};
        metrics.cbSize = sizeof metrics;
        if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
            return nullptr;
        return CreateFontIndirectW(&metrics.lfMessageFont);
    }
    const int pixels = MulDiv(header.pointSize, GetDeviceCaps(dc, LOGPIXELSY), 72);
    return CreateFontW(-pixels, 0, 0, 0, header.weight, header.italic, FALSE, FALSE,
                       DEFAULT_CHARSET, 0, 0, PROOF_QUALITY, FF_DONTCARE, header.face);
}

// Pixels per four horizontal and per eight vertical dialog units: the
// system's for a template without a font, otherwise the average width of
// the font's letters and its height.
SIZE BaseUnits(const TemplateHeader& header) {
    const LONG units = GetDialogBaseUnits();
    SIZE base{LOWORD(units), HIWORD(units)};
    HDC dc = GetDC(nullptr);
    if (HFONT font = CreateTemplateFont(dc, header)) {
        HGDIOBJ previous = SelectObject(dc, font);
        static const WCHAR kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        TEXTMETRICW metrics;
        SIZE extent;
        if (GetTextMetricsW(dc, &metrics) && GetTextExtentPoint32W(dc, kLetters, 52, &extent)) {
            base.cx = (extent.cx / 26 + 1) / 2;
            base.cy = metrics.tmHeight;
        }
        SelectObject(dc, previous);
        DeleteObject(font);
    }
    ReleaseDC(nullptr, dc);
    return base;
}

} // namespace

bool DialogTemplateWindowSize(HINSTANCE module, UINT templateId, SIZE& size) {
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(templateId), RT_DIALOG);
    if (!found)
        return false;
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    if (!bytes)
        return false;
    TemplateHeader header = ReadHeader(bytes);
    const SIZE base = BaseUnits(header);
    // The dialog manager adds these to every top-level dialog's own styles.
    if (header.style & DS_MODALFRAME)
        header.exStyle |= WS_EX_DLGMODALFRAME;
    if (!(header.style & WS_CHILD))
        header.exStyle |= WS_EX_CONTROLPARENT;
    RECT rect{0, 0, MulDiv(header.cx, base.cx, 4), MulDiv(header.cy, base.cy, 8)};
    if (!AdjustWindowRectEx(&rect, header.style, header.hasMenu, header.exStyle))
        return false;
    size = {rect.right - rect.left, rect.bottom - rect.top};
    return true;
}
