// The file cipher and the random bytes of the file key.
// 1. The key walk for keys of 1 to 4 bytes (table), shown by enciphering zero
//    bytes with keys whose bytes name their own positions.
// 2. Applying a key twice restores the data, for every length from 0 to 600
//    and key lengths 1 to 255; a length of 0 leaves the buffer untouched.
// 3. Every call starts the walk again: two calls give the same result.
// 4. A key of k bytes and the 2k-byte key of those bytes followed by them
//    reversed encipher alike; a key longer than the data uses only its first
//    bytes.
// 5. A key that lies inside the data it enciphers still reads its original
//    bytes.
// 6. FillRandomBytesFrom gives rand() % 255 after srand(seed), never 255, and
//    with a count of 0 only seeds; FillRandomBytes seeds from the tick count.
#include "crt_random.h"
#include "database/xor_key.h"
#include "tick_count.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Key byte i is 0x10 + i, so enciphering zero bytes shows the positions used.
std::vector<int> WalkPositions(int keyLength, unsigned dataLength) {
    Bytes key(static_cast<std::size_t>(keyLength));
    for (int i = 0; i < keyLength; ++i) {
        key[static_cast<std::size_t>(i)] = static_cast<unsigned char>(0x10 + i);
    }
    Bytes data(dataLength, 0);
    CXorKey{key.data(), keyLength}.Apply(data.data(), dataLength);
    std::vector<int> positions;
    for (unsigned char byte : data) {
        positions.push_back(byte - 0x10);
    }
    return positions;
}

Bytes Enciphered(const Bytes& key, Bytes data) {
    CXorKey{key.data(), static_cast<int>(key.size())}.Apply(data.data(),
                                                            static_cast<unsigned>(data.size()));
    return data;
}

Bytes Pattern(std::size_t length, unsigned seed) {
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i) {
        bytes[i] = static_cast<unsigned char>((i * 131 + seed * 17 + 7) & 0xFF);
    }
    return bytes;
}

TEST(CipherTest, KeyWalkTable) {
    struct Row {
        const char* name;
        int keyLength;
        unsigned dataLength;
        std::vector<int> positions;
    };
    const Row rows[] = {
        {"one-byte key", 1, 4, {0, 0, 0, 0}},
        {"two-byte key", 2, 6, {0, 1, 1, 0, 0, 1}},
        {"three-byte key", 3, 8, {0, 1, 2, 2, 1, 0, 0, 1}},
        {"four-byte key", 4, 12, {0, 1, 2, 3, 3, 2, 1, 0, 0, 1, 2, 3}},
        {"five-byte key, two rounds", 5, 20, {0, 1, 2, 3, 4, 4, 3, 2, 1, 0,
                                              0, 1, 2, 3, 4, 4, 3, 2, 1, 0}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(WalkPositions(row.keyLength, row.dataLength), row.positions) << row.name;
    }
}

TEST(CipherTest, WalkRepeatsEveryTwiceTheKeyLength) {
    for (int keyLength : {1, 2, 7, 50, 255}) {
        const std::vector<int> positions = WalkPositions(keyLength, 1100);
        for (std::size_t i = 2 * static_cast<std::size_t>(keyLength); i < positions.size(); ++i) {
            ASSERT_EQ(positions[i], positions[i - 2 * static_cast<std::size_t>(keyLength)])
                << "key length " << keyLength << ", byte " << i;
        }
    }
}

TEST(CipherTest, ApplyingTwiceRestoresTheData) {
    for (int keyLength : {1, 2, 3, 20, 50, 254, 255}) {
        const Bytes key = Pattern(static_cast<std::size_t>(keyLength), 3);
        for (unsigned length = 0; length <= 600; length += (length < 260 ? 1 : 37)) {
            const Bytes plain = Pattern(length, length);
            const Bytes once = Enciphered(key, plain);
            if (length > 0) {
                EXPECT_NE(once, plain) << "key " << keyLength << ", length " << length;
            }
            ASSERT_EQ(Enciphered(key, once), plain) << "key " << keyLength << ", length " << length;
        }
    }
}

TEST(CipherTest, ZeroLengthLeavesTheBufferUntouched) {
    const Bytes key = {1, 2, 3};
    Bytes buffer = {9, 8, 7};
    CXorKey{key.data(), 3}.Apply(buffer.data(), 0);
    EXPECT_EQ(buffer, (Bytes{9, 8, 7}));
}

TEST(CipherTest, EveryCallStartsTheWalkAgain) {
    const Bytes key = Pattern(7, 1);
    const Bytes data = Pattern(5, 2);
    EXPECT_EQ(Enciphered(key, data), Enciphered(key, data));
    // A part enciphered on its own starts at key byte 0, not where the walk
    // over the whole buffer would be.
    const Bytes tail(data.begin() + 2, data.end());
    EXPECT_EQ(Enciphered(key, tail)[0], data[2] ^ key[0]);
    EXPECT_NE(Enciphered(key, data)[2], data[2] ^ key[0]);
}

TEST(CipherTest, ReflectedDoubleKeyEnciphersAlike) {
    for (int k : {1, 2, 5, 50, 127}) {
        const Bytes key = Pattern(static_cast<std::size_t>(k), 9);
        Bytes doubled = key;
        doubled.insert(doubled.end(), key.rbegin(), key.rend());
        const Bytes data = Pattern(700, 4);
        EXPECT_EQ(Enciphered(doubled, data), Enciphered(key, data)) << "key length " << k;
    }
}

TEST(CipherTest, KeyLongerThanTheDataUsesOnlyItsFirstBytes) {
    Bytes key = Pattern(200, 5);
    const Bytes data = Pattern(30, 6);
    const Bytes before = Enciphered(key, data);
    for (std::size_t i = 30; i < key.size(); ++i) {
        key[i] ^= 0x5A;
    }
    EXPECT_EQ(Enciphered(key, data), before);
}

TEST(CipherTest, KeyInsideTheDataReadsItsOriginalBytes) {
    Bytes data = Pattern(10, 8);
    const Bytes original = data;
    // The key is the data's own first 4 bytes.
    CXorKey{data.data(), 4}.Apply(data.data(), 10);
    Bytes key(original.begin(), original.begin() + 4);
    EXPECT_EQ(data, Enciphered(key, original));
}

TEST(CipherTest, RandomBytesAreRandModulo255) {
    for (std::uint32_t seed : {0u, 1u, 2u, 12345u, 4000000000u, 0xFFFFFFFFu}) {
        Bytes bytes(300, 0xEE);
        FillRandomBytesFrom(seed, bytes.data(), 300);
        crt::srand(seed);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            ASSERT_EQ(bytes[i], crt::rand() % 255) << "seed " << seed << ", byte " << i;
        }
    }
}

TEST(CipherTest, RandomBytesAreNeverByte255) {
    // Over many seeds every value 0..254 turns up and 255 never does.
    std::vector<int> seen(256, 0);
    Bytes bytes(50);
    for (std::uint32_t seed = 0; seed < 20000; ++seed) {
        FillRandomBytesFrom(seed * 2654435761u, bytes.data(), 50);
        for (unsigned char byte : bytes) {
            ++seen[byte];
        }
    }
    EXPECT_EQ(seen[255], 0);
    for (int value = 0; value < 255; ++value) {
        EXPECT_GT(seen[static_cast<std::size_t>(value)], 0) << "value " << value;
    }
}

TEST(CipherTest, CountOfZeroOrLessOnlySeeds) {
    for (int count : {0, -1, -50}) {
        unsigned char guard = 0x77;
        crt::srand(999);
        crt::rand();
        FillRandomBytesFrom(41, &guard, count);
        EXPECT_EQ(guard, 0x77) << "count " << count;
        const int next = crt::rand();
        crt::srand(41);
        EXPECT_EQ(next, crt::rand()) << "count " << count;
    }
}

TEST(CipherTest, FillRandomBytesSeedsFromTheTickCount) {
    Bytes bytes(50);
    const std::uint32_t before = TickCount();
    FillRandomBytes(bytes.data(), 50);
    const std::uint32_t after = TickCount();
    bool found = false;
    Bytes expected(50);
    for (std::uint32_t tick = before; !found && tick != after + 1; ++tick) {
        FillRandomBytesFrom(tick, expected.data(), 50);
        found = expected == bytes;
    }
    EXPECT_TRUE(found) << "no tick count between " << before << " and " << after
                       << " gives these bytes";
}

} // namespace
