#include "database/strong_file.h"

#include "secure_zero.h"
#include "system_random.h"

#include <algorithm>
#include <cstring>

namespace {

StrongIterationLimits g_iterationLimits = kStrongIterationLimits;
StrongArgon2idLimits g_argon2idLimits = kStrongArgon2idLimits;
StrongKdf g_newKdf = StrongKdf::Argon2id;

constexpr std::size_t kFormatOffset = 8;
// Format 1: the iteration count, then the salt and the nonce.
constexpr std::size_t kIterationsOffset = 10;
// Format 2: memory, passes and lanes, then the salt and the nonce.
constexpr std::size_t kMemoryOffset = 10;
constexpr std::size_t kPassesOffset = 14;
constexpr std::size_t kLanesOffset = 18;

// Where the salt starts in a format's header; the nonce follows it.
std::size_t SaltOffset(StrongKdf kdf) {
    return StrongHeaderLength(kdf) - kGcmNonceLength - kStrongSaltLength;
}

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

bool WithinLimits(const StrongKdfParameters& kdf) {
    if (kdf.kdf == StrongKdf::Pbkdf2Sha256) {
        return kdf.iterations >= g_iterationLimits.minimum &&
               kdf.iterations <= g_iterationLimits.maximum;
    }
    const Argon2idCost& cost = kdf.argon2;
    const Argon2idCost& low = g_argon2idLimits.minimum;
    const Argon2idCost& high = g_argon2idLimits.maximum;
    // Argon2 itself needs 8 KiB of memory for every lane.
    return cost.memoryKiB >= low.memoryKiB && cost.memoryKiB <= high.memoryKiB &&
           cost.passes >= low.passes && cost.passes <= high.passes && cost.lanes >= low.lanes &&
           cost.lanes <= high.lanes && cost.memoryKiB / 8 >= cost.lanes;
}

} // namespace

std::uint16_t StrongFormatOf(StrongKdf kdf) {
    return kdf == StrongKdf::Pbkdf2Sha256 ? kStrongFormatPbkdf2 : kStrongFormatArgon2id;
}

std::size_t StrongHeaderLength(StrongKdf kdf) {
    return kdf == StrongKdf::Pbkdf2Sha256 ? kStrongPbkdf2HeaderLength : kStrongArgon2idHeaderLength;
}

StrongIterationLimits ActiveStrongIterationLimits() {
    return g_iterationLimits;
}

StrongArgon2idLimits ActiveStrongArgon2idLimits() {
    return g_argon2idLimits;
}

StrongKdf ActiveNewStrongKdf() {
    return g_newKdf;
}

ScopedStrongIterationLimits::ScopedStrongIterationLimits(StrongIterationLimits limits)
    : m_previous(g_iterationLimits) {
    g_iterationLimits = limits;
}

ScopedStrongIterationLimits::~ScopedStrongIterationLimits() {
    g_iterationLimits = m_previous;
}

ScopedStrongArgon2idLimits::ScopedStrongArgon2idLimits(StrongArgon2idLimits limits)
    : m_previous(g_argon2idLimits) {
    g_argon2idLimits = limits;
}

ScopedStrongArgon2idLimits::~ScopedStrongArgon2idLimits() {
    g_argon2idLimits = m_previous;
}

ScopedNewStrongKdf::ScopedNewStrongKdf(StrongKdf kdf) : m_previous(g_newKdf) {
    g_newKdf = kdf;
}

ScopedNewStrongKdf::~ScopedNewStrongKdf() {
    g_newKdf = m_previous;
}

void StrongKey::Wipe() {
    sealedKey.Wipe();
    SecureZero(salt, sizeof salt);
    kdf = StrongKdfParameters{};
    derived = false;
}

void StrongKey::TakeFrom(StrongKey& other) {
    CopyFrom(other);
    other.Wipe();
}

void StrongKey::CopyFrom(const StrongKey& other) {
    if (&other == this)
        return;
    Wipe();
    derived = other.derived;
    kdf = other.kdf;
    std::memcpy(salt, other.salt, sizeof salt);
    sealedKey = other.sealedKey;
}

void StrongKey::SealKey(std::span<const unsigned char, kAes256KeyLength> key) {
    sealedKey.Keep(key);
}

SealedSecret::Opened StrongKey::OpenKey() const {
    if (!derived || sealedKey.size() != kAes256KeyLength) {
        return {};
    }
    return sealedKey.Open();
}

bool StrongKey::FitsHeader(const StrongHeader& header) const {
    return derived && kdf == header.kdf && std::memcmp(salt, header.salt, sizeof salt) == 0;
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
    StrongKdfParameters kdf;
    switch (file[kFormatOffset] | file[kFormatOffset + 1] << 8) {
    case kStrongFormatPbkdf2:
        kdf.kdf = StrongKdf::Pbkdf2Sha256;
        kdf.iterations = ReadUInt32(file.data() + kIterationsOffset);
        break;
    case kStrongFormatArgon2id:
        kdf.kdf = StrongKdf::Argon2id;
        if (file.size() < kStrongArgon2idHeaderLength + 1 + kGcmTagLength)
            return false;
        kdf.argon2.memoryKiB = ReadUInt32(file.data() + kMemoryOffset);
        kdf.argon2.passes = ReadUInt32(file.data() + kPassesOffset);
        kdf.argon2.lanes = ReadUInt32(file.data() + kLanesOffset);
        break;
    default:
        return false;
    }
    if (!WithinLimits(kdf))
        return false;
    header.kdf = kdf;
    const std::size_t saltOffset = SaltOffset(kdf.kdf);
    std::memcpy(header.salt, file.data() + saltOffset, kStrongSaltLength);
    std::memcpy(header.nonce, file.data() + saltOffset + kStrongSaltLength, kGcmNonceLength);
    return true;
}

bool DeriveStrongKey(std::string_view password, const unsigned char (&salt)[kStrongSaltLength],
                     const StrongKdfParameters& kdf, StrongKey& key) {
    key.Wipe();
    const std::span<const unsigned char> bytes(
        reinterpret_cast<const unsigned char*>(password.data()), password.size());
    // In the clear only from its derivation to its sealing.
    unsigned char clear[kAes256KeyLength] = {};
    const bool derived =
        WithinLimits(kdf) &&
        (kdf.kdf == StrongKdf::Pbkdf2Sha256 ? DerivePbkdf2Sha256(bytes, salt, kdf.iterations, clear)
                                            : DeriveArgon2id(bytes, salt, kdf.argon2, clear));
    if (derived)
        key.SealKey(clear);
    SecureZero(clear, sizeof clear);
    if (!derived) {
        key.Wipe();
        return false;
    }
    std::memcpy(key.salt, salt, kStrongSaltLength);
    key.kdf = kdf;
    key.derived = true;
    return true;
}

bool NewStrongKeyParameters(unsigned char (&salt)[kStrongSaltLength], StrongKdfParameters& kdf) {
    if (!FillSystemRandom(salt, sizeof salt))
        return false;
    kdf = StrongKdfParameters{};
    kdf.kdf = g_newKdf;
    if (kdf.kdf == StrongKdf::Pbkdf2Sha256)
        kdf.iterations = g_iterationLimits.forNewKeys;
    else
        kdf.argon2 = g_argon2idLimits.forNewKeys;
    return true;
}

bool DeriveNewStrongKey(std::string_view password, StrongKey& key) {
    unsigned char salt[kStrongSaltLength];
    StrongKdfParameters kdf;
    if (!NewStrongKeyParameters(salt, kdf)) {
        key.Wipe();
        return false;
    }
    return DeriveStrongKey(password, salt, kdf, key);
}

bool OpenStrongFile(std::span<const unsigned char> file, const StrongHeader& header,
                    const StrongKey& key, std::vector<unsigned char>& plain) {
    SecureZero(plain.data(), plain.size());
    plain.clear();
    const std::size_t headerLength = StrongHeaderLength(header.kdf.kdf);
    if (!key.derived || file.size() < headerLength + 1 + kGcmTagLength)
        return false;
    const auto associated = file.first(headerLength);
    const auto cipher = file.subspan(headerLength, file.size() - headerLength - kGcmTagLength);
    const auto tag = file.last(kGcmTagLength);
    const SealedSecret::Opened clear = key.OpenKey();
    if (!clear.ok())
        return false;
    plain.resize(cipher.size());
    if (!OpenAes256Gcm(clear.Bytes(), header.nonce, associated, cipher, tag, plain)) {
        plain.clear();
        return false;
    }
    return true;
}

bool SealStrongFile(const StrongKey& key, std::span<const unsigned char> plain,
                    std::vector<unsigned char>& file) {
    const StrongKdf kdf = key.kdf.kdf;
    const std::size_t headerLength = StrongHeaderLength(kdf);
    file.assign(headerLength + plain.size() + kGcmTagLength, 0);
    unsigned char* header = file.data();
    std::memcpy(header, kStrongSignature, sizeof kStrongSignature);
    const std::uint16_t format = StrongFormatOf(kdf);
    header[kFormatOffset] = static_cast<unsigned char>(format & 0xFF);
    header[kFormatOffset + 1] = static_cast<unsigned char>(format >> 8);
    if (kdf == StrongKdf::Pbkdf2Sha256) {
        WriteUInt32(header + kIterationsOffset, key.kdf.iterations);
    } else {
        WriteUInt32(header + kMemoryOffset, key.kdf.argon2.memoryKiB);
        WriteUInt32(header + kPassesOffset, key.kdf.argon2.passes);
        WriteUInt32(header + kLanesOffset, key.kdf.argon2.lanes);
    }
    const std::size_t saltOffset = SaltOffset(kdf);
    std::memcpy(header + saltOffset, key.salt, kStrongSaltLength);
    const std::span<unsigned char> whole(file);
    const auto nonce = whole.subspan(saltOffset + kStrongSaltLength, kGcmNonceLength);
    const SealedSecret::Opened clear = key.OpenKey();
    if (!clear.ok() || !FillSystemRandom(nonce.data(), nonce.size()) ||
        !SealAes256Gcm(clear.Bytes(), nonce, whole.first(headerLength), plain,
                       whole.subspan(headerLength, plain.size()), whole.last(kGcmTagLength))) {
        file.clear();
        return false;
    }
    return true;
}
