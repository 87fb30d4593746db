/*
 * Supplies draws either from the calling thread's seeded generator or from a batch of 32 system
 * values, refilled once used up.
 */
#include "passgen/random_source.h"

#include "crt_random.h"
#include "system_random.h"

int RunTimeRandomSource::Draw() {
    return crt::rand();
}

SystemRandomSource::~SystemRandomSource() {
    // Volatile keeps the compiler from dropping these writes to a dying object.
    volatile std::uint16_t* values = m_batch.data();
    for (std::size_t i = 0; i < m_batch.size(); ++i)
        values[i] = 0;
}

int SystemRandomSource::Draw() {
    // A failure is final; this 0 is no random value.
    if (m_bFailed)
        return 0;
    if (m_nNext == m_batch.size()) {
        if (!FillSystemRandom(m_batch.data(), sizeof m_batch)) {
            m_bFailed = true;
            return 0;
        }
        m_nNext = 0;
    }
    // 15 of 16 random bits: every value of 0..32767 equally likely.
    const int value = m_batch[m_nNext] & 0x7FFF;
    m_batch[m_nNext++] = 0;
    return value;
}
