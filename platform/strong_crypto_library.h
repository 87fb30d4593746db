// The two halves of strong_crypto.h's cipher that each platform's library
// does its own way (OpenSSL's libcrypto in strong_crypto_posix.cpp, CNG in
// strong_crypto_win.cpp). The checks of sizes and the clearing on failure
// around them are the same everywhere and live in strong_crypto.cpp, the
// only user of this header.
#pragma once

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
