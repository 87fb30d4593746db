// Other systems than Windows have no sealing of their own: the process key
// seals (memory_seal.h).
#include "memory_seal.h"

std::size_t SealedLength(std::size_t size) {
    return ProcessKeySealedLength(size);
}

std::size_t OpenedLength(std::size_t size) {
    return size;
}

bool SealMemory(std::span<const unsigned char> clear, std::span<unsigned char> sealed) {
    return SealWithProcessKey(clear, sealed);
}

bool OpenMemory(std::span<const unsigned char> sealed, std::span<unsigned char> clear) {
    return OpenWithProcessKey(sealed, clear);
}

bool MemorySealedBySystem() {
    return false;
}
