#include "system_random.h"

#include "system_library.h"

#include <windows.h>

#include <bcrypt.h>

namespace {

using GenRandomFunction = decltype(&BCryptGenRandom);

// CNG's generator, looked up at the first draw: the program starts without
// bcrypt.dll. nullptr when the library cannot be had, which fails every draw
// as a failing generator would.
GenRandomFunction SystemGenRandom() {
    static const GenRandomFunction function =
        reinterpret_cast<GenRandomFunction>(FindSystemFunction("bcrypt.dll", "BCryptGenRandom"));
    return function;
}

} // namespace

bool FillSystemRandom(void* buffer, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        const ULONG chunk = size > 0x10000000u ? 0x10000000u : static_cast<ULONG>(size);
        const GenRandomFunction genRandom = SystemGenRandom();
        if (!genRandom ||
            !BCRYPT_SUCCESS(genRandom(nullptr, bytes, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
            return false;
        bytes += chunk;
        size -= chunk;
    }
    return true;
}
