#include "database/info_entry.h"

#include "database/xor_key.h"
#include "ansi_lower.h"
#include "secure_zero.h"

#include <algorithm>
#include <cstring>

namespace {

std::size_t StoredLength(std::string_view text) {
    return std::min({text.find('\0'), text.size(), kMaxEntryTextLength});
}

} // namespace

void MakeEntryKey(std::string_view description, EntryKey& key) {
    key.length = std::min({description.find('\0'), description.size(), sizeof key.bytes});
    std::memcpy(key.bytes, description.data(), key.length);
    LowerAnsiInPlace(key.bytes, key.length);
}

CInfoEntry::~CInfoEntry() {
    Clear();
}

void CInfoEntry::Clear() {
    if (m_pRecord != nullptr) {
        SecureZero(m_pRecord, m_nRecordLength);
    }
    m_pOwnBlock.reset();
    m_pRecord = nullptr;
    m_pCipher = nullptr;
    m_bDecipheredInPlace = false;
    m_nRecordLength = 0;
}

void CInfoEntry::Release() {
    if (m_pOwnBlock || m_bDecipheredInPlace) {
        Clear();
        return;
    }
    m_pRecord = nullptr;
    m_pCipher = nullptr;
    m_nRecordLength = 0;
}

void CInfoEntry::DecipherRest() const {
    const std::size_t room = m_nRecordLength;
    for (std::size_t at = 1 + m_pRecord[0]; at < room; at += 1 + m_pRecord[at]) {
        m_pCipher->ApplyWithin(m_pRecord + at + 1, m_pRecord[at], room - at - 1);
    }
    m_pCipher = nullptr;
    m_bDecipheredInPlace = true;
}

std::string_view CInfoEntry::Text(TextIndex index) const {
    if (m_pRecord == nullptr) {
        return {};
    }
    if (index != kDescription && m_pCipher != nullptr) {
        DecipherRest();
    }
    const unsigned char* at = m_pRecord;
    for (int i = 0; i < index; ++i) {
        at += 1 + *at;
    }
    return {reinterpret_cast<const char*>(at + 1), static_cast<std::size_t>(*at)};
}

void CInfoEntry::MakeKey(EntryKey& key) const {
    MakeEntryKey(Text(kDescription), key);
}

void CInfoEntry::SetTexts(const EntryTexts& texts) {
    const std::string_view all[kTextCount] = {texts.description, texts.userName, texts.password,
                                              texts.hint,        texts.comments, texts.url};
    std::size_t lengths[kTextCount];
    std::size_t recordLength = 0;
    for (int i = 0; i < kTextCount; ++i) {
        lengths[i] = StoredLength(all[i]);
        recordLength += 1 + lengths[i];
    }
    // The texts may lie inside this entry's own record: the new block is
    // filled before the old record is cleared.
    // A block's room after the record, zero, lets a save read it in whole
    // blocks of the cipher.
    std::unique_ptr<unsigned char[]> block(new unsigned char[recordLength + CXorStream::kBlock]());
    unsigned char* at = block.get();
    for (int i = 0; i < kTextCount; ++i) {
        *at = static_cast<unsigned char>(lengths[i]);
        std::memcpy(at + 1, all[i].data(), lengths[i]);
        at += 1 + lengths[i];
    }
    Clear();
    m_pOwnBlock = std::move(block);
    m_pRecord = m_pOwnBlock.get();
    m_nRecordLength = static_cast<std::uint16_t>(recordLength);
}

void CInfoEntry::SetRecord(unsigned char* record, std::size_t length, const CXorStream* cipher) {
    Clear();
    m_pRecord = record;
    m_nRecordLength = static_cast<std::uint16_t>(length);
    m_pCipher = cipher;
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
    const CXorStream& rest = m_pCipher != nullptr ? *cipher.fromStore : cipher.stream;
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
