/*
 * Lower-cases through a 256-entry table built from LowerCp1252Byte on first use; the copying form,
 * the in-place form and the raw table pointer all share it.
 */
#include "ansi_lower.h"

#include <array>

namespace {

// Every byte's lower-case form, made once.
const std::array<unsigned char, 256>& LowerTable() {
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> lower{};
        for (unsigned c = 0; c < lower.size(); ++c) {
            lower[c] = LowerCp1252Byte(static_cast<unsigned char>(c));
        }
        return lower;
    }();
    return table;
}

} // namespace

std::string LowerAnsi(std::string_view text) {
    std::string lower(text);
    LowerAnsiInPlace(lower.data(), lower.size());
    return lower;
}

void LowerAnsiInPlace(char* text, std::size_t length) {
    const std::array<unsigned char, 256>& table = LowerTable();
    for (std::size_t i = 0; i < length; ++i) {
        // Where char is signed, 0xC0 is -64, so the cast must come before indexing.
        text[i] = static_cast<char>(table[static_cast<unsigned char>(text[i])]);
    }
}

const unsigned char* AnsiLowerTable() {
    return LowerTable().data();
}
