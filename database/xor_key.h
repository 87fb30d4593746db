// The byte cipher of the database file and the random bytes of its file key.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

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

// A key's walk written out once: the key byte for each of the first 255
// positions of a text, so that every text of a file (at most 255 bytes, each
// starting at key position 0) is enciphered with the same bytes without
// walking the key again. Clears itself when it dies.
class CXorStream {
  public:
    // The walk of `key` (1..255 bytes); an empty key gives a stream of zero
    // bytes, which changes nothing.
    explicit CXorStream(const CXorKey& key);
    // The two walks combined: applying it deciphers what `first` enciphered
    // and enciphers it with `second` in one step.
    CXorStream(const CXorStream& first, const CXorStream& second);
    // A walk given as its kLength bytes (as Bytes gives them).
    explicit CXorStream(std::span<const unsigned char, 255> walk);
    ~CXorStream();
    CXorStream(const CXorStream&) = delete;
    CXorStream& operator=(const CXorStream&) = delete;

    // Enciphers or deciphers `length` (at most 255) bytes at `data` in place,
    // as CXorKey::Apply does.
    void Apply(unsigned char* data, std::size_t length) const;
    // The same, where `room` bytes (at least `length`) may be read and
    // written back unchanged at `data`: the last few bytes then go in one
    // word too.
    void ApplyWithin(unsigned char* data, std::size_t length, std::size_t room) const {
        std::size_t i = 0;
        for (; i + 8 <= length; i += 8) {
            XorWord(data + i, ~std::uint64_t{0}, i);
        }
        if (i < length) {
            if (room - i >= 8) {
                // The key bytes past the text are masked off, so the bytes
                // after it keep their values.
                XorWord(data + i, ~std::uint64_t{0} >> (8 * (8 - (length - i))), i);
            } else {
                for (; i < length; ++i) {
                    data[i] = static_cast<unsigned char>(data[i] ^ m_stream[i]);
                }
            }
        }
    }
    // Writes `length` (at most 255) bytes of `source`, enciphered, to `target`.
    void ApplyTo(const unsigned char* source, unsigned char* target, std::size_t length) const {
        std::size_t i = 0;
        for (; i + 8 <= length; i += 8) {
            std::uint64_t word;
            std::uint64_t keyWord;
            std::memcpy(&word, source + i, 8);
            std::memcpy(&keyWord, m_stream + i, 8);
            word ^= keyWord;
            std::memcpy(target + i, &word, 8);
        }
        for (; i < length; ++i) {
            target[i] = static_cast<unsigned char>(source[i] ^ m_stream[i]);
        }
    }

    // Writes `length` (at most 255) bytes of `source`, enciphered, to
    // `target` in whole blocks of kBlock bytes, with no branch on the text's
    // last bytes: BlockedLength(length) bytes are read at `source` and
    // written at `target`, the ones past the text meaning nothing. For texts
    // written one after another, each overwriting what the one before spilled
    // past its end; the caller sees that both places have the room.
    void ApplyToInBlocks(const unsigned char* source, unsigned char* target,
                         std::size_t length) const {
        for (std::size_t i = 0; i < length; i += kBlock) {
            std::uint64_t words[kBlock / 8];
            std::uint64_t keyWords[kBlock / 8];
            std::memcpy(words, source + i, kBlock);
            std::memcpy(keyWords, m_stream + i, kBlock);
            for (std::size_t w = 0; w < kBlock / 8; ++w) {
                words[w] ^= keyWords[w];
            }
            std::memcpy(target + i, words, kBlock);
        }
    }
    static constexpr std::size_t kBlock = 32;
    static constexpr std::size_t BlockedLength(std::size_t length) {
        return (length + kBlock - 1) / kBlock * kBlock;
    }

    static constexpr std::size_t kLength = 255;

    // The walk's kLength bytes.
    std::span<const unsigned char, kLength> Bytes() const {
        return std::span<const unsigned char, kLength>(m_stream, kLength);
    }

  private:
    // Combines the 8 bytes at `data` with the stream's 8 bytes from
    // `position`, where `mask` is set (the low-order bytes come first).
    void XorWord(unsigned char* data, std::uint64_t mask, std::size_t position) const {
        std::uint64_t word;
        std::uint64_t keyWord;
        std::memcpy(&word, data, 8);
        std::memcpy(&keyWord, m_stream + position, 8);
        word ^= keyWord & LittleEndianMask(mask);
        std::memcpy(data, &word, 8);
    }
    // `mask` of the low-order bytes as it lies in memory.
    static std::uint64_t LittleEndianMask(std::uint64_t mask) {
        if constexpr (std::endian::native == std::endian::little) {
            return mask;
        } else {
            return __builtin_bswap64(mask);
        }
    }

    // Rounded up to whole blocks, the rest zero.
    alignas(8) unsigned char m_stream[256] = {};
};
static_assert(CXorStream::BlockedLength(CXorStream::kLength) <= 256);

// Seeds the run-time generator with the tick count and fills `count` bytes at
// `buffer` with rand() % 255 each (0..254, never 255). A count of 0 or less
// only seeds.
void FillRandomBytes(unsigned char* buffer, int count);

// The same as FillRandomBytes with `seed` in place of the tick count.
void FillRandomBytesFrom(std::uint32_t seed, unsigned char* buffer, int count);
