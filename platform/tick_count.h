// Milliseconds since the system started, as a 32-bit value that wraps: the
// seed of the file key and of the password generator.
#pragma once

#include <cstdint>

std::uint32_t TickCount();
