/* The program's two first windows made from their templates with nothing
   else: the main window (102), and once that is up, the Security dialog
   (134) owned by it, with dialog procedures that do nothing. Built with the
   program's resources; timed against the bare dialog by
   "bench/startup.sh ROUNDS --templates", it shows what making the main
   window before the prompt costs, the order the program no longer uses: it
   shows the Security dialog first and makes the main window behind it. */
#include <windows.h>

#include "resource.h"

#define WM_SHOW_SECURITY (WM_USER + 200)

static INT_PTR CALLBACK Security(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)dialog;
    (void)wParam;
    (void)lParam;
    return message == WM_INITDIALOG;
}

static INT_PTR CALLBACK Main(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)wParam;
    (void)lParam;
    if (message == WM_INITDIALOG) {
        PostMessageW(dialog, WM_SHOW_SECURITY, 0, 0);
        return TRUE;
    }
    if (message == WM_SHOW_SECURITY) {
        EnableWindow(dialog, FALSE);
        HWND security = CreateDialogParamW(GetModuleHandleW(NULL), MAKEINTRESOURCEW(IDD_SECURITY),
                                           dialog, Security, 0);
        ShowWindow(security, SW_SHOW);
        return TRUE;
    }
    return FALSE;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    (void)previous;
    (void)commandLine;
    (void)show;
    HWND main = CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_KEYFOLIO_DIALOG), NULL, Main, 0);
    if (!main)
        return 1;
    ShowWindow(main, SW_SHOW);
    MSG message;
    while (GetMessageW(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
