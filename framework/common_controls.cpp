#include "framework/common_controls.h"

#include "system_library.h"

#include <windows.h>

#include <commctrl.h>

bool EnsureCommonControls() {
    static const bool registered = [] {
        using InitFunction = decltype(&InitCommonControlsEx);
        // By name, so that the version the manifest asks for is the one
        // used: a load by full path would bring in the system folder's old
        // version beside it. Only the system folder is searched.
        HMODULE module = GetModuleHandleW(L"comctl32.dll");
        if (!module)
            module = LoadLibraryExW(L"comctl32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        auto init = module ? reinterpret_cast<InitFunction>(reinterpret_cast<void (*)()>(
                                 GetProcAddress(module, "InitCommonControlsEx")))
                           : nullptr;
        if (!init)
            init = reinterpret_cast<InitFunction>(
                FindSystemFunction("comctl32.dll", "InitCommonControlsEx"));
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
        return init && init(&controls) != FALSE;
    }();
    return registered;
}
