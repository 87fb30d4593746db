// Windows only: the program starts without CNG's bcrypt.dll and loads it at
// the first call that needs it. These tests run in a run of their own in
// which the library cannot be loaded (Wine told to refuse it, and
// KEYFOLIO_EXPECT_NO_CNG set); in every other run they are skipped. Each call
// then fails as a failing library call would:
// 1. Random bytes, PBKDF2, sealing and opening return false, and the key,
//    cipher text, tag and plain text they were to fill are cleared.
// 2. The password generator's system source fails: no password, the
//    caller's text untouched.
// 3. A classic database saves and loads as ever (it needs no library); a
//    switch to the strong format fails, leaving the file and the format as
//    they were; a strong file does not open (Unreadable, nothing read) and
//    stays unchanged.
// 4. Where the system's CryptProtectMemory does not seal either (Wine's),
//    a SealedSecret refuses the secret: Seal is false and nothing is held.
// 5. HMAC fails with its output cleared, so an entry's one-time code is
//    refused with the reason, never given wrong.
#ifdef _WIN32

#include "database/info_database.h"
#include "keeper/otpauth.h"
#include "database_test_support.h"
#include "passgen/passgen.h"
#include "passgen/random_source.h"
#include "sealed_secret.h"
#include "strong_crypto.h"
#include "system_random.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using dbtest::Bytes;
using dbtest::FixturePath;
using dbtest::ReadFileBytes;
using dbtest::TempFolder;
using dbtest::WriteFileBytes;

class WithoutCng : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("KEYFOLIO_EXPECT_NO_CNG"))
            GTEST_SKIP() << "runs only where bcrypt.dll cannot be loaded";
        char path[MAX_PATH] = {};
        const UINT length = GetSystemDirectoryA(path, MAX_PATH);
        ASSERT_GT(length, 0u);
        const std::string library = std::string(path, length) + "\\bcrypt.dll";
        HMODULE loaded = LoadLibraryA(library.c_str());
        if (loaded)
            FreeLibrary(loaded);
        ASSERT_EQ(loaded, nullptr) << "this run was to be without " << library;
    }
};

using dbtest::FromHex;

bool AllZero(const Bytes& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](unsigned char b) { return b == 0; });
}

// 1
// What the calls fill, every byte 0xAA beforehand.
struct Outputs {
    Bytes key = Bytes(kAes256KeyLength, 0xAA);
    Bytes cipher = Bytes(16, 0xAA);
    Bytes tag = Bytes(kGcmTagLength, 0xAA);
    Bytes plain = Bytes(16, 0xAA);
};

struct CallCase {
    const char* name;
    std::function<bool(Outputs&)> call;
    // Cleared after the failure (random bytes are then unspecified).
    std::vector<Bytes Outputs::*> cleared;
};

// McGrew-Viega test case 14, which the library seals and opens: a failure
// here is the missing library's.
const Bytes kZeroKey(kAes256KeyLength, 0);
const Bytes kZeroNonce(kGcmNonceLength, 0);
const Bytes kZeroPlain(16, 0);
const Bytes kCase14Cipher = FromHex("cea7403d4d606b6e074ec5d3baf39d18");
const Bytes kCase14Tag = FromHex("d0d1c8a799996bf0265b98b5d48ab919");

const CallCase kCallCases[] = {
    {"random bytes", [](Outputs& o) { return FillSystemRandom(o.key.data(), o.key.size()); }, {}},
    {"PBKDF2",
     [](Outputs& o) {
         return DerivePbkdf2Sha256(dbtest::ToBytes("pw"), dbtest::ToBytes("salt"), 2, o.key);
     },
     {&Outputs::key}},
    {"AES-GCM seal",
     [](Outputs& o) {
         return SealAes256Gcm(kZeroKey, kZeroNonce, {}, kZeroPlain, o.cipher, o.tag);
     },
     {&Outputs::cipher, &Outputs::tag}},
    {"AES-GCM open",
     [](Outputs& o) {
         return OpenAes256Gcm(kZeroKey, kZeroNonce, {}, kCase14Cipher, kCase14Tag, o.plain);
     },
     {&Outputs::plain}},
};

TEST_F(WithoutCng, EveryCallFailsAndHandsOutNothing) {
    for (const CallCase& c : kCallCases) {
        SCOPED_TRACE(c.name);
        Outputs outputs;
        EXPECT_FALSE(c.call(outputs));
        for (Bytes Outputs::*output : c.cleared) {
            EXPECT_TRUE(AllZero(outputs.*output));
        }
    }
}

// 2
TEST_F(WithoutCng, TheGeneratorMakesNoPassword) {
    SystemRandomSource source;
    SecretText text("kept");
    EXPECT_EQ(GeneratePassword({8, 0, 1, 1, 1, 1, 1}, source, text), PassgenResult::RandomFailed);
    EXPECT_TRUE(source.Failed());
    EXPECT_EQ(text.View(), "kept");
}

// 3
TEST_F(WithoutCng, ClassicFilesWorkAndStrongOnesFail) {
    TempFolder folder;
    const std::string path = folder.File("keyfolioinfo.dat");
    {
        CInfoDatabase db(path);
        ASSERT_EQ(db.Open("pw"), OpenResult::Opened);
        ASSERT_TRUE(db.AddEntry({"Bank", "alice", "s3cret", "", "", ""}) == EntryChange::Stored);
        ASSERT_TRUE(db.Save());
        const Bytes classic = ReadFileBytes(path);
        EXPECT_FALSE(db.SaveInFormat(FileFormat::Strong));
        EXPECT_EQ(db.Format(), FileFormat::Classic);
        EXPECT_EQ(ReadFileBytes(path), classic);
    }
    {
        CInfoDatabase db(path);
        ASSERT_EQ(db.Open("pw"), OpenResult::Opened);
        EXPECT_NE(db.FindEntry("Bank"), nullptr);
    }

    const std::string strong = folder.File("strong.dat");
    const Bytes written = ReadFileBytes(FixturePath("strong-win64.dat"));
    WriteFileBytes(strong, written);
    CInfoDatabase db(strong);
    EXPECT_EQ(db.Open("strong fixture"), OpenResult::Unreadable);
    EXPECT_EQ(db.EntryCount(), 0u);
    EXPECT_EQ(ReadFileBytes(strong), written);
}

// 4
TEST_F(WithoutCng, ASecretIsNotSealedWithoutAKey) {
    if (SealedSecret::SealsBySystem())
        GTEST_SKIP() << "the system seals here, without CNG";
    const unsigned char bytes[] = {'k', 'e', 'y'};
    SealedSecret secret;
    EXPECT_FALSE(secret.Seal(bytes));
    EXPECT_EQ(secret.size(), 0u);
    const SealedSecret::Opened view = secret.Open();
    EXPECT_TRUE(view.empty());
}

// 5
TEST_F(WithoutCng, NoOneTimeCodeWithoutHmac) {
    unsigned char mac[20] = {1, 2, 3};
    EXPECT_FALSE(ComputeHmac(HmacHash::Sha1, {}, {}, mac));
    EXPECT_EQ(std::count(std::begin(mac), std::end(mac), 0), 20);
    const CurrentTotp current =
        CurrentTotpOf("otpauth://totp/x?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ", 59);
    EXPECT_EQ(current.found, TotpInComments::Malformed);
    EXPECT_EQ(current.error, "the system's cryptography failed");
    EXPECT_TRUE(current.code.empty());
}

} // namespace

#endif // _WIN32
