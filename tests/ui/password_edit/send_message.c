/* Another program on the desktop: sends (or posts) WM_COPY or WM_CUT to the
   window whose handle it is given, as any program can.
   Usage: send_message HWND-IN-HEX copy|cut [post] */
#include <windows.h>

#include <stdlib.h>
#include <string.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    (void)instance;
    (void)previous;
    (void)commandLine;
    (void)show;
    if (__argc < 3)
        return 2;
    HWND target = (HWND)(UINT_PTR)_strtoui64(__argv[1], NULL, 16);
    UINT message = strcmp(__argv[2], "cut") == 0 ? WM_CUT : WM_COPY;
    if (__argc > 3 && strcmp(__argv[3], "post") == 0)
        return PostMessageA(target, message, 0, 0) ? 0 : 1;
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(target, message, 0, 0, SMTO_NORMAL, 20000, &result) ? 0 : 1;
}
