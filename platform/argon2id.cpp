#include "argon2id.h"

#include "secure_zero.h"

#include <argon2.h>

namespace {

// The library takes its inputs through non-const pointers but, without the
// flags that ask it to, never writes to them.
std::uint8_t* Input(std::span<const unsigned char> bytes) {
    return bytes.empty() ? nullptr : const_cast<std::uint8_t*>(bytes.data());
}

// The library counts every length in 32 bits.
bool FitsLength(std::size_t size) {
    return (static_cast<std::uint64_t>(size) >> 32) == 0;
}

} // namespace

bool DeriveArgon2id(std::span<const unsigned char> password, std::span<const unsigned char> salt,
                    const Argon2idCost& cost, std::span<unsigned char> key,
                    std::span<const unsigned char> secret,
                    std::span<const unsigned char> associated) {
    argon2_context context{};
    context.out = key.data();
    context.outlen = static_cast<std::uint32_t>(key.size());
    context.pwd = Input(password);
    context.pwdlen = static_cast<std::uint32_t>(password.size());
    context.salt = Input(salt);
    context.saltlen = static_cast<std::uint32_t>(salt.size());
    context.secret = Input(secret);
    context.secretlen = static_cast<std::uint32_t>(secret.size());
    context.ad = Input(associated);
    context.adlen = static_cast<std::uint32_t>(associated.size());
    context.t_cost = cost.passes;
    context.m_cost = cost.memoryKiB;
    context.lanes = cost.lanes;
    context.threads = cost.lanes;
    context.version = ARGON2_VERSION_13;
    context.flags = ARGON2_DEFAULT_FLAGS;
    const bool fits = FitsLength(key.size()) && FitsLength(password.size()) &&
                      FitsLength(salt.size()) && FitsLength(secret.size()) &&
                      FitsLength(associated.size());
    if (!fits || key.empty() || argon2_ctx(&context, Argon2_id) != ARGON2_OK) {
        SecureZero(key.data(), key.size());
        return false;
    }
    return true;
}
