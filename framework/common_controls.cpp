/*
 * Looks the registration function up at run time and calls it once; the static local keeps the
 * first answer, even a failure, so nothing is retried.
 */
#include "framework/common_controls.h"

#include "system_library.h"

#include <windows.h>

#include <commctrl.h>

bool EnsureCommonControls() {
    static const bool registered = [] {
        using InitFunction = decltype(&InitCommonControlsEx);
        const auto init = reinterpret_cast<InitFunction>(
            FindSystemFunction("comctl32.dll", "InitCommonControlsEx"));
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
        return init && init(&controls) != FALSE;
    }();
    return registered;
}
