// The sealing of SealedSecret (sealed_secret.h), one implementation per
// system; only sealed_secret.cpp calls these.
#pragma once

#include <cstddef>
#include <span>

// The length of the sealed form of `size` clear bytes (at least 1).
std::size_t SealedLength(std::size_t size);

// Seals `clear` (at least 1 byte) into `sealed` (SealedLength bytes). False
// when the system could not; `sealed` is then cleared.
bool SealMemory(std::span<const unsigned char> clear, std::span<unsigned char> sealed);

// Unseals `sealed` into `clear`, which has room for SealedLength bytes of
// the secret's length: the secret comes first. False when the bytes do not
// unseal; `clear` is then cleared.
bool OpenMemory(std::span<const unsigned char> sealed, std::span<unsigned char> clear);

// True when the system seals (see SealedSecret::SealsBySystem).
bool MemorySealedBySystem();

// The clear buffer OpenMemory needs for `size` secret bytes.
std::size_t OpenedLength(std::size_t size);

// The sealing of every system without its own (and of Windows where the
// system's does not seal): AES-256-GCM under a random key made at the first
// seal of the run and held only in memory, a nonce for every seal that no
// other seal of the run takes (random first bytes, then a count).
// The sealed form: nonce (12 bytes), the encrypted secret, tag (16 bytes).
std::size_t ProcessKeySealedLength(std::size_t size);
bool SealWithProcessKey(std::span<const unsigned char> clear, std::span<unsigned char> sealed);
bool OpenWithProcessKey(std::span<const unsigned char> sealed, std::span<unsigned char> clear);
