#include "keeper/otpauth.h"

#include "scoped_wipe.h"

#include <optional>

namespace {

constexpr std::string_view kScheme = "otpauth://";

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    }
    return true;
}

bool StartsWithText(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && SameText(text.substr(0, start.size()), start);
}

std::size_t FindText(std::string_view text, std::string_view part) {
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
        if (SameText(text.substr(i, part.size()), part))
            return i;
    }
    return std::string_view::npos;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// A value that is no secret, for a message: its printable ASCII, cut short.
std::string Quoted(std::string_view value) {
    std::string shown;
    for (char c : value.substr(0, 20)) {
        const unsigned char byte = static_cast<unsigned char>(c);
        shown.push_back(byte >= 0x20 && byte < 0x7F ? c : '?');
    }
    if (value.size() > 20)
        shown += "...";
    return shown;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// `text` with its %XX escapes (and '+' as a space) undone, into `decoded`.
bool PercentDecoded(std::string_view text, SecretText& decoded) {
    decoded.Wipe();
    decoded.Str().reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            const int high = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
            if (high < 0 || low < 0) {
                decoded.Wipe();
                return false;
            }
            decoded.Str().push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            decoded.Str().push_back(text[i] == '+' ? ' ' : text[i]);
        }
    }
    return true;
}

// A whole number of at most 3 digits, or nothing.
std::optional<int> SmallNumber(std::string_view text) {
    if (text.empty() || text.size() > 3)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool ReadDigits(std::string_view text, TotpParameters& parameters, std::string& error,
                std::string_view name) {
    const std::optional<int> digits = SmallNumber(text);
    if (!digits || *digits < kTotpMinDigits || *digits > kTotpMaxDigits) {
        error = std::string(name) + Quoted(text) + ": a code has 6 to 8 digits";
        return false;
    }
    parameters.digits = *digits;
    return true;
}

bool ReadPeriod(std::string_view text, TotpParameters& parameters, std::string& error,
                std::string_view name) {
    const std::optional<int> period = SmallNumber(text);
    if (!period || *period < kTotpMinPeriod || *period > kTotpMaxPeriod) {
        error = std::string(name) + Quoted(text) + ": the period is 1 to 300 seconds";
        return false;
    }
    parameters.period = *period;
    return true;
}

bool ReadAlgorithm(std::string_view text, TotpParameters& parameters, std::string& error) {
    if (SameText(text, "SHA1")) {
        parameters.hash = HmacHash::Sha1;
    } else if (SameText(text, "SHA256")) {
        parameters.hash = HmacHash::Sha256;
    } else if (SameText(text, "SHA512")) {
        parameters.hash = HmacHash::Sha512;
    } else {
        error = "algorithm=" + Quoted(text) + ": the algorithm is SHA1, SHA256 or SHA512";
        return false;
    }
    return true;
}

// A bare base32 secret with the usual 6 digits every 30 s with SHA-1.
bool ReadBareSecret(std::string_view secret, TotpParameters& parameters, std::string& error) {
    parameters = TotpParameters{};
    if (StartsWithText(secret, "steam://")) {
        error = "Steam's codes (steam://) are not supported";
        return false;
    }
    return DecodeBase32(secret, parameters.secret, error);
}

// "PERIOD;DIGITS", and maybe a third part: a time server (ignored) or "S",
// Steam's codes, which are not supported.
bool ReadSeedSettings(std::string_view settings, TotpParameters& parameters, std::string& error) {
    const std::size_t semicolon = settings.find(';');
    if (semicolon == std::string_view::npos) {
        error = "TOTP Settings: '" + Quoted(settings) + "' is not PERIOD;DIGITS (such as 30;6)";
        return false;
    }
    std::string_view digits = settings.substr(semicolon + 1);
    std::string_view extra;
    if (const std::size_t next = digits.find(';'); next != std::string_view::npos) {
        extra = Trimmed(digits.substr(next + 1));
        digits = digits.substr(0, next);
    }
    if (SameText(Trimmed(digits), "S") || SameText(extra, "S")) {
        error = "TOTP Settings: Steam's codes are not supported";
        return false;
    }
    return ReadPeriod(Trimmed(settings.substr(0, semicolon)), parameters, error,
                      "TOTP Settings: period ") &&
           ReadDigits(Trimmed(digits), parameters, error, "TOTP Settings: digits ");
}

// The value of a line "NAME: value" whose name is `name`, or nothing.
std::optional<std::string_view> ColumnValue(std::string_view line, std::string_view name) {
    if (line.size() <= name.size() || !SameText(line.substr(0, name.size()), name) ||
        line[name.size()] != ':')
        return std::nullopt;
    return Trimmed(line.substr(name.size() + 1));
}

// Calls `visit` with each line of `comments` until it returns true.
template <class Visit> void ForEachLine(std::string_view comments, Visit visit) {
    while (!comments.empty()) {
        const std::size_t end = comments.find('\n');
        const std::string_view line = Trimmed(comments.substr(0, end));
        if (visit(line))
            return;
        if (end == std::string_view::npos)
            return;
        comments.remove_prefix(end + 1);
    }
}

} // namespace

bool ParseOtpauthUri(std::string_view uri, TotpParameters& parameters, std::string& error) {
    parameters = TotpParameters{};
    const auto fail = [&](std::string message) {
        WipeBuffer(parameters.secret);
        error = std::move(message);
        return false;
    };
    uri = Trimmed(uri);
    if (!StartsWithText(uri, kScheme))
        return fail("the URI does not start with otpauth://");
    std::string_view rest = uri.substr(kScheme.size());
    rest = rest.substr(0, rest.find('#'));
    const std::size_t typeEnd = rest.find_first_of("/?");
    const std::string_view type = rest.substr(0, typeEnd);
    if (SameText(type, "hotp"))
        return fail("counter-based codes (otpauth://hotp) are not supported, only time-based "
                    "ones (otpauth://totp)");
    if (!SameText(type, "totp"))
        return fail("the code's type is '" + Quoted(type) + "', not totp (otpauth://totp/...)");
    const std::size_t query = rest.find('?');
    if (query == std::string_view::npos)
        return fail("the URI has no secret (no ?secret=...)");
    bool haveSecret = false, haveAlgorithm = false, haveDigits = false, havePeriod = false;
    std::string_view parts = rest.substr(query + 1);
    SecretText value;
    while (true) {
        const std::size_t amp = parts.find('&');
        const std::string_view part = parts.substr(0, amp);
        const std::size_t equals = part.find('=');
        const std::string_view name = part.substr(0, equals);
        const std::string_view raw =
            equals == std::string_view::npos ? std::string_view() : part.substr(equals + 1);
        bool* seen = SameText(name, "secret")      ? &haveSecret
                     : SameText(name, "algorithm") ? &haveAlgorithm
                     : SameText(name, "digits")    ? &haveDigits
                     : SameText(name, "period")    ? &havePeriod
                                                   : nullptr;
        if (seen != nullptr) {
            if (*seen)
                return fail("the URI gives " + Quoted(name) + "= twice");
            *seen = true;
            if (!PercentDecoded(raw, value))
                return fail("the URI's " + Quoted(name) +
                            "= has a '%' that two hexadecimal digits do not follow");
            const std::string_view text = value.View();
            if (seen == &haveSecret) {
                if (text.empty())
                    return fail("the URI's secret= is empty");
                if (!DecodeBase32(text, parameters.secret, error))
                    return fail(error);
            } else if (seen == &haveAlgorithm) {
                if (!ReadAlgorithm(text, parameters, error))
                    return fail(error);
            } else if (seen == &haveDigits) {
                if (!ReadDigits(text, parameters, error, "digits="))
                    return fail(error);
            } else if (!ReadPeriod(text, parameters, error, "period=")) {
                return fail(error);
            }
        }
        if (amp == std::string_view::npos)
            break;
        parts.remove_prefix(amp + 1);
    }
    if (!haveSecret)
        return fail("the URI has no secret (no secret=...)");
    return true;
}

TotpInComments FindTotpInComments(std::string_view comments, TotpParameters& parameters,
                                  std::string& error) {
    TotpInComments found = TotpInComments::None;
    ForEachLine(comments, [&](std::string_view line) {
        if (const std::size_t uri = FindText(line, kScheme); uri != std::string_view::npos) {
            found = ParseOtpauthUri(line.substr(uri), parameters, error)
                        ? TotpInComments::Found
                        : TotpInComments::Malformed;
            return true;
        }
        for (std::string_view column : {"otp", "TOTP", "login_totp"}) {
            if (const std::optional<std::string_view> value = ColumnValue(line, column);
                value && !value->empty()) {
                found = ReadBareSecret(*value, parameters, error) ? TotpInComments::Found
                                                                  : TotpInComments::Malformed;
                return true;
            }
        }
        if (const std::optional<std::string_view> seed = ColumnValue(line, "TOTP Seed");
            seed && !seed->empty()) {
            found = TotpInComments::Malformed;
            if (ReadBareSecret(*seed, parameters, error)) {
                bool settingsRead = true;
                ForEachLine(comments, [&](std::string_view other) {
                    const std::optional<std::string_view> settings =
                        ColumnValue(other, "TOTP Settings");
                    if (settings)
                        settingsRead = ReadSeedSettings(*settings, parameters, error);
                    return settings.has_value();
                });
                if (settingsRead)
                    found = TotpInComments::Found;
                else
                    WipeBuffer(parameters.secret);
            }
            return true;
        }
        return false;
    });
    if (found == TotpInComments::None)
        WipeBuffer(parameters.secret);
    return found;
}

CurrentTotp CurrentTotpOf(std::string_view comments, std::int64_t unixTime) {
    CurrentTotp current;
    TotpParameters parameters;
    current.found = FindTotpInComments(comments, parameters, current.error);
    if (current.found != TotpInComments::Found)
        return current;
    if (!ComputeTotp(parameters, unixTime, current.code, current.error)) {
        current.found = TotpInComments::Malformed;
        return current;
    }
    current.secondsLeft = TotpSecondsLeft(parameters.period, unixTime);
    return current;
}

CurrentTotp CurrentTotpOf(std::string_view comments) {
    return CurrentTotpOf(comments, TotpNow());
}
