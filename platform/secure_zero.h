// Clearing memory that held a secret (a password, a master password, a file
// key) so that no copy of it is left once the memory is given back.
#pragma once

#include <cstddef>

// Sets `size` bytes at `memory` to zero in a way the compiler cannot leave
// out, however unused the memory looks afterwards.
void SecureZero(void* memory, std::size_t size);

// Test seam: called after every SecureZero with the memory just cleared, so
// a test can see what was cleared and that it is zero. Null (the default):
// nothing is called.
using SecureZeroObserver = void (*)(const void* memory, std::size_t size);
void SetSecureZeroObserver(SecureZeroObserver observer);
