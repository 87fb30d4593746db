// How a strong file's key is derived, as a replaceable step: the database
// and the keeper session call one derivation for every key (a file's at an
// open, a new one at a new master password or a switch to strong), so that
// the window can run it on a thread of its own while it waits and offer to
// give up; keyfolio-cli and the tests derive in place. Also the judgement of
// whether a file asks for more work than this program ever sets, and an
// estimate of how long such a derivation takes here.
#pragma once

#include "database/strong_file.h"

#include <functional>
#include <string>
#include <string_view>

// What a derivation came to.
enum class DerivationOutcome {
    Derived,   // the key holds the derived key
    Failed,    // out of range, or the library failed (no memory): no key
    Cancelled, // not done, or given up by the user: no key
};

// One derivation asked for: of the file at `path` (the database's path) from
// `password`, `salt` and `kdf`. `newKey` is true for a new master password's
// or a switch's key (the program's own figures, a fresh salt).
struct StrongDerivationRequest {
    std::string_view path;
    std::string_view password;
    const unsigned char (&salt)[kStrongSaltLength];
    const StrongKdfParameters& kdf;
    bool newKey = false;
};

// Fills `key` as DeriveStrongKey does, or wipes it and says why not.
using StrongKeyDerivation =
    std::function<DerivationOutcome(const StrongDerivationRequest& request, StrongKey& key)>;

// The derivation in place: DeriveStrongKey on the caller's thread.
DerivationOutcome DeriveInPlace(const StrongDerivationRequest& request, StrongKey& key);

// Derives through `derivation` (in place when null or empty).
DerivationOutcome DeriveThrough(const StrongKeyDerivation* derivation,
                                const StrongDerivationRequest& request, StrongKey& key);

// True when `kdf` asks for more work than the program sets for its own keys
// (kStrongIterationLimits.forNewKeys, kStrongArgon2idLimits.forNewKeys):
// PBKDF2 above 600,000 iterations; Argon2id with more memory than 64 MiB,
// or more memory times passes than 64 MiB times 3. More lanes over the same
// memory are not more work, and fewer passes over more memory are still
// more memory than a 32-bit program may have.
bool AsksMoreWorkThanOwn(const StrongKdfParameters& kdf);

// Runs one derivation of `trial`'s kind and returns the seconds it took.
using TrialTimer = std::function<double(const StrongKdfParameters& trial)>;
// The trial timed for real, with the system's steady clock.
double TimeTrialDerivation(const StrongKdfParameters& trial);

// Seconds a derivation at `kdf` is expected to take on this computer: a
// small derivation of the same kind (PBKDF2 at 20,000 iterations; Argon2id
// with 4 MiB, 1 pass and the file's lanes) is timed by `timer`, and the time
// scaled by the work (iterations, or memory times passes).
double EstimateDerivationSeconds(const StrongKdfParameters& kdf,
                                 const TrialTimer& timer = TimeTrialDerivation);

// The trial that EstimateDerivationSeconds times for `kdf`.
StrongKdfParameters TrialParameters(const StrongKdfParameters& kdf);

// "about 40 seconds", "about 2 minutes", "about 3 hours": rounded to whole
// seconds below 90 s, to minutes below 90 minutes, hours beyond; never less
// than "about 1 second".
std::string DurationInWords(double seconds);
