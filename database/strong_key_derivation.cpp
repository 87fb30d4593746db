#include "database/strong_key_derivation.h"

#include "secure_zero.h"

#include <chrono>
#include <cmath>

namespace {

constexpr std::uint32_t kTrialIterations = 20000;
constexpr std::uint32_t kTrialMemoryKiB = 4 * 1024;

// A trial runs outside the range a file's figures must lie in (fewer
// iterations than any file may have), so it calls the library directly.
bool DeriveTrial(const StrongKdfParameters& trial) {
    static const unsigned char password[] = {'t', 'r', 'i', 'a', 'l'};
    static const unsigned char salt[kStrongSaltLength] = {};
    unsigned char key[kAes256KeyLength];
    const bool derived = trial.kdf == StrongKdf::Pbkdf2Sha256
                             ? DerivePbkdf2Sha256(password, salt, trial.iterations, key)
                             : DeriveArgon2id(password, salt, trial.argon2, key);
    SecureZero(key, sizeof key);
    return derived;
}

double Work(const StrongKdfParameters& kdf) {
    if (kdf.kdf == StrongKdf::Pbkdf2Sha256)
        return static_cast<double>(kdf.iterations);
    return static_cast<double>(kdf.argon2.memoryKiB) * static_cast<double>(kdf.argon2.passes);
}

std::string Rounded(double value, const char* unit) {
    const long whole = std::lround(value) < 1 ? 1 : std::lround(value);
    std::string text = "about " + std::to_string(whole) + " " + unit;
    if (whole != 1)
        text += "s";
    return text;
}

} // namespace

DerivationOutcome DeriveInPlace(const StrongDerivationRequest& request, StrongKey& key) {
    return DeriveStrongKey(request.password, request.salt, request.kdf, key)
               ? DerivationOutcome::Derived
               : DerivationOutcome::Failed;
}

DerivationOutcome DeriveThrough(const StrongKeyDerivation* derivation,
                                const StrongDerivationRequest& request, StrongKey& key) {
    if (derivation == nullptr || !*derivation)
        return DeriveInPlace(request, key);
    const DerivationOutcome outcome = (*derivation)(request, key);
    if (outcome != DerivationOutcome::Derived)
        key.Wipe();
    return outcome;
}

bool AsksMoreWorkThanOwn(const StrongKdfParameters& kdf) {
    if (kdf.kdf == StrongKdf::Pbkdf2Sha256)
        return kdf.iterations > kStrongIterationLimits.forNewKeys;
    const Argon2idCost& own = kStrongArgon2idLimits.forNewKeys;
    const std::uint64_t ownWork = std::uint64_t{own.memoryKiB} * own.passes;
    const std::uint64_t work = std::uint64_t{kdf.argon2.memoryKiB} * kdf.argon2.passes;
    return kdf.argon2.memoryKiB > own.memoryKiB || work > ownWork;
}

StrongKdfParameters TrialParameters(const StrongKdfParameters& kdf) {
    StrongKdfParameters trial;
    trial.kdf = kdf.kdf;
    if (kdf.kdf == StrongKdf::Pbkdf2Sha256) {
        trial.iterations = kTrialIterations;
    } else {
        // The file's lanes, so that the trial is filled by as many threads.
        trial.argon2 = {kTrialMemoryKiB, 1, kdf.argon2.lanes};
    }
    return trial;
}

double TimeTrialDerivation(const StrongKdfParameters& trial) {
    const auto start = std::chrono::steady_clock::now();
    DeriveTrial(trial);
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
    return taken.count();
}

double EstimateDerivationSeconds(const StrongKdfParameters& kdf, const TrialTimer& timer) {
    const StrongKdfParameters trial = TrialParameters(kdf);
    const double trialWork = Work(trial);
    if (trialWork <= 0)
        return 0;
    const double seconds = timer(trial);
    return seconds < 0 ? 0 : seconds * (Work(kdf) / trialWork);
}

std::string DurationInWords(double seconds) {
    if (!(seconds < 89.5))
        return seconds / 60 < 89.5 ? Rounded(seconds / 60, "minute")
                                   : Rounded(seconds / 3600, "hour");
    return Rounded(seconds, "second");
}
