// The strongly protected database file: the exact bytes of a classic file,
// encrypted and authenticated as one block with AES-256-GCM under a key
// derived from the master password. Two formats, told apart by their format
// number; all integers little-endian.
//
// Format 2 (every new key): Argon2id (RFC 9106, version 0x13).
//   0  8  signature "KFstrong"
//   8  2  format number, 2
//  10  4  memory in KiB
//  14  4  passes
//  18  4  lanes
//  22 16  salt
//  38 12  nonce
//  50  n  the classic file's bytes, encrypted
//  50+n 16 authentication tag over bytes 0..49 (associated data) and the
//          encrypted bytes
//
// Format 1 (read, and kept by saves of a file that has it): PBKDF2-HMAC-SHA256.
//   0  8  signature "KFstrong"
//   8  2  format number, 1
//  10  4  PBKDF2 iteration count
//  14 16  salt
//  30 12  nonce
//  42  n  the classic file's bytes, encrypted
//  42+n 16 authentication tag over bytes 0..41 and the encrypted bytes
#pragma once

#include "argon2id.h"
#include "sealed_secret.h"
#include "strong_crypto.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

inline constexpr unsigned char kStrongSignature[8] = {'K', 'F', 's', 't', 'r', 'o', 'n', 'g'};
inline constexpr std::uint16_t kStrongFormatPbkdf2 = 1;
inline constexpr std::uint16_t kStrongFormatArgon2id = 2;
inline constexpr std::size_t kStrongSaltLength = 16;
inline constexpr std::size_t kStrongPbkdf2HeaderLength =
    8 + 2 + 4 + kStrongSaltLength + kGcmNonceLength;
inline constexpr std::size_t kStrongArgon2idHeaderLength =
    8 + 2 + 3 * 4 + kStrongSaltLength + kGcmNonceLength;
// The shortest file that can be strong: the shorter header, one content byte
// (the content is a classic file, never empty) and a tag. A format's own
// shortest is its header's length plus 17.
inline constexpr std::size_t kStrongMinimumFileLength =
    kStrongPbkdf2HeaderLength + 1 + kGcmTagLength;

// How a strong key is derived from the master password.
enum class StrongKdf { Pbkdf2Sha256, Argon2id };

struct StrongKdfParameters {
    StrongKdf kdf = StrongKdf::Argon2id;
    std::uint32_t iterations = 0; // PBKDF2's count
    Argon2idCost argon2;          // Argon2id's memory, passes and lanes

    bool operator==(const StrongKdfParameters&) const = default;
};

// The format number a key derivation is written with, and the length of that
// format's plain header.
std::uint16_t StrongFormatOf(StrongKdf kdf);
std::size_t StrongHeaderLength(StrongKdf kdf);

// The iteration counts of PBKDF2 (format 1): the count new PBKDF2 keys get
// (only tests make them), and the range a file's count must lie in (outside
// it the file is damaged).
struct StrongIterationLimits {
    std::uint32_t forNewKeys;
    std::uint32_t minimum;
    std::uint32_t maximum;
};
inline constexpr StrongIterationLimits kStrongIterationLimits{600000, 100000, 100000000};

// The costs of Argon2id (format 2): what new keys get, and the range each of
// a file's figures must lie in (outside it, or with less than 8 KiB of memory
// per lane, the file is damaged and nothing is derived).
// 64 MiB, 3 passes, 4 lanes: RFC 9106's choice for memory-constrained use;
// a login takes about 0.1-0.3 s on an ordinary computer.
struct StrongArgon2idLimits {
    Argon2idCost forNewKeys;
    Argon2idCost minimum;
    Argon2idCost maximum;
};
inline constexpr StrongArgon2idLimits kStrongArgon2idLimits{
    {64 * 1024, 3, 4}, {8, 1, 1}, {1024 * 1024, 100, 16}};

// The limits in force: the constants above unless a test has set others.
StrongIterationLimits ActiveStrongIterationLimits();
StrongArgon2idLimits ActiveStrongArgon2idLimits();
// The key derivation new keys get: Argon2id unless a test has set PBKDF2.
StrongKdf ActiveNewStrongKdf();

// Test seams: other limits, or another derivation for new keys, while the
// object lives (so that tests and the fuzzer derive keys fast, or write a
// format 1 file); the previous ones come back when it dies.
class ScopedStrongIterationLimits {
  public:
    explicit ScopedStrongIterationLimits(StrongIterationLimits limits);
    ~ScopedStrongIterationLimits();
    ScopedStrongIterationLimits(const ScopedStrongIterationLimits&) = delete;
    ScopedStrongIterationLimits& operator=(const ScopedStrongIterationLimits&) = delete;

  private:
    StrongIterationLimits m_previous;
};

class ScopedStrongArgon2idLimits {
  public:
    explicit ScopedStrongArgon2idLimits(StrongArgon2idLimits limits);
    ~ScopedStrongArgon2idLimits();
    ScopedStrongArgon2idLimits(const ScopedStrongArgon2idLimits&) = delete;
    ScopedStrongArgon2idLimits& operator=(const ScopedStrongArgon2idLimits&) = delete;

  private:
    StrongArgon2idLimits m_previous;
};

class ScopedNewStrongKdf {
  public:
    explicit ScopedNewStrongKdf(StrongKdf kdf);
    ~ScopedNewStrongKdf();
    ScopedNewStrongKdf(const ScopedNewStrongKdf&) = delete;
    ScopedNewStrongKdf& operator=(const ScopedNewStrongKdf&) = delete;

  private:
    StrongKdf m_previous;
};

// The plain part of a strong file's header.
struct StrongHeader {
    StrongKdfParameters kdf;
    unsigned char salt[kStrongSaltLength] = {};
    unsigned char nonce[kGcmNonceLength] = {};
};

// A derived key with the salt and parameters it was derived from. The key
// itself is held sealed (SealedSecret) and is in the clear only inside the
// view OpenKey gives, for the moment a file is opened or sealed with it.
// Every byte is cleared (SecureZero) by Wipe and when it dies.
struct StrongKey {
    bool derived = false;
    StrongKdfParameters kdf;
    unsigned char salt[kStrongSaltLength] = {};
    // The key's kAes256KeyLength bytes, sealed (empty when none is held).
    SealedSecret sealedKey;

    StrongKey() = default;
    StrongKey(const StrongKey&) = delete;
    StrongKey& operator=(const StrongKey&) = delete;
    ~StrongKey() { Wipe(); }
    void Wipe();
    // Takes over `other`'s key (replacing and clearing this one's); `other`
    // is wiped.
    void TakeFrom(StrongKey& other);
    // Replaces this key with a copy of `other` (sealed as it is).
    void CopyFrom(const StrongKey& other);
    // Seals `key` as the key held (SealedSecret::Keep); the caller wipes its
    // own copy.
    void SealKey(std::span<const unsigned char, kAes256KeyLength> key);
    // The key's clear bytes while the view lives; not ok() when no key is
    // held or it does not unseal.
    SealedSecret::Opened OpenKey() const;
    // True when this key was derived with the salt and parameters `header`
    // names, so that it opens that file if the password is the same.
    bool FitsHeader(const StrongHeader& header) const;
};

// True when `file` starts with the strong signature, or is shorter than it
// but not empty and starts like it (a strong file cut short). A classic file
// never starts like this.
bool IsStrongFile(std::span<const unsigned char> file);

// Reads the header of a strong file into `header`. False when the file is
// damaged: shorter than its format's header and tag with one content byte,
// an unknown format number, or parameters outside the active limits.
bool ReadStrongHeader(std::span<const unsigned char> file, StrongHeader& header);

// Derives `key` from the bytes of `password`, `salt` and `kdf`. False when the
// parameters lie outside the active limits or the library failed (no memory,
// say); `key` is then wiped.
bool DeriveStrongKey(std::string_view password, const unsigned char (&salt)[kStrongSaltLength],
                     const StrongKdfParameters& kdf, StrongKey& key);

// A fresh random salt and what new keys get (ActiveNewStrongKdf at its
// active cost). False when no random salt could be had.
bool NewStrongKeyParameters(unsigned char (&salt)[kStrongSaltLength], StrongKdfParameters& kdf);

// Derives `key` from `password` with a fresh random salt and what new keys
// get (ActiveNewStrongKdf at its active cost). False when no random salt or
// no key could be had.
bool DeriveNewStrongKey(std::string_view password, StrongKey& key);

// Decrypts the content of the strong file `file` (whose header ReadStrongHeader
// accepted as `header`) into `plain` (resized to fit). False when the tag
// does not authenticate the file under `key`: a wrong password or a changed
// byte; `plain` is then empty and nothing unauthenticated was handed out.
bool OpenStrongFile(std::span<const unsigned char> file, const StrongHeader& header,
                    const StrongKey& key, std::vector<unsigned char>& plain);

// Replaces `file` with a strong file holding `plain` under `key` (in the
// format of its derivation) and a fresh random nonce. False when no nonce
// could be had or the library failed.
bool SealStrongFile(const StrongKey& key, std::span<const unsigned char> plain,
                    std::vector<unsigned char>& file);
