#include "database/info_entry.h"

#include "database/entry_text_key.h"
#include "database/xor_key.h"
#include "ansi_lower.h"
#include "secure_zero.h"
#include "word_load.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

namespace {

// Whether `text` holds a zero byte: looked for eight bytes at a time, the
// last word reaching back as far as it needs (a short text in two
// overlapping pieces, or byte by byte), without a branch on each.
inline bool HoldsZero(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    const auto zeroIn = [](std::uint64_t word) { return (word - kOnes) & ~word & kHighs; };
    const char* const bytes = text.data();
    const std::size_t size = text.size();
    std::uint64_t found = 0;
    if (size >= 8) {
        for (std::size_t at = 0; at + 8 <= size; at += 8) {
            found |= zeroIn(Load64(bytes + at));
        }
        found |= zeroIn(Load64(bytes + size - 8));
    } else if (size >= 4) {
        found = zeroIn(Load32(bytes) | (std::uint64_t{Load32(bytes + size - 4)} << 32));
    } else {
        for (std::size_t i = 0; i < size; ++i) {
            found |= bytes[i] == '\0' ? 1u : 0u;
        }
    }
    return found != 0;
}

// The length of `text` as an entry stores it.
inline std::size_t LengthToStore(std::string_view text) {
    const std::size_t length = HoldsZero(text) ? text.find('\0') : text.size();
    return std::min(length, kMaxEntryTextLength);
}

// Copies `length` bytes from `from` to `to` eight at a time, the last word
// reaching back as far as it needs (a short text in two overlapping pieces
// or byte by byte): no call for the few bytes of a text. True when a zero
// byte was among them.
bool CopyIntoBlock(unsigned char* to, const char* from, std::size_t length) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    const auto zeroIn = [](std::uint64_t word) { return (word - kOnes) & ~word & kHighs; };
    std::uint64_t found = 0;
    if (length >= 8) {
        std::size_t at = 0;
        for (; at + 8 <= length; at += 8) {
            const std::uint64_t word = Load64(from + at);
            found |= zeroIn(word);
            std::memcpy(to + at, &word, 8);
        }
        if (at < length) {
            const std::uint64_t word = Load64(from + length - 8);
            found |= zeroIn(word);
            std::memcpy(to + length - 8, &word, 8);
        }
    } else if (length >= 4) {
        const std::uint32_t first = Load32(from);
        const std::uint32_t last = Load32(from + length - 4);
        found = zeroIn(first | (std::uint64_t{last} << 32));
        std::memcpy(to, &first, 4);
        std::memcpy(to + length - 4, &last, 4);
    } else {
        for (std::size_t i = 0; i < length; ++i) {
            to[i] = static_cast<unsigned char>(from[i]);
            found |= from[i] == '\0' ? 1u : 0u;
        }
    }
    return found != 0;
}

} // namespace

std::size_t StoredTextLength(std::string_view text) {
    return LengthToStore(text);
}

void MakeEntryKey(std::string_view description, EntryKey& key) {
    key.length = std::min(HoldsZero(description) ? description.find('\0') : description.size(),
                          sizeof key.bytes);
    std::memcpy(key.bytes, description.data(), key.length);
    LowerAnsiInPlace(key.bytes, key.length);
}

// A slab: how many of its blocks are in use (and one more while blocks are
// taken from it), then the blocks, each after the address of its slab.
struct EntryBlocks::Slab {
    std::size_t inUse;
};

namespace {

constexpr std::size_t kSlabBytes = 64 * 1024;
// The blocks start after the slab's count, each after its slab's address.
constexpr std::size_t kSlabStart = 16;
constexpr std::size_t kOwnerBytes = sizeof(void*);

} // namespace

EntryBlocks::~EntryBlocks() {
    LeaveSlab();
}

void EntryBlocks::LeaveSlab() {
    if (m_pSlab != nullptr && --m_pSlab->inUse == 0) {
        delete[] reinterpret_cast<unsigned char*>(m_pSlab);
    }
    m_pSlab = nullptr;
    m_nUsed = 0;
}

unsigned char* EntryBlocks::Take(std::size_t size) {
    const std::size_t needed = kOwnerBytes + size;
    if (m_pSlab == nullptr || m_nUsed + needed > kSlabBytes) {
        unsigned char* bytes = new unsigned char[kSlabBytes];
        LeaveSlab();
        m_pSlab = new (bytes) Slab{1};
        m_nUsed = kSlabStart;
    }
    unsigned char* const at = reinterpret_cast<unsigned char*>(m_pSlab) + m_nUsed;
    std::memcpy(at, &m_pSlab, kOwnerBytes);
    m_nUsed += needed;
    ++m_pSlab->inUse;
    return at + kOwnerBytes;
}

void EntryBlocks::GiveBackEnd(unsigned char* block, std::size_t size) {
    m_nUsed = static_cast<std::size_t>(block - reinterpret_cast<unsigned char*>(m_pSlab)) + size;
}

void EntryBlocks::Free(unsigned char* block) {
    Slab* slab = nullptr;
    std::memcpy(&slab, block - kOwnerBytes, kOwnerBytes);
    if (--slab->inUse == 0) {
        delete[] reinterpret_cast<unsigned char*>(slab);
    }
}

CInfoEntry::~CInfoEntry() {
    Clear();
}

void CInfoEntry::Clear() {
    if (m_pRecord != nullptr) {
        SecureZero(m_pRecord, m_nRecordLength);
    }
    if (m_pOwnBlock != nullptr) {
        EntryBlocks::Free(m_pOwnBlock);
        m_pOwnBlock = nullptr;
    }
    m_pRecord = nullptr;
    m_pKey = nullptr;
    m_nRecordLength = 0;
}

void CInfoEntry::Release() {
    if (m_pOwnBlock) {
        Clear();
        return;
    }
    m_pRecord = nullptr;
    m_pKey = nullptr;
    m_nRecordLength = 0;
}

std::string_view CInfoEntry::StoredText(TextIndex index) const {
    if (m_pRecord == nullptr) {
        return {};
    }
    const unsigned char* at = m_pRecord;
    for (int i = 0; i < index; ++i) {
        at += 1 + *at;
    }
    return {reinterpret_cast<const char*>(at + 1), static_cast<std::size_t>(*at)};
}

std::string_view CInfoEntry::DescriptionView() const {
    return StoredText(kDescription);
}

SecretText CInfoEntry::Text(TextIndex index) const {
    SecretText copy(StoredText(index));
    if (index == kDescription || copy.empty()) {
        return copy;
    }
    if (m_pKey == nullptr) {
        copy.Wipe();
        return copy;
    }
    const EntryTextKey::Use key(*m_pKey);
    if (!key.ok()) {
        copy.Wipe();
        return copy;
    }
    key.Stream().Apply(reinterpret_cast<unsigned char*>(copy.data()), copy.size());
    return copy;
}

EntryTextCopies::EntryTextCopies(const CInfoEntry& entry) {
    // One unsealing for the five reads.
    std::optional<EntryTextKey::Use> key;
    if (entry.m_pKey != nullptr) {
        key.emplace(*entry.m_pKey);
    }
    for (int i = 0; i < CInfoEntry::kTextCount; ++i) {
        texts[i] = entry.Text(static_cast<CInfoEntry::TextIndex>(i));
    }
}

EntryTexts EntryTextCopies::View() const {
    return {texts[CInfoEntry::kDescription].View(), texts[CInfoEntry::kUserName].View(),
            texts[CInfoEntry::kPassword].View(),    texts[CInfoEntry::kHint].View(),
            texts[CInfoEntry::kComments].View(),    texts[CInfoEntry::kUrl].View()};
}

std::size_t CInfoEntry::CopyText(TextIndex index, char* target) const {
    const SecretText text = Text(index);
    std::memcpy(target, text.data(), text.size());
    return text.size();
}

void CInfoEntry::MakeKey(EntryKey& key) const {
    MakeEntryKey(DescriptionView(), key);
}

void CInfoEntry::SetTexts(const EntryTexts& texts, EntryBlocks& blocks, const EntryTextKey& key,
                          const CXorStream& walk) {
    const std::string_view all[kTextCount] = {texts.description, texts.userName, texts.password,
                                              texts.hint,        texts.comments, texts.url};
    // Room for the texts at their longest; each is copied, then ends at a
    // zero byte copied with it, if there is one.
    std::size_t most = 0;
    for (const std::string_view text : all) {
        most += 1 + std::min(text.size(), kMaxEntryTextLength);
    }
    // The texts may lie inside this entry's own record: the new block is
    // filled before the old record is cleared.
    // A block's room after the record, zero, lets a save read it in whole
    // blocks of the cipher.
    unsigned char* const block = blocks.Take(most + CXorStream::kBlock);
    unsigned char* at = block;
    for (const std::string_view text : all) {
        const std::size_t copied = std::min(text.size(), kMaxEntryTextLength);
        const std::size_t length =
            CopyIntoBlock(at + 1, text.data(), copied) ? text.find('\0') : copied;
        *at = static_cast<unsigned char>(length);
        at += 1 + length;
    }
    const std::size_t recordLength = static_cast<std::size_t>(at - block);
    // The room, and whatever of the texts came after a zero byte.
    std::memset(at, 0, most - recordLength + CXorStream::kBlock);
    // Only the description stays plain. The room after the record lets the
    // last text go in whole words.
    const std::size_t room = recordLength + CXorStream::kBlock;
    for (std::size_t text = 1 + block[0]; text < recordLength; text += 1 + block[text]) {
        walk.ApplyWithin(block + text + 1, block[text], room - text - 1);
    }
    blocks.GiveBackEnd(block, recordLength + CXorStream::kBlock);
    Clear();
    m_pOwnBlock = block;
    m_pRecord = m_pOwnBlock;
    m_nRecordLength = static_cast<std::uint16_t>(recordLength);
    m_pKey = &key;
}

void CInfoEntry::SetRecord(unsigned char* record, std::size_t length, const EntryTextKey& key) {
    Clear();
    m_pRecord = record;
    m_nRecordLength = static_cast<std::uint16_t>(length);
    m_pKey = &key;
}

void CInfoEntry::WriteFileRecord(unsigned char* target, const unsigned char* targetEnd,
                                 const FileCipher& cipher) const {
    // Texts still enciphered as read go from the file's walk to the new one
    // in one step; each text is copied and enciphered in one pass, in whole
    // blocks where the bytes after it have the room (an entry's own block
    // has it at its end). The members are read once: the bytes written could
    // otherwise be this entry's for all the compiler knows.
    const unsigned char* const record = m_pRecord;
    const std::size_t recordLength = m_nRecordLength;
    const CXorStream& first = cipher.stream;
    const CXorStream& rest = cipher.fromStore;
    const unsigned char* const sourceEnd =
        m_pOwnBlock ? record + recordLength + CXorStream::kBlock : cipher.storeEnd;
    // No text's blocks reach a whole block past the record's end, so one
    // look at the room serves every text of a record but the last one of a
    // file or of the bytes read.
    const bool roomForAll =
        static_cast<std::size_t>(sourceEnd - record) >= recordLength + CXorStream::kBlock &&
        static_cast<std::size_t>(targetEnd - target) >= recordLength + CXorStream::kBlock;
    const CXorStream* walk = &first;
    for (std::size_t at = 0; at < recordLength;) {
        const std::size_t length = record[at];
        const unsigned char* const source = record + at + 1;
        unsigned char* const out = target + at + 1;
        target[at] = static_cast<unsigned char>(length);
        const std::size_t blocked = CXorStream::BlockedLength(length);
        if (roomForAll || (static_cast<std::size_t>(sourceEnd - source) >= blocked &&
                           static_cast<std::size_t>(targetEnd - out) >= blocked)) {
            walk->ApplyToInBlocks(source, out, length);
        } else {
            walk->ApplyTo(source, out, length);
        }
        walk = &rest;
        at += 1 + length;
    }
}
