#include "database/entry_index.h"

#include "database/xor_key.h"
#include "ansi_lower.h"
#include "secure_zero.h"

#include <algorithm>
#include <cstring>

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
    const auto sortedEnd = m_order.begin() + static_cast<std::ptrdiff_t>(m_nSorted);
    const auto at = std::lower_bound(m_order.begin(), sortedEnd, key,
                                     [](const CInfoEntry* held, std::string_view wanted) {
                                         EntryKey heldKey;
                                         held->MakeKey(heldKey);
                                         return heldKey.View() < wanted;
                                     });
    return static_cast<std::size_t>(at - m_order.begin());
}

CInfoEntry* EntryIndex::Find(std::string_view key) const {
    if (!m_added.empty()) {
        if (const auto added = m_added.find(std::string(key)); added != m_added.end()) {
            return added->second;
        }
    }
    // The sorted part only: a search does not sort what waits.
    const std::size_t at = SortedLowerBound(key);
    if (at == m_nSorted) {
        return nullptr;
    }
    EntryKey found;
    m_order[at]->MakeKey(found);
    return found.View() == key ? m_order[at] : nullptr;
}

void EntryIndex::Settle() const {
    if (m_nSorted == m_order.size()) {
        return;
    }
    // The waiting entries sorted by the keys kept for them, then merged with
    // the sorted part.
    std::vector<std::pair<std::string_view, CInfoEntry*>> waiting;
    waiting.reserve(m_added.size());
    for (const auto& [key, entry] : m_added) {
        waiting.emplace_back(key, entry);
    }
    std::sort(waiting.begin(), waiting.end());
    std::vector<CInfoEntry*> merged;
    merged.reserve(m_order.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < m_nSorted; ++i) {
        EntryKey key;
        m_order[i]->MakeKey(key);
        while (next < waiting.size() && waiting[next].first < key.View()) {
            merged.push_back(waiting[next++].second);
        }
        merged.push_back(m_order[i]);
    }
    for (; next < waiting.size(); ++next) {
        merged.push_back(waiting[next].second);
    }
    m_order.swap(merged);
    m_nSorted = m_order.size();
    m_added.clear();
}

void EntryIndex::InsertInOrder(CInfoEntry* entry) {
    EntryKey key;
    entry->MakeKey(key);
    const std::size_t at = LowerBound(key.View());
    m_order.insert(m_order.begin() + static_cast<std::ptrdiff_t>(at), entry);
    m_nSorted = m_order.size();
    m_nRecordBytes += entry->RecordLength();
}

void EntryIndex::RemoveFromOrder(CInfoEntry* entry) {
    EntryKey key;
    entry->MakeKey(key);
    const std::size_t at = LowerBound(key.View());
    if (at < m_order.size() && m_order[at] == entry) {
        m_order.erase(m_order.begin() + static_cast<std::ptrdiff_t>(at));
        m_nSorted = m_order.size();
        m_nRecordBytes -= entry->RecordLength();
    }
}

CInfoEntry* EntryIndex::Add(const EntryTexts& texts) {
    CInfoEntry* entry = NewEntry();
    entry->SetTexts(texts);
    EntryKey key;
    entry->MakeKey(key);
    m_order.push_back(entry);
    m_added.emplace(std::string(key.View()), entry);
    m_nRecordBytes += entry->RecordLength();
    return entry;
}

void EntryIndex::Change(CInfoEntry* entry, const EntryTexts& texts) {
    RemoveFromOrder(entry);
    entry->SetTexts(texts);
    InsertInOrder(entry);
}

void EntryIndex::Erase(CInfoEntry* entry) {
    RemoveFromOrder(entry);
    FreeEntry(entry);
}

void EntryIndex::Clear() {
    // Texts that were deciphered are cleared, in the store and in the
    // entries' own blocks; what stays in the store is as the file holds it,
    // but for the descriptions. The chunks stay for the entries of the next
    // load.
    for (std::size_t chunk = 0; chunk < m_nChunksInUse; ++chunk) {
        for (std::size_t i = 0; i < kChunkEntries; ++i) {
            m_chunks[chunk][i].Release();
        }
    }
    m_nChunksInUse = 0;
    m_nUsedInLastChunk = 0;
    m_free.clear();
    m_order.clear();
    m_nSorted = 0;
    m_added.clear();
    m_nRecordBytes = 0;
    // Kept at its size, so that reading into it needs no filling.
    if (m_store.size() > m_spare.size()) {
        m_spare = std::move(m_store);
    }
    m_store = {};
    m_pStoreCipher.reset();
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
    m_pStoreCipher = std::make_unique<CXorStream>(key);
    const CXorStream& stream = *m_pStoreCipher;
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
            held->SetRecord(data + at, end - at, &stream);
            m_nRecordBytes += held->RecordLength();
            previous = description;
        } else {
            sorted = sorted && order < 0;
            CInfoEntry* entry = NewEntry();
            entry->SetRecord(data + at, end - at, &stream);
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
    m_nSorted = m_order.size();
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
