#include "transfer/entry_fields.h"

#include "database/info_entry.h"
#include "word_load.h"

#include <cstdint>
#include <cstring>

namespace {

// Texts are looked at eight bytes at a time: a byte of a word is `byte`
// exactly when the word's HasByte is not zero.
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

constexpr std::uint64_t HasByte(std::uint64_t word, unsigned char byte) {
    const std::uint64_t x = word ^ (kOnes * byte);
    return (x - kOnes) & ~x & kHighs;
}

// Calls `look` with words that together hold every byte of `text` and no
// other (some bytes twice): eight bytes at a time, the last word reaching
// back as far as it needs; a text shorter than four bytes gives each byte in
// a word of its own.
template <class Look> void LookAtWords(std::string_view text, Look&& look) {
    const char* const bytes = text.data();
    const std::size_t size = text.size();
    if (size >= 8) {
        std::size_t at = 0;
        for (; at + 8 <= size; at += 8) {
            look(Load64(bytes + at));
        }
        if (at < size) {
            look(Load64(bytes + size - 8));
        }
    } else if (size >= 4) {
        look(Load32(bytes) | (std::uint64_t{Load32(bytes + size - 4)} << 32));
    } else {
        for (std::size_t i = 0; i < size; ++i) {
            look(kOnes * static_cast<unsigned char>(bytes[i]));
        }
    }
}

bool HoldsLineBreak(std::string_view text) {
    std::uint64_t found = 0;
    LookAtWords(
        text, [&found](std::uint64_t word) { found |= HasByte(word, '\r') | HasByte(word, '\n'); });
    return found != 0;
}

// What of the characters that a text may not hold `text` holds.
struct Forbidden {
    bool zero = false;
    bool lineBreak = false;
};

Forbidden ForbiddenIn(std::string_view text) {
    // Most texts hold no byte below 14, so neither a zero nor a line break;
    // that takes one look at each word.
    std::uint64_t low = 0;
    LookAtWords(text, [&low](std::uint64_t word) { low |= (word - kOnes * 14) & ~word & kHighs; });
    if (low == 0) {
        return {};
    }
    std::uint64_t zero = 0;
    std::uint64_t lineBreak = 0;
    LookAtWords(text, [&](std::uint64_t word) {
        zero |= HasByte(word, '\0');
        lineBreak |= HasByte(word, '\r') | HasByte(word, '\n');
    });
    return {zero != 0, lineBreak != 0};
}

} // namespace

std::string FieldWithVerb(const EntryFieldInfo& info, std::string_view verbForOne,
                          std::string_view verbForMany) {
    std::string text = "the ";
    text += info.label;
    text += ' ';
    text += info.labelPlural ? verbForMany : verbForOne;
    return text;
}

const EntryFieldInfo* FindEntryField(std::string_view name) {
    for (const EntryFieldInfo& info : EntryFields()) {
        if (name == info.name) {
            return &info;
        }
    }
    return nullptr;
}

void CopyEntryTexts(const CInfoEntry& entry, EntryInput& texts) {
    const EntryTextCopies copies(entry);
    const auto copy = [&copies](CInfoEntry::TextIndex from, SecretString& to) {
        WipeText(to.Text());
        to.Text().assign(copies.texts[from].View());
    };
    copy(CInfoEntry::kDescription, texts.description);
    copy(CInfoEntry::kUserName, texts.userName);
    copy(CInfoEntry::kPassword, texts.password);
    copy(CInfoEntry::kHint, texts.hint);
    copy(CInfoEntry::kUrl, texts.url);
    copy(CInfoEntry::kComments, texts.comments);
}

std::string WithCrLfLineEnds(std::string_view text) {
    std::string result;
    result.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            result += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else if (text[i] == '\n') {
            result += "\r\n";
        } else {
            result.push_back(text[i]);
        }
    }
    return result;
}

std::size_t LastCrLfLineStart(std::string_view text) {
    if (!HoldsLineBreak(text)) {
        return 0;
    }
    std::size_t lastLine = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if (at + 8 <= text.size()) {
            const std::uint64_t word = Load64(text.data() + at);
            if ((HasByte(word, '\r') | HasByte(word, '\n')) == 0) {
                at += 8;
                continue;
            }
        }
        if (text[at] == '\r') {
            if (at + 1 == text.size() || text[at + 1] != '\n') {
                return std::string_view::npos;
            }
            at += 2;
            lastLine = at;
        } else if (text[at] == '\n') {
            return std::string_view::npos;
        } else {
            ++at;
        }
    }
    return lastLine;
}

bool HasCrLfLineEndsOnly(std::string_view text) {
    return LastCrLfLineStart(text) != std::string_view::npos;
}

std::optional<std::string> PrepareEntryTexts(EntryInput& texts) {
    std::string& description = texts.description.Text();
    if (const std::size_t trimmed = TrimmedLength(description); trimmed < description.size()) {
        description.erase(trimmed);
    }
    std::string& comments = texts.comments.Text();
    if (!HasCrLfLineEndsOnly(comments)) {
        std::string normalized = WithCrLfLineEnds(comments);
        WipeText(comments);
        comments.swap(normalized);
    }

    if (description.empty()) {
        return std::string("the description is empty");
    }
    for (const EntryFieldInfo& info : EntryFields()) {
        const std::string& text = texts.Text(info.field);
        // One look at every byte for both kinds of character refused.
        const Forbidden forbidden = ForbiddenIn(text);
        if (forbidden.zero) {
            return FieldWithVerb(info, "holds", "hold") + " a zero character";
        }
        if (!info.multiLine && forbidden.lineBreak) {
            return FieldWithVerb(info, "holds", "hold") +
                   " a line break (only the comments have more than one line)";
        }
        if (text.size() > info.maxLength) {
            return FieldWithVerb(info, "is", "are") + " longer than " +
                   std::to_string(info.maxLength) + " characters (" +
                   (info.labelPlural ? "they have " : "it has ") + std::to_string(text.size()) +
                   ")";
        }
    }
    return std::nullopt;
}
