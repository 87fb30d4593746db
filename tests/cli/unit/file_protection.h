// What a database file's first bytes say of its protection, read from the
// bytes themselves as the strong file's layout places them (little-endian),
// so that a test sees what was written rather than what the program's own
// reader makes of it.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

struct FileProtection {
    bool strong = false;      // the file starts with "KFstrong"
    unsigned format = 0;      // bytes 8-9
    std::uint32_t cost = 0;   // bytes 10-13: format 1's iteration count, format 2's memory in KiB
    std::uint32_t passes = 0; // format 2: bytes 14-17
    std::uint32_t lanes = 0;  // format 2: bytes 18-21
    bool operator==(const FileProtection&) const = default;
};

// A classic file, and the strong formats with what the program gives new
// keys (Argon2id: 64 MiB, 3 passes, 4 lanes).
inline constexpr FileProtection kClassicProtection{};
inline constexpr FileProtection kNewStrongProtection{true, 2, 65536, 3, 4};

inline FileProtection ProtectionOfBytes(const std::string& bytes) {
    FileProtection protection;
    if (bytes.compare(0, 8, "KFstrong") != 0) {
        return protection;
    }
    protection.strong = true;
    const auto at = [&bytes](std::size_t offset, std::size_t size) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < size && offset + i < bytes.size(); ++i) {
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + i]))
                     << (8 * i);
        }
        return value;
    };
    protection.format = at(8, 2);
    protection.cost = at(10, 4);
    if (protection.format == 2) {
        protection.passes = at(14, 4);
        protection.lanes = at(18, 4);
    }
    return protection;
}

inline void PrintTo(const FileProtection& p, std::ostream* os) {
    if (!p.strong) {
        *os << "classic";
        return;
    }
    *os << "strong format " << p.format << " (" << p.cost << ", " << p.passes << ", " << p.lanes
        << ")";
}
