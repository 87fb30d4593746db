// The entries of the database, owned here, in one flat array in the order of
// their keys: the order of the file and of every walk, and the index that a
// search halves its way through. Keys are unique. The entries of a file that
// was read keep their texts in the file's bytes, the descriptions deciphered
// where they were read to and the other texts as the file had them; the
// texts of entries added or changed are held enciphered with the same walk
// (the entry text key). The entries live in chunks, so that an entry stays
// where it is until it is freed.
#pragma once

#include "database/entry_text_key.h"
#include "database/info_entry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CXorStream;
class CXorKey;

class EntryIndex {
  public:
    EntryIndex() = default;
    ~EntryIndex();
    EntryIndex(const EntryIndex&) = delete;
    EntryIndex& operator=(const EntryIndex&) = delete;

    std::size_t Size() const { return m_order.size() + m_waiting.size(); }
    // The bytes that the entries take in the file.
    std::size_t RecordBytes() const { return m_nRecordBytes; }

    // The entry held under `key` (a lower-cased description), or null.
    CInfoEntry* Find(std::string_view key) const;
    // Starts reading the memory that adding an entry with `description`
    // reads first, and keeps the key it makes for that add; nothing else
    // changes.
    void Prefetch(std::string_view description) const;

    // Adds an entry with `texts` and returns it; null, with nothing added,
    // when an entry is held under the key of its description (as the entry
    // would store it). Entries added one after the other wait, found through
    // a table of their keys' hashes, until the order is next needed, and are
    // then sorted into place at once: an import of many entries costs one
    // look-up each and one sort, not a move of the array per entry.
    CInfoEntry* Add(const EntryTexts& texts);

    // Makes room for `count` entries more to be added one after the other,
    // so that adding them moves nothing.
    void Reserve(std::size_t count);

    // Gives `entry` new texts, moving it to the place of its new key (which
    // no other entry holds).
    void Change(CInfoEntry* entry, const EntryTexts& texts);

    // Frees `entry`.
    void Erase(CInfoEntry* entry);

    // Frees every entry and clears the bytes they were read from.
    void Clear();

    // Replaces every entry with those of `count` records that follow each
    // other from `start` in `bytes`, enciphered with `key`; `bytes` is kept as
    // the entries' store, and the walk of `key` becomes the entry text key
    // (sealed). Each description is deciphered in place; the other texts
    // stay enciphered.
    // A later record under a key already read takes the earlier one's place.
    // `used` tells how many bytes the complete records took; false when the
    // bytes end inside a record (the records before it are held).
    bool Load(std::vector<unsigned char>&& bytes, std::size_t start, std::uint32_t count,
              const CXorKey& key, std::size_t& used);

    // The key that the texts after the descriptions are enciphered with;
    // none is held while there are no entries.
    const EntryTextKey& TextKey() const { return m_textKey; }
    // The end of the file's bytes that loaded entries lie in.
    const unsigned char* StoreEnd() const { return m_store.data() + m_store.size(); }

    // Every entry in the order of their keys.
    const std::vector<CInfoEntry*>& InOrder() const {
        Settle();
        return m_order;
    }

    // A buffer to read the next file into: the memory of the bytes read
    // before, cleared, so that a load in a running program reuses it.
    std::vector<unsigned char> TakeSpareBuffer() { return std::move(m_spare); }
    // Takes `bytes` back as that buffer when it is larger than the one held.
    // They hold a file as written to the disk (enciphered, or sealed), never
    // deciphered texts.
    void KeepSpareBuffer(std::vector<unsigned char>&& bytes);

  private:
    CInfoEntry* NewEntry();
    // Gives `entry` the texts, enciphered with the entry text key (a random
    // one made first when none is held); throws std::bad_alloc when no key
    // could be had.
    void StoreTexts(CInfoEntry* entry, const EntryTexts& texts);
    void FreeEntry(CInfoEntry* entry);
    // The position of the first entry whose key is not before `key`.
    std::size_t LowerBound(std::string_view key) const;
    // The same within the sorted part, without sorting what waits.
    std::size_t SortedLowerBound(std::string_view key) const;
    // The sorted entry under `key`, or null.
    CInfoEntry* FindSorted(std::string_view key) const;
    // The waiting entry under `key` (whose hash is `hash`), or null; then
    // `slot` is the free slot of the table where it would go.
    CInfoEntry* FindWaiting(std::string_view key, std::uint64_t hash, std::size_t& slot) const;
    // Makes room in the table of waiting keys for one more.
    void GrowWaitingTable();
    // Puts the waiting keys anew into a table of `slots` slots.
    void RebuildWaitingTable(std::size_t slots);
    std::string_view WaitingKey(std::size_t i) const {
        return std::string_view(m_waitingKeys).substr(m_waiting[i].keyAt, m_waiting[i].keyLength);
    }
    // Forgets the waiting entries (after they were sorted in) and gives
    // back the memory that told them apart.
    void ForgetWaiting() const;
    void InsertInOrder(CInfoEntry* entry);
    void RemoveFromOrder(CInfoEntry* entry);
    // Sorts entries read out of order and keeps the last of those under one
    // key.
    void SortLoaded();
    // Sorts the entries added since the order was last needed into their
    // places.
    void Settle() const;

    // The entries, in chunks that never move; freed ones wait in m_free.
    std::vector<std::unique_ptr<CInfoEntry[]>> m_chunks;
    std::size_t m_nChunksInUse = 0;
    std::size_t m_nUsedInLastChunk = 0;
    std::vector<CInfoEntry*> m_free;
    // The memory of the texts of entries added or changed.
    EntryBlocks m_blocks;
    // The bytes of the file last read, holding its entries' texts, and the
    // cleared memory of the ones before.
    std::vector<unsigned char> m_store;
    std::vector<unsigned char> m_spare;
    EntryTextKey m_textKey;

    // Every entry but those waiting, in the order of their keys.
    mutable std::vector<CInfoEntry*> m_order;
    // The entries added since the order was last needed, in the order they
    // came, each with its key (in m_waitingKeys, one after the other) and
    // the key's hash.
    struct Waiting {
        CInfoEntry* entry;
        std::uint32_t keyAt;
        std::uint32_t keyLength;
        std::uint64_t hash;
    };
    mutable std::vector<Waiting> m_waiting;
    mutable std::string m_waitingKeys;
    // Open addressing over the waiting entries (a power of two of slots, at
    // most half of them used, probed one after the other). A slot's tag is
    // 0 when it is free, else a byte of the key's hash that is not 0; its
    // entry is the one at that position of m_waiting. The tags are what a
    // search reads first, and are small enough to stay at hand; a key that
    // no entry has rarely reads more.
    mutable std::vector<unsigned char> m_waitingTags;
    mutable std::vector<std::uint32_t> m_waitingSlots;
    std::size_t m_nRecordBytes = 0;

    // The description last given to Prefetch as an entry stores it, with
    // its key and the key's hash: an Add of it takes them as they are.
    struct LookAhead {
        bool made = false;
        std::size_t length = 0;
        char description[kMaxEntryTextLength];
        EntryKey key;
        std::uint64_t hash = 0;
    };
    mutable LookAhead m_ahead;
};
