#include "keeper/keeper_session.h"

#include "database/safe_file_write.h"
#include "secure_zero.h"

#include <new>

namespace {

// Clears and frees the bytes of a file as read or written.
void Discard(std::vector<unsigned char>& bytes) {
    SecureZero(bytes.data(), bytes.size());
    bytes.clear();
}

} // namespace

KeeperSession::KeeperSession(std::string path, FileLayer* files)
    : m_path(std::move(path)), m_files(files) {
    m_database = NewDatabase();
}

KeeperSession::~KeeperSession() {
    Discard(m_diskBytes);
}

void KeeperSession::SetPath(std::string path) {
    m_path = std::move(path);
    Close();
}

void KeeperSession::SetFileLayer(FileLayer* files) {
    m_files = files;
    m_database->SetFileLayer(files);
}

void KeeperSession::SetTickSource(std::uint32_t (*tickSource)()) {
    m_tickSource = tickSource;
    m_database->SetTickSource(tickSource);
}

void KeeperSession::SetKeyDerivation(StrongKeyDerivation derivation) {
    // The databases hold a pointer to this one member, which stays.
    m_derivation = std::move(derivation);
}

FileLayer& KeeperSession::Files() const {
    return m_files != nullptr ? *m_files : SystemFileLayer();
}

std::unique_ptr<CInfoDatabase> KeeperSession::NewDatabase() const {
    auto database = std::make_unique<CInfoDatabase>(m_path);
    database->SetFileLayer(m_files);
    database->SetTickSource(m_tickSource);
    database->SetKeyDerivation(&m_derivation);
    return database;
}

void KeeperSession::Close() {
    m_database = NewDatabase();
    m_open = false;
    m_diskStatus = FileLayer::ReadStatus::NotFound;
    Discard(m_diskBytes);
}

bool KeeperSession::IsMasterPassword(std::string_view password) const {
    return m_open && m_database->Key().IsPassword(password);
}

namespace {

// What one reading of the file gave: its status and its bytes as on the disk.
struct FileRead {
    FileLayer::ReadStatus status = FileLayer::ReadStatus::Failed;
    std::vector<unsigned char> bytes;
    ~FileRead() { Discard(bytes); }
};

OpenOutcome OutcomeOf(FileLayer::ReadStatus status, OpenResult opened) {
    switch (status) {
    case FileLayer::ReadStatus::NotFound:
        return OpenOutcome::NewFile;
    case FileLayer::ReadStatus::CannotOpen:
        return OpenOutcome::CannotRead;
    case FileLayer::ReadStatus::Failed:
        return OpenOutcome::Damaged;
    case FileLayer::ReadStatus::Ok:
        break;
    }
    switch (opened) {
    case OpenResult::Opened:
        return OpenOutcome::Opened;
    case OpenResult::WrongPassword:
        return OpenOutcome::WrongPassword;
    case OpenResult::Cancelled:
        return OpenOutcome::Cancelled;
    case OpenResult::Unreadable:
        break;
    }
    return OpenOutcome::Damaged;
}

} // namespace

// Reads the file at the session's path into `database` under a copy of
// `key`; `read` keeps the bytes as they were on the disk, since the database
// deciphers its copy where it lies. The key's strong key is used again when
// the file's salt and parameters are still its own.
static OpenOutcome ReadFile(FileLayer& files, const std::string& path, CInfoDatabase& database,
                            const MasterKey& key, FileRead& read) {
    std::vector<unsigned char> bytes;
    try {
        read.status = files.ReadAll(path, bytes);
        if (read.status == FileLayer::ReadStatus::Ok) {
            read.bytes = bytes;
        }
    } catch (const std::bad_alloc&) {
        Discard(bytes);
        read.status = FileLayer::ReadStatus::Failed;
    }
    return OutcomeOf(read.status, database.OpenRead(key, read.status, std::move(bytes)));
}

OpenOutcome KeeperSession::Open(std::string_view password) {
    std::unique_ptr<CInfoDatabase> database = NewDatabase();
    FileRead read;
    // The database keeps the password, sealed; the session none of its own.
    MasterKey key;
    key.SetPassword(password);
    const OpenOutcome outcome = ReadFile(Files(), m_path, *database, key, read);
    if (outcome == OpenOutcome::WrongPassword || outcome == OpenOutcome::Cancelled) {
        return outcome;
    }
    if ((outcome == OpenOutcome::NewFile || outcome == OpenOutcome::CannotRead) &&
        database->StartStrong() == DerivationOutcome::Cancelled) {
        // What this session creates is strong, its key derived now, while
        // the caller shows that it waits; the saves reuse it. A failure
        // leaves no key: the first save tries again, or fails. Given up,
        // nothing is opened.
        return OpenOutcome::Cancelled;
    }
    m_database = std::move(database);
    m_open = true;
    m_diskStatus = read.status;
    m_diskBytes.swap(read.bytes);
    return outcome;
}

bool KeeperSession::ChangedOnDisk() {
    if (m_diskStatus == FileLayer::ReadStatus::Ok) {
        return !Files().ContentEquals(m_path, m_diskBytes);
    }
    FileRead now;
    try {
        now.status = Files().ReadAll(m_path, now.bytes);
    } catch (const std::bad_alloc&) {
        now.status = FileLayer::ReadStatus::Failed;
    }
    return now.status != m_diskStatus;
}

OpenOutcome KeeperSession::ReadAgain(std::unique_ptr<CInfoDatabase>* replaced) {
    std::unique_ptr<CInfoDatabase> database = NewDatabase();
    FileRead read;
    const OpenOutcome outcome = ReadFile(Files(), m_path, *database, m_database->Key(), read);
    switch (outcome) {
    case OpenOutcome::Opened:
        if (replaced != nullptr) {
            *replaced = std::move(m_database);
        }
        m_database = std::move(database);
        m_diskStatus = read.status;
        m_diskBytes.swap(read.bytes);
        break;
    case OpenOutcome::NewFile:
        // Deleted meanwhile: the entries held are all there is; the next
        // save writes them.
        m_diskStatus = read.status;
        Discard(m_diskBytes);
        break;
    case OpenOutcome::WrongPassword:
    case OpenOutcome::Damaged:
    case OpenOutcome::CannotRead:
    case OpenOutcome::Cancelled:
        break;
    }
    return outcome;
}

bool KeeperSession::ReopenHeldBytes() {
    if (m_diskStatus != FileLayer::ReadStatus::Ok) {
        return false;
    }
    std::unique_ptr<CInfoDatabase> database = NewDatabase();
    try {
        // The database keeps the bytes it reads as its store.
        std::vector<unsigned char> bytes = m_diskBytes;
        // A damaged file reads as it did when it was first read.
        const OpenResult opened =
            database->OpenRead(m_database->Key(), FileLayer::ReadStatus::Ok, std::move(bytes));
        if (opened != OpenResult::Opened && opened != OpenResult::Unreadable) {
            return false;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_database = std::move(database);
    return true;
}

RefreshResult KeeperSession::Refresh() {
    if (!m_open || !ChangedOnDisk()) {
        return RefreshResult::Unchanged;
    }
    switch (ReadAgain(nullptr)) {
    case OpenOutcome::Opened:
        return RefreshResult::ReadAgain;
    case OpenOutcome::NewFile:
        return RefreshResult::Unchanged;
    case OpenOutcome::WrongPassword:
        return RefreshResult::OtherPassword;
    case OpenOutcome::Damaged:
        return RefreshResult::Damaged;
    case OpenOutcome::Cancelled:
        return RefreshResult::Cancelled;
    case OpenOutcome::CannotRead:
        break;
    }
    return RefreshResult::CannotRead;
}

SaveReport KeeperSession::Run(const Operation& operation, const Write& write) {
    SaveReport report;
    if (!m_open) {
        return report;
    }
    if (m_beforeSave) {
        m_beforeSave();
    }
    const std::unique_ptr<SaveLock> lock = Files().LockForSave(m_path, kLockWaitMilliseconds);
    if (!lock) {
        report.result = SaveResult::Busy;
        return report;
    }
    // What saves that were cut short (a crash, a power cut) left beside the
    // file goes, now that no other save can be using it.
    RemoveLeftoverTemporaryFiles(Files(), m_path);
    // The database the operation replaces stays alive until it is done: the
    // caller's texts may lie in it.
    std::unique_ptr<CInfoDatabase> previous;
    if (ChangedOnDisk()) {
        report.readAgain = true;
        switch (ReadAgain(&previous)) {
        case OpenOutcome::Opened:
        case OpenOutcome::NewFile:
            break;
        case OpenOutcome::WrongPassword:
            report.result = SaveResult::OtherPassword;
            return report;
        case OpenOutcome::Damaged:
            report.result = SaveResult::Damaged;
            return report;
        case OpenOutcome::CannotRead:
            report.result = SaveResult::CannotRead;
            return report;
        case OpenOutcome::Cancelled:
            // The file's new key was not derived: nothing is written.
            report.result = SaveResult::Failed;
            return report;
        }
    }
    switch (operation(*m_database)) {
    case OperationVerdict::Write:
        break;
    case OperationVerdict::Unchanged:
        report.result = SaveResult::NothingToSave;
        return report;
    case OperationVerdict::Refused:
        report.result = SaveResult::Refused;
        return report;
    }
    // The bytes written are swapped in for the ones the file held, whose
    // memory the database keeps for its next save: a save in a running
    // program touches no new memory.
    std::vector<unsigned char> written = std::move(m_diskBytes);
    m_database->KeepWrittenBytes(&written);
    const bool saved = write(*m_database);
    m_database->KeepWrittenBytes(nullptr);
    m_diskBytes = std::move(written);
    if (!saved) {
        // Still what the file holds. A file held by another program is to
        // be saved again once it lets go: the operation is taken back, so
        // that the same one applies anew then.
        report.result = m_database->SaveMetFileInUse() && ReopenHeldBytes() ? SaveResult::InUse
                                                                            : SaveResult::Failed;
        return report;
    }
    m_diskStatus = FileLayer::ReadStatus::Ok;
    report.result = SaveResult::Saved;
    return report;
}

namespace {

bool PlainSave(CInfoDatabase& database) {
    return database.Save();
}

} // namespace

SaveReport KeeperSession::Apply(const Operation& operation) {
    return Run(operation, PlainSave);
}

bool KeeperSession::DropUnsaved() {
    if (!m_open) {
        return true;
    }
    if (m_diskStatus != FileLayer::ReadStatus::Ok) {
        m_database->RemoveAllEntries();
        return true;
    }
    return ReopenHeldBytes();
}

SaveReport KeeperSession::Add(const EntryTexts& texts) {
    EntryChange change = EntryChange::Stored;
    SaveReport report = Run(
        [&](CInfoDatabase& database) {
            change = database.AddEntry(texts);
            return change == EntryChange::Stored ? OperationVerdict::Write
                                                 : OperationVerdict::Refused;
        },
        PlainSave);
    report.change = change;
    return report;
}

SaveReport KeeperSession::Update(std::string_view oldDescription, const EntryTexts& texts) {
    EntryChange change = EntryChange::Stored;
    SaveReport report = Run(
        [&](CInfoDatabase& database) {
            change = database.UpdateEntry(oldDescription, texts);
            if (change == EntryChange::NoSuchEntry) {
                // Deleted meanwhile: the user's explicit edit stores it again.
                change = database.AddEntry(texts);
            }
            return change == EntryChange::Stored ? OperationVerdict::Write
                                                 : OperationVerdict::Refused;
        },
        PlainSave);
    report.change = change;
    return report;
}

SaveReport KeeperSession::Delete(std::string_view description) {
    EntryChange change = EntryChange::Stored;
    SaveReport report = Run(
        [&](CInfoDatabase& database) {
            if (!database.DeleteEntry(description)) {
                change = EntryChange::NoSuchEntry;
                return OperationVerdict::Unchanged;
            }
            return OperationVerdict::Write;
        },
        PlainSave);
    report.change = change;
    return report;
}

SaveReport KeeperSession::ChangePassword(std::string_view password) {
    const SecretText given(password);
    // On success the database holds the new password; otherwise the one it
    // had.
    return Run([](CInfoDatabase&) { return OperationVerdict::Write; },
               [&](CInfoDatabase& database) { return database.ChangePassword(given.c_str()); });
}

SaveReport KeeperSession::SwitchProtection(FileFormat format) {
    return Run([](CInfoDatabase&) { return OperationVerdict::Write; },
               [format](CInfoDatabase& database) { return database.SaveInFormat(format); });
}

OpenOutcome KeeperSession::OpenOther(const std::string& path, const char* password,
                                     CInfoDatabase& other) const {
    other.SetFileLayer(&Files());
    FileRead read;
    // The other file's key is derived anew, from its own salt.
    MasterKey key;
    if (password != nullptr) {
        key.SetPassword(password);
    } else {
        key.CopyPasswordFrom(m_database->Key());
    }
    other.SetKeyDerivation(&m_derivation);
    const OpenOutcome outcome = ReadFile(Files(), path, other, key, read);
    other.SetKeyDerivation(nullptr);
    return outcome;
}

SaveReport KeeperSession::Merge(const CInfoDatabase& other, std::string_view origin,
                                MergeReport& report) {
    return Apply([&](CInfoDatabase& database) {
        report = MergeReport{};
        MergeEntries(other, origin, database, report);
        return report.Changed() ? OperationVerdict::Write : OperationVerdict::Unchanged;
    });
}

bool KeeperSession::FileHoldsMerged(const CInfoDatabase& other, const MergeReport& report) const {
    if (!m_open) {
        return false;
    }
    std::unique_ptr<CInfoDatabase> fresh = NewDatabase();
    FileRead read;
    return ReadFile(Files(), m_path, *fresh, m_database->Key(), read) == OpenOutcome::Opened &&
           HoldsMerged(*fresh, other, report);
}
