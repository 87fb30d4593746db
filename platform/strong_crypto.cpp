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

bool OpenAes256Gcm(std::span<const unsigned char> key, std::span<const unsigned char> nonce,
                   std::span<const unsigned char> associated, std::span<const unsigned char> cipher,
                   std::span<const unsigned char> tag, std::span<unsigned char> plain) {
    const bool opened = SizesFit(key, nonce, associated, cipher.size(), plain.size(), tag.size()) &&
                        LibraryOpenAes256Gcm(key, nonce, associated, cipher, tag, plain);
    if (!opened)
        SecureZero(plain.data(), plain.size());
    return opened;
}
