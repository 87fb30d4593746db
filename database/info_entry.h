// One entry of the information database: six texts, held compactly as the
// file holds them (each text as its length byte and its bytes, in the order
// of the file). The description is held plain; the other five stay
// enciphered with the database's entry text key (entry_text_key.h), and a
// read of one gives a deciphered copy of its own, cleared when it dies. An
// entry read from a file keeps its texts where the file's bytes were read
// to; an entry given new texts holds them in a block of its own.
#pragma once

#include "secret_text.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class CXorStream;
class EntryBlocks;
class EntryTextKey;
class EntryIndex;
class InfoDatabaseProbe;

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

// The longest entry text that the database stores.
inline constexpr std::size_t kMaxEntryTextLength = 254;

// The length of `text` as an entry stores it: up to its first zero byte, at
// most kMaxEntryTextLength.
std::size_t StoredTextLength(std::string_view text);

// A description lower-cased, as the database compares them: at most 255
// bytes, held without an allocation.
struct EntryKey {
    char bytes[255];
    std::size_t length = 0;
    std::string_view View() const { return {bytes, length}; }
};

class CInfoEntry {
  public:
    // The texts of the record in the order of the file.
    enum TextIndex { kDescription, kUserName, kPassword, kHint, kComments, kUrl, kTextCount };

    CInfoEntry() = default;
    CInfoEntry(const CInfoEntry&) = delete;
    CInfoEntry& operator=(const CInfoEntry&) = delete;
    // Clears the texts (the password among them) before their memory goes.
    ~CInfoEntry();

    // The texts as stored, exactly their length each (a text read from a
    // file may hold zero bytes).
    // The description, held plain: valid as long as the entry's texts.
    std::string_view DescriptionView() const;
    std::string Description() const { return std::string(DescriptionView()); }
    // A deciphered copy of the text, cleared when it dies; the entry keeps
    // its texts enciphered. Empty when the text key did not unseal.
    SecretText Text(TextIndex index) const;
    SecretText Password() const { return Text(kPassword); }
    std::string UserName() const { return std::string(Text(kUserName).View()); }
    std::string Hint() const { return std::string(Text(kHint).View()); }
    std::string Comments() const { return std::string(Text(kComments).View()); }
    std::string Url() const { return std::string(Text(kUrl).View()); }
    // Copies the text `index`, deciphered, to `target` (room for 255 bytes)
    // and gives its length, as Text does into a buffer of the caller's.
    std::size_t CopyText(TextIndex index, char* target) const;

    // The description up to its first zero byte, lower-cased by the active
    // code page: what the database finds the entry by.
    void MakeKey(EntryKey& key) const;

    // The length of the entry in the file: six length bytes and the texts.
    std::size_t RecordLength() const { return m_nRecordLength; }
    // What a save enciphers the entries with.
    struct FileCipher {
        // The new walk, for the descriptions (held plain).
        const CXorStream& stream;
        // `stream` combined with the entry text key's walk, for the texts
        // after the description (held enciphered with that walk).
        const CXorStream& fromStore;
        // The end of the file's bytes that read entries lie in.
        const unsigned char* storeEnd;
    };
    // Writes the entry as the file holds it to `target` (RecordLength()
    // bytes), each text enciphered. Bytes after the record, up to
    // `targetEnd`, may be written over: the records are written one after
    // another.
    void WriteFileRecord(unsigned char* target, const unsigned char* targetEnd,
                         const FileCipher& cipher) const;

  private:
    friend class EntryIndex;
    friend class InfoDatabaseProbe;
    friend struct EntryTextCopies;

    // Stores the six texts (each up to its first zero byte, at most 254
    // bytes) in a block of its own from `blocks`, the texts after the
    // description enciphered with `walk`, the walk of `key`; the previous
    // texts' bytes are cleared.
    void SetTexts(const EntryTexts& texts, EntryBlocks& blocks, const EntryTextKey& key,
                  const CXorStream& walk);
    // Takes the record at `record`, which its owner keeps alive: the
    // description deciphered, the other texts enciphered with the walk of
    // `key`. The previous texts' bytes are cleared.
    void SetRecord(unsigned char* record, std::size_t length, const EntryTextKey& key);
    // The stored bytes of a text (enciphered but for the description).
    std::string_view StoredText(TextIndex index) const;
    // Clears the texts and frees a block of its own; the entry is empty.
    void Clear();
    // Lets go of texts kept in the file's bytes (their owner drops them);
    // clears and frees a block of its own.
    void Release();

    unsigned char* m_pRecord = nullptr;
    // The entry's own block (from an EntryBlocks), when its texts are not in
    // the file's bytes; null otherwise.
    unsigned char* m_pOwnBlock = nullptr;
    // The key the texts after the description are enciphered with.
    const EntryTextKey* m_pKey = nullptr;
    std::uint16_t m_nRecordLength = 0;
};

// The six texts of an entry, deciphered copies of their own (cleared when
// they die), read under one unsealing of the text key.
struct EntryTextCopies {
    SecretText texts[CInfoEntry::kTextCount];

    explicit EntryTextCopies(const CInfoEntry& entry);
    // Views of the copies, valid while they live.
    EntryTexts View() const;
};

// Lower-cases the description up to its first zero byte into `key`.
void MakeEntryKey(std::string_view description, EntryKey& key);

// The memory of the entries given new texts: slabs of many blocks, one after
// the other, so that adding many entries costs no allocation each. A slab
// goes when the last of its blocks is freed and blocks are no longer taken
// from it (so a slab stays while any entry of it does). Its blocks' bytes are
// cleared by their entries before they are freed.
class EntryBlocks {
  public:
    EntryBlocks() = default;
    ~EntryBlocks();
    EntryBlocks(const EntryBlocks&) = delete;
    EntryBlocks& operator=(const EntryBlocks&) = delete;

    // A block of `size` bytes (a record and the room after it, far less
    // than a slab), their values unspecified.
    unsigned char* Take(std::size_t size);
    // Keeps the first `size` bytes of `block`, the one Take gave last, and
    // gives back the rest.
    void GiveBackEnd(unsigned char* block, std::size_t size);
    // Gives back a block that Take gave, of whichever EntryBlocks.
    static void Free(unsigned char* block);

  private:
    struct Slab;
    // Lets go of the slab blocks are taken from.
    void LeaveSlab();

    Slab* m_pSlab = nullptr;
    std::size_t m_nUsed = 0;
};
