// The main window's place on the screen: the saved position used when it
// still lies on a monitor, otherwise centred in the main work area, and its
// place just behind the Security dialog shown ahead of it.
#include "ui/keyfolio_dlg.h"

#include "framework/app.h"
#include "framework/window_placement.h"
#include "resource.h"
#include "ui/security_dlg.h"

void CKeyfolioDlg::ShowBehindLogin() {
    RECT window;
    GetWindowRect(m_hWnd, &window);
    const RECT place = PlannedRect({window.right - window.left, window.bottom - window.top});
    SetWindowPos(m_hWnd, m_pLogin->m_hWnd, place.left, place.top, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    m_pLogin->CenterWindow(m_hWnd);
}

// The saved position, used as read; (-1, -1) or none centres the window, and
// so does a position that leaves the window out of the user's reach (saved
// while another monitor was attached, say).
void CKeyfolioDlg::PlaceWindow() {
    RECT window;
    GetWindowRect(m_hWnd, &window);
    const RECT place = PlannedRect({window.right - window.left, window.bottom - window.top});
    SetWindowPos(m_hWnd, HWND_TOP, place.left, place.top, 0, 0, SWP_NOSIZE);
}

std::optional<POINT> CKeyfolioDlg::SavedPosition(SIZE size) const {
    CWinApp* app = AfxGetApp();
    int x = app->GetProfileInt("Location", "X", -1);
    int y = app->GetProfileInt("Location", "Y", -1);
    if (x == -1 && y == -1)
        return std::nullopt;
    const long long right = static_cast<long long>(x) + size.cx;
    const long long bottom = static_cast<long long>(y) + size.cy;
    const long long limit = 0x7FFFFFFF;
    if (right > limit || bottom > limit ||
        !IsOnSomeMonitor({x, y, static_cast<LONG>(right), static_cast<LONG>(bottom)}))
        return std::nullopt;
    return POINT{x, y};
}

RECT CKeyfolioDlg::PlannedRect(SIZE size) const {
    if (auto saved = SavedPosition(size))
        return {saved->x, saved->y, saved->x + size.cx, saved->y + size.cy};
    return CentredIn(MainWorkArea(), size);
}
