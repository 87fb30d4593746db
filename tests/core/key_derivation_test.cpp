// The replaceable key derivation and the judgement before a costly one.
// 1. Which figures ask for more work than the program sets for its own keys.
// 2. The estimate times a small derivation of the same kind and scales it by
//    the work; the words it is said in.
// 3. The keeper session derives every key through its derivation: one that
//    declines (the question's No) or is given up makes Open Cancelled with
//    nothing read and the session as it was, at the first open, at an open
//    over an open session (an unlock) and for a new file; a read again of a
//    file with a new key declined keeps what the session held and writes
//    nothing.
#include "database_test_support.h"

#include "database/strong_key_derivation.h"
#include "keeper/keeper_session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using dbtest::Bytes;
using dbtest::ReadFileBytes;
using dbtest::TempFolder;
using dbtest::WriteFileBytes;

StrongKdfParameters Pbkdf2(std::uint32_t iterations) {
    StrongKdfParameters kdf;
    kdf.kdf = StrongKdf::Pbkdf2Sha256;
    kdf.iterations = iterations;
    return kdf;
}

StrongKdfParameters Argon2id(std::uint32_t memoryKiB, std::uint32_t passes, std::uint32_t lanes) {
    StrongKdfParameters kdf;
    kdf.kdf = StrongKdf::Argon2id;
    kdf.argon2 = {memoryKiB, passes, lanes};
    return kdf;
}

// 1
TEST(KeyDerivationJudgement, MoreWorkThanOwnAsksFirst) {
    const struct {
        const char* name;
        StrongKdfParameters kdf;
        bool asks;
    } cases[] = {
        {"format 1 at its own count", Pbkdf2(600000), false},
        {"format 1 one iteration more", Pbkdf2(600001), true},
        {"format 1 at the most a file may have", Pbkdf2(100000000), true},
        {"format 1 at the least a file may have", Pbkdf2(100000), false},
        {"format 2 at its own figures", Argon2id(64 * 1024, 3, 4), false},
        {"format 2 with more memory", Argon2id(64 * 1024 + 1, 3, 4), true},
        {"format 2 at 1 GiB and one pass", Argon2id(1024 * 1024, 1, 4), true},
        {"format 2 with one pass more", Argon2id(64 * 1024, 4, 4), true},
        {"format 2 at the most passes", Argon2id(64 * 1024, 100, 4), true},
        {"format 2 with more lanes", Argon2id(64 * 1024, 3, 16), false},
        {"format 2, half the memory and twice the passes", Argon2id(32 * 1024, 6, 4), false},
        {"format 2, half the memory and more than twice the passes", Argon2id(32 * 1024, 7, 4),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AsksMoreWorkThanOwn(c.kdf), c.asks);
    }
}

// 2
TEST(KeyDerivationEstimate, ScalesATimedTrialOfTheSameKind) {
    const struct {
        const char* name;
        StrongKdfParameters kdf;
        double trialSeconds;
        StrongKdfParameters trial;
        double expected;
    } cases[] = {
        {"PBKDF2 at 100,000,000", Pbkdf2(100000000), 0.006, Pbkdf2(20000), 30.0},
        {"PBKDF2 at 600,000", Pbkdf2(600000), 0.01, Pbkdf2(20000), 0.3},
        {"Argon2id at 1 GiB, 3 passes", Argon2id(1024 * 1024, 3, 4), 0.02, Argon2id(4096, 1, 4),
         15.36},
        {"Argon2id at 64 MiB, 100 passes, 16 lanes", Argon2id(64 * 1024, 100, 16), 0.01,
         Argon2id(4096, 1, 16), 16.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<StrongKdfParameters> timed;
        const double seconds = EstimateDerivationSeconds(c.kdf, [&](const StrongKdfParameters& t) {
            timed.push_back(t);
            return c.trialSeconds;
        });
        ASSERT_EQ(timed.size(), 1u);
        EXPECT_EQ(timed[0], c.trial);
        EXPECT_NEAR(seconds, c.expected, c.expected * 1e-9);
    }
}

TEST(KeyDerivationEstimate, TheRealTrialRunsAtEveryKind) {
    // The trials lie below the range a file may have: they must still run.
    for (const StrongKdfParameters& kdf : {Pbkdf2(100000000), Argon2id(1024 * 1024, 3, 16)}) {
        EXPECT_GE(EstimateDerivationSeconds(kdf), 0.0);
    }
}

TEST(KeyDerivationEstimate, SaidInRoundedWords) {
    const struct {
        double seconds;
        const char* words;
    } cases[] = {
        {0.0, "about 1 second"},         {0.4, "about 1 second"},
        {1.4, "about 1 second"},         {1.6, "about 2 seconds"},
        {40.4, "about 40 seconds"},      {89.4, "about 89 seconds"},
        {89.6, "about 1 minute"},        {140.0, "about 2 minutes"},
        {29.0 * 60, "about 29 minutes"}, {89.4 * 60, "about 89 minutes"},
        {89.6 * 60, "about 1 hour"},     {5.0 * 3600, "about 5 hours"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(DurationInWords(c.seconds), c.words);
    }
}

// 3
class SessionDerivation : public ::testing::Test {
  protected:
    // Fast keys of the program's own kind for the files made here.
    ScopedStrongIterationLimits m_fast{{1000, 1000, 100000000}};
    ScopedStrongArgon2idLimits m_fastArgon2id{{{64, 1, 2}, {8, 1, 1}, {1024 * 1024, 100, 16}}};
    TempFolder m_folder;
    std::string m_path = m_folder.File("k.dat");

    void MakeStrongFile(const char* password, const char* description) {
        KeeperSession writer(m_path);
        ASSERT_EQ(writer.Open(password), OpenOutcome::NewFile);
        ASSERT_TRUE(writer.Add({description, "u", "pw", "", "", ""}).Saved());
    }

    // Every request the session makes, answered by `answer` (Derived ones
    // derived in place).
    StrongKeyDerivation Recording(DerivationOutcome answer) {
        return [this, answer](const StrongDerivationRequest& request, StrongKey& key) {
            m_requests.push_back({std::string(request.path), request.kdf, request.newKey});
            return answer == DerivationOutcome::Derived ? DeriveInPlace(request, key) : answer;
        };
    }

    // The question's No: heavier work than the program's own is declined.
    StrongKeyDerivation DecliningHeavyWork() {
        return [this](const StrongDerivationRequest& request, StrongKey& key) {
            m_requests.push_back({std::string(request.path), request.kdf, request.newKey});
            if (!request.newKey && AsksMoreWorkThanOwn(request.kdf))
                return DerivationOutcome::Cancelled;
            return DeriveInPlace(request, key);
        };
    }

    struct Request {
        std::string path;
        StrongKdfParameters kdf;
        bool newKey;
    };
    std::vector<Request> m_requests;
};

TEST_F(SessionDerivation, EveryKeyGoesThroughTheSessionsDerivation) {
    KeeperSession session(m_path);
    session.SetKeyDerivation(Recording(DerivationOutcome::Derived));
    ASSERT_EQ(session.Open("master"), OpenOutcome::NewFile);
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_TRUE(m_requests[0].newKey);
    EXPECT_EQ(m_requests[0].path, m_path);
    ASSERT_TRUE(session.Add({"Bank", "u", "pw", "", "", ""}).Saved());
    ASSERT_EQ(m_requests.size(), 1u) << "a save reuses the key";

    KeeperSession other(m_path);
    other.SetKeyDerivation(Recording(DerivationOutcome::Derived));
    ASSERT_EQ(other.Open("master"), OpenOutcome::Opened);
    ASSERT_EQ(m_requests.size(), 2u);
    EXPECT_FALSE(m_requests[1].newKey);
    EXPECT_EQ(m_requests[1].kdf.kdf, StrongKdf::Argon2id);
    EXPECT_EQ(m_requests[1].kdf.argon2, ActiveStrongArgon2idLimits().forNewKeys);
    ASSERT_TRUE(other.ChangePassword("newer").Saved());
    ASSERT_EQ(m_requests.size(), 3u);
    EXPECT_TRUE(m_requests[2].newKey);
}

TEST_F(SessionDerivation, GivenUpOpensNothing) {
    MakeStrongFile("master", "Bank");
    const Bytes before = ReadFileBytes(m_path);
    KeeperSession session(m_path);
    session.SetKeyDerivation(Recording(DerivationOutcome::Cancelled));
    EXPECT_EQ(session.Open("master"), OpenOutcome::Cancelled);
    EXPECT_FALSE(session.IsOpen());
    EXPECT_FALSE(session.IsMasterPassword("master"));
    EXPECT_EQ(session.Database().EntryCount(), 0u);
    EXPECT_FALSE(session.Add({"New", "u", "pw", "", "", ""}).Saved());
    // A derivation that fails (no memory) is not a cancel: the file counts
    // as unreadable, as before.
    KeeperSession failing(m_path);
    failing.SetKeyDerivation(Recording(DerivationOutcome::Failed));
    EXPECT_EQ(failing.Open("master"), OpenOutcome::Damaged);
    EXPECT_EQ(ReadFileBytes(m_path), before);
}

TEST_F(SessionDerivation, AnUnlockGivenUpKeepsTheSessionOnItsFile) {
    MakeStrongFile("master", "Bank");
    bool giveUp = false;
    KeeperSession session(m_path);
    session.SetKeyDerivation([&](const StrongDerivationRequest& request, StrongKey& key) {
        return giveUp ? DerivationOutcome::Cancelled : DeriveInPlace(request, key);
    });
    ASSERT_EQ(session.Open("master"), OpenOutcome::Opened);
    giveUp = true;
    EXPECT_EQ(session.Open("another"), OpenOutcome::Cancelled);
    EXPECT_TRUE(session.IsOpen());
    EXPECT_TRUE(session.IsMasterPassword("master"));
    EXPECT_NE(session.Database().FindEntry("Bank"), nullptr);
    // Still able to save, under the key it held.
    EXPECT_TRUE(session.Add({"Mail", "u", "pw", "", "", ""}).Saved());
}

TEST_F(SessionDerivation, ANewFileGivenUpIsNotOpened) {
    KeeperSession session(m_path);
    session.SetKeyDerivation(Recording(DerivationOutcome::Cancelled));
    EXPECT_EQ(session.Open("master"), OpenOutcome::Cancelled);
    EXPECT_FALSE(session.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(m_path));
}

TEST_F(SessionDerivation, TheQuestionsNoDerivesNothingFromAnEditedCount) {
    {
        const ScopedNewStrongKdf pbkdf2(StrongKdf::Pbkdf2Sha256);
        MakeStrongFile("master", "Bank");
    }
    // The count raised in the header, as someone may have done.
    Bytes file = ReadFileBytes(m_path);
    const std::uint32_t count = 100000000;
    for (int i = 0; i < 4; ++i)
        file[10 + i] = static_cast<unsigned char>(count >> (8 * i));
    WriteFileBytes(m_path, file);

    KeeperSession session(m_path);
    session.SetKeyDerivation(DecliningHeavyWork());
    // Declined, the key is not derived: derived directly it would take
    // half a minute and answer WrongPassword (the count is authenticated).
    EXPECT_EQ(session.Open("master"), OpenOutcome::Cancelled);
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].kdf, Pbkdf2(count));
    EXPECT_FALSE(session.IsOpen());

    CInfoDatabase other;
    EXPECT_EQ(session.OpenOther(m_path, "master", other), OpenOutcome::Cancelled);
}

TEST_F(SessionDerivation, AReadAgainWithItsNewKeyDeclinedKeepsWhatWasHeld) {
    MakeStrongFile("master", "Bank");
    bool decline = false;
    KeeperSession session(m_path);
    session.SetKeyDerivation([&](const StrongDerivationRequest& request, StrongKey& key) {
        return decline ? DerivationOutcome::Cancelled : DeriveInPlace(request, key);
    });
    ASSERT_EQ(session.Open("master"), OpenOutcome::Opened);
    {
        // Another program: a new password and back, so a new salt.
        KeeperSession other(m_path);
        ASSERT_EQ(other.Open("master"), OpenOutcome::Opened);
        ASSERT_TRUE(other.ChangePassword("master").Saved());
        ASSERT_TRUE(other.Add({"Other", "o", "pw", "", "", ""}).Saved());
    }
    const Bytes theirs = ReadFileBytes(m_path);
    decline = true;
    EXPECT_EQ(session.Refresh(), RefreshResult::Cancelled);
    EXPECT_EQ(session.Database().FindEntry("Other"), nullptr);
    EXPECT_NE(session.Database().FindEntry("Bank"), nullptr);
    const SaveReport report = session.Add({"Mine", "m", "pw", "", "", ""});
    EXPECT_EQ(report.result, SaveResult::Failed);
    EXPECT_EQ(ReadFileBytes(m_path), theirs);

    decline = false;
    EXPECT_EQ(session.Refresh(), RefreshResult::ReadAgain);
    EXPECT_NE(session.Database().FindEntry("Other"), nullptr);
}

} // namespace
