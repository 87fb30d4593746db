// The tests' look at the sealed bytes of a SealedSecret, where they lie; the
// program never needs it.
#pragma once

#include "sealed_secret.h"

#include <vector>

struct SealedSecretProbe {
    static const std::vector<unsigned char, ClearingAllocator<unsigned char>>&
    Storage(const SealedSecret& secret) {
        return secret.m_sealed;
    }
    static std::vector<unsigned char, ClearingAllocator<unsigned char>>&
    Storage(SealedSecret& secret) {
        return secret.m_sealed;
    }
};
