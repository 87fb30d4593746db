// The cryptography of the strongly protected database file, taken from the
// platform's own library (CNG's bcrypt.dll on Windows, OpenSSL's libcrypto
// elsewhere): key derivation with PBKDF2-HMAC-SHA256 and authenticated
// encryption with AES-256-GCM; and HMAC (SHA-1, SHA-256, SHA-512) for the
// one-time codes of entries. Nothing here keeps a copy of a key or a
// password; every buffer the calls fill belongs to the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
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

struct LibraryGcmKey;

// An AES-256-GCM key made ready once for many seals and opens, as those
// above do them: the library keeps what it made of the key (in memory of
// its own, cleared when the key goes), so no call sets the key up again and
// the caller may wipe its own copy of the bytes once the key is made. Its
// calls may come from any thread, one at a time.
class Aes256GcmKey {
  public:
    // Makes the key of the 32 bytes of `key`; not Ready() when the library
    // failed or the size is wrong.
    explicit Aes256GcmKey(std::span<const unsigned char> key);
    ~Aes256GcmKey();
    Aes256GcmKey(const Aes256GcmKey&) = delete;
    Aes256GcmKey& operator=(const Aes256GcmKey&) = delete;

    bool Ready() const { return m_key != nullptr; }
    // As SealAes256Gcm and OpenAes256Gcm under this key; false as they are,
    // and when the key is not Ready().
    bool Seal(std::span<const unsigned char> nonce, std::span<const unsigned char> associated,
              std::span<const unsigned char> plain, std::span<unsigned char> cipher,
              std::span<unsigned char> tag) const;
    bool Open(std::span<const unsigned char> nonce, std::span<const unsigned char> associated,
              std::span<const unsigned char> cipher, std::span<const unsigned char> tag,
              std::span<unsigned char> plain) const;

  private:
    LibraryGcmKey* m_key = nullptr;
    mutable std::mutex m_lock;
};

// The hash functions HMAC is offered with.
enum class HmacHash { Sha1, Sha256, Sha512 };

// The length in bytes of `hash`'s output, and so of its HMAC: 20, 32 or 64.
std::size_t HmacLength(HmacHash hash);

// Fills `mac` (exactly HmacLength(hash) bytes) with HMAC-`hash` (RFC 2104)
// of `message` under `key` (either may be empty). False when the size is
// wrong or the library failed; `mac` is then cleared.
bool ComputeHmac(HmacHash hash, std::span<const unsigned char> key,
                 std::span<const unsigned char> message, std::span<unsigned char> mac);
