/*
 * Holds a database in memory beside a record of the status and bytes its file last gave, and uses
 * that record to guard writes. Opening sends the database's own load through a recording file
 * layer, so the bytes kept are the ones the load received. Both ways of saving go through
 * GuardedSave, which compares the disk with the record, writes, and then renews the record. An
 * existing file must therefore be opened before it can be saved.
 */
#include "cli/database_file.h"

#include "cli/secret.h"

#include <memory>

namespace {

// The system's file layer, remembering what one reading of the database's
// path gave while it is told to.
class RecordingFileLayer : public FileLayer {
  public:
    RecordingFileLayer(const std::string& path, FileLayer::ReadStatus& status,
                       std::vector<unsigned char>& bytes)
        : m_path(path), m_status(status), m_bytes(bytes) {}

    ReadStatus ReadAll(const std::string& path, std::vector<unsigned char>& bytes) override {
        const ReadStatus status = SystemFileLayer().ReadAll(path, bytes);
        // Only a reading of the database's own path is recorded; other files pass straight
        // through.
        if (path == m_path) {
            m_status = status;
            // Wiped before the assignment, which may free the old buffer with its contents still
            // in it.
            WipeBytes(m_bytes);
            m_bytes = bytes;
        }
        return status;
    }
    CreateStatus CreateNew(const std::string& path, std::unique_ptr<WritableFile>& file) override {
        return SystemFileLayer().CreateNew(path, file);
    }
    bool Replace(const std::string& from, const std::string& to) override {
        return SystemFileLayer().Replace(from, to);
    }
    bool Remove(const std::string& path) override { return SystemFileLayer().Remove(path); }

  private:
    const std::string& m_path;
    FileLayer::ReadStatus& m_status;
    std::vector<unsigned char>& m_bytes;
};

} // namespace

DatabaseFile::DatabaseFile(std::string path) {
    m_database.m_strPath = std::move(path);
}

DatabaseFile::~DatabaseFile() {
    WipeBytes(m_readBytes);
}

DatabaseFile::OpenResult DatabaseFile::Open(const std::string& masterPassword) {
    m_database.SetPassword(masterPassword.c_str(), false);
    RecordingFileLayer recorder(m_database.m_strPath, m_readStatus, m_readBytes);
    m_database.SetFileLayer(&recorder);
    const bool loaded = m_database.Load();
    // The recorder is local to this function, so the database must let go of it before the return.
    m_database.SetFileLayer(nullptr);
    // The database tells the formats apart by the file's signature.
    m_format = m_database.Format() == FileFormat::Strong ? Format::Strong : Format::Classic;
    // Tested before `loaded`, so a path that cannot be opened is not reported as damaged.
    if (m_readStatus == FileLayer::ReadStatus::CannotOpen) {
        return OpenResult::CannotOpen;
    }
    if (!loaded) {
        return OpenResult::Damaged;
    }
    return m_database.MatchesVerification() ? OpenResult::Ok : OpenResult::WrongPassword;
}

bool DatabaseFile::UnchangedOnDisk() {
    std::vector<unsigned char> now;
    const FileLayer::ReadStatus status = SystemFileLayer().ReadAll(m_database.m_strPath, now);
    // The bytes count only when both readings gave Ok: no file then and none now is unchanged, but
    // NotFound then and Ok now is a change.
    const bool same =
        status == m_readStatus && (status != FileLayer::ReadStatus::Ok || now == m_readBytes);
    WipeBytes(now);
    return same;
}

// A refused or failed write leaves the record alone, so the next save is still compared with the
// last good reading.
DatabaseFile::SaveResult DatabaseFile::GuardedSave(const std::function<bool()>& write) {
    if (m_beforeSave) {
        m_beforeSave();
    }
    if (!UnchangedOnDisk()) {
        return SaveResult::ChangedOnDisk;
    }
    if (!write()) {
        return SaveResult::Failed;
    }
    // What is on the disk now is this tool's own: a later save in this run
    // compares against it.
    m_readStatus = SystemFileLayer().ReadAll(m_database.m_strPath, m_readBytes);
    return SaveResult::Ok;
}

DatabaseFile::SaveResult DatabaseFile::Save() {
    // Each file is saved in the format it was read in.
    const FileFormat format = m_format == Format::Strong ? FileFormat::Strong : FileFormat::Classic;
    return GuardedSave([&] { return m_database.SaveInFormat(format); });
}

DatabaseFile::SaveResult DatabaseFile::ChangeMasterPassword(const std::string& newPassword) {
    return GuardedSave([&] { return m_database.ChangePassword(newPassword.c_str()); });
}
