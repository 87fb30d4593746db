/*
 * Returns GetTickCount, which wraps to 0 after about 49.7 days.
 */
#include "tick_count.h"

#include <windows.h>

std::uint32_t TickCount() {
    return static_cast<std::uint32_t>(GetTickCount());
}
