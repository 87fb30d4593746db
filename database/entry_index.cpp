#include "database/entry_index.h"

#include "database/xor_key.h"
#include "ansi_lower.h"
#include "secure_zero.h"
#include "word_load.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace {

constexpr std::size_t kChunkEntries = 1024;

// How the key of description `a` sorts against that of `b` (below, at or
// above zero as it comes before, is the same as or comes after it), each
// byte lower-cased through `lower` on the way: a key ends at its first zero
// byte, which only the zero byte lowers to.
int CompareKeys(std::string_view a, std::string_view b, const unsigned char* lower) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char first = lower[static_cast<unsigned char>(a[i])];
        const unsigned char second = lower[static_cast<unsigned char>(b[i])];
        if (first != second) {
            return first < second ? -1 : 1;
        }
        if (first == 0) {
            return 0;
        }
    }
    const bool aEnds = a.size() == common || a[common] == '\0';
    const bool bEnds = b.size() == common || b[common] == '\0';
    return aEnds == bEnds ? 0 : (aEnds ? -1 : 1);
}

bool SameKey(const CInfoEntry* a, const CInfoEntry* b) {
    EntryKey first;
    EntryKey second;
    a->MakeKey(first);
    b->MakeKey(second);
    return first.View() == second.View();
}

// The hash of a key: its bytes eight at a time (the last word reaching back
// as far as it needs, a short key's bytes read in overlapping pieces), each
// word multiplied on its own and the products folded together.
std::uint64_t HashKey(std::string_view key) {
    constexpr std::uint64_t kFirst = 0x9E3779B97F4A7C15ull;
    constexpr std::uint64_t kSecond = 0xC2B2AE3D27D4EB4Full;
    const char* const bytes = key.data();
    const std::size_t size = key.size();
    std::uint64_t hash = size * kFirst;
    std::uint64_t last = 0;
    if (size >= 8) {
        std::size_t at = 0;
        for (; at + 8 < size; at += 8) {
            hash = (hash ^ (Load64(bytes + at) * kSecond)) * kFirst;
            hash ^= hash >> 31;
        }
        last = Load64(bytes + size - 8);
    } else if (size >= 4) {
        last = Load32(bytes) | (std::uint64_t{Load32(bytes + size - 4)} << 32);
    } else if (size > 0) {
        last = static_cast<unsigned char>(bytes[0]) |
               (std::uint64_t{static_cast<unsigned char>(bytes[size / 2])} << 8) |
               (std::uint64_t{static_cast<unsigned char>(bytes[size - 1])} << 16);
    }
    hash = (hash ^ (last * kSecond)) * kFirst;
    hash ^= hash >> 32;
    hash *= kSecond;
    return hash ^ (hash >> 29);
}

// The tag of a slot that holds the key of `hash`: its highest byte, and
// never 0 (which marks a free slot).
unsigned char TagOf(std::uint64_t hash) {
    const auto tag = static_cast<unsigned char>(hash >> 56);
    return tag != 0 ? tag : 1;
}

// The most entries that may wait: their positions (and those of their keys)
// are held in 32 bits.
constexpr std::size_t kMostWaiting = 0xFFFFFFF0u;

// The waiting keys put in order: each key's eight bytes from the depth that
// all keys of a run share are sorted as one number, byte by byte from the
// last (passing over bytes that every key has alike); a run whose eight
// bytes are all alike goes on the same way from the next eight. Short runs
// are sorted by their keys.
class KeySorter {
  public:
    struct Item {
        std::uint64_t word;
        std::uint32_t index;
    };

    template <class KeyOf> static void Sort(std::vector<Item>& items, const KeyOf& keyOf) {
        KeySorter sorter;
        sorter.m_scratch.resize(items.size());
        sorter.SortRun(items.data(), items.size(), 0, keyOf);
    }

  private:
    static constexpr std::size_t kShortRun = 32;
    // Past the longest key every word is zero.
    static constexpr std::size_t kDeepest = 256;

    // The eight bytes of `key` from `depth` on, the first as the highest;
    // bytes past its end count as zero (a key sorts before every longer key
    // that starts with it, so this keeps the order of any two keys whose
    // words differ). Eight bytes after every key may be read.
    static std::uint64_t WordAt(std::string_view key, std::size_t depth) {
        if (depth >= key.size()) {
            return 0;
        }
        const std::size_t held = key.size() - depth;
        std::uint64_t word = Load64(key.data() + depth);
        if constexpr (std::endian::native == std::endian::little) {
            if (held < 8) {
                word &= (std::uint64_t{1} << (8 * held)) - 1;
            }
            return ByteSwap(word);
        } else {
            if (held < 8) {
                word &= ~(~std::uint64_t{0} >> (8 * held));
            }
            return word;
        }
    }

    static std::uint64_t ByteSwap(std::uint64_t word) {
#if defined(__GNUC__)
        return __builtin_bswap64(word);
#else
        std::uint64_t swapped = 0;
        for (int i = 0; i < 8; ++i) {
            swapped = (swapped << 8) | ((word >> (8 * i)) & 0xFF);
        }
        return swapped;
#endif
    }

    // How many of the first `most` bytes of `a` and `b` (both that long at
    // least) are alike, compared eight at a time.
    static std::size_t CommonLength(const char* a, const char* b, std::size_t most) {
        std::size_t same = 0;
        for (; same + 8 <= most; same += 8) {
            std::uint64_t first = 0;
            std::uint64_t second = 0;
            std::memcpy(&first, a + same, 8);
            std::memcpy(&second, b + same, 8);
            if (first != second) {
                break;
            }
        }
        while (same < most && a[same] == b[same]) {
            ++same;
        }
        return same;
    }

    template <class KeyOf>
    void SortRun(Item* items, std::size_t count, std::size_t depth, const KeyOf& keyOf) {
        if (count < 2) {
            return;
        }
        if (count <= kShortRun || depth >= kDeepest) {
            std::sort(items, items + count, [&keyOf](const Item& a, const Item& b) {
                return keyOf(a.index) < keyOf(b.index);
            });
            return;
        }
        // The bytes from `depth` on that every key of the run has alike.
        const std::string_view first = keyOf(items[0].index);
        const std::string_view firstRest = first.substr(std::min(depth, first.size()));
        std::size_t common = firstRest.size();
        for (std::size_t i = 1; i < count && common > 0; ++i) {
            const std::string_view key = keyOf(items[i].index);
            const std::string_view rest = key.substr(std::min(depth, key.size()));
            common = CommonLength(rest.data(), firstRest.data(), std::min(common, rest.size()));
        }
        depth += common;
        std::uint64_t someHave = 0;
        std::uint64_t allHave = ~std::uint64_t{0};
        for (std::size_t i = 0; i < count; ++i) {
            items[i].word = WordAt(keyOf(items[i].index), depth);
            someHave |= items[i].word;
            allHave &= items[i].word;
        }
        SortByWord(items, count, someHave ^ allHave);
        for (std::size_t start = 0; start < count;) {
            std::size_t end = start + 1;
            while (end < count && items[end].word == items[start].word) {
                ++end;
            }
            SortRun(items + start, end - start, depth + 8, keyOf);
            start = end;
        }
    }

    // Sorts by the words, one byte at a time from the lowest (each pass
    // keeps the order of the one before), passing over the bytes in which
    // no two words differ (those without a bit in `differing`).
    void SortByWord(Item* items, std::size_t count, std::uint64_t differing) {
        unsigned shifts[8];
        std::size_t passes = 0;
        for (unsigned shift = 0; shift < 64; shift += 8) {
            if (((differing >> shift) & 0xFF) != 0) {
                shifts[passes++] = shift;
            }
        }
        m_counts.assign(passes * 256, 0);
        for (std::size_t i = 0; i < count; ++i) {
            for (std::size_t pass = 0; pass < passes; ++pass) {
                ++m_counts[pass * 256 + ((items[i].word >> shifts[pass]) & 0xFF)];
            }
        }
        Item* from = items;
        Item* to = m_scratch.data();
        for (std::size_t pass = 0; pass < passes; ++pass) {
            std::uint32_t* counts = m_counts.data() + pass * 256;
            const unsigned shift = shifts[pass];
            std::uint32_t next = 0;
            for (std::size_t digit = 0; digit < 256; ++digit) {
                const std::uint32_t here = counts[digit];
                counts[digit] = next;
                next += here;
            }
            for (std::size_t i = 0; i < count; ++i) {
                to[counts[(from[i].word >> shift) & 0xFF]++] = from[i];
            }
            std::swap(from, to);
        }
        if (from != items) {
            std::copy(from, from + count, items);
        }
    }

    std::vector<Item> m_scratch;
    std::vector<std::uint32_t> m_counts;
};

} // namespace

EntryIndex::~EntryIndex() {
    Clear();
    m_chunks.clear();
}

CInfoEntry* EntryIndex::NewEntry() {
    if (!m_free.empty()) {
        CInfoEntry* entry = m_free.back();
        m_free.pop_back();
        return entry;
    }
    if (m_nChunksInUse == 0 || m_nUsedInLastChunk == kChunkEntries) {
        if (m_nChunksInUse == m_chunks.size()) {
            m_chunks.push_back(std::make_unique<CInfoEntry[]>(kChunkEntries));
        }
        ++m_nChunksInUse;
        m_nUsedInLastChunk = 0;
    }
    return &m_chunks[m_nChunksInUse - 1][m_nUsedInLastChunk++];
}

void EntryIndex::FreeEntry(CInfoEntry* entry) {
    entry->Clear();
    m_free.push_back(entry);
}

std::size_t EntryIndex::LowerBound(std::string_view key) const {
    Settle();
    return SortedLowerBound(key);
}

std::size_t EntryIndex::SortedLowerBound(std::string_view key) const {
    const auto at = std::lower_bound(m_order.begin(), m_order.end(), key,
                                     [](const CInfoEntry* held, std::string_view wanted) {
                                         EntryKey heldKey;
                                         held->MakeKey(heldKey);
                                         return heldKey.View() < wanted;
                                     });
    return static_cast<std::size_t>(at - m_order.begin());
}

CInfoEntry* EntryIndex::FindSorted(std::string_view key) const {
    if (m_order.empty()) {
        return nullptr;
    }
    const std::size_t at = SortedLowerBound(key);
    if (at == m_order.size()) {
        return nullptr;
    }
    EntryKey found;
    m_order[at]->MakeKey(found);
    return found.View() == key ? m_order[at] : nullptr;
}

CInfoEntry* EntryIndex::FindWaiting(std::string_view key, std::uint64_t hash,
                                    std::size_t& slot) const {
    slot = 0;
    if (m_waitingTags.empty()) {
        return nullptr;
    }
    const std::size_t mask = m_waitingTags.size() - 1;
    const unsigned char tag = TagOf(hash);
    for (slot = static_cast<std::size_t>(hash) & mask;; slot = (slot + 1) & mask) {
        const unsigned char held = m_waitingTags[slot];
        if (held == 0) {
            return nullptr;
        }
        if (held == tag) {
            const Waiting& waiting = m_waiting[m_waitingSlots[slot]];
            if (waiting.hash == hash && WaitingKey(m_waitingSlots[slot]) == key) {
                return waiting.entry;
            }
        }
    }
}

void EntryIndex::GrowWaitingTable() {
    if (2 * (m_waiting.size() + 1) > m_waitingTags.size()) {
        RebuildWaitingTable(std::max<std::size_t>(16, 2 * m_waitingTags.size()));
    }
}

void EntryIndex::Reserve(std::size_t count) {
    // Beyond this many the table grows as entries come.
    constexpr std::size_t kMostReserved = std::size_t{1} << 24;
    const std::size_t waiting = m_waiting.size() + std::min(count, kMostReserved);
    m_waiting.reserve(waiting);
    std::size_t slots = 16;
    while (slots < 2 * waiting) {
        slots *= 2;
    }
    if (slots > m_waitingTags.size()) {
        RebuildWaitingTable(slots);
    }
}

void EntryIndex::RebuildWaitingTable(std::size_t count) {
    std::vector<unsigned char> tags(count, 0);
    std::vector<std::uint32_t> slots(count);
    const std::size_t mask = count - 1;
    for (std::size_t i = 0; i < m_waiting.size(); ++i) {
        const std::uint64_t hash = m_waiting[i].hash;
        std::size_t slot = static_cast<std::size_t>(hash) & mask;
        while (tags[slot] != 0) {
            slot = (slot + 1) & mask;
        }
        tags[slot] = TagOf(hash);
        slots[slot] = static_cast<std::uint32_t>(i);
    }
    m_waitingTags.swap(tags);
    m_waitingSlots.swap(slots);
}

void EntryIndex::ForgetWaiting() const {
    std::vector<Waiting>().swap(m_waiting);
    std::string().swap(m_waitingKeys);
    std::vector<unsigned char>().swap(m_waitingTags);
    std::vector<std::uint32_t>().swap(m_waitingSlots);
}

CInfoEntry* EntryIndex::Find(std::string_view key) const {
    if (!m_waiting.empty()) {
        std::size_t slot = 0;
        if (CInfoEntry* waiting = FindWaiting(key, HashKey(key), slot)) {
            return waiting;
        }
    }
    // The sorted part only: a search does not sort what waits.
    return FindSorted(key);
}

void EntryIndex::Prefetch(std::string_view description) const {
    // The stored text ends before any zero byte, so its key is all of it.
    const std::size_t length = StoredTextLength(description);
    std::memcpy(m_ahead.description, description.data(), length);
    m_ahead.length = length;
    if (const unsigned char* lower = AnsiLowerTable()) {
        for (std::size_t i = 0; i < length; ++i) {
            m_ahead.key.bytes[i] =
                static_cast<char>(lower[static_cast<unsigned char>(description[i])]);
        }
    } else {
        std::memcpy(m_ahead.key.bytes, description.data(), length);
        LowerAnsiInPlace(m_ahead.key.bytes, length);
    }
    m_ahead.key.length = length;
    m_ahead.hash = HashKey(m_ahead.key.View());
    m_ahead.made = true;
#if defined(__GNUC__)
    if (!m_waitingTags.empty()) {
        const std::size_t mask = m_waitingTags.size() - 1;
        const std::size_t slot = static_cast<std::size_t>(m_ahead.hash) & mask;
        // Both are written when the entry is added.
        __builtin_prefetch(&m_waitingTags[slot], 1);
        __builtin_prefetch(&m_waitingSlots[slot], 1);
    }
#endif
}

void EntryIndex::Settle() const {
    if (m_waiting.empty()) {
        return;
    }
    // The waiting entries sorted by the keys kept for them, then each put
    // before the first sorted entry whose key comes after its own.
    std::vector<KeySorter::Item> byKey(m_waiting.size());
    for (std::size_t i = 0; i < byKey.size(); ++i) {
        byKey[i].index = static_cast<std::uint32_t>(i);
    }
    // The sort reads eight bytes after a key at most.
    m_waitingKeys.append(8, '\0');
    KeySorter::Sort(byKey, [this](std::uint32_t i) { return WaitingKey(i); });
    std::vector<CInfoEntry*> merged;
    merged.reserve(m_order.size() + m_waiting.size());
    auto from = m_order.begin();
    for (const KeySorter::Item& item : byKey) {
        if (from == m_order.end()) {
            merged.push_back(m_waiting[item.index].entry);
            continue;
        }
        const std::string_view key = WaitingKey(item.index);
        const auto at = std::lower_bound(from, m_order.end(), key,
                                         [](const CInfoEntry* held, std::string_view wanted) {
                                             EntryKey heldKey;
                                             held->MakeKey(heldKey);
                                             return heldKey.View() < wanted;
                                         });
        merged.insert(merged.end(), from, at);
        merged.push_back(m_waiting[item.index].entry);
        from = at;
    }
    merged.insert(merged.end(), from, m_order.end());
    m_order.swap(merged);
    ForgetWaiting();
}

void EntryIndex::InsertInOrder(CInfoEntry* entry) {
    EntryKey key;
    entry->MakeKey(key);
    const std::size_t at = LowerBound(key.View());
    m_order.insert(m_order.begin() + static_cast<std::ptrdiff_t>(at), entry);
    m_nRecordBytes += entry->RecordLength();
}

void EntryIndex::RemoveFromOrder(CInfoEntry* entry) {
    EntryKey key;
    entry->MakeKey(key);
    const std::size_t at = LowerBound(key.View());
    if (at < m_order.size() && m_order[at] == entry) {
        m_order.erase(m_order.begin() + static_cast<std::ptrdiff_t>(at));
        m_nRecordBytes -= entry->RecordLength();
    }
}

CInfoEntry* EntryIndex::Add(const EntryTexts& texts) {
    if (m_waiting.size() >= kMostWaiting ||
        m_waitingKeys.size() >= std::size_t{0xFFFFFFFFu} - sizeof(EntryKey::bytes)) {
        Settle(); // the positions of what waits are held in 32 bits
    }
    // The key of the description as the entry will store it, made by
    // Prefetch when that was given the same.
    const std::string_view stored =
        texts.description.substr(0, StoredTextLength(texts.description));
    EntryKey key;
    std::string_view view;
    std::uint64_t hash = 0;
    if (m_ahead.made && stored == std::string_view(m_ahead.description, m_ahead.length)) {
        view = m_ahead.key.View();
        hash = m_ahead.hash;
    } else {
        MakeEntryKey(stored, key);
        view = key.View();
        hash = HashKey(view);
    }
    GrowWaitingTable();
    std::size_t slot = 0;
    if (FindWaiting(view, hash, slot) != nullptr || FindSorted(view) != nullptr) {
        return nullptr;
    }
    // The room first, so that nothing fails once the entry is taken.
    if (m_waiting.size() == m_waiting.capacity()) {
        m_waiting.reserve(std::max<std::size_t>(64, 2 * m_waiting.capacity()));
    }
    if (m_waitingKeys.size() + view.size() > m_waitingKeys.capacity()) {
        m_waitingKeys.reserve(
            std::max<std::size_t>(1024, 2 * m_waitingKeys.capacity() + view.size()));
    }
    CInfoEntry* entry = NewEntry();
    try {
        StoreTexts(entry, texts);
    } catch (...) {
        FreeEntry(entry);
        throw;
    }
    m_waitingTags[slot] = TagOf(hash);
    m_waitingSlots[slot] = static_cast<std::uint32_t>(m_waiting.size());
    m_waiting.push_back(Waiting{entry, static_cast<std::uint32_t>(m_waitingKeys.size()),
                                static_cast<std::uint32_t>(view.size()), hash});
    m_waitingKeys.append(view);
    m_nRecordBytes += entry->RecordLength();
    return entry;
}

void EntryIndex::StoreTexts(CInfoEntry* entry, const EntryTexts& texts) {
    if (!m_textKey.Held()) {
        m_textKey.MakeRandom();
    }
    const EntryTextKey::Use key(m_textKey);
    if (!key.ok()) {
        // Its sealed bytes no longer unseal: nothing can be stored under it.
        throw std::bad_alloc();
    }
    entry->SetTexts(texts, m_blocks, m_textKey, key.Stream());
}

void EntryIndex::Change(CInfoEntry* entry, const EntryTexts& texts) {
    RemoveFromOrder(entry);
    try {
        StoreTexts(entry, texts);
    } catch (...) {
        InsertInOrder(entry);
        throw;
    }
    InsertInOrder(entry);
}

void EntryIndex::Erase(CInfoEntry* entry) {
    RemoveFromOrder(entry);
    FreeEntry(entry);
}

void EntryIndex::Clear() {
    // The entries' own blocks are cleared; what stays in the store is as the
    // file holds it, but for the descriptions. The chunks stay for the
    // entries of the next load.
    for (std::size_t chunk = 0; chunk < m_nChunksInUse; ++chunk) {
        for (std::size_t i = 0; i < kChunkEntries; ++i) {
            m_chunks[chunk][i].Release();
        }
    }
    m_nChunksInUse = 0;
    m_nUsedInLastChunk = 0;
    m_free.clear();
    m_order.clear();
    ForgetWaiting();
    m_nRecordBytes = 0;
    // Kept at its size, so that reading into it needs no filling.
    if (m_store.size() > m_spare.size()) {
        m_spare = std::move(m_store);
    }
    m_store = {};
    m_textKey.Wipe();
}

void EntryIndex::KeepSpareBuffer(std::vector<unsigned char>&& bytes) {
    if (bytes.size() > m_spare.size()) {
        m_spare = std::move(bytes);
    }
}

bool EntryIndex::Load(std::vector<unsigned char>&& bytes, std::size_t start, std::uint32_t count,
                      const CXorKey& key, std::size_t& used) {
    Clear();
    m_store = std::move(bytes);
    // The walk is in the clear only for the deciphering of the descriptions.
    const CXorStream stream(key);
    m_textKey.Take(stream);
    unsigned char* const data = m_store.data();
    const std::size_t size = m_store.size();
    // Every record takes at least six bytes, so a count larger than the
    // bytes can hold ends at their end.
    m_order.reserve(std::min<std::size_t>(count, (size - start) / 6));

    // Each description's key is compared with the one before: through the
    // code page's table of lower-case bytes where it has one, else as keys
    // made in full (the last entry's and the one being read).
    const unsigned char* const lower = AnsiLowerTable();
    EntryKey keys[2];
    int current = 0;
    std::string_view previous;
    bool sorted = true;
    bool complete = true;
    std::size_t at = start;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::size_t end = at;
        bool whole = true;
        for (int text = 0; text < CInfoEntry::kTextCount && whole; ++text) {
            whole = end < size;
            if (whole) {
                end += 1 + data[end];
            }
        }
        if (!whole || end > size) {
            complete = false;
            break;
        }
        stream.ApplyWithin(data + at + 1, data[at], size - at - 1);
        const std::string_view description(reinterpret_cast<const char*>(data + at + 1), data[at]);
        int order = -1;
        if (sorted && !m_order.empty()) {
            if (lower != nullptr) {
                order = CompareKeys(previous, description, lower);
            } else {
                MakeEntryKey(description, keys[current]);
                order = keys[current ^ 1].View().compare(keys[current].View());
            }
        } else if (lower == nullptr && m_order.empty()) {
            MakeEntryKey(description, keys[current]);
        }
        if (sorted && order == 0) {
            // A later record under the same key takes the earlier one's place
            // (and the earlier one's bytes are cleared: the description
            // compared next is this one).
            CInfoEntry* held = m_order.back();
            m_nRecordBytes -= held->RecordLength();
            held->SetRecord(data + at, end - at, m_textKey);
            m_nRecordBytes += held->RecordLength();
            previous = description;
        } else {
            sorted = sorted && order < 0;
            CInfoEntry* entry = NewEntry();
            entry->SetRecord(data + at, end - at, m_textKey);
            m_order.push_back(entry);
            m_nRecordBytes += entry->RecordLength();
            previous = description;
            current ^= 1;
        }
        at = end;
    }
    if (!sorted) {
        SortLoaded();
    }
    used = complete ? at - start : size - start;
    return complete;
}

void EntryIndex::SortLoaded() {
    // Loaded entries lie in the file's bytes in the file's order, so their
    // addresses tell which of two under one key came later.
    std::sort(m_order.begin(), m_order.end(), [](const CInfoEntry* a, const CInfoEntry* b) {
        EntryKey first;
        EntryKey second;
        a->MakeKey(first);
        b->MakeKey(second);
        const int order = first.View().compare(second.View());
        return order != 0 ? order < 0 : a->m_pRecord < b->m_pRecord;
    });
    // Of entries under one key, the one read last stays.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_order.size(); ++i) {
        if (i + 1 < m_order.size() && SameKey(m_order[i], m_order[i + 1])) {
            m_nRecordBytes -= m_order[i]->RecordLength();
            FreeEntry(m_order[i]);
        } else {
            m_order[kept++] = m_order[i];
        }
    }
    m_order.resize(kept);
}
