// The main window's pictures, icon and tooltips: the pictures and the icon
// drawn for the window's display scale, the icon painted while minimised,
// the tooltips of the two picture buttons.
#include "ui/keyfolio_dlg.h"

#include "framework/dpi.h"
#include "framework/program.h"
#include "framework/mapped_bitmap.h"
#include "resource.h"

// The pictures with their magenta background shown in the button-face colour
// of this moment, at the size nearest to the window's display scale.
void CKeyfolioDlg::ShowPictures() {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    std::vector<HBITMAP> shown;
    auto mapped = [&](const CWnd& control, const ArtIds& ids) {
        HBITMAP bitmap = LoadMappedBitmap(AfxGetResourceHandle(), FittingArtId(control.m_hWnd, ids),
                                          RGB(255, 0, 255), face);
        if (bitmap)
            shown.push_back(bitmap);
        return bitmap;
    };
    // The pictures' controls loaded their template bitmaps themselves, and
    // a move to another scale replaces the window's own: either comes back
    // replaced and is the window's to free.
    auto replace = [](HBITMAP previous, HBITMAP now) {
        if (previous && previous != now)
            DeleteObject(previous);
    };
    HBITMAP bitmap =
        mapped(m_picDescription, {IDB_INDEX_CARD, IDB_INDEX_CARD_150, IDB_INDEX_CARD_200});
    replace(m_picDescription.SetBitmap(bitmap), bitmap);
    bitmap = mapped(m_picCredentials, {IDB_PADLOCK, IDB_PADLOCK_150, IDB_PADLOCK_200});
    replace(m_picCredentials.SetBitmap(bitmap), bitmap);
    bitmap = mapped(m_picComments, {IDB_NOTEPAD, IDB_NOTEPAD_150, IDB_NOTEPAD_200});
    replace(m_picComments.SetBitmap(bitmap), bitmap);
    bitmap = mapped(m_btnLaunch, {IDB_ROCKET, IDB_ROCKET_150, IDB_ROCKET_200});
    replace(m_btnLaunch.SetBitmap(bitmap), bitmap);
    bitmap = mapped(m_btnGenerate, {IDB_LIGHTNING, IDB_LIGHTNING_150, IDB_LIGHTNING_200});
    replace(m_btnGenerate.SetBitmap(bitmap), bitmap);
    // What is left of the earlier ones was freed above.
    m_mappedBitmaps = std::move(shown);
}

// The program's icon as the window's small and big icon, its image drawn
// for the nearest scale.
void CKeyfolioDlg::ShowIcon() {
    HICON previous = m_hScaledIcon;
    m_hScaledIcon = LoadIconForDpi(AfxGetResourceHandle(), IDR_MAINFRAME, Dpi());
    m_hIcon = m_hScaledIcon ? m_hScaledIcon : m_hStandardIcon;
    // The small icon first: for a big icon set while there is no small one the
    // system derives a small copy (Wine at once), which the small icon set
    // next would only throw away.
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    if (previous)
        DestroyIcon(previous);
}

void CKeyfolioDlg::OnDpiChanged() {
    ShowPictures();
    ShowIcon();
}

void CKeyfolioDlg::CreateToolTips() {
    if (!m_toolTip.Create(m_hWnd))
        return;
    m_toolTip.AddTool(m_btnGenerate.m_hWnd, "Generate Random Password");
    m_toolTip.AddTool(m_btnLaunch.m_hWnd, "Launch URL");
    m_toolTip.Activate(true);
}

LRESULT CKeyfolioDlg::OnPaint(WPARAM wParam, LPARAM lParam) {
    if (!IsIconic(m_hWnd))
        return DefWindowProcA(m_hWnd, WM_PAINT, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc));
    RECT client;
    GetClientRect(m_hWnd, &client);
    int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
    int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, x, y, m_hIcon);
    EndPaint(m_hWnd, &paint);
    return 0;
}

LRESULT CKeyfolioDlg::OnQueryDragIcon(WPARAM, LPARAM) {
    return reinterpret_cast<LRESULT>(m_hIcon);
}
