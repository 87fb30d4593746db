// The one keeper session through which the window and keyfolio-cli use a
// database file. Other programs may write the same file at any time (the
// other of the two, a second copy, a sync program), so the session never
// takes its picture of the file for the file itself: every change is one
// operation applied to the file as it is at that moment, under the file's
// save lock, and what another program saved meanwhile stays.
//
// A session remembers the exact bytes it last read or wrote. A change takes
// the save lock, compares the file with those bytes, and when they differ
// reads the file again under the master password it holds; then it applies
// the one operation (add, update or delete of an entry, a new master
// password, a switch of protection, or a caller's own) to what it read and
// saves, all before the lock is let go.
#pragma once

#include "database/info_database.h"
#include "keeper/merge.h"
#include "file_layer.h"
#include "secret_text.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What opening the file came to.
enum class OpenOutcome {
    Opened,        // the file was read in full under the password
    NewFile,       // nothing is at the path yet: an empty database that the
                   // first save creates under the password
    WrongPassword, // the file was read, but the password is not its own;
                   // nothing of it is held
    Damaged,       // the file could not be read through: what could be read
                   // is held under the password, and the first save keeps
                   // the file beside it as "<path>.damaged"
    CannotRead,    // something is at the path that cannot be opened for
                   // reading (a folder, no permission): an empty database,
                   // whose first save keeps that file beside it or fails
    Cancelled,     // the key's derivation was given up or declined (see
                   // SetKeyDerivation): nothing read, the session as it was
};

// What applying one operation to the file came to. Only Saved wrote the file.
enum class SaveResult {
    Saved,         // the file holds the operation's result
    NothingToSave, // the operation found nothing to do (the entry to delete
                   // is gone already): nothing written
    Refused,       // the operation was refused (a duplicate description):
                   // nothing written, the database as it was
    OtherPassword, // the file was changed by another program and no longer
                   // opens under the session's master password (changed
                   // elsewhere, or a strong file that no longer
                   // authenticates): nothing written
    Damaged,       // the file was changed by another program and cannot be
                   // read through now: nothing written
    CannotRead,    // the file was changed and cannot be opened for reading
                   // now: nothing written
    Busy,          // another program held the file's save lock too long:
                   // nothing written
    InUse,         // another program (a backup, a virus scanner, a sync
                   // program) held the file open so that it could not be
                   // replaced, for as long as the save waited: nothing
                   // written, the file as it was, and the session holds
                   // what it held before the operation
    Failed,        // the save failed: the file is exactly as it was
};

struct SaveReport {
    SaveResult result = SaveResult::Failed;
    // True when the file had been changed by another program and was read
    // again before the operation (whether or not it was then saved).
    bool readAgain = false;
    // For an entry's operation: what became of the entry in the database.
    EntryChange change = EntryChange::Stored;

    bool Saved() const { return result == SaveResult::Saved; }
};

// What an operation decided once applied to the database as it is now.
enum class OperationVerdict {
    Write,     // save the database
    Unchanged, // nothing to write
    Refused,   // refused: nothing is written (what the operation changed in
               // memory stays there, unsaved)
};

// What Refresh found.
enum class RefreshResult {
    Unchanged,     // the file is what the session last read or wrote
    ReadAgain,     // it had changed and was read again: the session holds it
    OtherPassword, // it changed and does not open under the master password;
                   // the session keeps what it held
    Damaged,       // it changed and cannot be read through; the session
                   // keeps what it held
    CannotRead,    // it changed and cannot be opened for reading; the
                   // session keeps what it held
    Cancelled,     // it changed, and the derivation of its new key was
                   // given up or declined; the session keeps what it held
};

class KeeperSession {
  public:
    // A session for the file at `path`, read and written through `files`
    // (null: the system's layer; not owned). Nothing is read yet.
    explicit KeeperSession(std::string path = {}, FileLayer* files = nullptr);
    ~KeeperSession();
    KeeperSession(const KeeperSession&) = delete;
    KeeperSession& operator=(const KeeperSession&) = delete;

    const std::string& Path() const { return m_path; }
    // Names another file; what was read is dropped and the session is closed.
    void SetPath(std::string path);
    // Another file layer for every later read and write (null: the system's).
    void SetFileLayer(FileLayer* files);
    // The clock that seeds the file key at every save (null: the system's).
    void SetTickSource(std::uint32_t (*tickSource)());
    // The derivation every strong key of this session goes through: at Open,
    // at a read again of a file whose salt or parameters changed, for a new
    // key, for OpenOther. Empty (the default): derived in place. A
    // derivation that comes to Cancelled makes Open and OpenOther Cancelled,
    // Refresh Cancelled, and an operation Failed (nothing written).
    void SetKeyDerivation(StrongKeyDerivation derivation);

    // Reads the file under `password` (the bytes as they will be kept: the
    // caller has trimmed and checked them). A file that does not exist yet
    // (NewFile, and CannotRead's empty database) is strong: its key is
    // derived here, so that no save waits for it. On Opened, NewFile, Damaged and
    // CannotRead the session is open under the password and holds what was
    // read; on WrongPassword and Cancelled it stays as it was (open or not).
    OpenOutcome Open(std::string_view password);

    // True after an Open that took its password, until SetPath or Close.
    bool IsOpen() const { return m_open; }

    // Clears what the session holds (entries, master password, key) and
    // closes it.
    void Close();

    // True when `password` is the master password the session holds, told
    // without reading the file again; false when the session is closed.
    bool IsMasterPassword(std::string_view password) const;

    // The database as the session last read or saved it. Valid until the
    // next operation, Refresh or Open, which may put a new one in its place.
    const CInfoDatabase& Database() const { return *m_database; }
    FileFormat Format() const { return m_database->Format(); }
    // True when a switch to `format` would change nothing (see
    // CInfoDatabase::HasProtection: a strong file whose key comes from
    // PBKDF2 is renewed by a switch to strong).
    bool HasProtection(FileFormat format) const { return m_database->HasProtection(format); }
    // How the strong file's key is derived (meaningful when Format() is
    // Strong): Argon2id with its cost, or PBKDF2 with its count.
    const StrongKdfParameters& KeyDerivation() const { return m_database->StrongFileKey().kdf; }
    // True when there was a file at the path at the last read or save.
    bool FileExisted() const { return m_diskStatus == FileLayer::ReadStatus::Ok; }
    // True when nothing is at the path now: an Open would make a new file.
    // Told without reading the file.
    bool NoFileYet() const { return Files().NothingAt(m_path); }

    // True when the file is no longer exactly what the session last read or
    // wrote. Reads it; takes no lock.
    bool ChangedOnDisk();

    // Reads the file again when it changed (see RefreshResult).
    RefreshResult Refresh();

    // The operations. Each applies to the file as it is now (read again
    // first when another program changed it) and saves. A session that is
    // not open saves nothing (Failed).
    //
    // Adds an entry: Refused (DuplicateDescription) when one is held under
    // the description in any letter case.
    SaveReport Add(const EntryTexts& texts);
    // Gives the entry held under `oldDescription` the texts. An entry that
    // is gone (deleted meanwhile) is stored anew as the user's explicit
    // edit. Refused (DuplicateDescription) when another entry is held under
    // the new description, a change of letter case alone included.
    SaveReport Update(std::string_view oldDescription, const EntryTexts& texts);
    // Deletes the entry under `description`: NothingToSave (NoSuchEntry)
    // when it is gone already.
    SaveReport Delete(std::string_view description);
    // Makes `password` the master password: the file is saved under it. On
    // anything but Saved the session keeps the password it had.
    SaveReport ChangePassword(std::string_view password);
    // Saves the file in `format`; on anything but Saved the format stays. A
    // switch to strong (and of a strong file whose key comes from PBKDF2)
    // derives a new Argon2id key.
    SaveReport SwitchProtection(FileFormat format);

    // Reads the database file at `path` (another file than the session's,
    // such as a conflict copy) into `other`, under `password`, or under the
    // master password the session holds when `password` is null. Nothing
    // is written; `other` keeps no path to save to.
    OpenOutcome OpenOther(const std::string& path, const char* password,
                          CInfoDatabase& other) const;
    // Merges the entries of `other` (keeper/merge.h) into the file as it is
    // now, in one save: NothingToSave when every entry was there already.
    SaveReport Merge(const CInfoDatabase& other, std::string_view origin, MergeReport& report);
    // True when the file, read anew from the disk under the master password,
    // holds every entry of `other` as `report` says it was merged: what must
    // hold before a merged conflict copy is removed.
    bool FileHoldsMerged(const CInfoDatabase& other, const MergeReport& report) const;

    // A caller's own operation: `operation` is called once, with the
    // database as the file holds it now, and says what to do.
    using Operation = std::function<OperationVerdict(CInfoDatabase& database)>;
    SaveReport Apply(const Operation& operation);

    // Drops what an operation that was refused or whose save failed left in
    // the database: it is made again from the bytes the file held at the
    // last read or write (under the master password and key held, nothing
    // derived; a damaged file as it read at first). When there was no file
    // to read then (a new file, or one that could not be read), the database
    // keeps no entry. False, with the database as it was, when those bytes
    // no longer open.
    bool DropUnsaved();

    // Runs before each operation takes the save lock: lets a test change the
    // file at the last moment.
    void SetBeforeSaveHook(std::function<void()> hook) { m_beforeSave = std::move(hook); }

    // How long an operation waits for another program's save lock.
    static constexpr unsigned kLockWaitMilliseconds = 10000;

  private:
    // How an operation writes once applied: a plain save, or a save that
    // takes the new password or format only when it succeeds.
    using Write = std::function<bool(CInfoDatabase& database)>;
    SaveReport Run(const Operation& operation, const Write& write);
    // Reads the file into a new database under the held master password.
    // On Opened the new database takes the old one's place (which goes to
    // `replaced` when given); on NewFile the entries held stay, to be
    // written by the next save; otherwise nothing changes.
    OpenOutcome ReadAgain(std::unique_ptr<CInfoDatabase>* replaced);
    // Makes the database again from the bytes the file held at the last read
    // or write, under the master password and key held (a damaged file reads
    // as it did at first): what an operation changed since goes. False
    // (nothing changed) when the session holds no such bytes or they no
    // longer open.
    bool ReopenHeldBytes();
    std::unique_ptr<CInfoDatabase> NewDatabase() const;
    FileLayer& Files() const;

    std::string m_path;
    FileLayer* m_files = nullptr;
    std::uint32_t (*m_tickSource)() = nullptr;
    // The database holds the master password (sealed, in its master key);
    // the session keeps no copy of its own.
    std::unique_ptr<CInfoDatabase> m_database;
    bool m_open = false;
    // What the file held at the last read or write: its read status and,
    // when it was read, its exact bytes (enciphered, as on the disk).
    FileLayer::ReadStatus m_diskStatus = FileLayer::ReadStatus::NotFound;
    std::vector<unsigned char> m_diskBytes;
    std::function<void()> m_beforeSave;
    StrongKeyDerivation m_derivation;
};
