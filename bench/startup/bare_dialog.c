/* The yardstick for the program's start-up: a bare dialog program made with
   the same toolchain and the same static run-time, which shows one dialog
   (captioned "Bare") from a template in memory and waits. */
#include <windows.h>

static INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    (void)previous;
    (void)commandLine;
    (void)show;
    /* DLGTEMPLATE, then menu, class, title "Bare", all as WORD strings. */
    static WORD templ[64];
    DLGTEMPLATE* dlg = (DLGTEMPLATE*)templ;
    dlg->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME | DS_CENTER;
    dlg->cdit = 0;
    dlg->cx = 227;
    dlg->cy = 70;
    WORD* p = (WORD*)(dlg + 1);
    *p++ = 0; /* no menu */
    *p++ = 0; /* the dialog class */
    const char* title = "Bare";
    while (*title)
        *p++ = (WORD)*title++;
    *p++ = 0;
    return (int)DialogBoxIndirectParamA(instance, dlg, NULL, Proc, 0);
}
