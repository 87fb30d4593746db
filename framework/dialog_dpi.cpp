// The dialog base's part in display scales. The dialog manager lays a dialog
// out once, at the scale of the screen, through the template's font. When the
// window moves to a monitor of another scale (WM_DPICHANGED, for a program
// aware of each monitor's scale), the dialog lays itself out again from its
// template exactly as the dialog manager would have at the new scale: the
// template's font made for that scale, every control's place and size from
// its dialog units. Working from the template, never from the current sizes,
// keeps a window that moves back and forth from drifting.
#include "framework/dialog.h"
#include "framework/dialog_template.h"
#include "framework/dpi.h"
#include "framework/mapped_bitmap.h"
#include "framework/program.h"

#include <commctrl.h>

#include <algorithm>

namespace {

bool IsClass(HWND control, const wchar_t* name) {
    WCHAR found[32] = {};
    GetClassNameW(control, found, 32);
    return lstrcmpiW(found, name) == 0;
}

bool IsPictureStatic(HWND control) {
    const auto type = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE)) & SS_TYPEMASK;
    return (type == SS_BITMAP || type == SS_ICON) && IsClass(control, L"Static");
}

// A group box or a frame, which holds other controls.
bool IsFrame(HWND control) {
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
    if (IsClass(control, L"Button"))
        return (style & BS_TYPEMASK) == BS_GROUPBOX;
    switch (style & SS_TYPEMASK) {
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
    case SS_ETCHEDFRAME:
        return IsClass(control, L"Static");
    default:
        return false;
    }
}

// An up-down control that sits on its buddy's edge and took its room.
bool IsAlignedUpDown(HWND control) {
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
    return IsClass(control, UPDOWN_CLASSW) && (style & (UDS_ALIGNLEFT | UDS_ALIGNRIGHT));
}

} // namespace

void CDialog::StartScaling() {
    m_dpi = WindowDpi(m_hWnd);
    m_templateControls.clear();
    for (HWND child = GetWindow(m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        m_templateControls.push_back(child);
    KeepDialogScalingOwn(m_hWnd);
}

void CDialog::EndScaling() {
    m_templateControls.clear();
    if (m_hScaledFont)
        DeleteObject(m_hScaledFont);
    m_hScaledFont = nullptr;
}

bool CDialog::ScaledWindowSize(UINT dpi, SIZE& size) const {
    DialogTemplateLayout layout;
    if (dpi == 0 || !LayOutDialogTemplate(AfxGetResourceHandle(), LayoutTemplateId(), dpi, layout))
        return false;
    size = layout.window;
    return true;
}

UINT CDialog::FittingArtId(HWND control, const ArtIds& ids) const {
    const auto at = std::find(m_templateControls.begin(), m_templateControls.end(), control);
    DialogTemplateLayout here, standard;
    HINSTANCE module = AfxGetResourceHandle();
    SIZE picture;
    if (at == m_templateControls.end() ||
        !LayOutDialogTemplate(module, LayoutTemplateId(), m_dpi, here) ||
        !LayOutDialogTemplate(module, LayoutTemplateId(), 96, standard) ||
        here.items.size() != m_templateControls.size() ||
        standard.items.size() != m_templateControls.size() ||
        !BitmapResourceSize(module, ids.at100, picture))
        return ArtIdFor(ids, m_dpi);
    const auto index = static_cast<std::size_t>(at - m_templateControls.begin());
    const RECT& room = here.items[index];
    const long standardOverflow =
        std::max(0L, picture.cy - (standard.items[index].bottom - standard.items[index].top));
    const bool inButton = IsClass(control, L"Button");
    for (int scale = NearestArtScale(m_dpi); scale > 100; scale -= 50) {
        const UINT id = scale == 200 ? ids.at200 : ids.at150;
        SIZE size;
        if (!BitmapResourceSize(module, id, size))
            continue;
        // On a button the picture is centred and cut at its edges.
        if (inButton) {
            if (size.cy - (room.bottom - room.top) <= standardOverflow * scale / 100)
                return id;
            continue;
        }
        // A picture of its own takes the size of its picture from its place.
        const RECT placed{room.left, room.top, room.left + size.cx, room.top + size.cy};
        if (placed.right > here.client.cx || placed.bottom > here.client.cy)
            continue;
        bool clear = true;
        for (std::size_t other = 0; other < here.items.size() && clear; ++other) {
            RECT both;
            if (other == index || !IntersectRect(&both, &placed, &here.items[other]))
                continue;
            // Neighbours may share a row or column of pixels (the rounding
            // of a scaled layout); a frame may hold the picture whole.
            if (both.right - both.left <= 1 || both.bottom - both.top <= 1)
                continue;
            const RECT& frame = here.items[other];
            clear = IsFrame(m_templateControls[other]) && placed.left >= frame.left &&
                    placed.top >= frame.top && placed.right <= frame.right &&
                    placed.bottom <= frame.bottom;
        }
        if (clear)
            return id;
    }
    return ids.at100;
}

void CDialog::LayOutAs(UINT templateId) {
    if (!m_hWnd)
        return;
    RECT before;
    GetWindowRect(m_hWnd, &before);
    m_nLayoutId = templateId;
    SIZE size;
    if (!ScaledWindowSize(m_dpi, size))
        return;
    // Centred where it was centred.
    const RECT place{before.left + ((before.right - before.left) - size.cx) / 2,
                     before.top + ((before.bottom - before.top) - size.cy) / 2, 0, 0};
    ApplyDpi(m_dpi, m_bInitialising ? nullptr : &place);
}

void CDialog::ApplyDpi(UINT dpi, const RECT* suggested) {
    DialogTemplateLayout layout;
    if (dpi == 0 || !m_hWnd ||
        !LayOutDialogTemplate(AfxGetResourceHandle(), LayoutTemplateId(), dpi, layout))
        return;
    m_dpi = dpi;
    if (HFONT font = CreateDialogTemplateFont(AfxGetResourceHandle(), LayoutTemplateId(), dpi)) {
        for (HWND control : m_templateControls)
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (m_hScaledFont)
            DeleteObject(m_hScaledFont);
        m_hScaledFont = font;
    }
    // Matched with the template's controls only while they are all there, in
    // its order, as the dialog manager made them.
    if (layout.items.size() == m_templateControls.size()) {
        for (std::size_t i = 0; i < layout.items.size(); ++i) {
            const RECT& place = layout.items[i];
            // A picture's control takes the size of its picture (OnDpiChanged).
            HWND control = m_templateControls[i];
            const UINT sizing = IsPictureStatic(control) ? SWP_NOSIZE : 0;
            SetWindowPos(control, nullptr, place.left, place.top, place.right - place.left,
                         place.bottom - place.top, sizing | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        // Set on its buddy again, an up-down control takes its place there
        // and its room from the buddy's new width, as when it was made.
        for (HWND control : m_templateControls)
            if (IsAlignedUpDown(control))
                SendMessageW(control, UDM_SETBUDDY, SendMessageW(control, UDM_GETBUDDY, 0, 0), 0);
    }
    OnDpiChanged();
    RECT window;
    GetWindowRect(m_hWnd, &window);
    const POINT at =
        suggested ? POINT{suggested->left, suggested->top} : POINT{window.left, window.top};
    SetWindowPos(m_hWnd, nullptr, at.x, at.y, layout.window.cx, layout.window.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // Where the frame did not take the new scale's size (a system that
    // scales frames only at the start), the client area is made right.
    RECT client;
    GetClientRect(m_hWnd, &client);
    const int wider = layout.client.cx - client.right, taller = layout.client.cy - client.bottom;
    if (wider || taller)
        SetWindowPos(m_hWnd, nullptr, 0, 0, layout.window.cx + wider, layout.window.cy + taller,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}
