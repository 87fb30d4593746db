/*
 * Judges whether enough of a window's rectangle shows on one monitor, and computes centred
 * rectangles. The check walks the monitors with a callback that shares a Search record through the
 * LPARAM; overlaps with different monitors are not added up.
 */
#include "framework/window_placement.h"

namespace {

struct Search {
    RECT window;
    LONG minWidth;
    LONG minHeight;
    bool found = false;
};

BOOL CALLBACK CheckMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoA(monitor, &info))
        return TRUE;
    RECT overlap;
    if (IntersectRect(&overlap, &search->window, &info.rcWork) &&
        overlap.right - overlap.left >= search->minWidth &&
        overlap.bottom - overlap.top >= search->minHeight) {
        search->found = true;
        // One match is enough, so FALSE ends the enumeration.
        return FALSE;
    }
    return TRUE;
}

} // namespace

bool IsOnSomeMonitor(const RECT& window) {
    Search search{window, (window.right - window.left) / 3, GetSystemMetrics(SM_CYCAPTION)};
    // A window under 3 pixels wide would otherwise need a width of 0.
    if (search.minWidth < 1)
        search.minWidth = 1;
    EnumDisplayMonitors(nullptr, nullptr, &CheckMonitor, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

RECT MainWorkArea() {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    GetMonitorInfoA(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcWork;
}

RECT CentredIn(const RECT& area, SIZE size) {
    // A width of 800 in an area from 0 to 1920 gives 560; a size larger than the area sticks out
    // on both sides.
    const LONG x = area.left + (area.right - area.left - size.cx) / 2;
    const LONG y = area.top + (area.bottom - area.top - size.cy) / 2;
    return {x, y, x + size.cx, y + size.cy};
}
