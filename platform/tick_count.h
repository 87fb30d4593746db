// Milliseconds since the system started, as a 32-bit value that wraps. The
// program's one use is the seed of the file key that each database file
// carries in its header: FillRandomBytes (database/xor_key.h) seeds the
// run-time generator (crt_random.h) with it, so the key's bytes follow from
// the tick count and are not random. The password generator draws from the
// system's random source (system_random.h) instead.
#pragma once

#include <cstdint>

std::uint32_t TickCount();
