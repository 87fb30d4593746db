#include "strong_crypto.h"

#include "secure_zero.h"
#include "strong_crypto_library.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace {

// Runs on every return path of Seal and Open. EVP_CIPHER_CTX_free also wipes the key material held
// in the context.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// A non-null pointer for a span that may be empty: OpenSSL wants one.
const unsigned char* BytesOf(std::span<const unsigned char> bytes) {
    // Passed only together with length 0, so its value plays no part; it is static so that the
    // pointer stays valid after the return.
    static const unsigned char kNothing = 0;
    return bytes.empty() ? &kNothing : bytes.data();
}

} // namespace

// OpenSSL takes lengths as int; anything longer is refused.
bool CryptoLibraryTakesLength(std::size_t size) {
    return size <= static_cast<std::size_t>(INT_MAX);
}

bool LibrarySealAes256Gcm(std::span<const unsigned char> key, std::span<const unsigned char> nonce,
                          std::span<const unsigned char> associated,
                          std::span<const unsigned char> plain, std::span<unsigned char> cipher,
                          std::span<unsigned char> tag) {
    CipherContext context(EVP_CIPHER_CTX_new());
    int written = 0;
    int finalWritten = 0;
    unsigned char finalBlock[16];
    return context &&
           EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
           EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN,
                               static_cast<int>(nonce.size()), nullptr) == 1 &&
           EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key.data(), nonce.data()) == 1 &&
           (associated.empty() ||
            EVP_EncryptUpdate(context.get(), nullptr, &written, associated.data(),
                              static_cast<int>(associated.size())) == 1) &&
           (plain.empty() ||
            (EVP_EncryptUpdate(context.get(), cipher.data(), &written, plain.data(),
                               static_cast<int>(plain.size())) == 1 &&
             static_cast<std::size_t>(written) == plain.size())) &&
           EVP_EncryptFinal_ex(context.get(), finalBlock, &finalWritten) == 1 &&
           finalWritten == 0 &&
           EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tag.size()),
                               tag.data()) == 1;
}

bool LibraryOpenAes256Gcm(std::span<const unsigned char> key, std::span<const unsigned char> nonce,
                          std::span<const unsigned char> associated,
                          std::span<const unsigned char> cipher, std::span<const unsigned char> tag,
                          std::span<unsigned char> plain) {
    CipherContext context(EVP_CIPHER_CTX_new());
    int written = 0;
    int finalWritten = 0;
    unsigned char finalBlock[16];
    unsigned char expectedTag[kGcmTagLength];
    std::copy(tag.begin(), tag.end(), expectedTag);
    return context &&
           EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
           EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN,
                               static_cast<int>(nonce.size()), nullptr) == 1 &&
           EVP_DecryptInit_ex(context.get(), nullptr, nullptr, key.data(), nonce.data()) == 1 &&
           (associated.empty() ||
            EVP_DecryptUpdate(context.get(), nullptr, &written, associated.data(),
                              static_cast<int>(associated.size())) == 1) &&
           (cipher.empty() ||
            (EVP_DecryptUpdate(context.get(), plain.data(), &written, BytesOf(cipher),
                               static_cast<int>(cipher.size())) == 1 &&
             static_cast<std::size_t>(written) == cipher.size())) &&
           EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kGcmTagLength),
                               expectedTag) == 1 &&
           EVP_DecryptFinal_ex(context.get(), finalBlock, &finalWritten) == 1 && finalWritten == 0;
}

// Two contexts with the key set, one for each way: a call sets only the
// nonce, which keeps the key's schedule. OpenSSL clears a context's key when
// it frees it.
struct LibraryGcmKey {
    CipherContext seal{EVP_CIPHER_CTX_new()};
    CipherContext open{EVP_CIPHER_CTX_new()};
};

LibraryGcmKey* LibraryMakeGcmKey(std::span<const unsigned char> key) {
    auto made = std::make_unique<LibraryGcmKey>();
    const bool ready =
        made->seal && made->open &&
        EVP_EncryptInit_ex(made->seal.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(made->seal.get(), EVP_CTRL_GCM_SET_IVLEN,
                            static_cast<int>(kGcmNonceLength), nullptr) == 1 &&
        EVP_EncryptInit_ex(made->seal.get(), nullptr, nullptr, key.data(), nullptr) == 1 &&
        EVP_DecryptInit_ex(made->open.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(made->open.get(), EVP_CTRL_GCM_SET_IVLEN,
                            static_cast<int>(kGcmNonceLength), nullptr) == 1 &&
        EVP_DecryptInit_ex(made->open.get(), nullptr, nullptr, key.data(), nullptr) == 1;
    return ready ? made.release() : nullptr;
}

void LibraryFreeGcmKey(LibraryGcmKey* key) {
    delete key;
}

bool LibraryKeySeal(LibraryGcmKey& key, std::span<const unsigned char> nonce,
                    std::span<const unsigned char> associated, std::span<const unsigned char> plain,
                    std::span<unsigned char> cipher, std::span<unsigned char> tag) {
    EVP_CIPHER_CTX* context = key.seal.get();
    int written = 0;
    int finalWritten = 0;
    unsigned char finalBlock[16];
    return EVP_EncryptInit_ex(context, nullptr, nullptr, nullptr, nonce.data()) == 1 &&
           (associated.empty() || EVP_EncryptUpdate(context, nullptr, &written, associated.data(),
                                                    static_cast<int>(associated.size())) == 1) &&
           (plain.empty() || (EVP_EncryptUpdate(context, cipher.data(), &written, plain.data(),
                                                static_cast<int>(plain.size())) == 1 &&
                              static_cast<std::size_t>(written) == plain.size())) &&
           EVP_EncryptFinal_ex(context, finalBlock, &finalWritten) == 1 && finalWritten == 0 &&
           EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, static_cast<int>(tag.size()),
                               tag.data()) == 1;
}

bool LibraryKeyOpen(LibraryGcmKey& key, std::span<const unsigned char> nonce,
                    std::span<const unsigned char> associated,
                    std::span<const unsigned char> cipher, std::span<const unsigned char> tag,
                    std::span<unsigned char> plain) {
    EVP_CIPHER_CTX* context = key.open.get();
    int written = 0;
    int finalWritten = 0;
    unsigned char finalBlock[16];
    unsigned char expectedTag[kGcmTagLength];
    std::copy(tag.begin(), tag.end(), expectedTag);
    return EVP_DecryptInit_ex(context, nullptr, nullptr, nullptr, nonce.data()) == 1 &&
           (associated.empty() || EVP_DecryptUpdate(context, nullptr, &written, associated.data(),
                                                    static_cast<int>(associated.size())) == 1) &&
           (cipher.empty() || (EVP_DecryptUpdate(context, plain.data(), &written, BytesOf(cipher),
                                                 static_cast<int>(cipher.size())) == 1 &&
                               static_cast<std::size_t>(written) == cipher.size())) &&
           EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kGcmTagLength),
                               expectedTag) == 1 &&
           EVP_DecryptFinal_ex(context, finalBlock, &finalWritten) == 1 && finalWritten == 0;
}

bool DerivePbkdf2Sha256(std::span<const unsigned char> password,
                        std::span<const unsigned char> salt, std::uint32_t iterations,
                        std::span<unsigned char> key) {
    const bool derived =
        !key.empty() && iterations >= 1 && iterations <= static_cast<std::uint32_t>(INT_MAX) &&
        CryptoLibraryTakesLength(password.size()) && CryptoLibraryTakesLength(salt.size()) &&
        CryptoLibraryTakesLength(key.size()) &&
        PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(BytesOf(password)),
                          static_cast<int>(password.size()), BytesOf(salt),
                          static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                          static_cast<int>(key.size()), key.data()) == 1;
    if (!derived)
        SecureZero(key.data(), key.size());
    return derived;
}

bool LibraryComputeHmac(HmacHash hash, std::span<const unsigned char> key,
                        std::span<const unsigned char> message, std::span<unsigned char> mac) {
    const EVP_MD* digest = hash == HmacHash::Sha1     ? EVP_sha1()
                           : hash == HmacHash::Sha256 ? EVP_sha256()
                                                      : EVP_sha512();
    unsigned int written = 0;
    return HMAC(digest, BytesOf(key), static_cast<int>(key.size()), BytesOf(message),
                message.size(), mac.data(), &written) != nullptr &&
           written == mac.size();
}
