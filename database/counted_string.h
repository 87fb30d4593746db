// The counted string: one length byte and a 255-byte text area, the shape of
// every text the database holds in memory. The length byte alone marks where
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

// The longest entry text that still leaves room for its zero byte.
inline constexpr std::size_t kMaxEntryTextLength = 254;

// Stores a zero-terminated entry text: its bytes, then one zero byte, and the
// length byte set to the number of text bytes. A text longer than
// kMaxEntryTextLength keeps only its first kMaxEntryTextLength bytes. `text`
// may lie inside `target` itself.
void StoreEntryText(CountedString& target, const char* text);
// The same for a text that ends at its first zero byte or at its end.
void StoreEntryText(CountedString& target, std::string_view text);

// Stores the bytes of a zero-terminated text without a zero byte after them;
// only the length byte marks their end. A text longer than 255 bytes keeps only
// its first 255 bytes. `text` may lie inside `target` itself.
void StoreBytes(CountedString& target, const char* text);
