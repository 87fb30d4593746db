/*
 * Turns plain content into a sealed file and back, with a key stretched from a password by PBKDF2.
 * To open a file, its header is parsed first, the key is derived from the salt and iteration count
 * found there, and the content is then opened with AES-256-GCM. Sealing copies the key's own salt
 * and count into the header, so a key derived once serves several saves.
 */
#include "database/strong_file.h"

#include "secure_zero.h"
#include "system_random.h"

#include <algorithm>
#include <cstring>

namespace {

StrongIterationLimits g_limits = kStrongIterationLimits;

constexpr std::size_t kFormatOffset = 8;
constexpr std::size_t kIterationsOffset = 10;
constexpr std::size_t kSaltOffset = 14;
constexpr std::size_t kNonceOffset = kSaltOffset + kStrongSaltLength;

// Widening each byte before its shift keeps a top byte of 0x80 or more from being shifted into the
// sign of an int.
std::uint32_t ReadUInt32(const unsigned char* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// Lowest byte first, whatever the machine's order: 0x01020304 is written as 04 03 02 01.
void WriteUInt32(unsigned char* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

} // namespace

StrongIterationLimits ActiveStrongIterationLimits() {
    return g_limits;
}

ScopedStrongIterationLimits::ScopedStrongIterationLimits(StrongIterationLimits limits)
    : m_previous(g_limits) {
    g_limits = limits;
}

ScopedStrongIterationLimits::~ScopedStrongIterationLimits() {
    g_limits = m_previous;
}

void StrongKey::Wipe() {
    SecureZero(key, sizeof key);
    SecureZero(salt, sizeof salt);
    iterations = 0;
    derived = false;
}

// The old key is wiped first, so `other` must be a different object; afterwards only this one
// holds the key.
void StrongKey::TakeFrom(StrongKey& other) {
    Wipe();
    derived = other.derived;
    iterations = other.iterations;
    std::memcpy(salt, other.salt, sizeof salt);
    std::memcpy(key, other.key, sizeof key);
    other.Wipe();
}

bool IsStrongFile(std::span<const unsigned char> file) {
    // A file shorter than the signature is compared over the bytes it has, so one cut off inside
    // the signature still counts as strong; an empty file does not.
    const std::size_t compared = std::min(file.size(), sizeof kStrongSignature);
    return compared > 0 && std::memcmp(file.data(), kStrongSignature, compared) == 0;
}

bool ReadStrongHeader(std::span<const unsigned char> file, StrongHeader& header) {
    if (file.size() < kStrongMinimumFileLength || !IsStrongFile(file))
        return false;
    const unsigned format = file[kFormatOffset] | file[kFormatOffset + 1] << 8;
    if (format != kStrongFormatNumber)
        return false;
    const std::uint32_t iterations = ReadUInt32(file.data() + kIterationsOffset);
    // Checked before any derivation, whose running time grows with the count. `header` is filled
    // only once every check has passed.
    if (iterations < g_limits.minimum || iterations > g_limits.maximum)
        return false;
    header.iterations = iterations;
    std::memcpy(header.salt, file.data() + kSaltOffset, kStrongSaltLength);
    std::memcpy(header.nonce, file.data() + kNonceOffset, kGcmNonceLength);
    return true;
}

bool DeriveStrongKey(std::string_view password, const unsigned char (&salt)[kStrongSaltLength],
                     std::uint32_t iterations, StrongKey& key) {
    // This clears `key.salt` too, so `salt` must not refer to it.
    key.Wipe();
    const auto* bytes = reinterpret_cast<const unsigned char*>(password.data());
    if (!DerivePbkdf2Sha256({bytes, password.size()}, salt, iterations, key.key)) {
        key.Wipe();
        return false;
    }
    std::memcpy(key.salt, salt, kStrongSaltLength);
    key.iterations = iterations;
    key.derived = true;
    return true;
}

bool DeriveNewStrongKey(std::string_view password, StrongKey& key) {
    unsigned char salt[kStrongSaltLength];
    if (!FillSystemRandom(salt, sizeof salt)) {
        key.Wipe();
        return false;
    }
    return DeriveStrongKey(password, salt, g_limits.forNewKeys, key);
}

bool OpenStrongFile(std::span<const unsigned char> file, const StrongHeader& header,
                    const StrongKey& key, std::vector<unsigned char>& plain) {
    SecureZero(plain.data(), plain.size());
    plain.clear();
    if (!key.derived || file.size() < kStrongMinimumFileLength)
        return false;
    // The header is authenticated though not enciphered: a changed salt, count or nonce makes
    // opening fail. The length check above keeps the unsigned subtraction below from wrapping.
    const auto associated = file.first(kStrongHeaderLength);
    const auto cipher =
        file.subspan(kStrongHeaderLength, file.size() - kStrongHeaderLength - kGcmTagLength);
    const auto tag = file.last(kGcmTagLength);
    plain.resize(cipher.size());
    if (!OpenAes256Gcm(key.key, header.nonce, associated, cipher, tag, plain)) {
        plain.clear();
        return false;
    }
    return true;
}

bool SealStrongFile(const StrongKey& key, std::span<const unsigned char> plain,
                    std::vector<unsigned char>& file) {
    // Sized once, because the spans below point into this buffer; `plain` must not lie in it.
    file.assign(kStrongHeaderLength + plain.size() + kGcmTagLength, 0);
    unsigned char* header = file.data();
    std::memcpy(header, kStrongSignature, sizeof kStrongSignature);
    header[kFormatOffset] = static_cast<unsigned char>(kStrongFormatNumber & 0xFF);
    header[kFormatOffset + 1] = static_cast<unsigned char>(kStrongFormatNumber >> 8);
    WriteUInt32(header + kIterationsOffset, key.iterations);
    std::memcpy(header + kSaltOffset, key.salt, kStrongSaltLength);
    const std::span<unsigned char> whole(file);
    const auto nonce = whole.subspan(kNonceOffset, kGcmNonceLength);
    // The order matters: the nonce is drawn straight into the header before the header is
    // authenticated. It is new for each call because GCM must not repeat a nonce under the same
    // key.
    if (!key.derived || !FillSystemRandom(nonce.data(), nonce.size()) ||
        !SealAes256Gcm(key.key, nonce, whole.first(kStrongHeaderLength), plain,
                       whole.subspan(kStrongHeaderLength, plain.size()),
                       whole.last(kGcmTagLength))) {
        file.clear();
        return false;
    }
    return true;
}
