#include "strong_crypto.h"

#include "secure_zero.h"
#include "strong_crypto_library.h"
#include "system_library.h"

#include <windows.h>

#include <bcrypt.h>

#include <memory>

namespace {

// The functions of CNG that the strong file uses, from the system's
// bcrypt.dll, looked up at the first call that needs them: the program starts
// without the library, which most runs never need.
struct Cng {
    decltype(&BCryptOpenAlgorithmProvider) openAlgorithmProvider = nullptr;
    decltype(&BCryptCloseAlgorithmProvider) closeAlgorithmProvider = nullptr;
    decltype(&BCryptSetProperty) setProperty = nullptr;
    decltype(&BCryptGenerateSymmetricKey) generateSymmetricKey = nullptr;
    decltype(&BCryptDestroyKey) destroyKey = nullptr;
    decltype(&BCryptEncrypt) encrypt = nullptr;
    decltype(&BCryptDecrypt) decrypt = nullptr;
    decltype(&BCryptDeriveKeyPBKDF2) deriveKeyPbkdf2 = nullptr;
    decltype(&BCryptCreateHash) createHash = nullptr;
    decltype(&BCryptHashData) hashData = nullptr;
    decltype(&BCryptFinishHash) finishHash = nullptr;
    decltype(&BCryptDestroyHash) destroyHash = nullptr;
};

// The pointer type is deduced from the table member, so the cast always matches the declaration
// that the member was made from.
template <typename Function> bool Find(Function& function, const char* name) {
    function = reinterpret_cast<Function>(FindSystemFunction("bcrypt.dll", name));
    return function != nullptr;
}

// All of CNG's functions, or none when the library or any one of them cannot
// be had: no provider then opens, and every operation fails as it does when
// CNG itself fails.
const Cng& Library() {
    static const Cng library = [] {
        Cng found;
        const bool complete =
            Find(found.openAlgorithmProvider, "BCryptOpenAlgorithmProvider") &&
            Find(found.closeAlgorithmProvider, "BCryptCloseAlgorithmProvider") &&
            Find(found.setProperty, "BCryptSetProperty") &&
            Find(found.generateSymmetricKey, "BCryptGenerateSymmetricKey") &&
            Find(found.destroyKey, "BCryptDestroyKey") && Find(found.encrypt, "BCryptEncrypt") &&
            Find(found.decrypt, "BCryptDecrypt") &&
            Find(found.deriveKeyPbkdf2, "BCryptDeriveKeyPBKDF2") &&
            Find(found.createHash, "BCryptCreateHash") && Find(found.hashData, "BCryptHashData") &&
            Find(found.finishHash, "BCryptFinishHash") &&
            Find(found.destroyHash, "BCryptDestroyHash");
        return complete ? found : Cng{};
    }();
    return library;
}

// An algorithm provider of CNG, closed when it goes.
class Provider {
  public:
    Provider(LPCWSTR algorithm, ULONG flags) {
        const Cng& cng = Library();
        // The null test comes first because the table may be empty. On failure the handle is put
        // back to null, so that Get() reports it and the destructor does not close it.
        if (cng.openAlgorithmProvider == nullptr ||
            !BCRYPT_SUCCESS(cng.openAlgorithmProvider(&m_handle, algorithm, nullptr, flags)))
            m_handle = nullptr;
    }
    ~Provider() {
        // A handle that is not null proves that the table is complete, so the close function needs
        // no test of its own.
        if (m_handle != nullptr)
            Library().closeAlgorithmProvider(m_handle, 0);
    }
    // A copy would close the same handle twice.
    Provider(const Provider&) = delete;
    Provider& operator=(const Provider&) = delete;
    BCRYPT_ALG_HANDLE Get() const { return m_handle; }

  private:
    BCRYPT_ALG_HANDLE m_handle = nullptr;
};

// An AES-256 key in GCM mode; CNG keeps the key schedule in memory of its own
// and clears it when the key is destroyed.
class GcmKey {
  public:
    explicit GcmKey(std::span<const unsigned char> key) : m_aes(BCRYPT_AES_ALGORITHM, 0) {
        // The chaining mode has to be set on the provider before the key is made, since the key
        // takes its mode from there. The sizeof counts the bytes of the wide string with its
        // terminating null. If a step fails, m_key stays null.
        if (m_aes.Get() == nullptr ||
            !BCRYPT_SUCCESS(Library().setProperty(
                m_aes.Get(), BCRYPT_CHAINING_MODE,
                reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_GCM)),
                sizeof(BCRYPT_CHAIN_MODE_GCM), 0)))
            return;
        if (!BCRYPT_SUCCESS(Library().generateSymmetricKey(m_aes.Get(), &m_key, nullptr, 0,
                                                           const_cast<PUCHAR>(key.data()),
                                                           static_cast<ULONG>(key.size()), 0)))
            m_key = nullptr;
    }
    // The key is destroyed here in the body, before the member m_aes closes its provider; CNG
    // needs that order.
    ~GcmKey() {
        if (m_key != nullptr)
            Library().destroyKey(m_key);
    }
    GcmKey(const GcmKey&) = delete;
    GcmKey& operator=(const GcmKey&) = delete;
    BCRYPT_KEY_HANDLE Get() const { return m_key; }

  private:
    Provider m_aes;
    BCRYPT_KEY_HANDLE m_key = nullptr;
};

// A pointer for every span, empty ones included: CNG then handles an empty
// message like any other.
PUCHAR Bytes(std::span<const unsigned char> bytes) {
    static unsigned char nothing = 0;
    // CNG's parameters are not const, hence the cast. Seal and Open also send their output buffers
    // through here; writing to those is valid because the callers hold them as writable spans.
    return bytes.empty() ? &nothing : const_cast<PUCHAR>(bytes.data());
}

BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO ModeInfo(std::span<const unsigned char> nonce,
                                               std::span<const unsigned char> associated,
                                               std::span<const unsigned char> tag) {
    // The structure only points at the buffers of the spans, so they must outlive the CNG call.
    // The init macro sets the size and version fields that CNG checks, so it must come before the
    // other assignments. The tag pointer serves both ways: encryption writes the tag through it,
    // decryption reads the expected one.
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
    BCRYPT_INIT_AUTH_MODE_INFO(info);
    info.pbNonce = Bytes(nonce);
    info.cbNonce = static_cast<ULONG>(nonce.size());
    info.pbAuthData = Bytes(associated);
    info.cbAuthData = static_cast<ULONG>(associated.size());
    info.pbTag = Bytes(tag);
    info.cbTag = static_cast<ULONG>(tag.size());
    return info;
}

// A keyed hash of CNG (HMAC): CNG keeps the key in memory of its own and
// clears it when the hash is destroyed.
class KeyedHash {
  public:
    KeyedHash(const Provider& hmac, std::span<const unsigned char> key) {
        if (hmac.Get() == nullptr ||
            !BCRYPT_SUCCESS(Library().createHash(hmac.Get(), &m_hash, nullptr, 0, Bytes(key),
                                                 static_cast<ULONG>(key.size()), 0)))
            m_hash = nullptr;
    }
    ~KeyedHash() {
        if (m_hash != nullptr)
            Library().destroyHash(m_hash);
    }
    KeyedHash(const KeyedHash&) = delete;
    KeyedHash& operator=(const KeyedHash&) = delete;
    BCRYPT_HASH_HANDLE Get() const { return m_hash; }

  private:
    BCRYPT_HASH_HANDLE m_hash = nullptr;
};

} // namespace

// CNG takes lengths as ULONG; anything longer is refused.
bool CryptoLibraryTakesLength(std::size_t size) {
    return size <= 0xFFFFFFFFu;
}

bool LibrarySealAes256Gcm(std::span<const unsigned char> key, std::span<const unsigned char> nonce,
                          std::span<const unsigned char> associated,
                          std::span<const unsigned char> plain, std::span<unsigned char> cipher,
                          std::span<unsigned char> tag) {
    GcmKey gcm(key);
    if (gcm.Get() == nullptr)
        return false;
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info = ModeInfo(nonce, associated, tag);
    ULONG written = 0;
    return BCRYPT_SUCCESS(Library().encrypt(
               gcm.Get(), Bytes(plain), static_cast<ULONG>(plain.size()), &info, nullptr, 0,
               Bytes(cipher), static_cast<ULONG>(cipher.size()), &written, 0)) &&
           written == plain.size();
}

bool LibraryOpenAes256Gcm(std::span<const unsigned char> key, std::span<const unsigned char> nonce,
                          std::span<const unsigned char> associated,
                          std::span<const unsigned char> cipher, std::span<const unsigned char> tag,
                          std::span<unsigned char> plain) {
    GcmKey gcm(key);
    if (gcm.Get() == nullptr)
        return false;
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info = ModeInfo(nonce, associated, tag);
    ULONG written = 0;
    return BCRYPT_SUCCESS(Library().decrypt(
               gcm.Get(), Bytes(cipher), static_cast<ULONG>(cipher.size()), &info, nullptr, 0,
               Bytes(plain), static_cast<ULONG>(plain.size()), &written, 0)) &&
           written == cipher.size();
}

// The provider and the key handle, kept: CNG keeps the key schedule.
struct LibraryGcmKey {
    explicit LibraryGcmKey(std::span<const unsigned char> key) : gcm(key) {}
    GcmKey gcm;
};

LibraryGcmKey* LibraryMakeGcmKey(std::span<const unsigned char> key) {
    auto made = std::make_unique<LibraryGcmKey>(key);
    return made->gcm.Get() != nullptr ? made.release() : nullptr;
}

void LibraryFreeGcmKey(LibraryGcmKey* key) {
    delete key;
}

bool LibraryKeySeal(LibraryGcmKey& key, std::span<const unsigned char> nonce,
                    std::span<const unsigned char> associated, std::span<const unsigned char> plain,
                    std::span<unsigned char> cipher, std::span<unsigned char> tag) {
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info = ModeInfo(nonce, associated, tag);
    ULONG written = 0;
    return BCRYPT_SUCCESS(Library().encrypt(
               key.gcm.Get(), Bytes(plain), static_cast<ULONG>(plain.size()), &info, nullptr, 0,
               Bytes(cipher), static_cast<ULONG>(cipher.size()), &written, 0)) &&
           written == plain.size();
}

bool LibraryKeyOpen(LibraryGcmKey& key, std::span<const unsigned char> nonce,
                    std::span<const unsigned char> associated,
                    std::span<const unsigned char> cipher, std::span<const unsigned char> tag,
                    std::span<unsigned char> plain) {
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info = ModeInfo(nonce, associated, tag);
    ULONG written = 0;
    return BCRYPT_SUCCESS(Library().decrypt(
               key.gcm.Get(), Bytes(cipher), static_cast<ULONG>(cipher.size()), &info, nullptr, 0,
               Bytes(plain), static_cast<ULONG>(plain.size()), &written, 0)) &&
           written == cipher.size();
}

bool DerivePbkdf2Sha256(std::span<const unsigned char> password,
                        std::span<const unsigned char> salt, std::uint32_t iterations,
                        std::span<unsigned char> key) {
    Provider hmac(BCRYPT_SHA256_ALGORITHM, BCRYPT_ALG_HANDLE_HMAC_FLAG);
    const bool derived =
        !key.empty() && iterations >= 1 && CryptoLibraryTakesLength(password.size()) &&
        CryptoLibraryTakesLength(salt.size()) && CryptoLibraryTakesLength(key.size()) &&
        hmac.Get() != nullptr &&
        BCRYPT_SUCCESS(Library().deriveKeyPbkdf2(hmac.Get(), Bytes(password),
                                                 static_cast<ULONG>(password.size()), Bytes(salt),
                                                 static_cast<ULONG>(salt.size()), iterations,
                                                 key.data(), static_cast<ULONG>(key.size()), 0));
    if (!derived)
        SecureZero(key.data(), key.size());
    return derived;
}

bool LibraryComputeHmac(HmacHash hash, std::span<const unsigned char> key,
                        std::span<const unsigned char> message, std::span<unsigned char> mac) {
    const LPCWSTR algorithm = hash == HmacHash::Sha1     ? BCRYPT_SHA1_ALGORITHM
                              : hash == HmacHash::Sha256 ? BCRYPT_SHA256_ALGORITHM
                                                         : BCRYPT_SHA512_ALGORITHM;
    const Provider hmac(algorithm, BCRYPT_ALG_HANDLE_HMAC_FLAG);
    const KeyedHash keyed(hmac, key);
    return keyed.Get() != nullptr &&
           BCRYPT_SUCCESS(Library().hashData(keyed.Get(), Bytes(message),
                                             static_cast<ULONG>(message.size()), 0)) &&
           BCRYPT_SUCCESS(
               Library().finishHash(keyed.Get(), mac.data(), static_cast<ULONG>(mac.size()), 0));
}
