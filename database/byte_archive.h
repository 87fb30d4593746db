// The database file's content as bytes in memory, read from the front.
// Integers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class CByteArchive {
  public:
    // Reads from `in`, whose bytes must outlive the archive.
    static CByteArchive Loading(std::span<const unsigned char> in) { return CByteArchive(in); }

    // Reads `count` bytes into `dest` and returns true. When fewer remain, the
    // file has ended early: nothing is delivered, `dest` keeps its bytes, the
    // rest of the input counts as consumed and false is returned.
    bool Read(unsigned char* dest, std::size_t count);
    bool ReadByte(unsigned char& value);
    bool ReadUInt16(std::uint16_t& value);
    bool ReadUInt32(std::uint32_t& value);

    // Bytes not read yet.
    std::size_t Remaining() const { return m_in.size() - m_position; }

  private:
    explicit CByteArchive(std::span<const unsigned char> in) : m_in(in) {}

    std::span<const unsigned char> m_in;
    std::size_t m_position = 0;
};
