// The text every database file carries, enciphered under its file key, to
// prove on loading that the master password was right. Every file ever
// written opens only with this value: it must never change.
#pragma once

#include <cstddef>

inline constexpr char kVerificationText[] = "Keyfolio checks its master password with this text";
inline constexpr std::size_t kVerificationLength = 50;
static_assert(sizeof kVerificationText == kVerificationLength + 1);
