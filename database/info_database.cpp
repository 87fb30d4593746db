#include "database/info_database.h"

#include "ansi_lower.h"
#include "secret_text.h"
#include "secure_zero.h"
#include "database/byte_archive.h"
#include "file_layer.h"
#include "database/safe_file_write.h"
#include "database/strong_file.h"
#include "database/verification_text.h"
#include "database/xor_key.h"

#include <cstring>
#include <new>
#include <string_view>
#include <vector>

namespace {

constexpr unsigned char kFileKeyLength = 50;

// A text handed in by a caller ends at its first zero byte.
std::string_view UpToZero(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

// The map key under which a text handed in by a caller is looked up.
std::string LookupKey(std::string_view text) {
    return LowerAnsi(UpToZero(text));
}

// The map key under which a text handed in by a caller is stored: the text as
// the entry will hold it (at most 254 bytes), lower-cased.
std::string StoredKey(std::string_view text) {
    return LowerAnsi(UpToZero(text).substr(0, kMaxEntryTextLength));
}

// The map key of an entry's description: the text up to its first zero byte
// (all that the main window can show, type or look up), lower-cased.
std::string KeyOf(const CountedString& description) {
    std::string_view text = description.View();
    return LowerAnsi(text.substr(0, text.find('\0')));
}

bool ReadCounted(CByteArchive& ar, CountedString& target) {
    CountedString read;
    if (!ar.ReadByte(read.length) || !ar.Read(read.text, read.length)) {
        return false;
    }
    target = read;
    read.Wipe(); // a file key, plain under an empty master password
    return true;
}

CXorKey KeyOver(const CountedString& bytes) {
    return CXorKey{bytes.text, bytes.length};
}

} // namespace

CInfoDatabase::CInfoDatabase() {
    std::memcpy(m_verification.text, kVerificationText, kVerificationLength);
    m_verification.length = kVerificationLength;
}

CInfoDatabase::~CInfoDatabase() {
    RemoveAllEntries();
    m_masterPassword.Wipe();
    m_fileKey.Wipe();
    m_strongKey.Wipe();
}

FileLayer& CInfoDatabase::Files() {
    return m_pFileLayer != nullptr ? *m_pFileLayer : SystemFileLayer();
}

CXorKey CInfoDatabase::FileKeyCipher() const {
    return KeyOver(m_fileKey);
}

void CInfoDatabase::SetPassword(const char* password, bool bSaveNow) {
    // The old password's bytes go, all of them; `password` may lie inside it.
    const SecretText given(password);
    m_masterPassword.Wipe();
    m_strongKey.Wipe();
    StoreBytes(m_masterPassword, given.c_str());
    if (bSaveNow) {
        Save();
    }
}

OpenResult CInfoDatabase::Open(const char* password) {
    SetPassword(password, false);
    if (!Load()) {
        return OpenResult::Unreadable;
    }
    return MatchesVerification() ? OpenResult::Opened : OpenResult::WrongPassword;
}

bool CInfoDatabase::ChangePassword(const char* password) {
    CountedString previous = m_masterPassword;
    StrongKey previousKey;
    previousKey.TakeFrom(m_strongKey);
    SetPassword(password, false);
    const bool saved = Save();
    if (!saved) {
        // The file still holds what it held, under the previous password.
        m_masterPassword.Wipe();
        m_masterPassword = previous;
        m_strongKey.TakeFrom(previousKey);
    }
    previous.Wipe();
    return saved;
}

bool CInfoDatabase::Load() {
    std::vector<unsigned char> bytes;
    bool complete = false;
    try {
        switch (Files().ReadAll(m_strPath, bytes)) {
        case FileLayer::ReadStatus::Ok:
            break;
        case FileLayer::ReadStatus::NotFound:
            m_bKeepFileBeforeSave = false;
            return true;
        case FileLayer::ReadStatus::CannotOpen:
            // Something is there that a save must not silently replace.
            m_bKeepFileBeforeSave = true;
            return true;
        case FileLayer::ReadStatus::Failed:
            m_bKeepFileBeforeSave = true;
            return false;
        }
        complete = IsStrongFile(bytes) ? LoadStrong(bytes) : LoadClassic(bytes);
    } catch (const std::bad_alloc&) {
        m_bKeepFileBeforeSave = true;
        complete = false;
    }
    m_nCount = static_cast<std::int32_t>(m_entries.size());
    return complete;
}

bool CInfoDatabase::LoadClassic(std::span<const unsigned char> bytes) {
    m_format = FileFormat::Classic;
    m_strongKey.Wipe();
    CByteArchive ar = CByteArchive::Loading(bytes);
    const bool complete = Serialize(ar);
    // Bytes after the last announced entry are never written by this
    // program; the file is kept before it is replaced, so they are not lost.
    m_bKeepFileBeforeSave = !complete || ar.Remaining() != 0;
    return complete;
}

bool CInfoDatabase::LoadStrong(std::span<const unsigned char> bytes) {
    m_format = FileFormat::Strong;
    m_strongKey.Wipe();
    // Whatever happens, the file is kept before a save replaces it, unless
    // it was read in full.
    m_bKeepFileBeforeSave = true;
    StrongHeader header;
    if (!ReadStrongHeader(bytes, header) ||
        !DeriveStrongKey(m_masterPassword.View(), header.salt, header.iterations, m_strongKey)) {
        return false;
    }
    std::vector<unsigned char> plain;
    struct Clear {
        std::vector<unsigned char>& bytes;
        ~Clear() { SecureZero(bytes.data(), bytes.capacity()); }
    } clearPlain{plain};
    plain.reserve(bytes.size());
    if (!OpenStrongFile(bytes, header, m_strongKey, plain)) {
        // Not this password's file, or changed since it was written: nothing
        // of it is read, and the password is not taken.
        m_strongKey.Wipe();
        m_verification.Wipe();
        return true;
    }
    // The content is a classic file that this program wrote and sealed; one
    // that does not read in full was written wrongly and counts as damaged.
    CByteArchive ar = CByteArchive::Loading(plain);
    const bool complete = Serialize(ar) && ar.Remaining() == 0;
    m_bKeepFileBeforeSave = !complete;
    return complete;
}

bool CInfoDatabase::LoadHeader(CByteArchive& ar, std::int32_t& count) {
    std::uint16_t version = 0;
    if (!ar.ReadUInt16(version)) {
        return false;
    }
    m_nVersion = version;
    std::uint32_t announced = 0;
    if (!ar.ReadUInt32(announced)) {
        return false;
    }
    count = static_cast<std::int32_t>(announced);
    std::uint32_t reserved = 0;
    if (!ar.ReadUInt32(reserved)) {
        return false;
    }
    m_nReserved = reserved;

    CountedString key;
    if (!ReadCounted(ar, key)) {
        key.Wipe();
        return false;
    }
    if (m_masterPassword.length > 0) {
        KeyOver(m_masterPassword).Apply(key.text, key.length);
    }
    m_fileKey = key;
    key.Wipe();

    CountedString verification;
    if (!ReadCounted(ar, verification)) {
        return false;
    }
    if (m_fileKey.length > 0) {
        FileKeyCipher().Apply(verification.text, verification.length);
    }
    m_verification = verification;
    return true;
}

bool CInfoDatabase::LoadEntries(CByteArchive& ar, std::int32_t count) {
    RemoveAllEntries();
    // Every entry takes at least six bytes, so a count larger than the file
    // can hold ends at the end of the input.
    for (std::int32_t i = 0; i < count; ++i) {
        auto entry = std::make_unique<CInfoEntry>();
        entry->m_key = FileKeyCipher();
        if (!entry->Serialize(ar)) {
            m_nCount = static_cast<std::int32_t>(m_entries.size());
            return false;
        }
        // A later entry under the same key takes the earlier one's place.
        m_entries[KeyOf(entry->m_description)] = std::move(entry);
    }
    m_nCount = static_cast<std::int32_t>(m_entries.size());
    return true;
}

bool CInfoDatabase::Serialize(CByteArchive& ar) {
    if (!ar.IsStoring()) {
        std::int32_t count = 0;
        return LoadHeader(ar, count) && LoadEntries(ar, count);
    }

    m_fileKey.length = kFileKeyLength;
    if (m_pTickSource != nullptr) {
        FillRandomBytesFrom(m_pTickSource(), m_fileKey.text, kFileKeyLength);
    } else {
        FillRandomBytes(m_fileKey.text, kFileKeyLength);
    }

    CountedString key = m_fileKey;
    if (m_masterPassword.length > 0) {
        KeyOver(m_masterPassword).Apply(key.text, key.length);
    }
    // Under an empty master password the key goes to the file as it is;
    // either way this copy is cleared once written.
    struct Clear {
        CountedString& key;
        ~Clear() { key.Wipe(); }
    } clearKey{key};
    unsigned char block[kVerificationLength];
    std::memcpy(block, kVerificationText, kVerificationLength);
    FileKeyCipher().Apply(block, kVerificationLength);

    ar.WriteUInt16(m_nVersion);
    ar.WriteUInt32(static_cast<std::uint32_t>(m_nCount));
    ar.WriteUInt32(m_nReserved);
    ar.WriteByte(key.length);
    ar.Write(key.text, key.length);
    ar.WriteByte(kVerificationLength);
    ar.Write(block, kVerificationLength);
    for (auto& [description, entry] : m_entries) {
        entry->m_key = FileKeyCipher();
        entry->Serialize(ar);
    }
    return true;
}

std::size_t CInfoDatabase::FileSize() const {
    std::size_t size = 12 + kFileKeyLength + kVerificationLength;
    for (const auto& [description, entry] : m_entries) {
        size += 6 + entry->m_description.length + entry->m_userName.length +
                entry->m_password.length + entry->m_hint.length + entry->m_comments.length +
                entry->m_url.length;
    }
    return size;
}

bool CInfoDatabase::FileContent(std::vector<unsigned char>& file) {
    if (m_format == FileFormat::Classic) {
        file.reserve(FileSize());
        CByteArchive ar = CByteArchive::Storing(file);
        Serialize(ar);
        return true;
    }
    if (!m_strongKey.derived && !DeriveNewStrongKey(m_masterPassword.View(), m_strongKey)) {
        return false;
    }
    // The classic bytes are cleared once sealed; reserved in full, they are
    // never moved to a new block that would be left behind uncleared.
    std::vector<unsigned char> plain;
    struct Clear {
        std::vector<unsigned char>& bytes;
        ~Clear() { SecureZero(bytes.data(), bytes.capacity()); }
    } clearPlain{plain};
    plain.reserve(FileSize());
    CByteArchive ar = CByteArchive::Storing(plain);
    Serialize(ar);
    return SealStrongFile(m_strongKey, plain, file);
}

bool CInfoDatabase::Save() {
    try {
        std::vector<unsigned char> bytes;
        if (!FileContent(bytes)) {
            return false;
        }
        FileLayer& files = Files();
        if (m_bKeepFileBeforeSave) {
            if (!KeepCopyBeside(files, m_strPath, ".damaged")) {
                return false;
            }
            m_bKeepFileBeforeSave = false;
        }
        return ReplaceFileContent(files, m_strPath, bytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CInfoDatabase::SaveInFormat(FileFormat format) {
    const FileFormat previous = m_format;
    m_format = format;
    const bool saved = Save();
    if (!saved) {
        m_format = previous;
    }
    if (m_format == FileFormat::Classic) {
        // A classic file needs no derived key; a later switch derives anew.
        m_strongKey.Wipe();
    }
    return saved;
}

bool CInfoDatabase::MatchesVerification() const {
    return m_verification.length == kVerificationLength &&
           std::memcmp(m_verification.text, kVerificationText, kVerificationLength) == 0;
}

CInfoEntry* CInfoDatabase::FindEntry(std::string_view description) {
    auto found = m_entries.find(LookupKey(description));
    return found == m_entries.end() ? nullptr : found->second.get();
}

EntryChange CInfoDatabase::AddEntry(const EntryTexts& texts) {
    std::string key = StoredKey(texts.description);
    if (m_entries.contains(key)) {
        return EntryChange::DuplicateDescription;
    }
    auto entry = std::make_unique<CInfoEntry>();
    entry->SetTexts(texts);
    m_entries.emplace(std::move(key), std::move(entry));
    m_nCount = static_cast<std::int32_t>(m_entries.size());
    return EntryChange::Stored;
}

EntryChange CInfoDatabase::UpdateEntry(std::string_view oldDescription, const EntryTexts& texts) {
    std::string newKey = StoredKey(texts.description);
    if (m_entries.contains(newKey) && UpToZero(oldDescription) != UpToZero(texts.description)) {
        return EntryChange::DuplicateDescription;
    }
    auto found = m_entries.find(LookupKey(oldDescription));
    if (found == m_entries.end()) {
        return EntryChange::NoSuchEntry;
    }
    found->second->SetTexts(texts);
    // The same entry moves to its new key, so pointers to it stay valid.
    auto node = m_entries.extract(found);
    node.key() = std::move(newKey);
    m_entries.insert(std::move(node));
    return EntryChange::Stored;
}

bool CInfoDatabase::DeleteEntry(std::string_view description) {
    auto found = m_entries.find(LookupKey(description));
    if (found == m_entries.end()) {
        return false;
    }
    m_entries.erase(found);
    m_nCount = static_cast<std::int32_t>(m_entries.size());
    return true;
}

void CInfoDatabase::RemoveAllEntries() {
    m_entries.clear();
    m_nCount = 0;
}
