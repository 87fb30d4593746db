// The system file layer on Windows, through the ANSI forms of the file API.
#include "file_layer.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace {

// Reads beyond the measured size go in pieces of this size.
constexpr std::size_t kPiece = 1 << 20;
// The read-back's comparison reads in pieces of this size.
constexpr std::size_t kComparePiece = 64 * 1024;

// A count that one ReadFile call takes.
DWORD Piece(std::size_t count) {
    return count > 0x10000000u ? 0x10000000u : static_cast<DWORD>(count);
}

class WinWritableFile final : public WritableFile {
  public:
    explicit WinWritableFile(HANDLE handle) : m_handle(handle) {}
    ~WinWritableFile() override { Close(); }

    bool Write(const unsigned char* bytes, std::size_t count) override {
        while (count > 0) {
            const DWORD piece = count > 0x10000000u ? 0x10000000u : static_cast<DWORD>(count);
            DWORD written = 0;
            if (!::WriteFile(m_handle, bytes, piece, &written, nullptr) || written == 0) {
                return false;
            }
            bytes += written;
            count -= written;
        }
        return true;
    }

    bool Reserve(std::size_t count) override {
        FILE_ALLOCATION_INFO room{};
        room.AllocationSize.QuadPart = static_cast<LONGLONG>(count);
        if (count > 0 &&
            !::SetFileInformationByHandle(m_handle, FileAllocationInfo, &room, sizeof room)) {
            // A file system that cannot set room aside still takes the writes.
            const DWORD error = ::GetLastError();
            return error != ERROR_DISK_FULL && error != ERROR_HANDLE_DISK_FULL;
        }
        return true;
    }

    bool Flush() override { return ::FlushFileBuffers(m_handle) != FALSE; }

    bool Close() override {
        if (m_handle == INVALID_HANDLE_VALUE) {
            return true;
        }
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return ::CloseHandle(handle) != FALSE;
    }

  private:
    HANDLE m_handle;
};

// Every open of the database file, and of its lock file, lets other
// programs read, write, delete and replace it meanwhile: a reader never keeps
// another program's save from putting its new file in place.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool IsMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_INVALID_DRIVE || error == ERROR_BAD_NETPATH;
}

// False when the file at `path` refuses to be opened for deletion: its
// permissions, not another program, keep it where it is.
bool MayBeDeleted(const std::string& path) {
    const HANDLE handle =
        ::CreateFileA(path.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return ::GetLastError() != ERROR_ACCESS_DENIED;
    }
    ::CloseHandle(handle);
    return true;
}

class WinSaveLock final : public SaveLock {
  public:
    explicit WinSaveLock(HANDLE handle) : m_handle(handle) {}
    ~WinSaveLock() override { ::CloseHandle(m_handle); } // closing releases the lock

  private:
    HANDLE m_handle;
};

class WinFileLayer final : public FileLayer {
  public:
    ReadStatus ReadAll(const std::string& path, std::vector<unsigned char>& bytes) override {
        // `bytes` keeps its memory (and its size, which the read overwrites,
        // so that no byte is filled twice) until the file's length is known.
        const HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            bytes.clear();
            return IsMissing(::GetLastError()) ? ReadStatus::NotFound : ReadStatus::CannotOpen;
        }
        if (::GetFileType(handle) != FILE_TYPE_DISK) {
            ::CloseHandle(handle);
            bytes.clear();
            return ReadStatus::CannotOpen;
        }
        // One read for the whole file as it was measured; a file that grew
        // meanwhile is read on to its end.
        LARGE_INTEGER size{};
        if (!::GetFileSizeEx(handle, &size) || size.QuadPart < 0) {
            ::CloseHandle(handle);
            bytes.clear();
            return ReadStatus::Failed;
        }
        // One byte more than measured, so that the end of the file is seen
        // without making the buffer larger.
        bytes.resize(static_cast<std::size_t>(size.QuadPart) + 1);
        std::size_t got = 0;
        for (;;) {
            if (got == bytes.size()) {
                bytes.resize(got + kPiece);
            }
            DWORD read = 0;
            if (!::ReadFile(handle, bytes.data() + got, Piece(bytes.size() - got), &read,
                            nullptr)) {
                ::CloseHandle(handle);
                bytes.clear();
                return ReadStatus::Failed;
            }
            if (read == 0) {
                break;
            }
            got += read;
        }
        bytes.resize(got);
        return ::CloseHandle(handle) ? ReadStatus::Ok : ReadStatus::Failed;
    }

    bool NothingAt(const std::string& path) override {
        return ::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES &&
               IsMissing(::GetLastError());
    }

    bool ContentEquals(const std::string& path, std::span<const unsigned char> bytes) override {
        const HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            return false;
        }
        LARGE_INTEGER size{};
        bool same = ::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileSizeEx(handle, &size) &&
                    static_cast<unsigned long long>(size.QuadPart) == bytes.size();
        // Pieces of the file go through a buffer on the stack.
        unsigned char piece[kComparePiece];
        std::size_t at = 0;
        while (same) {
            DWORD read = 0;
            if (!::ReadFile(handle, piece, sizeof piece, &read, nullptr)) {
                same = false;
                break;
            }
            if (read == 0) {
                break;
            }
            same = read <= bytes.size() - at && std::memcmp(piece, bytes.data() + at, read) == 0;
            at += read;
        }
        return ::CloseHandle(handle) && same && at == bytes.size();
    }

    CreateStatus CreateNew(const std::string& path, std::unique_ptr<WritableFile>& file) override {
        const HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS
                       ? CreateStatus::Exists
                       : CreateStatus::Failed;
        }
        file = std::make_unique<WinWritableFile>(handle);
        return CreateStatus::Ok;
    }

    ReplaceStatus Replace(const std::string& from, const std::string& to) override {
        // A read-only file or a folder under the name stays where it is.
        const DWORD attributes = ::GetFileAttributesA(to.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
            return ReplaceStatus::Failed;
        }
        if (::MoveFileExA(from.c_str(), to.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return ReplaceStatus::Ok;
        }
        switch (::GetLastError()) {
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return ReplaceStatus::InUse;
        case ERROR_ACCESS_DENIED:
            // Also what Windows says of a file that another program holds
            // open: in use unless the file itself may not be deleted.
            return MayBeDeleted(to) ? ReplaceStatus::InUse : ReplaceStatus::Failed;
        default:
            return ReplaceStatus::Failed;
        }
    }

    bool Remove(const std::string& path) override { return ::DeleteFileA(path.c_str()) != FALSE; }

    bool ListFiles(const std::string& folder, std::vector<std::string>& names) override {
        names.clear();
        // A folder that ends in a separator ("\\", the root) takes none more.
        const bool separated = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
        const std::string pattern =
            (folder.empty() ? std::string(".") : folder) + (separated ? "*" : "\\*");
        WIN32_FIND_DATAA found;
        const HANDLE search = ::FindFirstFileA(pattern.c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) {
            return ::GetLastError() == ERROR_FILE_NOT_FOUND;
        }
        do {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                names.emplace_back(found.cFileName);
            }
        } while (::FindNextFileA(search, &found));
        ::FindClose(search);
        return true;
    }

    std::unique_ptr<SaveLock> LockForSave(const std::string& path,
                                          unsigned waitMilliseconds) override {
        const std::string lockPath = path + ".lock";
        HANDLE handle = ::CreateFileA(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            // No file can be made in the folder, so no save can either: the
            // save goes ahead without a lock and fails by itself.
            return std::make_unique<SaveLock>();
        }
        // The lock belongs to the handle, so two sessions in one process take
        // turns as two processes do; waiting in small steps keeps a hung
        // holder from blocking a save for ever.
        for (unsigned waited = 0;; waited += 10) {
            OVERLAPPED at = {};
            if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                             &at)) {
                return std::make_unique<WinSaveLock>(handle);
            }
            if (::GetLastError() != ERROR_LOCK_VIOLATION || waited >= waitMilliseconds) {
                ::CloseHandle(handle);
                return nullptr;
            }
            ::Sleep(10);
        }
    }
};

} // namespace

FileLayer& SystemFileLayer() {
    static WinFileLayer layer;
    return layer;
}
