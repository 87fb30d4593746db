// The cryptography of the strongly protected database file, taken from the
// platform's own library (CNG's bcrypt.dll on Windows, OpenSSL's libcrypto
// elsewhere): key derivation with PBKDF2-HMAC-SHA256 and authenticated
// encryption with AES-256-GCM. Nothing here keeps a copy of a key or a
// password; every buffer the calls fill belongs to the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::size_t kAes256KeyLength = 32;
inline constexpr std::size_t kGcmNonceLength = 12;
inline constexpr std::size_t kGcmTagLength = 16;

// Fills `key` (any length from 1 byte) with PBKDF2-HMAC-SHA256 of `password`
// (may be empty) and `salt` at `iterations` (at least 1). False when the
// library failed; `key` is then cleared.
bool DerivePbkdf2Sha256(std::span<const unsigned char> password,
                        std::span<const unsigned char> salt, std::uint32_t iterations,
                        std::span<unsigned char> key);

// Encrypts `plain` with AES-256-GCM under the 32-byte `key` and the 12-byte
// `nonce`, authenticating `associated` with it: `cipher` (as long as `plain`)
// receives the encrypted bytes and `tag` (16 bytes) the authentication tag.
// False when the sizes are wrong or the library failed; `cipher` and `tag`
// are then cleared.
bool SealAes256Gcm(std::span<const unsigned char> key, std::span<const unsigned char> nonce,
                   std::span<const unsigned char> associated, std::span<const unsigned char> plain,
                   std::span<unsigned char> cipher, std::span<unsigned char> tag);

// Decrypts `cipher` with AES-256-GCM under `key` and `nonce` into `plain` (as
// long as `cipher`) when `tag` authenticates `associated` and `cipher` under
// them. False when it does not (a wrong key, any changed byte), when the
// sizes are wrong or the library failed; `plain` is then cleared, so no
// unauthenticated byte is ever handed out.
bool OpenAes256Gcm(std::span<const unsigned char> key, std::span<const unsigned char> nonce,
                   std::span<const unsigned char> associated, std::span<const unsigned char> cipher,
                   std::span<const unsigned char> tag, std::span<unsigned char> plain);
