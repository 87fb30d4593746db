// The file operations the database needs, one small step each, so that a
// test can make any step fail or record the order in which they happen. The
// database never touches the platform's file functions itself. Failures are
// reported by the results below; an exception thrown by a layer (other than
// std::bad_alloc) passes through Load and Save untouched and leaves the files
// as they are at that moment, the way a crash would.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

// A file opened for writing by FileLayer::CreateNew. Destroying it without
// Close closes it quietly (the file stays on disk until Remove).
class WritableFile {
  public:
    virtual ~WritableFile() = default;
    // Writes all `count` bytes; false on any error.
    virtual bool Write(const unsigned char* bytes, std::size_t count) = 0;
    // Sets room aside on the disk for the `count` bytes about to be written,
    // where the system can: the writes then need no allocation of their own,
    // and a full disk is known before anything is written. False only when
    // the disk has no room for them.
    virtual bool Reserve(std::size_t count) {
        (void)count;
        return true;
    }
    // Asks the system to put what was written on the disk (fsync,
    // FlushFileBuffers); false on any error.
    virtual bool Flush() = 0;
    // Closes the file; false on any error. Only the first call closes.
    virtual bool Close() = 0;
};

// The lock that programs saving one database file take in turn, held while
// the object lives. The system releases it too when its process ends, so a
// program that died never leaves the file locked.
class SaveLock {
  public:
    virtual ~SaveLock() = default;
};

class FileLayer {
  public:
    enum class ReadStatus {
        Ok,         // the whole file is in the bytes
        NotFound,   // nothing exists under the path (nor its folder)
        CannotOpen, // something exists but could not be opened for reading:
                    // a folder, a device, no permission
        Failed,     // opened, but reading it failed
    };
    enum class CreateStatus {
        Ok,
        Exists, // something already exists under the path; nothing was touched
        Failed,
    };
    enum class ReplaceStatus {
        Ok,
        InUse,  // another program has `to` open in a way that keeps it from
                // being replaced (Windows: opened without delete sharing);
                // worth trying again once it lets go
        Failed, // anything else
    };

    virtual ~FileLayer() = default;

    // Reads the whole file at `path` into `bytes` (replacing their content).
    virtual ReadStatus ReadAll(const std::string& path, std::vector<unsigned char>& bytes) = 0;

    // True when the file at `path` can be read and holds exactly `bytes`.
    // This one reads it whole with ReadAll; the system's layer compares piece
    // by piece, without a second copy of the file in memory.
    virtual bool ContentEquals(const std::string& path, std::span<const unsigned char> bytes);

    // True when nothing is at `path`, as a ReadAll would find it NotFound.
    // This one reads the file; the system's layer only looks.
    virtual bool NothingAt(const std::string& path);

    // Creates a new, empty file at `path` for writing, never replacing one
    // that exists. On Ok, `file` holds it.
    virtual CreateStatus CreateNew(const std::string& path,
                                   std::unique_ptr<WritableFile>& file) = 0;

    // Puts the file `from` in place of `to` in one step, replacing `to` when
    // it exists; `from` and `to` are in the same folder. A `to` that is
    // read-only or a folder is not replaced. After a successful call `to`
    // holds the content of `from` and `from` is gone; after a failed one both
    // are as they were.
    virtual ReplaceStatus Replace(const std::string& from, const std::string& to) = 0;

    // Deletes the file at `path`; false when it could not be deleted.
    virtual bool Remove(const std::string& path) = 0;

    // The names of the plain files in the folder `folder` ("" for the
    // current one), in no particular order; false when it cannot be listed.
    virtual bool ListFiles(const std::string& folder, std::vector<std::string>& names) {
        (void)folder;
        names.clear();
        return false;
    }

    // Takes the save lock of the file at `path`, waiting up to about
    // `waitMilliseconds` while another program holds it; null when another
    // held it all that time. Where no lock file can be made (a folder that
    // is missing or cannot be written, where no save can succeed either) it
    // gives a lock that holds nothing. This default, for layers that
    // no other program shares (a test's files in memory), gives it at once;
    // the system's layer locks "<path>.lock" beside the file with the
    // system's own locks (flock, LockFileEx), creating it when missing.
    virtual std::unique_ptr<SaveLock> LockForSave(const std::string& path,
                                                  unsigned waitMilliseconds);
};

inline std::unique_ptr<SaveLock> FileLayer::LockForSave(const std::string&, unsigned) {
    return std::make_unique<SaveLock>();
}

inline bool FileLayer::ContentEquals(const std::string& path,
                                     std::span<const unsigned char> bytes) {
    std::vector<unsigned char> content;
    return ReadAll(path, content) == ReadStatus::Ok &&
           std::equal(content.begin(), content.end(), bytes.begin(), bytes.end());
}

inline bool FileLayer::NothingAt(const std::string& path) {
    std::vector<unsigned char> content;
    return ReadAll(path, content) == ReadStatus::NotFound;
}

// The platform's own file layer, one for the whole program.
FileLayer& SystemFileLayer();
