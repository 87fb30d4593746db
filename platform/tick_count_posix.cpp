/*
 * Reads steady_clock in milliseconds and keeps the low 32 bits: 4294967297 becomes 1.
 */
#include "tick_count.h"

#include <chrono>

std::uint32_t TickCount() {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<std::uint32_t>(ms);
}
