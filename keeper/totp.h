// Time-based one-time codes (RFC 6238 on RFC 4226's HOTP): the code of a
// secret at a moment, with HMAC-SHA-1, -SHA-256 or -SHA-512, 6 to 8 digits
// and a period of 1 to 300 seconds; and the clock the programs read, which
// tests replace.
#pragma once

#include "keeper/base32.h"
#include "secret_text.h"
#include "strong_crypto.h"

#include <cstdint>
#include <string>

inline constexpr int kTotpMinDigits = 6;
inline constexpr int kTotpMaxDigits = 8;
inline constexpr int kTotpMinPeriod = 1;
inline constexpr int kTotpMaxPeriod = 300;

// What a code is made from: the secret's bytes and how the code is made.
struct TotpParameters {
    SecretBytes secret;
    HmacHash hash = HmacHash::Sha1;
    int digits = 6;  // kTotpMinDigits to kTotpMaxDigits
    int period = 30; // seconds, kTotpMinPeriod to kTotpMaxPeriod
};

// The code of `parameters` at `unixTime` (seconds since 1970-01-01 UTC, not
// before it), `digits` decimal digits with leading zeros, into `code` (what
// it held is wiped). False when the parameters are out of range, the time is
// before 1970 or the system's HMAC failed: `code` is then empty and `error`
// says which.
bool ComputeTotp(const TotpParameters& parameters, std::int64_t unixTime, SecretText& code,
                 std::string& error);

// The seconds from `unixTime` until the code of `period` changes: 1 to
// `period`.
int TotpSecondsLeft(int period, std::int64_t unixTime);

// The clock the window and keyfolio-cli take the time of a code from:
// seconds since 1970-01-01 UTC.
std::int64_t TotpNow();

// Test seam: `clock` replaces the system's time for TotpNow; null gives the
// system's time back.
using TotpClock = std::int64_t (*)();
void SetTotpClock(TotpClock clock);
