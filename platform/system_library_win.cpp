/*
 * Finds a function by loading its library under a full path in the system folder.
 */
#include "system_library.h"

#include <windows.h>

#include <string>

SystemFunction FindSystemFunction(const char* library, const char* name) {
    char folder[MAX_PATH];
    const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    // For a buffer that is too small the call returns the size needed, so such a value is no path
    // length.
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    const std::string path = std::string(folder, length) + "\\" + library;
    // Loaded already (an earlier request): found without counting a reference.
    HMODULE module = GetModuleHandleA(path.c_str());
    if (!module)
        module = LoadLibraryA(path.c_str());
    if (!module)
        return nullptr;
    return reinterpret_cast<SystemFunction>(GetProcAddress(module, name));
}
