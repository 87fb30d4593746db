#include "ui/about_dlg.h"

#include "framework/app.h"
#include "framework/dpi.h"
#include "help/context_ids.h"

#include "resource.h"

CAboutDlg::CAboutDlg(HWND parent) : CDialog(IDD_ABOUTBOX, parent) {}

BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ShowPictures();
    CenterWindow();
    return TRUE;
}

void CAboutDlg::OnDpiChanged() {
    ShowPictures();
}

HWND CAboutDlg::PictureControl(DWORD type) const {
    for (HWND child = GetWindow(m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) != type)
            continue;
        char className[16] = {};
        GetClassNameA(child, className, sizeof className);
        if (lstrcmpiA(className, "Static") == 0)
            return child;
    }
    return nullptr;
}

// The logo and the icon drawn for the box's scale take the place of those
// the controls loaded themselves (the icon at the system's icon size, which
// grows with the screen's scale in steps the icon was not drawn at).
void CAboutDlg::ShowPictures() {
    if (HWND logo = PictureControl(SS_BITMAP)) {
        const UINT id = FittingArtId(logo, {IDB_LOGO, IDB_LOGO_150, IDB_LOGO_200});
        if (HBITMAP bitmap = LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id))) {
            auto previous = reinterpret_cast<HBITMAP>(
                ::SendMessageA(logo, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
            if (previous && previous != bitmap)
                DeleteObject(previous);
        }
    }
    HWND iconControl = PictureControl(SS_ICON);
    if (!iconControl)
        return;
    HICON icon = LoadIconForDpi(AfxGetResourceHandle(), IDR_MAINFRAME, Dpi());
    if (!icon)
        return;
    ::SendMessageA(iconControl, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    if (m_hScaledIcon)
        DestroyIcon(m_hScaledIcon);
    m_hScaledIcon = icon;
}

// The logo's control loaded its bitmap from the template and does not free
// it; the box takes it back and frees it, with the icon it set.
void CAboutDlg::OnDestroy() {
    if (HWND logo = PictureControl(SS_BITMAP)) {
        auto bitmap =
            reinterpret_cast<HBITMAP>(::SendMessageA(logo, STM_SETIMAGE, IMAGE_BITMAP, 0));
        if (bitmap)
            DeleteObject(bitmap);
    }
    if (m_hScaledIcon) {
        if (HWND iconControl = PictureControl(SS_ICON))
            ::SendMessageA(iconControl, STM_SETICON, 0, 0);
        DestroyIcon(m_hScaledIcon);
        m_hScaledIcon = nullptr;
    }
    CDialog::OnDestroy();
}

DWORD CAboutDlg::HelpContext() const {
    return IDH_ABOUT;
}
