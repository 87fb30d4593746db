#include "strong_crypto.h"

#include "secure_zero.h"
#include "strong_crypto_library.h"

namespace {

bool SizesFit(std::span<const unsigned char> key, std::span<const unsigned char> nonce,
              std::span<const unsigned char> associated, std::size_t data, std::size_t output,
              std::size_t tag) {
    return key.size() == kAes256KeyLength && nonce.size() == kGcmNonceLength &&
           tag == kGcmTagLength && output == data && CryptoLibraryTakesLength(data) &&
           CryptoLibraryTakesLength(associated.size());
}

} // namespace

bool SealAes256Gcm(std::span<const unsigned char> key, std::span<const unsigned char> nonce,
                   std::span<const unsigned char> associated, std::span<const unsigned char> plain,
                   std::span<unsigned char> cipher, std::span<unsigned char> tag) {
    const bool sealed = SizesFit(key, nonce, associated, plain.size(), cipher.size(), tag.size()) &&
                        LibrarySealAes256Gcm(key, nonce, associated, plain, cipher, tag);
    if (!sealed) {
        SecureZero(cipher.data(), cipher.size());
        SecureZero(tag.data(), tag.size());
    }
    return sealed;
}

Aes256GcmKey::Aes256GcmKey(std::span<const unsigned char> key)
    : m_key(key.size() == kAes256KeyLength ? LibraryMakeGcmKey(key) : nullptr) {}

Aes256GcmKey::~Aes256GcmKey() {
    if (m_key != nullptr)
        LibraryFreeGcmKey(m_key);
}

bool Aes256GcmKey::Seal(std::span<const unsigned char> nonce,
                        std::span<const unsigned char> associated,
                        std::span<const unsigned char> plain, std::span<unsigned char> cipher,
                        std::span<unsigned char> tag) const {
    const unsigned char sizeOnly[kAes256KeyLength] = {};
    bool sealed = m_key != nullptr &&
                  SizesFit(sizeOnly, nonce, associated, plain.size(), cipher.size(), tag.size());
    if (sealed) {
        const std::lock_guard<std::mutex> one(m_lock);
        sealed = LibraryKeySeal(*m_key, nonce, associated, plain, cipher, tag);
    }
    if (!sealed) {
        SecureZero(cipher.data(), cipher.size());
        SecureZero(tag.data(), tag.size());
    }
    return sealed;
}

bool Aes256GcmKey::Open(std::span<const unsigned char> nonce,
                        std::span<const unsigned char> associated,
                        std::span<const unsigned char> cipher, std::span<const unsigned char> tag,
                        std::span<unsigned char> plain) const {
    const unsigned char sizeOnly[kAes256KeyLength] = {};
    bool opened = m_key != nullptr &&
                  SizesFit(sizeOnly, nonce, associated, cipher.size(), plain.size(), tag.size());
    if (opened) {
        const std::lock_guard<std::mutex> one(m_lock);
        opened = LibraryKeyOpen(*m_key, nonce, associated, cipher, tag, plain);
    }
    if (!opened)
        SecureZero(plain.data(), plain.size());
    return opened;
}

bool OpenAes256Gcm(std::span<const unsigned char> key, std::span<const unsigned char> nonce,
                   std::span<const unsigned char> associated, std::span<const unsigned char> cipher,
                   std::span<const unsigned char> tag, std::span<unsigned char> plain) {
    const bool opened = SizesFit(key, nonce, associated, cipher.size(), plain.size(), tag.size()) &&
                        LibraryOpenAes256Gcm(key, nonce, associated, cipher, tag, plain);
    if (!opened)
        SecureZero(plain.data(), plain.size());
    return opened;
}

std::size_t HmacLength(HmacHash hash) {
    switch (hash) {
    case HmacHash::Sha1:
        return 20;
    case HmacHash::Sha256:
        return 32;
    case HmacHash::Sha512:
        return 64;
    }
    return 0;
}

bool ComputeHmac(HmacHash hash, std::span<const unsigned char> key,
                 std::span<const unsigned char> message, std::span<unsigned char> mac) {
    const bool computed = HmacLength(hash) != 0 && mac.size() == HmacLength(hash) &&
                          CryptoLibraryTakesLength(key.size()) &&
                          CryptoLibraryTakesLength(message.size()) &&
                          LibraryComputeHmac(hash, key, message, mac);
    if (!computed)
        SecureZero(mac.data(), mac.size());
    return computed;
}
