/*
 * Clears memory with explicit_bzero and only then calls the observer, if one is set; null or empty
 * requests do neither.
 */
#include "secure_zero.h"

#include <string.h>

namespace {
SecureZeroObserver g_observer = nullptr;
}

void SecureZero(void* memory, std::size_t size) {
    if (memory == nullptr || size == 0)
        return;
    explicit_bzero(memory, size);
    if (g_observer)
        g_observer(memory, size);
}

void SetSecureZeroObserver(SecureZeroObserver observer) {
    g_observer = observer;
}
