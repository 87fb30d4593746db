#include "framework/dialog_template.h"

#include "framework/dpi.h"

namespace {

// What the layout depends on, read from the template's header.
struct TemplateHeader {
    bool extended = false;
    DWORD style = 0;
    DWORD exStyle = 0;
    WORD itemCount = 0;
    short cx = 0;
    short cy = 0;
    bool hasMenu = false;
    WORD pointSize = 0;
    WORD weight = FW_DONTCARE;
    BYTE italic = FALSE;
    const WCHAR* face = nullptr;
    const BYTE* firstItem = nullptr; // where the controls begin
};

// One control of the template, in dialog units.
struct TemplateItem {
    short x = 0, y = 0, cx = 0, cy = 0;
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

// Controls start on a DWORD boundary of the template.
const BYTE* AlignToDword(const BYTE* at, const BYTE* start) {
    const auto offset = static_cast<std::size_t>(at - start);
    return start + (offset + 3) / 4 * 4;
}

TemplateHeader ReadHeader(const BYTE* bytes) {
    TemplateHeader header;
    const BYTE* at = bytes;
    const bool extended = reinterpret_cast<const WORD*>(bytes)[0] == 1 &&
                          reinterpret_cast<const WORD*>(bytes)[1] == 0xFFFF;
    header.extended = extended;
    if (extended) {
        at += 2 * sizeof(WORD) + sizeof(DWORD); // version, signature, help id
        header.exStyle = Read<DWORD>(at);
        header.style = Read<DWORD>(at);
    } else {
        header.style = Read<DWORD>(at);
        header.exStyle = Read<DWORD>(at);
    }
    header.itemCount = Read<WORD>(at);
    at += 2 * sizeof(WORD); // x, y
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
        words = SkipNameOrNumber(words); // the face
    }
    header.firstItem = AlignToDword(reinterpret_cast<const BYTE*>(words), bytes);
    return header;
}

// The controls' places and styles, in template order.
std::vector<TemplateItem> ReadItems(const BYTE* bytes, const TemplateHeader& header) {
    std::vector<TemplateItem> items;
    const BYTE* at = header.firstItem;
    for (WORD i = 0; i < header.itemCount; ++i) {
        TemplateItem item;
        at += 3 * sizeof(DWORD); // style, extended style (and the help id of DIALOGEX)
        if (!header.extended)
            at -= sizeof(DWORD);
        item.x = Read<short>(at);
        item.y = Read<short>(at);
        item.cx = Read<short>(at);
        item.cy = Read<short>(at);
        at += header.extended ? sizeof(DWORD) : sizeof(WORD); // id
        const WORD* words = reinterpret_cast<const WORD*>(at);
        words = SkipNameOrNumber(words); // class
        words = SkipNameOrNumber(words); // text
        const WORD extraBytes = *words++;
        at = AlignToDword(reinterpret_cast<const BYTE*>(words) + extraBytes, bytes);
        items.push_back(item);
    }
    return items;
}

// The template's font as the dialog manager makes it at `dpi`; nullptr for none.
HFONT CreateTemplateFont(const TemplateHeader& header, UINT dpi) {
    if (!(header.style & DS_SETFONT))
        return nullptr;
    if (header.pointSize == 0x7FFF) { // the system's message font, made for the screen's scale
        NONCLIENTMETRICSW metrics = {};
        metrics.cbSize = sizeof metrics;
        if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
            return nullptr;
        metrics.lfMessageFont.lfHeight =
            MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi), ScreenDpi());
        return CreateFontIndirectW(&metrics.lfMessageFont);
    }
    const int pixels = MulDiv(header.pointSize, static_cast<int>(dpi), 72);
    return CreateFontW(-pixels, 0, 0, 0, header.weight, header.italic, FALSE, FALSE,
                       DEFAULT_CHARSET, 0, 0, PROOF_QUALITY, FF_DONTCARE, header.face);
}

// Pixels per four horizontal and per eight vertical dialog units at `dpi`:
// the system's for a template without a font, otherwise the average width
// of the font's letters and its height.
SIZE BaseUnits(const TemplateHeader& header, UINT dpi) {
    const LONG units = GetDialogBaseUnits();
    SIZE base{MulDiv(LOWORD(units), static_cast<int>(dpi), ScreenDpi()),
              MulDiv(HIWORD(units), static_cast<int>(dpi), ScreenDpi())};
    HDC dc = GetDC(nullptr);
    if (HFONT font = CreateTemplateFont(header, dpi)) {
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

const BYTE* FindTemplate(HINSTANCE module, UINT templateId) {
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(templateId), RT_DIALOG);
    if (!found)
        return nullptr;
    return static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
}

} // namespace

bool LayOutDialogTemplate(HINSTANCE module, UINT templateId, UINT dpi,
                          DialogTemplateLayout& layout) {
    const BYTE* bytes = FindTemplate(module, templateId);
    if (!bytes)
        return false;
    TemplateHeader header = ReadHeader(bytes);
    const SIZE base = BaseUnits(header, dpi);
    // The dialog manager adds these to every top-level dialog's own styles.
    if (header.style & DS_MODALFRAME)
        header.exStyle |= WS_EX_DLGMODALFRAME;
    if (!(header.style & WS_CHILD))
        header.exStyle |= WS_EX_CONTROLPARENT;
    layout.client = {MulDiv(header.cx, base.cx, 4), MulDiv(header.cy, base.cy, 8)};
    RECT rect{0, 0, layout.client.cx, layout.client.cy};
    if (!AdjustWindowRectForDpi(rect, header.style, header.hasMenu, header.exStyle, dpi))
        return false;
    layout.window = {rect.right - rect.left, rect.bottom - rect.top};
    layout.items.clear();
    for (const TemplateItem& item : ReadItems(bytes, header)) {
        // Place and size are turned separately, as the dialog manager turns them.
        const int x = MulDiv(item.x, base.cx, 4), y = MulDiv(item.y, base.cy, 8);
        layout.items.push_back(
            {x, y, x + MulDiv(item.cx, base.cx, 4), y + MulDiv(item.cy, base.cy, 8)});
    }
    return true;
}

HFONT CreateDialogTemplateFont(HINSTANCE module, UINT templateId, UINT dpi) {
    const BYTE* bytes = FindTemplate(module, templateId);
    return bytes ? CreateTemplateFont(ReadHeader(bytes), dpi) : nullptr;
}

bool DialogTemplateWindowSize(HINSTANCE module, UINT templateId, SIZE& size) {
    DialogTemplateLayout layout;
    if (!LayOutDialogTemplate(module, templateId, static_cast<UINT>(ScreenDpi()), layout))
        return false;
    size = layout.window;
    return true;
}
