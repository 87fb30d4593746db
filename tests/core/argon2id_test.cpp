// Argon2id as this build has it (Debian's libargon2 natively, the same
// reference sources built into the Windows programs), against published
// values:
// 1. RFC 9106's Argon2id test vector (section 5.3: 32 KiB, 3 passes, 4
//    lanes, with a secret and associated data) gives its exact tag.
// 2. Without secret and associated data, the way the strong file derives its
//    key: an empty password is allowed, the same inputs give the same key,
//    and each input (password, salt, memory, passes, lanes) changes it.
// 3. Parameters the algorithm refuses (no lanes, less than 8 KiB a lane, no
//    passes, a salt shorter than 8 bytes) fail, and the key is cleared.
#include "argon2id.h"

#include "database_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

using dbtest::FromHex;

Bytes Derived(const Bytes& password, const Bytes& salt, const Argon2idCost& cost) {
    Bytes key(32, 0xAA);
    EXPECT_TRUE(DeriveArgon2id(password, salt, cost, key));
    return key;
}

TEST(Argon2idTest, MatchesTheVectorOfRfc9106) {
    const Bytes password(32, 0x01);
    const Bytes salt(16, 0x02);
    const Bytes secret(8, 0x03);
    const Bytes associated(12, 0x04);
    Bytes tag(32, 0xAA);
    ASSERT_TRUE(DeriveArgon2id(password, salt, {32, 3, 4}, tag, secret, associated));
    EXPECT_EQ(tag, FromHex("0d640df58d78766c08c037a34a8b53c9d01ef0452d75b65eb52520e96b01e659"));
}

TEST(Argon2idTest, EveryInputCountsAndTheSameInputsGiveTheSameKey) {
    const Bytes password = {'p', 'w'};
    const Bytes salt(16, 0x5A);
    const Argon2idCost cost{64, 2, 2};
    const Bytes key = Derived(password, salt, cost);
    EXPECT_EQ(Derived(password, salt, cost), key);
    EXPECT_NE(key, Bytes(32, 0xAA));

    const Bytes otherSalt(16, 0x5B);
    const Bytes changed[] = {
        Derived({'p', 'W'}, salt, cost),     Derived({}, salt, cost),
        Derived(password, otherSalt, cost),  Derived(password, salt, {72, 2, 2}),
        Derived(password, salt, {64, 3, 2}), Derived(password, salt, {64, 2, 1}),
    };
    for (std::size_t i = 0; i < std::size(changed); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(changed[i], key);
    }
}

TEST(Argon2idTest, ParametersTheAlgorithmRefusesFailAndClearTheKey) {
    struct Row {
        const char* name;
        Argon2idCost cost;
        std::size_t saltLength;
    };
    const Row rows[] = {
        {"no lanes", {64, 1, 0}, 16},
        {"less than 8 KiB a lane", {31, 1, 4}, 16},
        {"no passes", {64, 0, 1}, 16},
        {"a salt of 7 bytes", {64, 1, 1}, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bytes key(32, 0xAA);
        EXPECT_FALSE(DeriveArgon2id(Bytes{'p'}, Bytes(row.saltLength, 1), row.cost, key));
        EXPECT_EQ(key, Bytes(32, 0));
    }
}

} // namespace
