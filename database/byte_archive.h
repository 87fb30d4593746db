// The database file's content as bytes in memory: the store direction appends
// to a buffer, the load direction reads from one. Integers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class CByteArchive {
  public:
    // Store mode: every Write appends to `out`, which must outlive the archive.
    static CByteArchive Storing(std::vector<unsigned char>& out) { return CByteArchive(&out, {}); }
    // Load mode: reads from `in`, whose bytes must outlive the archive.
    static CByteArchive Loading(std::span<const unsigned char> in) {
        return CByteArchive(nullptr, in);
    }

    bool IsStoring() const { return m_pOut != nullptr; }

    void Write(const unsigned char* bytes, std::size_t count);
    void WriteByte(unsigned char value);
    void WriteUInt16(std::uint16_t value);
    void WriteUInt32(std::uint32_t value);

    // Reads `count` bytes into `dest` and returns true. When fewer remain, the
    // file has ended early: nothing is delivered, `dest` keeps its bytes, the
    // rest of the input counts as consumed and false is returned.
    bool Read(unsigned char* dest, std::size_t count);
    bool ReadByte(unsigned char& value);
    bool ReadUInt16(std::uint16_t& value);
    bool ReadUInt32(std::uint32_t& value);

    // Bytes not read yet (load mode).
    std::size_t Remaining() const { return m_in.size() - m_position; }

  private:
    CByteArchive(std::vector<unsigned char>* out, std::span<const unsigned char> in)
        : m_pOut(out), m_in(in) {}

    std::vector<unsigned char>* m_pOut = nullptr;
    std::span<const unsigned char> m_in;
    std::size_t m_position = 0;
};
