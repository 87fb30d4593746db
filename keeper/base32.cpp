#include "keeper/base32.h"

#include "scoped_wipe.h"

namespace {

// The value of a base32 letter, or -1.
int LetterValue(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a';
    if (c >= '2' && c <= '7')
        return c - '2' + 26;
    return -1;
}

std::string Shown(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F)
        return std::string("'") + c + "'";
    static const char kHex[] = "0123456789ABCDEF";
    return std::string("the byte 0x") + kHex[byte >> 4] + kHex[byte & 15];
}

} // namespace

bool DecodeBase32(std::string_view text, SecretBytes& bytes, std::string& error) {
    WipeBuffer(bytes);
    // The padding goes only at the end; spaces (as secrets are often shown,
    // in groups of four) anywhere.
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == '=' || text[end - 1] == ' '))
        --end;
    bytes.reserve(end * 5 / 8 + 1);
    std::size_t letters = 0;
    unsigned int buffer = 0;
    int bits = 0;
    for (std::size_t i = 0; i < end; ++i) {
        const char c = text[i];
        if (c == ' ')
            continue;
        const int value = LetterValue(c);
        if (value < 0) {
            WipeBuffer(bytes);
            error = c == '='
                        ? std::string("the secret has '=' before its end")
                        : "the secret has " + Shown(c) + ", which base32 does not use (A-Z, 2-7)";
            buffer = 0;
            return false;
        }
        ++letters;
        buffer = (buffer << 5) | static_cast<unsigned int>(value);
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<unsigned char>(buffer >> bits));
            buffer &= (1u << bits) - 1;
        }
    }
    buffer = 0;
    if (letters == 0) {
        error = "the secret is empty";
        return false;
    }
    // Every group of 8 letters is 5 bytes; a last group of 1, 3 or 6
    // letters is no whole number of bytes: a secret cut short or mistyped.
    const std::size_t last = letters % 8;
    if (last == 1 || last == 3 || last == 6) {
        WipeBuffer(bytes);
        error = "the secret has " + std::to_string(letters) +
                " letters, which is no whole number of bytes in base32 (a letter missing or "
                "one too many)";
        return false;
    }
    return true;
}
