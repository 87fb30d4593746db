#include "database/safe_file_write.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// How many numbered names are tried before giving up, so that a folder full
// of left-over files cannot keep a save going for ever.
constexpr int kMaxNameAttempts = 1000;

// Writes go out in large pieces: few system calls, and a failure is still
// noticed before the whole file is written.
std::size_t g_writePiece = 1 << 19;

unsigned g_replaceRetry = kReplaceRetryMilliseconds;

std::string NumberedName(const std::string& base, int attempt) {
    return attempt == 1 ? base : base + "-" + std::to_string(attempt);
}

bool WriteAndClose(WritableFile& file, std::span<const unsigned char> bytes) {
    if (!file.Reserve(bytes.size())) {
        file.Close();
        return false;
    }
    for (std::size_t offset = 0; offset < bytes.size(); offset += g_writePiece) {
        const std::size_t count = std::min(g_writePiece, bytes.size() - offset);
        if (!file.Write(bytes.data() + offset, count)) {
            file.Close();
            return false;
        }
    }
    if (!file.Flush()) {
        file.Close();
        return false;
    }
    return file.Close();
}

// Writes `bytes` to the first free numbered name of `base` and tells which
// name it used. False when every name was taken or writing failed.
bool WriteToFreeName(FileLayer& layer, const std::string& base,
                     std::span<const unsigned char> bytes, std::string& used) {
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        const std::string name = NumberedName(base, attempt);
        switch (WriteNewFile(layer, name, bytes)) {
        case FileLayer::CreateStatus::Ok:
            used = name;
            return true;
        case FileLayer::CreateStatus::Exists:
            continue;
        case FileLayer::CreateStatus::Failed:
            return false;
        }
    }
    return false;
}

} // namespace

ScopedWritePieceSize::ScopedWritePieceSize(std::size_t size) : m_nPrevious(g_writePiece) {
    g_writePiece = size;
}

ScopedWritePieceSize::~ScopedWritePieceSize() {
    g_writePiece = m_nPrevious;
}

ScopedReplaceRetryTime::ScopedReplaceRetryTime(unsigned milliseconds)
    : m_nPrevious(g_replaceRetry) {
    g_replaceRetry = milliseconds;
}

ScopedReplaceRetryTime::~ScopedReplaceRetryTime() {
    g_replaceRetry = m_nPrevious;
}

FileLayer::CreateStatus WriteNewFile(FileLayer& layer, const std::string& path,
                                     std::span<const unsigned char> bytes) {
    std::unique_ptr<WritableFile> file;
    const FileLayer::CreateStatus created = layer.CreateNew(path, file);
    if (created != FileLayer::CreateStatus::Ok) {
        return created;
    }
    const bool written = WriteAndClose(*file, bytes);
    file.reset();
    if (written && layer.ContentEquals(path, bytes)) {
        return FileLayer::CreateStatus::Ok;
    }
    layer.Remove(path);
    return FileLayer::CreateStatus::Failed;
}

FileLayer::ReplaceStatus ReplaceFileContent(FileLayer& layer, const std::string& path,
                                            std::span<const unsigned char> bytes) {
    std::string temporary;
    if (!WriteToFreeName(layer, path + ".tmp", bytes, temporary)) {
        return FileLayer::ReplaceStatus::Failed;
    }
    // A reader that holds the file without letting it be replaced is
    // usually done within moments; the wait is counted in steps, so that it
    // ends however slowly each try comes back.
    FileLayer::ReplaceStatus replaced = layer.Replace(temporary, path);
    for (unsigned waited = 0;
         replaced == FileLayer::ReplaceStatus::InUse && waited < g_replaceRetry;
         waited += kReplaceRetryStep) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kReplaceRetryStep));
        replaced = layer.Replace(temporary, path);
    }
    if (replaced != FileLayer::ReplaceStatus::Ok) {
        layer.Remove(temporary);
    }
    return replaced;
}

bool KeepCopyBeside(FileLayer& layer, const std::string& path, const std::string& suffix) {
    std::vector<unsigned char> content;
    switch (layer.ReadAll(path, content)) {
    case FileLayer::ReadStatus::Ok:
        break;
    case FileLayer::ReadStatus::NotFound:
        return true;
    case FileLayer::ReadStatus::CannotOpen:
    case FileLayer::ReadStatus::Failed:
        return false;
    }
    std::string kept;
    return WriteToFreeName(layer, path + suffix, content, kept);
}

namespace {

// True when `name` is one of the names WriteToFreeName gives the temporary
// files of `base` + ".tmp": the plain one, or "-N" after it with N written as
// NumberedName writes it (no leading zero), from 2 to kMaxNameAttempts.
bool IsTemporaryName(std::string_view name, std::string_view base) {
    constexpr std::string_view kTmp = ".tmp";
    if (!name.starts_with(base) || name.substr(base.size(), kTmp.size()) != kTmp) {
        return false;
    }
    std::string_view rest = name.substr(base.size() + kTmp.size());
    if (rest.empty()) {
        return true;
    }
    if (rest.size() < 2 || rest.size() > 5 || rest[0] != '-' || rest[1] == '0') {
        return false;
    }
    int number = 0;
    for (const char digit : rest.substr(1)) {
        if (digit < '0' || digit > '9') {
            return false;
        }
        number = number * 10 + (digit - '0');
    }
    return number >= 2 && number <= kMaxNameAttempts;
}

} // namespace

void RemoveLeftoverTemporaryFiles(FileLayer& layer, const std::string& path) {
#ifdef _WIN32
    const std::size_t slash = path.find_last_of("/\\");
#else
    const std::size_t slash = path.find_last_of('/');
#endif
    // The folder as the layer lists it: "" for the current one, "/" for the
    // root; `prefix` goes before each listed name again.
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
    const std::string prefix =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::vector<std::string> names;
    if (layer.ListFiles(folder, names)) {
        const std::string_view base = std::string_view(path).substr(prefix.size());
        for (const std::string& name : names) {
            if (IsTemporaryName(name, base)) {
                layer.Remove(prefix + name);
            }
        }
        return;
    }
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        if (!layer.Remove(NumberedName(path + ".tmp", attempt))) {
            return;
        }
    }
}
