// New strong keys at a small Argon2id cost, for tests that make many files:
// the files still open wherever the program opens files of any cost it
// accepts (the accepted range stays the program's own).
#pragma once

#include "database/strong_file.h"

inline constexpr StrongArgon2idLimits kFastArgon2idLimits{
    {64, 1, 2}, kStrongArgon2idLimits.minimum, kStrongArgon2idLimits.maximum};
