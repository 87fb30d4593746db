// One entry of the information database: six texts and the key with which
// they are enciphered in the file.
#pragma once

#include "database/counted_string.h"
#include "database/xor_key.h"
#include "secret_text.h"

#include <string>
#include <string_view>

class CByteArchive;

// The six texts of an entry, in the order of the file. Each text ends at its
// first zero byte, if it has one; the database stores at most 254 bytes of it.
struct EntryTexts {
    std::string_view description;
    std::string_view userName;
    std::string_view password;
    std::string_view hint;
    std::string_view comments;
    std::string_view url;
};

class CInfoEntry {
  public:
    CInfoEntry() = default;
    CInfoEntry(const CInfoEntry&) = delete;
    CInfoEntry& operator=(const CInfoEntry&) = delete;
    // Clears the password text before the entry's memory goes.
    ~CInfoEntry();

    // The six texts in the order of the file. A new entry has every one of
    // them zero-filled; every text stored by the database is followed by a
    // zero byte, but a text read from a file may fill all 255 bytes.
    CountedString m_description;
    CountedString m_userName;
    CountedString m_password;
    CountedString m_hint;
    CountedString m_comments;
    CountedString m_url;
    // The file key, set by the database right before every Serialize; it
    // points at the database's key bytes and holds no copy.
    CXorKey m_key;

    // The texts as stored, exactly `length` bytes each.
    std::string Description() const { return m_description.Str(); }
    std::string UserName() const { return m_userName.Str(); }
    SecretText Password() const { return SecretText(m_password.View()); }
    std::string Hint() const { return m_hint.Str(); }
    std::string Comments() const { return m_comments.Str(); }
    std::string Url() const { return m_url.Str(); }

    // Stores the six texts, each followed by a zero byte (texts longer than
    // 254 bytes keep their first 254).
    void SetTexts(const EntryTexts& texts);

    // Store direction: appends the six texts, each as its length byte and its
    // bytes enciphered under m_key (a walk of its own for every text), and
    // returns true. The texts in memory stay plain.
    // Load direction: reads the six texts and deciphers each under m_key
    // (not at all when m_key is empty). Returns false when the input ends
    // before the entry is complete; the entry is then to be discarded.
    bool Serialize(CByteArchive& ar);
};
