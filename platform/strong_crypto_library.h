// The two halves of strong_crypto.h's cipher that each platform's library
// does its own way (OpenSSL's libcrypto in strong_crypto_posix.cpp, CNG in
// strong_crypto_win.cpp). The checks of sizes and the clearing on failure
// around them are the same everywhere and live in strong_crypto.cpp, the
// only user of this header.
#pragma once

#include "strong_crypto.h"

#include <cstddef>
#include <span>

// True when the platform's library takes a length of `size` bytes in one
// call (OpenSSL counts in int, CNG in ULONG).
bool CryptoLibraryTakesLength(std::size_t size);

// SealAes256Gcm and OpenAes256Gcm done by the library, called only with the
// sizes already checked: a 32-byte key, a 12-byte nonce, a 16-byte tag, the
// output as long as the input, every length one the library takes. False
// when the library failed (or, opening, `tag` does not authenticate); what
// was written then is the caller's to clear.
bool LibrarySealAes256Gcm(std::span<const unsigned char> key, std::span<const unsigned char> nonce,
                          std::span<const unsigned char> associated,
                          std::span<const unsigned char> plain, std::span<unsigned char> cipher,
                          std::span<unsigned char> tag);
bool LibraryOpenAes256Gcm(std::span<const unsigned char> key, std::span<const unsigned char> nonce,
                          std::span<const unsigned char> associated,
                          std::span<const unsigned char> cipher, std::span<const unsigned char> tag,
                          std::span<unsigned char> plain);

// The library's own form of a key made ready for many calls (Aes256GcmKey):
// made from a 32-byte key (null when the library failed), used under the
// same checks as above, and freed, which clears what the library made.
LibraryGcmKey* LibraryMakeGcmKey(std::span<const unsigned char> key);
void LibraryFreeGcmKey(LibraryGcmKey* key);
bool LibraryKeySeal(LibraryGcmKey& key, std::span<const unsigned char> nonce,
                    std::span<const unsigned char> associated, std::span<const unsigned char> plain,
                    std::span<unsigned char> cipher, std::span<unsigned char> tag);
bool LibraryKeyOpen(LibraryGcmKey& key, std::span<const unsigned char> nonce,
                    std::span<const unsigned char> associated,
                    std::span<const unsigned char> cipher, std::span<const unsigned char> tag,
                    std::span<unsigned char> plain);

// ComputeHmac done by the library, called only with `mac` of the hash's
// length and every length one the library takes. False when the library
// failed; what was written then is the caller's to clear.
bool LibraryComputeHmac(HmacHash hash, std::span<const unsigned char> key,
                        std::span<const unsigned char> message, std::span<unsigned char> mac);
