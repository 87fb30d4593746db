// Where an entry keeps its one-time code's secret: a line of its comments.
// Imports write the secret there under its column's name, so a line may be
//   otpauth://totp/LABEL?secret=BASE32&algorithm=SHA1&digits=6&period=30
// alone or after a column's name ("TOTP: otpauth://...", "otp: ...",
// "login_totp: ..."), a bare base32 secret after one of those names (the
// usual 6 digits every 30 seconds with SHA-1), or a pair of lines
// "TOTP Seed: BASE32" and "TOTP Settings: PERIOD;DIGITS". Both programs read
// it with this code.
#pragma once

#include "keeper/totp.h"

#include <string>
#include <string_view>

// Reads an otpauth URI of a time-based code into `parameters`. False when it
// is malformed or asks for what no code here can be: `error` then says what
// is wrong ("the URI has no secret", "digits=9: a code has 6 to 8 digits",
// ...) without quoting the secret, and `parameters` holds no secret.
// Optional parts left out take RFC 6238's defaults (SHA1, 6 digits, 30 s);
// the label, the issuer and parameters of no meaning to a code are ignored.
bool ParseOtpauthUri(std::string_view uri, TotpParameters& parameters, std::string& error);

enum class TotpInComments {
    None,      // no line of the comments holds a one-time code's secret
    Found,     // `parameters` hold the first one
    Malformed, // the first one is malformed; `error` says how
};

// Looks through `comments` (lines ended by CR LF or LF) for the first line
// that holds a one-time code's secret, in any of the forms above, and reads
// it into `parameters`.
TotpInComments FindTotpInComments(std::string_view comments, TotpParameters& parameters,
                                  std::string& error);

// The current one-time code of an entry with `comments`, as the window and
// keyfolio-cli show it.
struct CurrentTotp {
    TotpInComments found = TotpInComments::None;
    SecretText code;     // the digits, when found
    int secondsLeft = 0; // until the code changes, when found
    std::string error;   // when Malformed (or the code could not be made)
};

// The code of `comments` at `unixTime` (TotpNow() unless given). A code that
// could not be made (the system's cryptography failed) is Malformed with
// the reason.
CurrentTotp CurrentTotpOf(std::string_view comments, std::int64_t unixTime);
CurrentTotp CurrentTotpOf(std::string_view comments);
