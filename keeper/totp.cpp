#include "keeper/totp.h"

#include "secure_zero.h"

#include <array>
#include <atomic>
#include <ctime>

namespace {

std::atomic<TotpClock> g_clock{nullptr};

} // namespace

bool ComputeTotp(const TotpParameters& parameters, std::int64_t unixTime, SecretText& code,
                 std::string& error) {
    code.Wipe();
    if (parameters.digits < kTotpMinDigits || parameters.digits > kTotpMaxDigits) {
        error = "a code has 6 to 8 digits";
        return false;
    }
    if (parameters.period < kTotpMinPeriod || parameters.period > kTotpMaxPeriod) {
        error = "the period is 1 to 300 seconds";
        return false;
    }
    if (parameters.secret.empty()) {
        error = "the secret is empty";
        return false;
    }
    if (unixTime < 0) {
        error = "the clock is before 1970";
        return false;
    }
    // RFC 4226: the counter as 8 bytes, most significant first.
    const std::uint64_t counter =
        static_cast<std::uint64_t>(unixTime) / static_cast<std::uint64_t>(parameters.period);
    std::array<unsigned char, 8> message;
    for (int i = 0; i < 8; ++i)
        message[static_cast<std::size_t>(i)] = static_cast<unsigned char>(counter >> (56 - 8 * i));
    std::array<unsigned char, 64> mac{};
    const std::span<unsigned char> macBytes(mac.data(), HmacLength(parameters.hash));
    if (!ComputeHmac(parameters.hash, parameters.secret, message, macBytes)) {
        error = "the system's cryptography failed";
        return false;
    }
    // Dynamic truncation: 31 bits from the offset the last byte's low
    // nibble gives.
    const std::size_t offset = macBytes.back() & 0x0F;
    std::uint32_t value = (static_cast<std::uint32_t>(macBytes[offset] & 0x7F) << 24) |
                          (static_cast<std::uint32_t>(macBytes[offset + 1]) << 16) |
                          (static_cast<std::uint32_t>(macBytes[offset + 2]) << 8) |
                          static_cast<std::uint32_t>(macBytes[offset + 3]);
    SecureZero(mac.data(), mac.size());
    code.Str().assign(static_cast<std::size_t>(parameters.digits), '0');
    for (int i = parameters.digits - 1; i >= 0; --i) {
        code[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    value = 0;
    return true;
}

int TotpSecondsLeft(int period, std::int64_t unixTime) {
    if (period < 1 || unixTime < 0)
        return period < 1 ? 1 : period;
    return period - static_cast<int>(unixTime % period);
}

std::int64_t TotpNow() {
    if (const TotpClock clock = g_clock.load())
        return clock();
    return static_cast<std::int64_t>(std::time(nullptr));
}

void SetTotpClock(TotpClock clock) {
    g_clock.store(clock);
}
