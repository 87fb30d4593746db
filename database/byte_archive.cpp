/*
 * Reads bytes and integers through one bounds-checked copy, which alone moves the position, so
 * after a short read every later non-empty read fails too.
 */
#include "database/byte_archive.h"

#include <cstring>

bool CByteArchive::Read(unsigned char* dest, std::size_t count) {
    if (count > Remaining()) {
        m_position = m_in.size();
        return false;
    }
    // An empty span may hold a null pointer, which memcpy must not get even for zero bytes.
    if (count != 0) {
        std::memcpy(dest, m_in.data() + m_position, count);
    }
    m_position += count;
    return true;
}

bool CByteArchive::ReadByte(unsigned char& value) {
    return Read(&value, 1);
}

bool CByteArchive::ReadUInt16(std::uint16_t& value) {
    unsigned char bytes[2];
    if (!Read(bytes, sizeof bytes)) {
        return false;
    }
    value = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    return true;
}

bool CByteArchive::ReadUInt32(std::uint32_t& value) {
    unsigned char bytes[4];
    if (!Read(bytes, sizeof bytes)) {
        return false;
    }
    // Widened before shifting: 0x80 shifted by 24 would overflow a signed int.
    value = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
            static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return true;
}
