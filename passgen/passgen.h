// The password generator: turns the generator dialog's seven settings and a
// seed into one random password, drawing every random choice from the
// run-time generator (crt::srand / crt::rand) so that a seed always gives the
// same text on every build.
#pragma once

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

// Message numbers that GeneratePassword returns when the settings break a rule.
inline constexpr int kPassgenNoTypeMessage = 111; // no Continue With type ticked
inline constexpr int kPassgenNoCaseMessage = 110; // letters wanted but no case ticked

// Fills `password` with a new password made from `settings` and `seed` and
// returns 0; or returns 111 / 110 when the settings break a rule, without
// seeding the generator and without touching `password`. See passgen.cpp for
// the exact order of draws and for how unusual settings are handled.
int GeneratePassword(const PassgenSettings& settings, std::uint32_t seed, std::string& password);
