// Argon2id (RFC 9106), the memory-hard key derivation of the strong file,
// from the reference implementation of Argon2 (Debian's libargon2 natively;
// the same sources built into the Windows programs). Nothing here keeps a
// copy of a password or a key; the library clears the memory it worked in
// before it gives it back.
#pragma once

#include <cstdint>
#include <span>

// What one derivation costs: memory in KiB, passes over it, and lanes (each
// lane filled by a thread of its own).
struct Argon2idCost {
    std::uint32_t memoryKiB = 0;
    std::uint32_t passes = 0;
    std::uint32_t lanes = 0;

    bool operator==(const Argon2idCost&) const = default;
};

// Fills `key` (4 bytes or more) with Argon2id, version 0x13, of `password`
// (may be empty) and `salt` (8 bytes or more) at `cost`, with the optional
// `secret` and `associated` data of RFC 9106. False when the library refused
// the parameters or could not get its memory or threads; `key` is then
// cleared.
bool DeriveArgon2id(std::span<const unsigned char> password, std::span<const unsigned char> salt,
                    const Argon2idCost& cost, std::span<unsigned char> key,
                    std::span<const unsigned char> secret = {},
                    std::span<const unsigned char> associated = {});
