// Windows seals with CryptProtectMemory for this process only: the system
// holds the key, outside the program's memory. Where the system's function
// does not really seal (it is missing, fails, or gives the bytes back as they
// were, as some compatibility layers do), the process key seals instead
// (memory_seal.h); which of the two is decided once, at the first seal.
#include "memory_seal.h"

#include "secure_zero.h"
#include "system_library.h"

#include <windows.h>

#include <dpapi.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using MemoryFunction = BOOL(WINAPI*)(LPVOID, DWORD, DWORD);

struct SystemSealing {
    MemoryFunction protect = nullptr;
    MemoryFunction unprotect = nullptr;
};

// The system's functions when they seal: a block of known bytes must come
// out changed and go back to what it was.
SystemSealing FindSystemSealing() {
    SystemSealing found;
    found.protect =
        reinterpret_cast<MemoryFunction>(FindSystemFunction("crypt32.dll", "CryptProtectMemory"));
    found.unprotect =
        reinterpret_cast<MemoryFunction>(FindSystemFunction("crypt32.dll", "CryptUnprotectMemory"));
    if (!found.protect || !found.unprotect)
        return {};
    std::array<unsigned char, CRYPTPROTECTMEMORY_BLOCK_SIZE> known{}, block{};
    for (std::size_t i = 0; i < known.size(); ++i)
        known[i] = static_cast<unsigned char>(0xA5 ^ i);
    block = known;
    if (!found.protect(block.data(), static_cast<DWORD>(block.size()),
                       CRYPTPROTECTMEMORY_SAME_PROCESS) ||
        block == known ||
        !found.unprotect(block.data(), static_cast<DWORD>(block.size()),
                         CRYPTPROTECTMEMORY_SAME_PROCESS) ||
        block != known)
        return {};
    return found;
}

const SystemSealing& TheSystemSealing() {
    static const SystemSealing sealing = FindSystemSealing();
    return sealing;
}

bool BySystem() {
    return TheSystemSealing().protect != nullptr;
}

// The secret padded with zeros to whole blocks of the system's sealing.
std::size_t Padded(std::size_t size) {
    const std::size_t block = CRYPTPROTECTMEMORY_BLOCK_SIZE;
    return (size + block - 1) / block * block;
}

} // namespace

std::size_t SealedLength(std::size_t size) {
    return BySystem() ? Padded(size) : ProcessKeySealedLength(size);
}

std::size_t OpenedLength(std::size_t size) {
    return BySystem() ? Padded(size) : size;
}

bool SealMemory(std::span<const unsigned char> clear, std::span<unsigned char> sealed) {
    if (!BySystem())
        return SealWithProcessKey(clear, sealed);
    bool done = sealed.size() == Padded(clear.size()) && sealed.size() <= MAXDWORD;
    if (done) {
        std::fill(std::copy(clear.begin(), clear.end(), sealed.begin()), sealed.end(), 0);
        done = TheSystemSealing().protect(sealed.data(), static_cast<DWORD>(sealed.size()),
                                          CRYPTPROTECTMEMORY_SAME_PROCESS);
    }
    if (!done)
        SecureZero(sealed.data(), sealed.size());
    return done;
}

bool OpenMemory(std::span<const unsigned char> sealed, std::span<unsigned char> clear) {
    if (!BySystem())
        return OpenWithProcessKey(sealed, clear);
    bool done = clear.size() == sealed.size() && sealed.size() <= MAXDWORD;
    if (done) {
        std::memcpy(clear.data(), sealed.data(), sealed.size());
        done = TheSystemSealing().unprotect(clear.data(), static_cast<DWORD>(clear.size()),
                                            CRYPTPROTECTMEMORY_SAME_PROCESS);
    }
    if (!done)
        SecureZero(clear.data(), clear.size());
    return done;
}

bool MemorySealedBySystem() {
    return BySystem();
}
