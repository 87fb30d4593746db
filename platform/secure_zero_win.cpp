/*
 * Clears memory with SecureZeroMemory and only then calls the observer, if one is set; null or
 * empty requests do neither.
 */
#include "secure_zero.h"

#include <windows.h>

namespace {
SecureZeroObserver g_observer = nullptr;
}

void SecureZero(void* memory, std::size_t size) {
    if (memory == nullptr || size == 0)
        return;
    SecureZeroMemory(memory, size);
    if (g_observer)
        g_observer(memory, size);
}

void SetSecureZeroObserver(SecureZeroObserver observer) {
    g_observer = observer;
}
