// How many GDI objects this process holds, for tests that look for leaks.
#pragma once

#include <windows.h>

namespace ui_test {

// The process's GDI objects as the platform counts them (GetGuiResources);
// where the platform does not count them (Wine), the entries of the GDI
// handle table that are in use, stock objects included.
DWORD GdiObjectCount();

// The process's USER objects as GetGuiResources counts them; 0 where the
// platform does not count them.
DWORD UserObjectCount();

} // namespace ui_test
