#include "database/safe_file_write.h"

#include <algorithm>
#include <vector>

namespace {

// How many numbered names are tried before giving up, so that a folder full
// of left-over files cannot keep a save going for ever.
constexpr int kMaxNameAttempts = 1000;

// Writes go out in large pieces: few system calls, and a failure is still
// noticed before the whole file is written.
std::size_t g_writePiece = 1 << 19;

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

bool ReplaceFileContent(FileLayer& layer, const std::string& path,
                        std::span<const unsigned char> bytes) {
    std::string temporary;
    if (!WriteToFreeName(layer, path + ".tmp", bytes, temporary)) {
        return false;
    }
    if (!layer.Replace(temporary, path)) {
        layer.Remove(temporary);
        return false;
    }
    return true;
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

void RemoveLeftoverTemporaryFiles(FileLayer& layer, const std::string& path) {
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        if (!layer.Remove(NumberedName(path + ".tmp", attempt))) {
            return;
        }
    }
}
