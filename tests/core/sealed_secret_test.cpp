// SealedSecret keeps a secret sealed in memory.
// 1. Round trip (table of lengths, across the cipher's and the system's
//    block sizes): what is sealed opens to the same bytes, and the object
//    reports the secret's length.
// 2. The sealed bytes are not the clear ones: no run of the secret (nor of
//    any 8 of its bytes) is found in the object's storage.
// 3. An Opened view's buffer is all zero at the moment it goes (its death,
//    Wipe, a move), and so are the sealed bytes at Wipe and a new Seal.
// 4. Copies open to the same secret; a moved-from object is empty; two seals
//    of one secret hold different bytes where the scheme takes a nonce for
//    every seal (the process key), which is this process's scheme unless
//    the system seals.
// 5. A changed sealed byte does not open (the process key's tag), and the
//    view then holds nothing.
#include "sealed_secret.h"
#include "sealed_secret_probe.h"
#include "secure_zero.h"
#include "secure_zero_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// A secret of `length` bytes with no long runs of one value, different for
// every `seed`.
Bytes MakeSecret(std::size_t length, unsigned seed = 1) {
    Bytes bytes(length);
    unsigned state = 0x9E3779B9u * seed + 7;
    for (auto& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<unsigned char>(state >> 16);
    }
    return bytes;
}

Bytes Clear(const SealedSecret::Opened& view) {
    return Bytes(view.Bytes().begin(), view.Bytes().end());
}

// Whether any `window` consecutive bytes of `needle` occur in `haystack`.
template <class Haystack>
bool HoldsPieceOf(const Haystack& haystack, const Bytes& needle, std::size_t window) {
    if (needle.size() < window)
        window = needle.size();
    for (std::size_t at = 0; window > 0 && at + window <= needle.size(); ++at)
        if (std::search(haystack.begin(), haystack.end(), needle.begin() + at,
                        needle.begin() + at + window) != haystack.end())
            return true;
    return false;
}

class SealedSecretMemory : public ::testing::Test {
  protected:
    bool WasCleared(const void* memory, std::size_t size) const {
        return m_watch.WasCleared(memory, size);
    }
    SecureZeroWatch m_watch;
};

const std::size_t kLengths[] = {0, 1, 15, 16, 17, 50, 255, 4096};

// 1, 2
TEST(SealedSecret, OpensToWhatWasSealedAndHoldsNoneOfItInTheClear) {
    for (const std::size_t length : kLengths) {
        SCOPED_TRACE(length);
        const Bytes secret = MakeSecret(length);
        SealedSecret sealed;
        ASSERT_TRUE(sealed.Seal(secret));
        EXPECT_EQ(sealed.size(), length);
        EXPECT_EQ(sealed.empty(), length == 0);
        const auto& storage = SealedSecretProbe::Storage(sealed);
        // A secret of a few bytes may meet itself in random bytes by chance:
        // only runs of four bytes or more tell.
        if (length >= 4) {
            EXPECT_FALSE(HoldsPieceOf(storage, secret, 8));
        }
        const SealedSecret::Opened view = sealed.Open();
        ASSERT_TRUE(view.ok());
        EXPECT_EQ(Clear(view), secret);
        // Opening leaves the sealed form as it was: it opens again.
        EXPECT_EQ(Clear(sealed.Open()), secret);
    }
}

// 3
TEST_F(SealedSecretMemory, OpenedBufferIsClearedWhenTheViewGoes) {
    const Bytes secret = MakeSecret(50);
    SealedSecret sealed;
    ASSERT_TRUE(sealed.Seal(secret));

    const unsigned char* died = nullptr;
    std::size_t diedSize = 0;
    {
        const SealedSecret::Opened view = sealed.Open();
        ASSERT_EQ(Clear(view), secret);
        died = view.data();
        diedSize = view.size();
        m_watch.Forget();
    }
    EXPECT_TRUE(WasCleared(died, diedSize));

    SealedSecret::Opened wiped = sealed.Open();
    const unsigned char* wipedAt = wiped.data();
    m_watch.Forget();
    wiped.Wipe();
    EXPECT_TRUE(WasCleared(wipedAt, secret.size()));
    EXPECT_TRUE(wiped.empty());
    EXPECT_FALSE(wiped.ok());

    // A view moved onto another clears what the target held first.
    SealedSecret::Opened target = sealed.Open();
    const unsigned char* targetAt = target.data();
    m_watch.Forget();
    target = sealed.Open();
    EXPECT_TRUE(WasCleared(targetAt, secret.size()));
    EXPECT_EQ(Clear(target), secret);
}

// 3
TEST_F(SealedSecretMemory, SealedBytesAreClearedAtWipeAndReseal) {
    SealedSecret sealed;
    ASSERT_TRUE(sealed.Seal(MakeSecret(50)));
    const auto* first = SealedSecretProbe::Storage(sealed).data();
    const std::size_t firstSize = SealedSecretProbe::Storage(sealed).size();
    m_watch.Forget();
    ASSERT_TRUE(sealed.Seal(MakeSecret(17, 2)));
    EXPECT_TRUE(WasCleared(first, firstSize));
    EXPECT_EQ(Clear(sealed.Open()), MakeSecret(17, 2));

    const auto* second = SealedSecretProbe::Storage(sealed).data();
    const std::size_t secondSize = SealedSecretProbe::Storage(sealed).size();
    m_watch.Forget();
    sealed.Wipe();
    EXPECT_TRUE(WasCleared(second, secondSize));
    EXPECT_EQ(sealed.size(), 0u);
    const SealedSecret::Opened view = sealed.Open();
    EXPECT_TRUE(view.ok());
    EXPECT_TRUE(view.empty());
}

// 4
TEST(SealedSecret, CopiesOpenAlikeAndMovesLeaveTheSourceEmpty) {
    const Bytes secret = MakeSecret(50);
    SealedSecret original;
    ASSERT_TRUE(original.Seal(secret));
    const SealedSecret copy = original;
    EXPECT_EQ(Clear(copy.Open()), secret);

    SealedSecret moved = std::move(original);
    EXPECT_EQ(Clear(moved.Open()), secret);
    EXPECT_EQ(original.size(), 0u);                            // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(SealedSecretProbe::Storage(original).empty()); // NOLINT(bugprone-use-after-move)

    SealedSecret assigned;
    ASSERT_TRUE(assigned.Seal(MakeSecret(16, 3)));
    assigned = std::move(moved);
    EXPECT_EQ(Clear(assigned.Open()), secret);
    EXPECT_EQ(moved.size(), 0u); // NOLINT(bugprone-use-after-move)
}

// 4
TEST(SealedSecret, TwoSealsOfOneSecretDifferUnderTheProcessKey) {
    if (SealedSecret::SealsBySystem())
        GTEST_SKIP() << "the system seals here; it may seal equal secrets alike";
    const Bytes secret = MakeSecret(50);
    SealedSecret a, b;
    ASSERT_TRUE(a.Seal(secret));
    ASSERT_TRUE(b.Seal(secret));
    EXPECT_NE(SealedSecretProbe::Storage(a), SealedSecretProbe::Storage(b));
}

// 5
TEST(SealedSecret, AChangedSealedByteDoesNotOpen) {
    if (SealedSecret::SealsBySystem())
        GTEST_SKIP() << "the system's sealing carries no tag";
    const Bytes secret = MakeSecret(50);
    for (const std::size_t at : {std::size_t{0}, std::size_t{20}, std::size_t{70}}) {
        SCOPED_TRACE(at);
        SealedSecret sealed;
        ASSERT_TRUE(sealed.Seal(secret));
        auto& storage = SealedSecretProbe::Storage(sealed);
        ASSERT_LT(at, storage.size());
        storage[at] ^= 0x01;
        const SealedSecret::Opened view = sealed.Open();
        EXPECT_FALSE(view.ok());
        EXPECT_TRUE(view.empty());
        EXPECT_EQ(view.Bytes().size(), 0u);
    }
}

} // namespace
