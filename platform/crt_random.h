// The C run-time's pseudo-random generator, written out so that every build
// draws exactly the same sequence: the state is a 32-bit number s, rand() steps
// it to s * 214013 + 2531011 (mod 2^32) and returns bits 16..30.
#pragma once

#include <cstdint>

namespace crt {

// Sets the calling thread's generator state to `seed`.
void srand(std::uint32_t seed);

// Steps the calling thread's generator and returns a value in 0..32767.
// A thread that never called srand starts from state 1.
int rand();

} // namespace crt
