// The information database: every entry in memory, keyed by its description
// without regard to letter case, and the one enciphered file that holds them.
#pragma once

#include "database/counted_string.h"
#include "database/entry_text_key.h"
#include "database/info_entry.h"
#include "database/master_key.h"
#include "database/strong_file.h"
#include "database/strong_key_derivation.h"
#include "database/xor_key.h"
#include "file_layer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CByteArchive;
class EntryIndex;
class InfoDatabaseProbe;

// How the file is protected: the classic byte cipher (the format of earlier
// versions, a database's own until it is told otherwise), or the classic
// content sealed with a key derived from the master password (what the
// keeper session gives every new file).
enum class FileFormat { Classic, Strong };

// What became of an entry that was to be added or changed.
enum class EntryChange {
    Stored,               // the entry holds the new texts
    DuplicateDescription, // another entry is held under the description (in
                          // any letter case); nothing changed
    NoSuchEntry,          // nothing is held under the old description; nothing
                          // changed
};

// What opening the file under a master password found.
enum class OpenResult {
    Opened,        // the file was read (or there is none yet) and the
                   // password is the file's
    WrongPassword, // the file was read, but not under this password
    Unreadable,    // reading failed, or the file ended before its content
    Cancelled,     // a strong file's key was not derived: the derivation
                   // was given up or declined; nothing of the file was read
};

class CInfoDatabase {
  public:
    // A new database for the file at `path`: version 256, no entries,
    // reserved value 50, an empty master password, the verification text as
    // verification block.
    explicit CInfoDatabase(std::string path = {});
    ~CInfoDatabase();
    CInfoDatabase(const CInfoDatabase&) = delete;
    CInfoDatabase& operator=(const CInfoDatabase&) = delete;

    // Path of the database file.
    const std::string& Path() const { return m_strPath; }
    void SetPath(std::string path) { m_strPath = std::move(path); }

    // Takes the bytes of the zero-terminated `password` (at most 255; longer
    // ones keep their first 255) as the master password and reads the file
    // at Path() under it (see OpenRead).
    OpenResult Open(const char* password);

    // Takes `password` as Open does and reads the database from `bytes`,
    // which the caller read from Path() with the result `status`; the
    // entries keep the bytes as their store.
    // Opened when the file was read and the password is the file's, and
    // when there is nothing to read (NotFound, CannotOpen: nothing changes).
    // WrongPassword when the file was read but not under this password.
    // Unreadable when reading failed or the file ended before everything it
    // announces. After a failure inside the header the entries held before
    // stay; after a failure inside the entries the entries read in full so
    // far are held. Count() always equals the number of entries held.
    // A strong file (told apart by its signature) sets the format to Strong,
    // a classic one to Classic. A strong file derives its key once here
    // (kept for later saves); one whose tag does not authenticate it under
    // the password (a wrong password, a changed byte) is WrongPassword with
    // nothing read; one too short for its header or with a malformed header
    // is Unreadable with nothing read.
    // `knownKey`, when given, is a strong key derived from this same
    // password: a strong file with its salt and parameters is opened with a
    // copy of it, without deriving again.
    OpenResult OpenRead(const char* password, FileLayer::ReadStatus status,
                        std::vector<unsigned char>&& bytes, const StrongKey* knownKey = nullptr);
    // The same under a copy of `key`: its password, and its strong key as
    // the known key. The password is not unsealed but for the moments of
    // the read that need it.
    OpenResult OpenRead(const MasterKey& key, FileLayer::ReadStatus status,
                        std::vector<unsigned char>&& bytes);

    // Makes the database strong (as a new file is): the format becomes
    // Strong and a key is derived now (new salt, what new keys get) for the
    // master password, so that the saves that follow derive nothing. Failed
    // or Cancelled when no key was derived; the format is Strong all the
    // same, so a save then derives again or fails, and never writes a
    // classic file.
    DerivationOutcome StartStrong();

    // The derivation every strong key goes through (not owned; null, the
    // default: DeriveInPlace).
    void SetKeyDerivation(const StrongKeyDerivation* derivation) { m_pDerivation = derivation; }

    // True when the file is protected as `format` asks already, so that a
    // switch to it would change nothing: classic for a classic file, strong
    // for a strong file whose key comes from Argon2id (one whose key comes
    // from PBKDF2 is renewed by a switch to strong).
    bool HasProtection(FileFormat format) const;

    // How the key of a strong file is derived (valid when Format() is
    // Strong and a key has been derived: after an open that read the file
    // or after StartStrong or a strong save).
    const StrongKey& StrongFileKey() const { return m_key.Strong(); }

    // The master password and the strong key, sealed.
    const MasterKey& Key() const { return m_key; }

    // Makes `password` the master password by saving the file under it. On
    // success the database holds the new password; on failure it keeps the
    // one it had (and the key derived from it), and the file is as it was.
    bool ChangePassword(const char* password);

    // Writes every entry to Path() under the master password with a fresh
    // file key (drawn for the save and cleared once written; the entries
    // keep their texts under the entry text key). True when the file holds
    // exactly the new content. On false the previous file is exactly as it
    // was and the entries are unchanged. When the last Load failed on a file that
    // exists (or could not open it), the first save keeps that file beside
    // it as "<path>.damaged" ("-2", "-3", ... when taken) before replacing
    // it; if it cannot be kept, the save fails. Writes the current format; a
    // strong save uses the key of the last open or strong save, deriving one
    // (new salt) only when the master password has changed since.
    bool Save();

    // Saves as Save does, in `format`; on success every later save uses it,
    // on failure the format stays as it was (and so does the file).
    // A switch to strong, or of a strong file whose key comes from PBKDF2,
    // derives a new Argon2id key.
    bool SaveInFormat(FileFormat format);

    // True when the last Save (also through SaveInFormat or ChangePassword)
    // failed because another program held the file open so that it could
    // not be replaced, for as long as the save waited.
    bool SaveMetFileInUse() const { return m_bSaveMetFileInUse; }

    // The format the file was read in or last switched to.
    FileFormat Format() const { return m_format; }

    // The entry held under `description` without regard to letter case
    // (code page 1252), or null. Valid until it is deleted, all entries are
    // removed (every open that gets past the header does this) or the
    // database dies.
    CInfoEntry* FindEntry(std::string_view description);
    const CInfoEntry* FindEntry(std::string_view description) const;

    // Adds an entry with the six texts: Stored, or DuplicateDescription when
    // an entry is already held under the description.
    EntryChange AddEntry(const EntryTexts& texts);
    // The same, giving the entry added, or null when an entry is already
    // held under the description (nothing is added then). Valid as the
    // entries FindEntry gives.
    CInfoEntry* AddNewEntry(const EntryTexts& texts);
    // Starts reading the memory that finding or adding an entry under
    // `description` reads first, so that it is at hand when that follows a
    // little later (an import readying a row's other texts); a hint that
    // changes nothing.
    void PrefetchEntry(std::string_view description) const;
    // Makes room for `count` entries more that are about to be added one
    // after the other (an import), so that adding them moves nothing.
    void ReserveEntries(std::size_t count);

    // Gives the entry held under `oldDescription` the new texts. Refuses
    // (DuplicateDescription) when an entry is held under the new description
    // and the two descriptions are not byte for byte the same, so a change of
    // letter case alone is refused; NoSuchEntry when nothing is held under
    // `oldDescription`.
    EntryChange UpdateEntry(std::string_view oldDescription, const EntryTexts& texts);

    // Frees the entry held under `description`; false (no message) when none.
    bool DeleteEntry(std::string_view description);

    // Calls `visit` with every entry's description as the program shows it
    // (up to its first zero byte; a std::string_view valid during the call),
    // in the order of the file.
    template <class Visit> void ForEachDescription(Visit&& visit) const {
        for (const auto& entry : EntriesInOrder()) {
            const std::string_view description = entry->DescriptionView();
            visit(description.substr(0, description.find('\0')));
        }
    }

    // While the object it gives lives, the entry text key stays unsealed,
    // so that many reads and changes of entries (an import, a merge, an
    // export) unseal it once; each read still gives a copy of its own.
    EntryTextKey::Use KeepTextsOpen() const;

    // Calls `visit` with every entry (a const CInfoEntry&, valid during the
    // call), in the order of the file.
    template <class Visit> void ForEachEntry(Visit&& visit) const {
        for (const auto& entry : EntriesInOrder()) {
            visit(static_cast<const CInfoEntry&>(*entry));
        }
    }

    // Frees every entry; the count becomes 0.
    void RemoveAllEntries();

    // After every successful save, the bytes written are swapped into
    // `written` (what it held before becomes the database's spare memory);
    // null, the default, keeps none. Not owned.
    void KeepWrittenBytes(std::vector<unsigned char>* written) { m_pWritten = written; }

    // The file layer for Open and Save; null means the system's. Not owned.
    void SetFileLayer(FileLayer* layer) { m_pFileLayer = layer; }

    // The clock that seeds the file key at every save; null means the
    // system's tick count.
    void SetTickSource(std::uint32_t (*tickSource)()) { m_pTickSource = tickSource; }

    // The number of entries held.
    std::int32_t Count() const { return m_nCount; }
    std::size_t EntryCount() const;

  private:
    // The tests' and the fuzzer's view of the header fields and keys.
    friend class InfoDatabaseProbe;

    const std::vector<CInfoEntry*>& EntriesInOrder() const;
    // Takes `password` as the master password; the entries are untouched, a
    // strong key derived from the previous one is cleared.
    void TakePassword(const char* password);
    // Reads what OpenRead read, under the master key held.
    OpenResult ReadUnderKey(FileLayer::ReadStatus status, std::vector<unsigned char>&& bytes);
    bool MatchesVerification() const;
    // Reads a file's bytes in either format: true when read in full (or
    // nothing to read), false when damaged (see OpenRead).
    bool Load(FileLayer::ReadStatus status, std::vector<unsigned char>&& bytes);
    bool LoadClassic(std::vector<unsigned char>&& bytes);
    bool LoadStrong(std::span<const unsigned char> bytes);
    // A key for the master password with a new salt and what new keys get,
    // through the derivation in use.
    DerivationOutcome DeriveNewKey();
    // Reads a classic file's content: the header, then the entries, which
    // keep `bytes` as their store. False when the input ends before
    // everything it announces; `rest` is the number of bytes after the last
    // entry.
    bool LoadContent(std::vector<unsigned char>&& bytes, std::size_t& rest);
    // Reads the header; `fileKey` gets the file key, deciphered.
    bool LoadHeader(CByteArchive& ar, std::int32_t& count, CountedString& fileKey);
    // The bytes a save writes in the current format into `file`; false when
    // a strong key or the sealing failed.
    bool FileContent(std::vector<unsigned char>& file);
    // The length of the classic content for the entries held.
    std::size_t FileSize() const;
    // Draws a new file key and writes the classic content (FileSize() bytes)
    // from `out` to `end`. False when the master password or the entry text
    // key did not unseal.
    bool WriteContent(unsigned char* out, const unsigned char* end);
    FileLayer& Files();

    std::uint16_t m_nVersion = 256;
    std::int32_t m_nCount = 0;
    std::uint32_t m_nReserved = 50;
    // The master password and the key of the strong file (derived at Load or
    // at the first strong save under the current master password), sealed.
    MasterKey m_key;
    CountedString m_verification;
    std::unique_ptr<EntryIndex> m_entries;
    FileFormat m_format = FileFormat::Classic;
    // During OpenRead: the caller's key for the same password, or null.
    const StrongKey* m_pKnownKey = nullptr;
    const StrongKeyDerivation* m_pDerivation = nullptr;
    // Set by a load whose key derivation was given up.
    bool m_bDerivationCancelled = false;

    std::string m_strPath;
    FileLayer* m_pFileLayer = nullptr;
    std::vector<unsigned char>* m_pWritten = nullptr;
    std::uint32_t (*m_pTickSource)() = nullptr;
    // Set by an open that could not read an existing file: its content is kept
    // beside it before a save replaces it.
    bool m_bKeepFileBeforeSave = false;
    bool m_bSaveMetFileInUse = false;
};
