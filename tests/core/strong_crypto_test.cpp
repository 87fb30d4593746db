// The strong file's cryptography, in whichever implementation this build has
// (CNG on Windows, OpenSSL natively), against published vectors:
// 1. PBKDF2-HMAC-SHA256: the RFC 7914 section 11 vectors, and an empty
//    password (a master password may be empty).
// 2. AES-256-GCM: the McGrew-Viega test cases 13 to 16 sealed to the exact
//    cipher text and tag, and opened back to the plain text.
// 3. Opening refuses a changed cipher byte, tag byte or associated byte and a
//    wrong key, and then hands out no plain byte.
//    An empty message's tag is checked as well.
// 4. Wrong key, nonce or tag sizes are refused.
#include "strong_crypto.h"

#include "database_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

using dbtest::FromHex;

// Copies the characters without a terminating zero, since a further byte would change the derived
// key.
Bytes FromText(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

struct Pbkdf2Case {
    const char* name;
    std::string password;
    std::string salt;
    std::uint32_t iterations;
    // Its length also sets how much key is asked for: 128 digits make 64 bytes, more than one
    // 32-byte SHA-256 output, and 64 digits make 32.
    std::string keyHex;
};

const Pbkdf2Case kPbkdf2Cases[] = {
    {"rfc7914_one_iteration", "passwd", "salt", 1,
     "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
     "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
    {"rfc7914_80000_iterations", "Password", "NaCl", 80000,
     "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
     "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
    // Computed with Python's hashlib.pbkdf2_hmac.
    {"empty_password", "", "salt", 2,
     "62384466264daadc4144018c6bd864648272b34da8980d31521ffcce92ae003b"},
};

TEST(StrongCryptoTest, Pbkdf2MatchesPublishedVectors) {
    for (const Pbkdf2Case& c : kPbkdf2Cases) {
        SCOPED_TRACE(c.name);
        const Bytes expected = FromHex(c.keyHex);
        // The buffer's size tells the derivation how many bytes to make. The 0xAA filler makes a
        // stretch left unwritten show up as a mismatch.
        Bytes key(expected.size(), 0xAA);
        ASSERT_TRUE(DerivePbkdf2Sha256(FromText(c.password), FromText(c.salt), c.iterations, key));
        EXPECT_EQ(key, expected);
    }
}

const char kKeyZero[] = "0000000000000000000000000000000000000000000000000000000000000000";
const char kKeyCafe[] = "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308";
// 128 digits, 64 bytes or four AES blocks. The last case takes the first 120 digits, 60 bytes, so
// its final block holds only 12.
const char kPlain64[] = "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
                        "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255";
const char kCipher64[] = "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
                         "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad";

struct GcmCase {
    const char* name;
    std::string keyHex;
    std::string nonceHex;
    std::string associatedHex;
    std::string plainHex;
    std::string cipherHex;
    std::string tagHex;
};

// OpenRefusesEveryChangeAndHandsOutNothing picks its row by index 3, so a new case belongs at the
// end.
const GcmCase kGcmCases[] = {
    {"case13_empty", kKeyZero, "000000000000000000000000", "", "", "",
     "530f8afbc74536b9a963b4f1c4cb738b"},
    {"case14_one_block", kKeyZero, "000000000000000000000000", "",
     "00000000000000000000000000000000", "cea7403d4d606b6e074ec5d3baf39d18",
     "d0d1c8a799996bf0265b98b5d48ab919"},
    {"case15_four_blocks", kKeyCafe, "cafebabefacedbaddecaf888", "", kPlain64, kCipher64,
     "b094dac5d93471bdec1a502270e3cc6c"},
    {"case16_partial_block_with_associated_data", kKeyCafe, "cafebabefacedbaddecaf888",
     "feedfacedeadbeeffeedfacedeadbeefabaddad2", std::string(kPlain64).substr(0, 120),
     std::string(kCipher64).substr(0, 120), "76fc6ece0f4e1768cddf8853bb2d551b"},
};

TEST(StrongCryptoTest, GcmSealsAndOpensPublishedVectors) {
    for (const GcmCase& c : kGcmCases) {
        SCOPED_TRACE(c.name);
        const Bytes key = FromHex(c.keyHex);
        const Bytes nonce = FromHex(c.nonceHex);
        const Bytes associated = FromHex(c.associatedHex);
        const Bytes plain = FromHex(c.plainHex);
        // GCM does not pad, so the cipher text is exactly as long as the plain text; the tag goes
        // into a buffer of its own.
        Bytes cipher(plain.size());
        Bytes tag(kGcmTagLength);
        ASSERT_TRUE(SealAes256Gcm(key, nonce, associated, plain, cipher, tag));
        EXPECT_EQ(cipher, FromHex(c.cipherHex));
        EXPECT_EQ(tag, FromHex(c.tagHex));

        // The filler must not be zero: case 14's plain text is sixteen zero bytes, and a zeroed
        // buffer would match it even if nothing were written.
        Bytes opened(cipher.size(), 0xAA);
        ASSERT_TRUE(OpenAes256Gcm(key, nonce, associated, cipher, tag, opened));
        EXPECT_EQ(opened, plain);
    }
}

TEST(StrongCryptoTest, OpenRefusesEveryChangeAndHandsOutNothing) {
    // This row has associated data to tamper with, and its partial final block puts the last
    // cipher byte outside a full block.
    const GcmCase& c = kGcmCases[3];
    const Bytes key = FromHex(c.keyHex);
    const Bytes nonce = FromHex(c.nonceHex);
    const Bytes associated = FromHex(c.associatedHex);
    const Bytes cipher = FromHex(c.cipherHex);
    const Bytes tag = FromHex(c.tagHex);

    struct Change {
        const char* name;
        Bytes key, nonce, associated, cipher, tag;
    };
    // Takes its bytes by value, so the caller's original stays intact for the other rows. One
    // flipped bit is the smallest possible change; the index must lie within the bytes.
    auto flipped = [](Bytes bytes, std::size_t at) {
        bytes[at] ^= 0x01;
        return bytes;
    };
    // Each row differs from a valid message in one input only, so a refusal can be put down to
    // that input. The indexes 31, 19 and 15 are the last bytes of the 32-byte key, 20-byte
    // associated data and 16-byte tag.
    const Change changes[] = {
        {"key", flipped(key, 31), nonce, associated, cipher, tag},
        {"nonce", key, flipped(nonce, 0), associated, cipher, tag},
        {"associated", key, nonce, flipped(associated, 19), cipher, tag},
        {"associated_missing", key, nonce, {}, cipher, tag},
        {"cipher_first", key, nonce, associated, flipped(cipher, 0), tag},
        {"cipher_last", key, nonce, associated, flipped(cipher, cipher.size() - 1), tag},
        {"tag", key, nonce, associated, cipher, flipped(tag, 15)},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        Bytes plain(change.cipher.size(), 0xAA);
        EXPECT_FALSE(OpenAes256Gcm(change.key, change.nonce, change.associated, change.cipher,
                                   change.tag, plain));
        // A refused open must overwrite the buffer with zeros; leaving the 0xAA filler in place
        // fails here too.
        EXPECT_EQ(plain, Bytes(plain.size(), 0));
    }
}

// An empty message still has its tag checked (case 13 with one tag bit
// changed): the strong file's truncations rely on it.
TEST(StrongCryptoTest, AnEmptyMessageIsAuthenticatedToo) {
    const Bytes key(32, 0);
    const Bytes nonce(12, 0);
    Bytes tag = FromHex("530f8afbc74536b9a963b4f1c4cb738b");
    // With no plain bytes to compare, the return value alone tells whether the tag was checked.
    Bytes plain;
    EXPECT_TRUE(OpenAes256Gcm(key, nonce, {}, {}, tag, plain));
    tag[0] ^= 1;
    EXPECT_FALSE(OpenAes256Gcm(key, nonce, {}, {}, tag, plain));
}

TEST(StrongCryptoTest, WrongSizesAreRefused) {
    const Bytes plain(32, 0x11);
    struct Sizes {
        const char* name;
        std::size_t key, nonce, cipher, tag;
    };
    // Each row has one size wrong; the right ones are a 32-byte key, a 12-byte nonce, 32 bytes of
    // output to match the plain text, and a 16-byte tag.
    const Sizes rows[] = {
        {"aes128_key", 16, 12, 32, 16},
        {"long_nonce", 32, 16, 32, 16},
        {"short_tag", 32, 12, 32, 12},
        {"short_output", 32, 12, 31, 16},
    };
    for (const Sizes& row : rows) {
        SCOPED_TRACE(row.name);
        const Bytes key(row.key, 0x22);
        const Bytes nonce(row.nonce, 0x33);
        Bytes cipher(row.cipher, 0xAA);
        Bytes tag(row.tag, 0xAA);
        EXPECT_FALSE(SealAes256Gcm(key, nonce, {}, plain, cipher, tag));
        // A refused seal must also zero the whole output buffer, even the one that is a byte too
        // short.
        EXPECT_EQ(cipher, Bytes(row.cipher, 0));
        Bytes opened(row.cipher, 0xAA);
        // Cipher and output have equal lengths here, 31 and 31 in the last row, so that row must
        // be refused by the tag check, not by a size.
        EXPECT_FALSE(OpenAes256Gcm(key, nonce, {}, Bytes(row.cipher, 0x44), tag, opened));
    }
}

} // namespace
