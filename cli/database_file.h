// The database file as the tool uses it: read once under the master
// password, changed in memory, saved only when nobody else has saved it in
// the meantime. The one place that knows the file's format.
#pragma once

#include "file_layer.h"
#include "database/info_database.h"

#include <functional>
#include <string>
#include <vector>

class DatabaseFile {
  public:
    enum class OpenResult {
        Ok,            // read (or no file yet: an empty database)
        WrongPassword, // read, but the master password does not open it
        CannotOpen,    // something is at the path that cannot be read (a folder, no permission)
        Damaged,       // the file could not be read in full
    };
    enum class SaveResult {
        Ok,
        ChangedOnDisk, // the file is not what Open read: not saved, the file untouched
        Failed,        // the save failed: the file is as it was
    };

    // `path` in the form the system's file functions take.
    explicit DatabaseFile(std::string path);
    ~DatabaseFile();
    DatabaseFile(const DatabaseFile&) = delete;
    DatabaseFile& operator=(const DatabaseFile&) = delete;

    // Reads the file under `masterPassword` (at most 255 bytes are used).
    // A path where nothing exists gives an empty database that the first
    // save creates. Remembers the exact bytes read, for Save's check.
    OpenResult Open(const std::string& masterPassword);

    // True when Open found a file.
    bool Existed() const { return m_readStatus == FileLayer::ReadStatus::Ok; }

    CInfoDatabase& Database() { return m_database; }

    // Writes the database in the format it was read in (a new file in the
    // program's format), under its master password, with the core's safe
    // replacement. Refused when the file on the disk is no longer exactly
    // what Open read (or a file appeared where there was none).
    SaveResult Save();

    // Replaces the master password and saves under it; on anything but Ok
    // the database keeps the password it had.
    SaveResult ChangeMasterPassword(const std::string& newPassword);

    // Runs right before the check that the file is unchanged: lets a test
    // change the file at the last moment.
    void SetBeforeSaveHook(std::function<void()> hook) { m_beforeSave = std::move(hook); }

  private:
    // Runs `write` when the file is still as this tool read it, and notes
    // what it wrote for the next save's check.
    SaveResult GuardedSave(const std::function<bool()>& write);
    // The formats a file can be in; a save writes the one that was read.
    enum class Format { Classic, Strong };

    bool UnchangedOnDisk();

    CInfoDatabase m_database;
    Format m_format = Format::Classic;
    FileLayer::ReadStatus m_readStatus = FileLayer::ReadStatus::NotFound;
    std::vector<unsigned char> m_readBytes;
    std::function<void()> m_beforeSave;
};
