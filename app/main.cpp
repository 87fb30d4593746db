// The program's entry point and its one application object.
#include "app/keyfolio_app.h"
#include "process_access.h"

#include <windows.h>

namespace {
CKeyfolioApp theApp;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // Before any secret is read; where the system refuses, the program runs
    // as before.
    KeepOtherProcessesOut();
    return AfxWinMain(instance);
}
