// The byte cipher of the database file and the random bytes of its file key.
#pragma once

#include <cstdint>

// A key over bytes that its maker owns: `m_pKey` points at `m_nKeyLength`
// bytes that stay alive and unchanged while Apply runs. A plain value, made on
// the spot by whoever enciphers something.
class CXorKey {
  public:
    const unsigned char* m_pKey = nullptr;
    int m_nKeyLength = 0;

    // Enciphers or deciphers `length` bytes at `data` in place: each byte is
    // combined by exclusive-or with the key byte at the key position, which
    // walks 0, 1, ..., k-1, k-1, ..., 1, 0, 0, 1, ... and starts at 0 on every
    // call. Applying the same key twice gives the data back.
    // Expects 1 <= m_nKeyLength <= 255 whenever `length` is not 0; the callers
    // never apply an empty key.
    void Apply(unsigned char* data, unsigned length) const;
};

// Seeds the run-time generator with the tick count and fills `count` bytes at
// `buffer` with rand() % 255 each (0..254, never 255). A count of 0 or less
// only seeds.
void FillRandomBytes(unsigned char* buffer, int count);

// The same as FillRandomBytes with `seed` in place of the tick count.
void FillRandomBytesFrom(std::uint32_t seed, unsigned char* buffer, int count);
