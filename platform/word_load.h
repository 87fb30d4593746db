// Reading a text eight (or four) bytes at a time: the words at any offset,
// whatever their alignment, and the question whether a text is all ASCII.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

inline std::uint64_t Load64(const char* at) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
}

inline std::uint32_t Load32(const char* at) {
    std::uint32_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
}

inline constexpr std::uint64_t kHighBitsOfEachByte = 0x8080808080808080ull;

// True when every byte of `text` is ASCII, which every single-byte code page
// and UTF-8 hold as the same bytes: eight bytes at a time, the last word
// reaching back as far as it needs.
inline bool IsAscii(std::string_view text) {
    const std::size_t size = text.size();
    if (size < 8) {
        unsigned char high = 0;
        for (const char c : text) {
            high |= static_cast<unsigned char>(c);
        }
        return high < 0x80;
    }
    std::uint64_t high = 0;
    for (std::size_t at = 0; at + 8 <= size; at += 8) {
        high |= Load64(text.data() + at);
    }
    return ((high | Load64(text.data() + size - 8)) & kHighBitsOfEachByte) == 0;
}
