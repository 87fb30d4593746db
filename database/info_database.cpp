#include "database/info_database.h"

#include "secret_text.h"
#include "scoped_wipe.h"
#include "database/byte_archive.h"
#include "database/entry_index.h"
#include "file_layer.h"
#include "database/safe_file_write.h"
#include "database/strong_file.h"
#include "database/verification_text.h"
#include "database/xor_key.h"

#include <cstring>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

namespace {

constexpr unsigned char kFileKeyLength = 50;
// Version, count and reserved value, then the file key and the verification
// block, each with its length byte.
constexpr std::size_t kHeaderLength = 2 + 4 + 4 + 1 + kFileKeyLength + 1 + kVerificationLength;

// A text handed in by a caller ends at its first zero byte.
std::string_view UpToZero(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

// The key under which a text handed in by a caller is looked up, made
// without an allocation; false when the text is longer than any key, so
// that nothing is held under it.
bool LookupKey(std::string_view text, EntryKey& key) {
    const std::string_view description = UpToZero(text);
    if (description.size() > sizeof key.bytes) {
        return false;
    }
    MakeEntryKey(description, key);
    return true;
}

// The key under which a text handed in by a caller is stored: the text as
// the entry will hold it (at most 254 bytes), lower-cased.
void StoredKey(std::string_view text, EntryKey& key) {
    MakeEntryKey(UpToZero(text).substr(0, kMaxEntryTextLength), key);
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

CXorKey KeyOver(const SealedSecret::Opened& bytes) {
    return CXorKey{bytes.data(), static_cast<int>(bytes.size())};
}

std::string_view ViewOf(const SealedSecret::Opened& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A file key in a local that is cleared when it goes.
struct FileKeyBytes {
    CountedString key;
    ~FileKeyBytes() { key.Wipe(); }
};

} // namespace

CInfoDatabase::CInfoDatabase(std::string path)
    : m_entries(std::make_unique<EntryIndex>()), m_strPath(std::move(path)) {
    std::memcpy(m_verification.text, kVerificationText, kVerificationLength);
    m_verification.length = kVerificationLength;
}

CInfoDatabase::~CInfoDatabase() {
    RemoveAllEntries();
    m_key.Wipe();
}

FileLayer& CInfoDatabase::Files() {
    return m_pFileLayer != nullptr ? *m_pFileLayer : SystemFileLayer();
}

void CInfoDatabase::TakePassword(const char* password) {
    m_key.SetPassword(password != nullptr ? std::string_view(password) : std::string_view());
}

EntryTextKey::Use CInfoDatabase::KeepTextsOpen() const {
    return EntryTextKey::Use(m_entries->TextKey());
}

OpenResult CInfoDatabase::Open(const char* password) {
    // Read into the memory of the bytes read before, if any: a load in a
    // running program then touches no new memory.
    std::vector<unsigned char> bytes = m_entries->TakeSpareBuffer();
    FileLayer::ReadStatus status = FileLayer::ReadStatus::Failed;
    try {
        status = Files().ReadAll(m_strPath, bytes);
    } catch (const std::bad_alloc&) {
        status = FileLayer::ReadStatus::Failed;
    }
    return OpenRead(password, status, std::move(bytes));
}

OpenResult CInfoDatabase::OpenRead(const char* password, FileLayer::ReadStatus status,
                                   std::vector<unsigned char>&& bytes, const StrongKey* knownKey) {
    TakePassword(password);
    m_pKnownKey = knownKey;
    return ReadUnderKey(status, std::move(bytes));
}

OpenResult CInfoDatabase::OpenRead(const MasterKey& key, FileLayer::ReadStatus status,
                                   std::vector<unsigned char>&& bytes) {
    // The known key is the copy's own until the read looks at it.
    MasterKey given;
    given.CopyFrom(key);
    m_key.TakeFrom(given);
    StrongKey known;
    known.TakeFrom(m_key.Strong());
    m_pKnownKey = &known;
    return ReadUnderKey(status, std::move(bytes));
}

OpenResult CInfoDatabase::ReadUnderKey(FileLayer::ReadStatus status,
                                       std::vector<unsigned char>&& bytes) {
    m_bDerivationCancelled = false;
    const bool loaded = Load(status, std::move(bytes));
    m_pKnownKey = nullptr;
    if (m_bDerivationCancelled) {
        return OpenResult::Cancelled;
    }
    if (!loaded) {
        return OpenResult::Unreadable;
    }
    return MatchesVerification() ? OpenResult::Opened : OpenResult::WrongPassword;
}

DerivationOutcome CInfoDatabase::StartStrong() {
    m_format = FileFormat::Strong;
    return DeriveNewKey();
}

DerivationOutcome CInfoDatabase::DeriveNewKey() {
    unsigned char salt[kStrongSaltLength];
    StrongKdfParameters kdf;
    StrongKey& strong = m_key.Strong();
    const SealedSecret::Opened password = m_key.OpenPassword();
    if (!password.ok() || !NewStrongKeyParameters(salt, kdf)) {
        strong.Wipe();
        return DerivationOutcome::Failed;
    }
    return DeriveThrough(m_pDerivation, {m_strPath, ViewOf(password), salt, kdf, true}, strong);
}

bool CInfoDatabase::HasProtection(FileFormat format) const {
    if (format != m_format) {
        return false;
    }
    // A strong file whose key comes from PBKDF2 is renewed with Argon2id.
    const StrongKey& strong = m_key.Strong();
    return format == FileFormat::Classic ||
           !(strong.derived && strong.kdf.kdf != StrongKdf::Argon2id);
}

bool CInfoDatabase::ChangePassword(const char* password) {
    MasterKey previous;
    previous.TakeFrom(m_key);
    TakePassword(password);
    const bool saved = Save();
    if (!saved) {
        // The file still holds what it held, under the previous password.
        m_key.TakeFrom(previous);
    }
    return saved;
}

bool CInfoDatabase::Load(FileLayer::ReadStatus status, std::vector<unsigned char>&& bytes) {
    bool complete = false;
    try {
        switch (status) {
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
        complete = IsStrongFile(bytes) ? LoadStrong(bytes) : LoadClassic(std::move(bytes));
    } catch (const std::bad_alloc&) {
        m_bKeepFileBeforeSave = true;
        complete = false;
    }
    m_nCount = static_cast<std::int32_t>(m_entries->Size());
    return complete;
}

bool CInfoDatabase::LoadClassic(std::vector<unsigned char>&& bytes) {
    m_format = FileFormat::Classic;
    m_key.Strong().Wipe();
    std::size_t rest = 0;
    const bool complete = LoadContent(std::move(bytes), rest);
    // Bytes after the last announced entry are never written by this
    // program; the file is kept before it is replaced, so they are not lost.
    m_bKeepFileBeforeSave = !complete || rest != 0;
    return complete;
}

bool CInfoDatabase::LoadStrong(std::span<const unsigned char> bytes) {
    m_format = FileFormat::Strong;
    StrongKey& strong = m_key.Strong();
    strong.Wipe();
    // Whatever happens, the file is kept before a save replaces it, unless
    // it was read in full.
    m_bKeepFileBeforeSave = true;
    StrongHeader header;
    if (!ReadStrongHeader(bytes, header)) {
        return false;
    }
    if (m_pKnownKey != nullptr && m_pKnownKey->FitsHeader(header)) {
        // Derived before from the same password, salt and parameters.
        strong.CopyFrom(*m_pKnownKey);
    } else {
        const SealedSecret::Opened password = m_key.OpenPassword();
        if (!password.ok()) {
            return false;
        }
        switch (DeriveThrough(m_pDerivation, {m_strPath, ViewOf(password), header.salt, header.kdf},
                              strong)) {
        case DerivationOutcome::Derived:
            break;
        case DerivationOutcome::Cancelled:
            m_bDerivationCancelled = true;
            return false;
        case DerivationOutcome::Failed:
            return false;
        }
    }
    std::vector<unsigned char> plain;
    ScopedWipe clearPlain(plain);
    plain.reserve(bytes.size());
    if (!OpenStrongFile(bytes, header, strong, plain)) {
        // Not this password's file, or changed since it was written: nothing
        // of it is read, and the password is not taken.
        strong.Wipe();
        m_verification.Wipe();
        return true;
    }
    // The content is a classic file that this program wrote and sealed; one
    // that does not read in full was written wrongly and counts as damaged.
    std::size_t rest = 0;
    const bool complete = LoadContent(std::move(plain), rest) && rest == 0;
    m_bKeepFileBeforeSave = !complete;
    return complete;
}

bool CInfoDatabase::LoadContent(std::vector<unsigned char>&& bytes, std::size_t& rest) {
    CByteArchive ar = CByteArchive::Loading(bytes);
    std::int32_t count = 0;
    FileKeyBytes fileKey;
    if (!LoadHeader(ar, count, fileKey.key)) {
        rest = ar.Remaining();
        return false;
    }
    // The entries' texts stay where they were read to; the walk of the file
    // key becomes the entry text key, and the file key itself goes.
    const std::size_t start = bytes.size() - ar.Remaining();
    const std::size_t entryBytes = ar.Remaining();
    std::size_t used = 0;
    // A negative count announces no entries.
    const std::uint32_t announced = count < 0 ? 0 : static_cast<std::uint32_t>(count);
    const bool complete =
        m_entries->Load(std::move(bytes), start, announced, KeyOver(fileKey.key), used);
    m_nCount = static_cast<std::int32_t>(m_entries->Size());
    rest = entryBytes - used;
    return complete;
}

bool CInfoDatabase::LoadHeader(CByteArchive& ar, std::int32_t& count, CountedString& fileKey) {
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

    if (!ReadCounted(ar, fileKey)) {
        return false;
    }
    {
        const SealedSecret::Opened password = m_key.OpenPassword();
        if (!password.ok()) {
            return false;
        }
        if (password.size() > 0) {
            KeyOver(password).Apply(fileKey.text, fileKey.length);
        }
    }

    CountedString verification;
    if (!ReadCounted(ar, verification)) {
        return false;
    }
    if (fileKey.length > 0) {
        KeyOver(fileKey).Apply(verification.text, verification.length);
    }
    m_verification = verification;
    return true;
}

std::size_t CInfoDatabase::FileSize() const {
    return kHeaderLength + m_entries->RecordBytes();
}

bool CInfoDatabase::WriteContent(unsigned char* out, const unsigned char* end) {
    const SealedSecret::Opened password = m_key.OpenPassword();
    const EntryTextKey::Use store = KeepTextsOpen();
    if (!password.ok() || (m_entries->Size() > 0 && !store.ok())) {
        return false;
    }
    FileKeyBytes fileKey;
    fileKey.key.length = kFileKeyLength;
    if (m_pTickSource != nullptr) {
        FillRandomBytesFrom(m_pTickSource(), fileKey.key.text, kFileKeyLength);
    } else {
        FillRandomBytes(fileKey.key.text, kFileKeyLength);
    }

    const auto putUInt = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            *out++ = static_cast<unsigned char>(value >> (8 * i));
        }
    };
    putUInt(m_nVersion, 2);
    putUInt(static_cast<std::uint32_t>(m_nCount), 4);
    putUInt(m_nReserved, 4);
    // Under an empty master password the key goes to the file as it is.
    *out++ = kFileKeyLength;
    std::memcpy(out, fileKey.key.text, kFileKeyLength);
    if (password.size() > 0) {
        KeyOver(password).Apply(out, kFileKeyLength);
    }
    out += kFileKeyLength;
    *out++ = kVerificationLength;
    const CXorStream stream(KeyOver(fileKey.key));
    stream.ApplyTo(reinterpret_cast<const unsigned char*>(kVerificationText), out,
                   kVerificationLength);
    out += kVerificationLength;
    // The texts after the descriptions go from the entry text key's walk to
    // the file's in one step.
    std::optional<CXorStream> fromStore;
    if (store.ok()) {
        fromStore.emplace(store.Stream(), stream);
    }
    const CInfoEntry::FileCipher cipher{stream, fromStore ? *fromStore : stream,
                                        m_entries->StoreEnd()};
    for (const CInfoEntry* entry : m_entries->InOrder()) {
        entry->WriteFileRecord(out, end, cipher);
        out += entry->RecordLength();
    }
    return true;
}

bool CInfoDatabase::FileContent(std::vector<unsigned char>& file) {
    if (m_format == FileFormat::Classic) {
        file.resize(FileSize());
        return WriteContent(file.data(), file.data() + file.size());
    }
    if (!m_key.Strong().derived && DeriveNewKey() != DerivationOutcome::Derived) {
        return false;
    }
    // The classic bytes are cleared once sealed; made in full at once, they
    // are never moved to a new block that would be left behind uncleared.
    std::vector<unsigned char> plain;
    ScopedWipe clearPlain(plain);
    plain.resize(FileSize());
    return WriteContent(plain.data(), plain.data() + plain.size()) &&
           SealStrongFile(m_key.Strong(), plain, file);
}

bool CInfoDatabase::Save() {
    m_bSaveMetFileInUse = false;
    try {
        // The file's bytes are made in the memory that the last load read
        // into, when there is some: a save then touches no new memory. It
        // goes back (cleared) for the next load or save.
        std::vector<unsigned char> bytes = m_entries->TakeSpareBuffer();
        struct GiveBack {
            EntryIndex& entries;
            std::vector<unsigned char>& bytes;
            ~GiveBack() { entries.KeepSpareBuffer(std::move(bytes)); }
        } giveBack{*m_entries, bytes};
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
        switch (ReplaceFileContent(files, m_strPath, bytes)) {
        case FileLayer::ReplaceStatus::Ok:
            break;
        case FileLayer::ReplaceStatus::InUse:
            m_bSaveMetFileInUse = true;
            return false;
        case FileLayer::ReplaceStatus::Failed:
            return false;
        }
        if (m_pWritten != nullptr) {
            m_pWritten->swap(bytes);
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CInfoDatabase::SaveInFormat(FileFormat format) {
    const FileFormat previous = m_format;
    // A switch to strong protection, or of a strong file whose key is
    // PBKDF2's, derives a new Argon2id key (with a new salt); the one held
    // comes back if the save fails.
    StrongKey previousKey;
    StrongKey& strong = m_key.Strong();
    if (format == FileFormat::Strong && !HasProtection(format)) {
        previousKey.TakeFrom(strong);
    }
    m_format = format;
    const bool saved = Save();
    if (!saved) {
        m_format = previous;
        if (previousKey.derived) {
            strong.TakeFrom(previousKey);
        }
    }
    if (m_format == FileFormat::Classic) {
        // A classic file needs no derived key; a later switch derives anew.
        strong.Wipe();
    }
    return saved;
}

bool CInfoDatabase::MatchesVerification() const {
    return m_verification.length == kVerificationLength &&
           std::memcmp(m_verification.text, kVerificationText, kVerificationLength) == 0;
}

CInfoEntry* CInfoDatabase::FindEntry(std::string_view description) {
    EntryKey key;
    return LookupKey(description, key) ? m_entries->Find(key.View()) : nullptr;
}

const CInfoEntry* CInfoDatabase::FindEntry(std::string_view description) const {
    EntryKey key;
    return LookupKey(description, key) ? m_entries->Find(key.View()) : nullptr;
}

EntryChange CInfoDatabase::AddEntry(const EntryTexts& texts) {
    return AddNewEntry(texts) != nullptr ? EntryChange::Stored : EntryChange::DuplicateDescription;
}

CInfoEntry* CInfoDatabase::AddNewEntry(const EntryTexts& texts) {
    CInfoEntry* added = m_entries->Add(texts);
    m_nCount = static_cast<std::int32_t>(m_entries->Size());
    return added;
}

void CInfoDatabase::PrefetchEntry(std::string_view description) const {
    m_entries->Prefetch(description);
}

void CInfoDatabase::ReserveEntries(std::size_t count) {
    m_entries->Reserve(count);
}

EntryChange CInfoDatabase::UpdateEntry(std::string_view oldDescription, const EntryTexts& texts) {
    EntryKey key;
    StoredKey(texts.description, key);
    if (m_entries->Find(key.View()) != nullptr &&
        UpToZero(oldDescription) != UpToZero(texts.description)) {
        return EntryChange::DuplicateDescription;
    }
    CInfoEntry* found = FindEntry(oldDescription);
    if (found == nullptr) {
        return EntryChange::NoSuchEntry;
    }
    // The same entry moves to its new key, so pointers to it stay valid.
    m_entries->Change(found, texts);
    return EntryChange::Stored;
}

bool CInfoDatabase::DeleteEntry(std::string_view description) {
    CInfoEntry* found = FindEntry(description);
    if (found == nullptr) {
        return false;
    }
    m_entries->Erase(found);
    m_nCount = static_cast<std::int32_t>(m_entries->Size());
    return true;
}

std::size_t CInfoDatabase::EntryCount() const {
    return m_entries->Size();
}

const std::vector<CInfoEntry*>& CInfoDatabase::EntriesInOrder() const {
    return m_entries->InOrder();
}

void CInfoDatabase::RemoveAllEntries() {
    m_entries->Clear();
    m_nCount = 0;
}
