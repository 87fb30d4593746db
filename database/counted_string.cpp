/*
 * Fills and clears counted strings, cutting texts to the text area so that the length fits its
 * byte.
 */
#include "database/counted_string.h"

#include "secure_zero.h"

#include <algorithm>
#include <cstring>

namespace {

std::size_t BoundedLength(const char* text, std::size_t limit) {
    std::size_t length = 0;
    while (length < limit && text[length] != '\0') {
        ++length;
    }
    return length;
}

} // namespace

void StoreBytes(CountedString& target, const char* text) {
    const std::size_t length = BoundedLength(text, sizeof target.text);
    std::memmove(target.text, text, length);
    // Old bytes beyond the new length remain; Wipe first to drop them.
    target.length = static_cast<unsigned char>(length);
}

void CountedString::Wipe() {
    SecureZero(this, sizeof *this);
}
