// The operating system's cryptographic random source.
#pragma once

#include <cstddef>

// Fills `size` bytes at `buffer` with bytes from the system's cryptographic
// random generator. False when the system could not supply them; the buffer's
// content is then unspecified and must not be used.
bool FillSystemRandom(void* buffer, std::size_t size);
