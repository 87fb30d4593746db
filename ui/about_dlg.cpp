#include "ui/about_dlg.h"

#include "help/context_ids.h"

#include "resource.h"

CAboutDlg::CAboutDlg(HWND parent) : CDialog(IDD_ABOUTBOX, parent) {}

BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}

// The logo's control loaded its bitmap from the template and does not free
// it; the box takes it back and frees it.
void CAboutDlg::OnDestroy() {
    for (HWND child = GetWindow(m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) != SS_BITMAP)
            continue;
        char className[16] = {};
        GetClassNameA(child, className, sizeof className);
        if (lstrcmpiA(className, "Static") != 0)
            continue;
        auto logo = reinterpret_cast<HBITMAP>(::SendMessageA(child, STM_SETIMAGE, IMAGE_BITMAP, 0));
        if (logo)
            DeleteObject(logo);
    }
    CDialog::OnDestroy();
}

DWORD CAboutDlg::HelpContext() const {
    return IDH_ABOUT;
}
