// Base32 (RFC 4648, the alphabet A-Z and 2-7) as one-time code secrets are
// written: letter case, spaces and the '=' padding at the end do not count.
#pragma once

#include "secret_text.h"

#include <string>
#include <string_view>
#include <vector>

// Bytes that are cleared before their memory is given back.
using SecretBytes = std::vector<unsigned char, ClearingAllocator<unsigned char>>;

// Decodes `text` into `bytes` (what they held is cleared first). False when
// `text` is no base32: `error` then says what is wrong ("the secret is
// empty", "the secret has '1', which base32 does not use (A-Z, 2-7)", ...)
// and `bytes` is empty. The text itself is never quoted in `error`.
bool DecodeBase32(std::string_view text, SecretBytes& bytes, std::string& error);
