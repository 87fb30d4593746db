// The password generator: turns the generator dialog's seven settings into
// one random password, drawing every random choice from a random source: the
// system's cryptographic source in the program, the seeded run-time generator
// (crt::srand / crt::rand) where a seed must always give the same text.
#pragma once

#include "secret_text.h"

#include <cstdint>
#include <string>

// The generator dialog's values. The flags are 0 (unticked) or 1 (ticked).
struct PassgenSettings {
    int Length;     // characters to produce (the dialog allows 5..50)
    int StartsWith; // first character: 0 letter, 1 digit, 2 symbol, else none chosen
    int Upper;      // upper-case letters wanted
    int Lower;      // lower-case letters wanted
    int Letters;    // letters wanted after the first character
    int Numbers;    // digits wanted after the first character
    int Symbols;    // symbols wanted after the first character
};

class RandomSource;

// What a request for a password came to.
enum class PassgenResult {
    Generated,    // the password was made
    NoTypeChosen, // no Continue With type ticked
    NoCaseChosen, // letters wanted but no case ticked
    RandomFailed, // the random source could not supply its values
};

// NoTypeChosen or NoCaseChosen when `settings` break a rule (checked in that
// order), else Generated.
PassgenResult CheckPassgenRules(const PassgenSettings& settings);

// Fills `password` with a new password made from `settings`, drawing from
// `source`, and returns Generated; or returns the broken rule, without
// drawing and without touching `password`; or RandomFailed, without touching
// `password`. See passgen.cpp for the exact order of draws and for how
// unusual settings are handled.
PassgenResult GeneratePassword(const PassgenSettings& settings, RandomSource& source,
                               SecretText& password);

// The same with the run-time generator seeded with `seed` (after the rule
// checks pass; a broken rule leaves the generator unseeded): a seed always
// gives the same password, so it is no secret and comes as a plain string.
PassgenResult GeneratePassword(const PassgenSettings& settings, std::uint32_t seed,
                               std::string& password);
