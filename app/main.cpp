// The program's entry point and its one application object.
#include "app/keyfolio_app.h"

#include <windows.h>

namespace {
CKeyfolioApp theApp;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    return AfxWinMain(instance);
}
