// The counted string: one length byte and a 255-byte text area, the shape in
// which the database holds its master password, file key and verification
// block. The length byte alone marks where
// the text ends; a text of 255 bytes has no zero byte after it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct CountedString {
    unsigned char length = 0;
    unsigned char text[255] = {};

    // The `length` bytes of the text; never reads past them.
    std::string_view View() const {
        return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)};
    }
    std::string Str() const { return std::string(View()); }
    // Clears the length and all 255 bytes of the text (SecureZero).
    void Wipe();
};

// Stores the bytes of a zero-terminated text without a zero byte after them;
// only the length byte marks their end. A text longer than 255 bytes keeps only
// its first 255 bytes. `text` may lie inside `target` itself.
void StoreBytes(CountedString& target, const char* text);
