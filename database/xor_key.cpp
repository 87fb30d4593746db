#include "database/xor_key.h"

#include "crt_random.h"
#include "secure_zero.h"
#include "tick_count.h"

#include <algorithm>
#include <cstring>
#include <vector>

void CXorKey::Apply(unsigned char* data, unsigned length) const {
    // The result goes to a buffer of its own and replaces the data only at
    // the end, so a key that shares bytes with the data still reads the
    // original bytes. Texts are short; longer buffers go to the heap.
    unsigned char shortBuffer[256];
    std::vector<unsigned char> longBuffer;
    unsigned char* result = shortBuffer;
    if (length > sizeof shortBuffer) {
        longBuffer.resize(length);
        result = longBuffer.data();
    }
    const int last = m_nKeyLength - 1;
    int position = 0;
    bool forwards = true;
    for (unsigned i = 0; i < length; ++i) {
        if (position > last) {
            position = last;
            forwards = false;
        } else if (position < 0) {
            position = 0;
            forwards = true;
        }
        result[i] = static_cast<unsigned char>(data[i] ^ m_pKey[position]);
        position += forwards ? 1 : -1;
    }
    std::copy(result, result + length, data);
    // The result may be a key in the clear (a file key deciphered, a walk).
    SecureZero(result, length);
}

CXorStream::CXorStream(const CXorKey& key) {
    if (key.m_nKeyLength > 0) {
        const CXorKey walk{key.m_pKey, key.m_nKeyLength};
        walk.Apply(m_stream, static_cast<unsigned>(kLength));
    }
}

CXorStream::CXorStream(const CXorStream& first, const CXorStream& second) {
    for (std::size_t i = 0; i < sizeof m_stream; ++i) {
        m_stream[i] = static_cast<unsigned char>(first.m_stream[i] ^ second.m_stream[i]);
    }
}

CXorStream::CXorStream(std::span<const unsigned char, 255> walk) {
    std::memcpy(m_stream, walk.data(), walk.size());
}

CXorStream::~CXorStream() {
    SecureZero(m_stream, sizeof m_stream);
}

void CXorStream::Apply(unsigned char* data, std::size_t length) const {
    ApplyTo(data, data, length);
}

void FillRandomBytes(unsigned char* buffer, int count) {
    FillRandomBytesFrom(TickCount(), buffer, count);
}

void FillRandomBytesFrom(std::uint32_t seed, unsigned char* buffer, int count) {
    crt::srand(seed);
    for (int i = 0; i < count; ++i) {
        buffer[i] = static_cast<unsigned char>(crt::rand() % 255);
    }
}
