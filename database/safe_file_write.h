// Writing the database file without ever destroying the previous one, and
// keeping a copy of a file before it is replaced. Every step goes through a
// FileLayer.
#pragma once

#include "file_layer.h"

#include <cstddef>
#include <span>
#include <string>

// Writes `bytes` as a new file at `path`: creates it (never replacing one that
// exists), sets room aside for it, writes it in pieces of 512 KiB (the disk
// starting on each piece as it is written, where the system can), flushes and
// closes it, then reads it back and compares it with `bytes`. On Ok the file holds exactly `bytes`.
// On Failed nothing is left at `path`; on Exists nothing was touched.
FileLayer::CreateStatus WriteNewFile(FileLayer& layer, const std::string& path,
                                     std::span<const unsigned char> bytes);

// The size of the pieces WriteNewFile writes, 512 KiB. Tests make it smaller
// for as long as the object lives, to see files written in several pieces.
class ScopedWritePieceSize {
  public:
    explicit ScopedWritePieceSize(std::size_t size);
    ~ScopedWritePieceSize();
    ScopedWritePieceSize(const ScopedWritePieceSize&) = delete;
    ScopedWritePieceSize& operator=(const ScopedWritePieceSize&) = delete;

  private:
    std::size_t m_nPrevious;
};

// Makes `bytes` the content of the file at `path`, which may or may not exist:
// writes them to a temporary file beside it ("<path>.tmp", or "<path>.tmp-2",
// ... when that name is taken), then puts the temporary file in place of the
// old one in one step. While another program has the file open so that it
// cannot be replaced, that step is tried again every kReplaceRetryStep
// milliseconds for about kReplaceRetryMilliseconds. Ok when `path` holds
// exactly `bytes`; InUse when the other program still held it at the end;
// Failed otherwise. On anything but Ok the file at `path` is exactly as it
// was and no temporary file is left.
FileLayer::ReplaceStatus ReplaceFileContent(FileLayer& layer, const std::string& path,
                                            std::span<const unsigned char> bytes);

// How long ReplaceFileContent waits for a file that another program holds
// open (a backup, a virus scanner, a sync program reading it), in steps.
constexpr unsigned kReplaceRetryMilliseconds = 4000;
constexpr unsigned kReplaceRetryStep = 50;

// The wait of ReplaceFileContent for a file in use, in milliseconds, for as
// long as the object lives: tests make it shorter (0: one try only).
class ScopedReplaceRetryTime {
  public:
    explicit ScopedReplaceRetryTime(unsigned milliseconds);
    ~ScopedReplaceRetryTime();
    ScopedReplaceRetryTime(const ScopedReplaceRetryTime&) = delete;
    ScopedReplaceRetryTime& operator=(const ScopedReplaceRetryTime&) = delete;

  private:
    unsigned m_nPrevious;
};

// Copies the file at `path` to the first free name of "<path><suffix>",
// "<path><suffix>-2", "<path><suffix>-3", ..., never replacing an existing
// file. Returns true when the copy is complete, or when nothing exists at
// `path` to be kept; false when the file could not be read or copied (a
// partial copy is removed). The file at `path` is never changed.
bool KeepCopyBeside(FileLayer& layer, const std::string& path, const std::string& suffix);

// Removes the temporary files that saves of `path` interrupted before their
// end left behind: every "<path>.tmp" and "<path>.tmp-N" (N from 2 to 1000,
// as the saves number them) that the folder holds, whatever numbers are
// missing between them; no other file. Where the folder cannot be listed,
// it removes "<path>.tmp", "<path>.tmp-2", ... in turn up to the first name
// that is not there. Only for a caller that holds the file's save lock, so
// that no save of another program is using one of them.
void RemoveLeftoverTemporaryFiles(FileLayer& layer, const std::string& path);
