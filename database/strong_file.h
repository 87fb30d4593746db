// The strongly protected database file: the exact bytes of a classic file,
// encrypted and authenticated as one block with AES-256-GCM under a key
// derived from the master password with PBKDF2-HMAC-SHA256. The layout (all
// integers little-endian):
//   0  8  signature "KFstrong"
//   8  2  format number, 1
//  10  4  PBKDF2 iteration count
//  14 16  salt
//  30 12  nonce
//  42  n  the classic file's bytes, encrypted
//  42+n 16 authentication tag over bytes 0..41 (associated data) and the
//          encrypted bytes
#pragma once

#include "strong_crypto.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

inline constexpr unsigned char kStrongSignature[8] = {'K', 'F', 's', 't', 'r', 'o', 'n', 'g'};
inline constexpr std::uint16_t kStrongFormatNumber = 1;
inline constexpr std::size_t kStrongSaltLength = 16;
inline constexpr std::size_t kStrongHeaderLength = 8 + 2 + 4 + kStrongSaltLength + kGcmNonceLength;
// The shortest file that can be strong: a header, one content byte (the
// content is a classic file, never empty) and a tag.
inline constexpr std::size_t kStrongMinimumFileLength = kStrongHeaderLength + 1 + kGcmTagLength;

// The iteration counts of the key derivation: the count new keys get, and
// the range a file's count must lie in (outside it the file is damaged).
struct StrongIterationLimits {
    std::uint32_t forNewKeys;
    std::uint32_t minimum;
    std::uint32_t maximum;
};
inline constexpr StrongIterationLimits kStrongIterationLimits{600000, 100000, 100000000};

// The limits in force: kStrongIterationLimits unless a test has set others.
StrongIterationLimits ActiveStrongIterationLimits();

// Test seam: other iteration limits while the object lives (so that tests and
// the fuzzer derive keys fast); the previous ones come back when it dies.
class ScopedStrongIterationLimits {
  public:
    explicit ScopedStrongIterationLimits(StrongIterationLimits limits);
    ~ScopedStrongIterationLimits();
    ScopedStrongIterationLimits(const ScopedStrongIterationLimits&) = delete;
    ScopedStrongIterationLimits& operator=(const ScopedStrongIterationLimits&) = delete;

  private:
    StrongIterationLimits m_previous;
};

// The plain part of a strong file's header.
struct StrongHeader {
    std::uint32_t iterations = 0;
    unsigned char salt[kStrongSaltLength] = {};
    unsigned char nonce[kGcmNonceLength] = {};
};

// A derived key with the salt and iteration count it was derived from. Every
// byte is cleared (SecureZero) by Wipe and when it dies.
struct StrongKey {
    bool derived = false;
    std::uint32_t iterations = 0;
    unsigned char salt[kStrongSaltLength] = {};
    unsigned char key[kAes256KeyLength] = {};

    StrongKey() = default;
    StrongKey(const StrongKey&) = delete;
    StrongKey& operator=(const StrongKey&) = delete;
    ~StrongKey() { Wipe(); }
    void Wipe();
    // Takes over `other`'s key (replacing and clearing this one's); `other`
    // is wiped.
    void TakeFrom(StrongKey& other);
};

// True when `file` starts with the strong signature, or is shorter than it
// but not empty and starts like it (a strong file cut short). A classic file
// never starts like this.
bool IsStrongFile(std::span<const unsigned char> file);

// Reads the header of a strong file into `header`. False when the file is
// damaged: shorter than kStrongMinimumFileLength, another format number, or an
// iteration count outside the active limits.
bool ReadStrongHeader(std::span<const unsigned char> file, StrongHeader& header);

// Derives `key` from the bytes of `password`, `salt` and `iterations`. False
// when the library failed; `key` is then wiped.
bool DeriveStrongKey(std::string_view password, const unsigned char (&salt)[kStrongSaltLength],
                     std::uint32_t iterations, StrongKey& key);

// Derives `key` from `password` with a fresh random salt and the active
// count for new keys. False when no random salt or no key could be had.
bool DeriveNewStrongKey(std::string_view password, StrongKey& key);

// Decrypts the content of the strong file `file` (whose header ReadStrongHeader
// accepted as `header`) into `plain` (resized to fit). False when the tag
// does not authenticate the file under `key`: a wrong password or a changed
// byte; `plain` is then empty and nothing unauthenticated was handed out.
bool OpenStrongFile(std::span<const unsigned char> file, const StrongHeader& header,
                    const StrongKey& key, std::vector<unsigned char>& plain);

// Replaces `file` with a strong file holding `plain` under `key` and a fresh
// random nonce. False when no nonce could be had or the library failed.
bool SealStrongFile(const StrongKey& key, std::span<const unsigned char> plain,
                    std::vector<unsigned char>& file);
