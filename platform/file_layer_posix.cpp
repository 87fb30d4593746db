// The system file layer on POSIX systems.
#include "file_layer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <dirent.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

// Reads beyond the measured size go in pieces of this size.
constexpr std::size_t kPiece = 1 << 20;
// The read-back's comparison reads in pieces of this size, through memory
// kept for the thread, so that a save touches no new memory for it. It only
// ever holds a file's bytes as they lie on the disk.
constexpr std::size_t kComparePiece = 1 << 20;

unsigned char* ComparePiece() {
    thread_local const std::unique_ptr<unsigned char[]> piece(new unsigned char[kComparePiece]);
    return piece.get();
}

class PosixWritableFile final : public WritableFile {
  public:
    explicit PosixWritableFile(int fd) : m_fd(fd) {}
    ~PosixWritableFile() override { Close(); }

    bool Write(const unsigned char* bytes, std::size_t count) override {
        const off_t start = m_written;
        const std::size_t total = count;
        while (count > 0) {
            const ssize_t written = ::write(m_fd, bytes, count);
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return false;
            }
            bytes += written;
            count -= static_cast<std::size_t>(written);
        }
        m_written = start + static_cast<off_t>(total);
#if defined(__linux__)
        // The disk starts on these bytes while the next ones are made and
        // written; Flush then waits for what is left, and the read-back
        // finds less to wait for.
        ::sync_file_range(m_fd, start, static_cast<off_t>(total), SYNC_FILE_RANGE_WRITE);
#endif
        return true;
    }

    bool Reserve(std::size_t count) override {
#if defined(__linux__)
        if (count > 0 && ::fallocate(m_fd, 0, 0, static_cast<off_t>(count)) != 0) {
            // A file system that cannot set room aside still takes the writes.
            return errno != ENOSPC && errno != EDQUOT && errno != EFBIG;
        }
#else
        (void)count;
#endif
        return true;
    }

    bool Flush() override {
        return ::fsync(m_fd) == 0;
    }

    bool Close() override {
        if (m_fd < 0) {
            return true;
        }
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

  private:
    int m_fd;
    off_t m_written = 0;
};

// Makes a rename into `folder` durable.
void SyncFolderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

enum class LockStep { Taken, Held, Failed };

// The record lock on byte 0 of the lock file: an open file description's
// lock where the system has them (it then belongs to the descriptor, as
// flock does), a process's record lock elsewhere.
bool SetRecordLock(int fd, short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 1;
#if defined(F_OFD_SETLK)
    return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
#else
    return ::fcntl(fd, F_SETLK, &range) == 0;
#endif
}

bool IsHeldElsewhere(int error) {
    return error == EWOULDBLOCK || error == EAGAIN || error == EACCES || error == EINTR;
}

// Takes flock and then the record lock, without waiting; when the record
// lock is held elsewhere the flock is given back, so that a waiting program
// never holds half of the pair.
LockStep TryBothLocks(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return IsHeldElsewhere(errno) ? LockStep::Held : LockStep::Failed;
    }
    if (SetRecordLock(fd, F_WRLCK)) {
        return LockStep::Taken;
    }
    const int error = errno;
    ::flock(fd, LOCK_UN);
    // A file system without record locks still has flock's exclusion.
    if (error == ENOLCK || error == EINVAL || error == EOPNOTSUPP) {
        return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? LockStep::Taken : LockStep::Held;
    }
    return IsHeldElsewhere(error) ? LockStep::Held : LockStep::Failed;
}

class PosixSaveLock final : public SaveLock {
  public:
    explicit PosixSaveLock(int fd) : m_fd(fd) {}
    ~PosixSaveLock() override { ::close(m_fd); } // closing releases the lock

  private:
    int m_fd;
};

class PosixFileLayer final : public FileLayer {
  public:
    ReadStatus ReadAll(const std::string& path, std::vector<unsigned char>& bytes) override {
        // `bytes` keeps its memory (and its size, which the read overwrites,
        // so that no byte is filled twice) until the file's length is known.
        // Without O_NONBLOCK, opening a named pipe would wait for a writer
        // for ever; only a regular file is read.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) {
            bytes.clear();
            return errno == ENOENT || errno == ENOTDIR ? ReadStatus::NotFound
                                                       : ReadStatus::CannotOpen;
        }
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
            ::close(fd);
            bytes.clear();
            return ReadStatus::CannotOpen;
        }
        // One read for the whole file as it was measured; a file that grew
        // meanwhile is read on to its end.
        // One byte more than measured, so that the end of the file is seen
        // without making the buffer larger.
        bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
        std::size_t got = 0;
        for (;;) {
            if (got == bytes.size()) {
                bytes.resize(got + kPiece);
            }
            const ssize_t read = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (read < 0) {
                if (errno == EINTR) {
                    continue;
                }
                ::close(fd);
                bytes.clear();
                return ReadStatus::Failed;
            }
            if (read == 0) {
                break;
            }
            got += static_cast<std::size_t>(read);
        }
        bytes.resize(got);
        return ::close(fd) == 0 ? ReadStatus::Ok : ReadStatus::Failed;
    }

    bool NothingAt(const std::string& path) override {
        struct stat info {};
        return ::stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
    }

    bool ContentEquals(const std::string& path, std::span<const unsigned char> bytes) override {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) {
            return false;
        }
        struct stat info {};
        bool same = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                    static_cast<std::size_t>(info.st_size) == bytes.size() &&
                    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0;
        unsigned char* const piece = same ? ComparePiece() : nullptr;
        std::size_t at = 0;
        while (same) {
            const ssize_t read = ::read(fd, piece, kComparePiece);
            if (read < 0) {
                same = errno == EINTR;
                continue;
            }
            if (read == 0) {
                break;
            }
            const auto count = static_cast<std::size_t>(read);
            same = count <= bytes.size() - at && std::memcmp(piece, bytes.data() + at, count) == 0;
            at += count;
        }
        return ::close(fd) == 0 && same && at == bytes.size();
    }

    CreateStatus CreateNew(const std::string& path, std::unique_ptr<WritableFile>& file) override {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            return errno == EEXIST ? CreateStatus::Exists : CreateStatus::Failed;
        }
        file = std::make_unique<PosixWritableFile>(fd);
        return CreateStatus::Ok;
    }

    ReplaceStatus Replace(const std::string& from, const std::string& to) override {
        // rename() would put a new file in place of a read-only one; the
        // database file keeps the protection its owner gave it, as on Windows.
        // A file that another program has open never stops a rename here.
        struct stat info {};
        if (::stat(to.c_str(), &info) == 0) {
            if (!S_ISREG(info.st_mode) || (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
                ::access(to.c_str(), W_OK) != 0) {
                return ReplaceStatus::Failed;
            }
            // The new file takes the old one's permissions.
            ::chmod(from.c_str(), info.st_mode & 07777);
        }
        if (::rename(from.c_str(), to.c_str()) != 0) {
            return ReplaceStatus::Failed;
        }
        SyncFolderOf(to);
        return ReplaceStatus::Ok;
    }

    bool Remove(const std::string& path) override { return ::unlink(path.c_str()) == 0; }

    bool ListFiles(const std::string& folder, std::vector<std::string>& names) override {
        names.clear();
        const std::string where = folder.empty() ? std::string(".") : folder;
        DIR* dir = ::opendir(where.c_str());
        if (dir == nullptr) {
            return false;
        }
        while (const dirent* found = ::readdir(dir)) {
            struct stat info {};
            const std::string path = where + "/" + found->d_name;
            if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
                names.emplace_back(found->d_name);
            }
        }
        ::closedir(dir);
        return true;
    }

    std::unique_ptr<SaveLock> LockForSave(const std::string& path,
                                          unsigned waitMilliseconds) override {
        const std::string lockPath = path + ".lock";
        const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd < 0) {
            // No file can be made in the folder, so no save can either: the
            // save goes ahead without a lock and fails by itself.
            return std::make_unique<SaveLock>();
        }
        // Two locks, each belonging to the open file (so two sessions in one
        // process take turns as two processes do): flock, which earlier
        // native builds take, and a record lock on the lock file's first
        // byte, which is what the Windows build's LockFileEx becomes under
        // Wine, so that the native and the Windows programs exclude each
        // other. Waiting in small steps keeps a hung holder from blocking a
        // save for ever.
        for (unsigned waited = 0;; waited += 10) {
            const LockStep step = TryBothLocks(fd);
            if (step == LockStep::Taken) {
                return std::make_unique<PosixSaveLock>(fd);
            }
            if (step == LockStep::Failed || waited >= waitMilliseconds) {
                ::close(fd);
                return nullptr;
            }
            const timespec pause{0, 10 * 1000 * 1000};
            ::nanosleep(&pause, nullptr);
        }
    }
};

} // namespace

FileLayer& SystemFileLayer() {
    static PosixFileLayer layer;
    return layer;
}
