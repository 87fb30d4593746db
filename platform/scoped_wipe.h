// Clearing a buffer that held a secret (a string or a vector of bytes) when
// the scope that filled it is left, on every path out, exceptions included.
#pragma once

#include "secure_zero.h"

// Overwrites every byte `buffer` owns (its whole capacity, not only its
// size) with zeros, then empties it; the capacity is kept. `Buffer` is a
// contiguous container of bytes, such as std::string or
// std::vector<unsigned char>.
template <class Buffer> void WipeBuffer(Buffer& buffer) {
    // Growing to the capacity never moves the bytes, and makes every owned
    // byte part of the buffer, where it may be written.
    buffer.resize(buffer.capacity());
    SecureZero(buffer.data(), buffer.size() * sizeof(*buffer.data()));
    buffer.clear();
}

// While it lives, nothing; when it dies, the buffer it watches is wiped
// (WipeBuffer). Declared after the buffer, so that it goes first.
template <class Buffer> class ScopedWipe {
  public:
    explicit ScopedWipe(Buffer& buffer) : m_buffer(buffer) {}
    ~ScopedWipe() { WipeBuffer(m_buffer); }
    ScopedWipe(const ScopedWipe&) = delete;
    ScopedWipe& operator=(const ScopedWipe&) = delete;

  private:
    Buffer& m_buffer;
};
