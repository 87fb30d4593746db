#include "keeper/entry_search.h"

#include "database/info_database.h"
#include "database/info_entry.h"
#include "ansi_lower.h"
#include "secure_zero.h"

#include <algorithm>
#include <cstring>

namespace {

// The texts a search reads, in the order they are looked at.
constexpr CInfoEntry::TextIndex kSearchedTexts[] = {CInfoEntry::kDescription, CInfoEntry::kUserName,
                                                    CInfoEntry::kUrl, CInfoEntry::kHint,
                                                    CInfoEntry::kComments};
constexpr std::size_t kSearchedCount = std::size(kSearchedTexts);

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The searched texts of an entry, each up to its first zero byte and
// lower-cased, one after the other with a zero byte between them (no word
// holds one, so no word is found across two texts). Cleared when it goes.
class LoweredTexts {
  public:
    explicit LoweredTexts(const CInfoEntry& entry) {
        const unsigned char* table = AnsiLowerTable();
        for (const CInfoEntry::TextIndex index : kSearchedTexts) {
            char* text = m_bytes + m_nLength;
            std::size_t length = entry.CopyText(index, text);
            if (const void* zero = std::memchr(text, 0, length)) {
                // What follows a zero byte is no part of the text as shown;
                // it goes now, not with the rest.
                const std::size_t shown =
                    static_cast<std::size_t>(static_cast<const char*>(zero) - text);
                SecureZero(text + shown, length - shown);
                length = shown;
            }
            if (table != nullptr) {
                for (std::size_t i = 0; i < length; ++i) {
                    text[i] = static_cast<char>(table[static_cast<unsigned char>(text[i])]);
                }
            } else {
                LowerAnsiInPlace(text, length);
            }
            m_nLength += length;
            m_bytes[m_nLength++] = '\0';
        }
    }
    ~LoweredTexts() { SecureZero(m_bytes, m_nLength); }
    LoweredTexts(const LoweredTexts&) = delete;
    LoweredTexts& operator=(const LoweredTexts&) = delete;

    std::string_view View() const { return {m_bytes, m_nLength}; }

  private:
    // Each text at most 255 bytes, and its separator.
    char m_bytes[kSearchedCount * 256];
    std::size_t m_nLength = 0;
};

} // namespace

EntryQuery::EntryQuery(std::string_view query) {
    std::size_t at = 0;
    while (at < query.size()) {
        while (at < query.size() && IsBlank(query[at])) {
            ++at;
        }
        std::size_t end = at;
        while (end < query.size() && !IsBlank(query[end]) && query[end] != '\0') {
            ++end;
        }
        if (end > at) {
            std::string word = LowerAnsi(query.substr(at, end - at));
            if (std::find(m_words.begin(), m_words.end(), word) == m_words.end()) {
                m_words.push_back(std::move(word));
            }
        }
        // A zero byte ends a word as a blank does.
        at = end == at ? end + 1 : end;
    }
    // The longest word first: it is the likeliest to be missing, which ends
    // the look at an entry soonest.
    std::stable_sort(
        m_words.begin(), m_words.end(),
        [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

bool EntryQuery::Matches(const CInfoEntry& entry) const {
    if (m_words.empty()) {
        return false;
    }
    const LoweredTexts texts(entry);
    const std::string_view all = texts.View();
    return std::all_of(m_words.begin(), m_words.end(), [all](const std::string& word) {
        return all.find(word) != std::string_view::npos;
    });
}

std::vector<const CInfoEntry*> FindEntries(const CInfoDatabase& database, const EntryQuery& query) {
    std::vector<const CInfoEntry*> found;
    if (query.Empty()) {
        return found;
    }
    // Every entry is read: the text key is unsealed once for all of them.
    const auto keepTextsOpen = database.KeepTextsOpen();
    database.ForEachEntry([&](const CInfoEntry& entry) {
        if (query.Matches(entry)) {
            found.push_back(&entry);
        }
    });
    return found;
}
