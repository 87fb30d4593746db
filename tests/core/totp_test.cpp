// One-time codes of entries (RFC 6238), through the code both programs use.
// 1. RFC 6238's test vectors (appendix B: SHA-1, SHA-256 and SHA-512, at the
//    RFC's six times, 8 digits) come out of an entry's comments holding the
//    otpauth URI of each secret, with the seconds left.
// 2. The secret and its parameters in every form the imports write: the URI
//    (alone or after a column's name, escaped, in any letter case), a bare
//    secret after "otp:", "TOTP:" or "login_totp:", and the "TOTP Seed" /
//    "TOTP Settings" pair; 6 digits keep their leading zeros.
// 3. A table of malformed URIs and secrets: each refused with its message,
//    never a code, and the message never quotes the secret.
// 4. Comments without a secret have no code; the first line with one
//    counts, a malformed first one is not passed over for a later one.
// 5. Base32: spaces and padding ignored, lengths that are no whole number of
//    bytes refused; HMAC of every hash against RFC 4231's vector.
// 6. The clock: TotpNow follows the clock a test sets, and the system's
//    again once it is cleared.
// 7. Imports: every layout that carries a TOTP column (a vault's login_totp,
//    URI or bare secret; another keeper's TOTP or otp; TOTP Seed with TOTP
//    Settings) puts it into the comments where the code above finds it.
#include "database/info_database.h"
#include "keeper/otpauth.h"
#include "keeper/totp.h"
#include "strong_crypto.h"
#include "transfer/csv_entries.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

constexpr char kSha1Secret[] = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";
constexpr char kSha256Secret[] = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZA====";
constexpr char kSha512Secret[] = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ"
                                 "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNA=";

std::string Comments(const std::string& secret, const char* algorithm) {
    return "Recovery codes are in the safe.\r\nTOTP: otpauth://totp/Example:alice@example.com"
           "?secret=" +
           secret + "&algorithm=" + algorithm + "&digits=8&period=30&issuer=Example\r\nlast line";
}

// 1
TEST(Totp, Rfc6238TestVectors) {
    struct Row {
        std::int64_t time;
        const char* sha1;
        const char* sha256;
        const char* sha512;
    };
    const Row rows[] = {
        {59, "94287082", "46119246", "90693936"},
        {1111111109, "07081804", "68084774", "25091201"},
        {1111111111, "14050471", "67062674", "99943326"},
        {1234567890, "89005924", "91819424", "93441116"},
        {2000000000, "69279037", "90698825", "38618901"},
        {20000000000, "65353130", "77737706", "47863826"},
    };
    for (const Row& row : rows) {
        const struct {
            const char* algorithm;
            const char* secret;
            const char* code;
        } hashes[] = {{"SHA1", kSha1Secret, row.sha1},
                      {"SHA256", kSha256Secret, row.sha256},
                      {"SHA512", kSha512Secret, row.sha512}};
        for (const auto& hash : hashes) {
            SCOPED_TRACE(std::to_string(row.time) + " " + hash.algorithm);
            const CurrentTotp current =
                CurrentTotpOf(Comments(hash.secret, hash.algorithm), row.time);
            ASSERT_EQ(current.found, TotpInComments::Found) << current.error;
            EXPECT_EQ(current.code, hash.code);
            EXPECT_EQ(current.secondsLeft, 30 - static_cast<int>(row.time % 30));
        }
    }
}

// 2
TEST(Totp, EveryFormTheImportsWrite) {
    // "12345678901234567890" at 59 s: 94287082 with 8 digits, 287082 with 6.
    struct Row {
        const char* name;
        std::string comments;
        std::int64_t time;
        const char* code;
        int secondsLeft;
    };
    const std::string secret = kSha1Secret;
    const Row rows[] = {
        {"a URI alone, defaults", "otpauth://totp/x?secret=" + secret, 59, "287082", 1},
        {"a URI in any letter case", "OTPAUTH://TOTP/x?SECRET=" + secret + "&Digits=8", 59,
         "94287082", 1},
        {"escaped padding and label",
         "otpauth://totp/A%20B%3Aa?secret=" + std::string(kSha256Secret).substr(0, 52) +
             "%3D%3D%3D%3D&algorithm=sha256&digits=8",
         59, "46119246", 1},
        {"a bare secret after otp:", "otp: " + secret, 59, "287082", 1},
        {"a bare secret after login_totp:, lower case with spaces",
         "note\nlogin_totp: gezd gnbv gy3t qojq gezd gnbv gy3t qojq", 59, "287082", 1},
        {"a URI after login_totp:", "login_totp: otpauth://totp/?secret=" + secret + "&period=60",
         59, "755224", 1},
        {"seed and settings", "TOTP Seed: " + secret + "\r\nTOTP Settings: 30;8", 59, "94287082",
         1},
        {"settings before the seed, a time server after",
         "TOTP Settings: 30;8;https://t.example\r\n"
         "TOTP Seed: " +
             secret,
         1111111109, "07081804", 1},
        {"a seed without settings: the defaults", "TOTP Seed: " + secret, 59, "287082", 1},
        {"a leading zero kept", "otpauth://totp/x?secret=" + secret + "&digits=8", 1111111109,
         "07081804", 1},
        {"a period of 300 s", "otpauth://totp/x?secret=" + secret + "&period=300", 299, "755224",
         1},
        {"a period of 1 s", "otpauth://totp/x?secret=" + secret + "&period=1", 59, "083773", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CurrentTotp current = CurrentTotpOf(row.comments, row.time);
        ASSERT_EQ(current.found, TotpInComments::Found) << current.error;
        EXPECT_EQ(current.code, row.code);
        EXPECT_EQ(current.secondsLeft, row.secondsLeft);
    }
    // A period changes the counter: 60 s at 59 s is counter 0, which is the
    // code of 30 s at 29 s.
    EXPECT_EQ(CurrentTotpOf("otpauth://totp/x?secret=" + secret + "&period=60", 59).code,
              CurrentTotpOf("otpauth://totp/x?secret=" + secret, 29).code);
    EXPECT_EQ(CurrentTotpOf("otpauth://totp/x?secret=" + secret + "&period=300", 299).code,
              CurrentTotpOf("otpauth://totp/x?secret=" + secret + "&period=300", 0).code);
    EXPECT_NE(CurrentTotpOf("otpauth://totp/x?secret=" + secret + "&period=1", 59).code,
              CurrentTotpOf("otpauth://totp/x?secret=" + secret + "&period=1", 58).code);
}

// 3
TEST(Totp, MalformedIsRefusedWithItsMessage) {
    const std::string secret = kSha1Secret;
    struct Row {
        std::string comments;
        const char* message;
    };
    const Row rows[] = {
        {"otpauth://hotp/x?secret=" + secret + "&counter=1",
         "counter-based codes (otpauth://hotp) are not supported, only time-based ones "
         "(otpauth://totp)"},
        {"otpauth://qr/x?secret=" + secret,
         "the code's type is 'qr', not totp (otpauth://totp/...)"},
        {"otpauth://totp/x", "the URI has no secret (no ?secret=...)"},
        {"otpauth://totp/x?issuer=Example", "the URI has no secret (no secret=...)"},
        {"otpauth://totp/x?secret=", "the URI's secret= is empty"},
        {"otpauth://totp/x?secret=" + secret + "&secret=" + secret, "the URI gives secret= twice"},
        {"otpauth://totp/x?secret=" + secret + "&digits=8&digits=6", "the URI gives digits= twice"},
        {"otpauth://totp/x?secret=GEZDGNBV1Y3TQOJQ",
         "the secret has '1', which base32 does not use (A-Z, 2-7)"},
        {"otpauth://totp/x?secret=GEZD=GNBV", "the secret has '=' before its end"},
        {"otpauth://totp/x?secret=GEZDGN",
         "the secret has 6 letters, which is no whole number of bytes in base32 (a letter "
         "missing or one too many)"},
        {"otpauth://totp/x?secret=GEZDGNBVG",
         "the secret has 9 letters, which is no whole number of bytes in base32 (a letter "
         "missing or one too many)"},
        {"otpauth://totp/x?secret=%G1" + secret,
         "the URI's secret= has a '%' that two hexadecimal digits do not follow"},
        {"otpauth://totp/x?secret=" + secret + "%4", "the URI's secret= has a '%' that two "
                                                     "hexadecimal digits do not follow"},
        {"otpauth://totp/x?secret=" + secret + "&algorithm=MD5",
         "algorithm=MD5: the algorithm is SHA1, SHA256 or SHA512"},
        {"otpauth://totp/x?secret=" + secret + "&algorithm=",
         "algorithm=: the algorithm is SHA1, SHA256 or SHA512"},
        {"otpauth://totp/x?secret=" + secret + "&digits=5", "digits=5: a code has 6 to 8 digits"},
        {"otpauth://totp/x?secret=" + secret + "&digits=9", "digits=9: a code has 6 to 8 digits"},
        {"otpauth://totp/x?secret=" + secret + "&digits=six",
         "digits=six: a code has 6 to 8 digits"},
        {"otpauth://totp/x?secret=" + secret + "&digits=-6", "digits=-6: a code has 6 to 8 digits"},
        {"otpauth://totp/x?secret=" + secret + "&period=0",
         "period=0: the period is 1 to 300 seconds"},
        {"otpauth://totp/x?secret=" + secret + "&period=301",
         "period=301: the period is 1 to 300 seconds"},
        {"otpauth://totp/x?secret=" + secret + "&period=30s",
         "period=30s: the period is 1 to 300 seconds"},
        {"TOTP: otpauth://x", "the code's type is 'x', not totp (otpauth://totp/...)"},
        {"otp: steam://" + secret, "Steam's codes (steam://) are not supported"},
        {"login_totp: JBSWY3DP!", "the secret has '!', which base32 does not use (A-Z, 2-7)"},
        {"TOTP Seed: " + secret + "\r\nTOTP Settings: 30",
         "TOTP Settings: '30' is not PERIOD;DIGITS (such as 30;6)"},
        {"TOTP Seed: " + secret + "\r\nTOTP Settings: 30;5",
         "TOTP Settings: digits 5: a code has 6 to 8 digits"},
        {"TOTP Seed: " + secret + "\r\nTOTP Settings: 0;6",
         "TOTP Settings: period 0: the period is 1 to 300 seconds"},
        {"TOTP Seed: " + secret + "\r\nTOTP Settings: 30;S",
         "TOTP Settings: Steam's codes are not supported"},
        {"TOTP Seed: ====", "the secret is empty"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.comments);
        const CurrentTotp current = CurrentTotpOf(row.comments, 59);
        EXPECT_EQ(current.found, TotpInComments::Malformed);
        EXPECT_EQ(current.error, row.message);
        EXPECT_TRUE(current.code.empty());
        EXPECT_EQ(current.error.find("GEZDGNBV"), std::string::npos);
    }
}

// 4
TEST(Totp, WhichLineCounts) {
    const std::string secret = kSha1Secret;
    for (const char* comments : {"", "no code here\r\nnor here", "otp:", "TOTP: ",
                                 "TOTP Settings: 30;6", "myotp: GEZDGNBV", "the otpauth scheme"}) {
        SCOPED_TRACE(comments);
        const CurrentTotp current = CurrentTotpOf(comments, 59);
        EXPECT_EQ(current.found, TotpInComments::None);
        EXPECT_TRUE(current.code.empty());
        EXPECT_TRUE(current.error.empty());
    }
    // The first line with a secret counts, good or malformed.
    EXPECT_EQ(
        CurrentTotpOf("otp: " + secret + "\notpauth://totp/x?secret=" + secret + "&digits=8", 59)
            .code,
        "287082");
    const CurrentTotp malformedFirst =
        CurrentTotpOf("otpauth://totp/x?secret=" + secret + "&digits=9\r\notp: " + secret, 59);
    EXPECT_EQ(malformedFirst.found, TotpInComments::Malformed);
    EXPECT_TRUE(malformedFirst.code.empty());
}

// 5
TEST(Totp, Base32) {
    struct Row {
        const char* text;
        std::string bytes;
    };
    const Row rows[] = {
        {"MFRA====", "ab"},
        {"mfra", "ab"},
        {"MZXW6===", "foo"},
        {"MZXW6YQ=", "foob"},
        {"MZXW6YTB", "fooba"},
        {"MZXW 6YTB OI======", "foobar"},
        {"77777777", "\xFF\xFF\xFF\xFF\xFF"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        SecretBytes bytes;
        std::string error;
        ASSERT_TRUE(DecodeBase32(row.text, bytes, error)) << error;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), row.bytes);
    }
    for (const char* bad : {"", "   ", "M", "MZX", "MZXW6Y", "MZXW6YTBM", "MZ0W"}) {
        SCOPED_TRACE(bad);
        SecretBytes bytes = {1, 2, 3};
        std::string error;
        EXPECT_FALSE(DecodeBase32(bad, bytes, error));
        EXPECT_TRUE(bytes.empty());
        EXPECT_FALSE(error.empty());
    }
}

TEST(Totp, HmacOfEveryHash) {
    // RFC 4231, test case 2: key "Jefe", "what do ya want for nothing?"; and
    // RFC 2202's for SHA-1.
    const std::string key = "Jefe";
    const std::string message = "what do ya want for nothing?";
    const struct {
        HmacHash hash;
        const char* hex;
    } rows[] = {
        {HmacHash::Sha1, "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {HmacHash::Sha256, "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {HmacHash::Sha512, "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea250554"
                           "9758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a6b4b636e070a38bce737"},
    };
    for (const auto& row : rows) {
        unsigned char mac[64] = {};
        const std::span<unsigned char> out(mac, HmacLength(row.hash));
        ASSERT_TRUE(ComputeHmac(
            row.hash, std::span(reinterpret_cast<const unsigned char*>(key.data()), key.size()),
            std::span(reinterpret_cast<const unsigned char*>(message.data()), message.size()),
            out));
        std::string hex;
        for (unsigned char byte : out) {
            static const char kHex[] = "0123456789abcdef";
            hex += kHex[byte >> 4];
            hex += kHex[byte & 15];
        }
        EXPECT_EQ(hex, row.hex);
        // A mac of the wrong size is refused and cleared.
        unsigned char wrong[20] = {7};
        EXPECT_EQ(ComputeHmac(row.hash, {}, {}, std::span(wrong, 19)), false);
        EXPECT_EQ(wrong[0], 0);
    }
}

// 6
std::int64_t FixedClock() {
    return 1234567890;
}

TEST(Totp, ReplaceableClock) {
    SetTotpClock(FixedClock);
    EXPECT_EQ(TotpNow(), 1234567890);
    EXPECT_EQ(CurrentTotpOf(Comments(kSha1Secret, "SHA1")).code, "89005924");
    SetTotpClock(nullptr);
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    EXPECT_LE(std::abs(TotpNow() - now), 2);
}

// 7
TEST(Totp, ImportedColumnsGiveTheCode) {
    const std::string uri =
        std::string("otpauth://totp/Mail:ann?secret=") + kSha1Secret + "&digits=8&issuer=Mail";
    struct Row {
        const char* name;
        std::string csv;
        const char* code; // at 59 s
    };
    const std::string vault = "folder,favorite,type,name,notes,fields,reprompt,login_uri,"
                              "login_username,login_password,login_totp\n";
    const Row rows[] = {
        {"a vault's login_totp, a URI",
         vault + ",,login,Mail,a note,,0,https://mail.example,ann,pw," + uri + "\n", "94287082"},
        {"a vault's login_totp, a bare secret",
         vault + ",,login,Mail,,,0,https://mail.example,ann,pw," + kSha1Secret + "\n", "287082"},
        {"another keeper's TOTP column",
         "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\"\n"
         "\"Root\",\"Mail\",\"ann\",\"pw\",\"\",\"two\nlines\",\"" +
             uri + "\"\n",
         "94287082"},
        {"an otp column", "Title,Username,Password,otp\nMail,ann,pw,\"" + uri + "\"\n", "94287082"},
        {"TOTP Seed and TOTP Settings columns",
         "name,url,username,password,TOTP Seed,TOTP Settings\nMail,https://mail.example,ann,pw," +
             std::string(kSha1Secret) + ",30;8\n",
         "94287082"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CInfoDatabase database;
        ImportReport report;
        CsvError error;
        ASSERT_TRUE(ImportEntriesCsv(row.csv, DuplicatePolicy::Refuse, database, report, error))
            << error.line << ": " << error.message;
        const CInfoEntry* entry = database.FindEntry("Mail");
        ASSERT_NE(entry, nullptr);
        const CurrentTotp current = CurrentTotpOf(entry->Comments(), 59);
        ASSERT_EQ(current.found, TotpInComments::Found)
            << current.error << " in " << entry->Comments();
        EXPECT_EQ(current.code, row.code);
    }
}

} // namespace
