// Helpers shared by the database tests: a temporary folder, whole-file reads
// and writes, a builder for hand-made database files, a master password
// taken without reading, the verification block held, recorders for the two
// user-interface hooks, and a file layer that records every step and can make
// any one of them fail.
#pragma once

#include "file_layer.h"
#include "database/info_database.h"
#include "database/info_database_probe.h"
#include "database/verification_text.h"
#include "database/xor_key.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dbtest {

using Bytes = std::vector<unsigned char>;

inline Bytes ToBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// The bytes written in `hex`, two digits each (the published vectors' form).
inline Bytes FromHex(const std::string& hex) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

inline std::string FixturePath(const std::string& name) {
    return (std::filesystem::path(KEYFOLIO_FIXTURES) / name).string();
}

inline Bytes ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// A fresh, empty folder under the system's temporary folder, removed with
// everything in it when the object dies.
class TempFolder {
  public:
    TempFolder() {
        std::random_device random;
        const auto base = std::filesystem::temp_directory_path();
        for (;;) {
            m_path = base / ("keyfolio-core-" + std::to_string(random()));
            if (std::filesystem::create_directory(m_path)) {
                break;
            }
        }
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

    // The names of everything in the folder.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& item : std::filesystem::directory_iterator(m_path)) {
            names.insert(item.path().filename().string());
        }
        return names;
    }

  private:
    std::filesystem::path m_path;
};

// Builds database files by hand, for files this program would never write.
// Texts are enciphered under the file key unless the key is empty.
class FileBuilder {
  public:
    std::uint16_t version = 256;
    std::int32_t count = 0;
    std::uint32_t reserved = 50;
    Bytes plainKey = Bytes(50, 0x21);
    std::string password;
    Bytes verification; // plain; enciphered under the key when written

    Bytes Header() const {
        Bytes out;
        PutInt(out, version, 2);
        PutInt(out, static_cast<std::uint32_t>(count), 4);
        PutInt(out, reserved, 4);
        Bytes key = plainKey;
        if (!password.empty() && !key.empty()) {
            CXorKey{reinterpret_cast<const unsigned char*>(password.data()),
                    static_cast<int>(password.size())}
                .Apply(key.data(), static_cast<unsigned>(key.size()));
        }
        out.push_back(static_cast<unsigned char>(key.size()));
        out.insert(out.end(), key.begin(), key.end());
        AppendText(out, verification);
        return out;
    }

    // One text: its length byte and its bytes enciphered under the file key.
    void AppendText(Bytes& out, const Bytes& text) const {
        Bytes copy = text;
        if (!plainKey.empty()) {
            CXorKey{plainKey.data(), static_cast<int>(plainKey.size())}.Apply(
                copy.data(), static_cast<unsigned>(copy.size()));
        }
        out.push_back(static_cast<unsigned char>(copy.size()));
        out.insert(out.end(), copy.begin(), copy.end());
    }

    void AppendEntry(Bytes& out, const std::vector<std::string>& texts) const {
        for (const std::string& text : texts) {
            AppendText(out, ToBytes(text));
        }
    }

    // A whole file under `password`, with the program's verification block,
    // holding `entries` (six texts each) in the order given.
    static Bytes Holding(const std::string& password,
                         const std::vector<std::vector<std::string>>& entries) {
        FileBuilder builder;
        builder.password = password;
        builder.verification.assign(kVerificationText, kVerificationText + kVerificationLength);
        builder.count = static_cast<std::int32_t>(entries.size());
        Bytes file = builder.Header();
        for (const auto& texts : entries) {
            builder.AppendEntry(file, texts);
        }
        return file;
    }

  private:
    static void PutInt(Bytes& out, std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            out.push_back(static_cast<unsigned char>(value >> (8 * i)));
        }
    }
};

// Gives `db` the master password `password` and reads nothing, as an open
// that finds no file does: for a database that is to write its own file over
// whatever its path holds now. Opened unless an earlier open left a block
// that does not match.
inline OpenResult TakePasswordOnly(CInfoDatabase& db, const char* password) {
    return db.OpenRead(password, FileLayer::ReadStatus::NotFound, {});
}

// A test whose databases sit on the file "keyfolioinfo.dat" of a folder of
// its own, each with the clock `tick` that seeds its file keys.
class PlacedDatabaseTest : public ::testing::Test {
  protected:
    explicit PlacedDatabaseTest(std::uint32_t (*tick)())
        : path(folder.File("keyfolioinfo.dat")), m_tick(tick) {}

    // A database on `path` with the clock.
    void Place(CInfoDatabase& db) {
        db.SetPath(path);
        db.SetTickSource(m_tick);
    }
    // As Place, under `password`, having read nothing: it writes a file of
    // its own.
    void Prepare(CInfoDatabase& db, const char* password) {
        Place(db);
        TakePasswordOnly(db, password);
    }
    // As Place, then opens the file there under `password`.
    OpenResult OpenAs(CInfoDatabase& db, const char* password) {
        Place(db);
        return db.Open(password);
    }

    TempFolder folder;
    std::string path;

  private:
    std::uint32_t (*m_tick)();
};

// Whether the verification block `db` holds is the program's verification
// text, which is how an open judges the password: also after an open that
// failed, which answers Unreadable whatever the block.
inline bool HoldsVerificationText(const CInfoDatabase& db) {
    return Probe(db).Verification().View() ==
           std::string_view(kVerificationText, kVerificationLength);
}

// The descriptions the database walks, as the main window's list gets them:
// each up to its first zero byte, in the database's order.
class RecordingList {
  public:
    int resets = 0;
    std::vector<std::string> items;
    void Fill(const CInfoDatabase& db) {
        ++resets;
        items.clear();
        db.ForEachDescription(
            [this](std::string_view description) { items.emplace_back(description); });
    }
};

// Passes every step to the system's file layer and records it as "<step>
// <file name>" ("read", "create", "write", "flush", "close", "replace",
// "remove"). The step numbered `failAt` (0-based, counted over all recorded
// steps) fails instead, without touching the disk; `garbleWrites` flips the
// first byte of every write that reaches the disk.
class RecordingFileLayer : public FileLayer {
  public:
    std::vector<std::string> steps;
    int failAt = -1;
    bool garbleWrites = false;

    ReadStatus ReadAll(const std::string& path, Bytes& bytes) override {
        if (Step("read", path)) {
            return ReadStatus::Failed;
        }
        return SystemFileLayer().ReadAll(path, bytes);
    }

    CreateStatus CreateNew(const std::string& path, std::unique_ptr<WritableFile>& file) override {
        if (Step("create", path)) {
            return CreateStatus::Failed;
        }
        std::unique_ptr<WritableFile> real;
        const CreateStatus status = SystemFileLayer().CreateNew(path, real);
        if (status == CreateStatus::Ok) {
            file = std::make_unique<File>(*this, std::move(real), Name(path));
        }
        return status;
    }

    ReplaceStatus Replace(const std::string& from, const std::string& to) override {
        if (Step("replace", from)) {
            return ReplaceStatus::Failed;
        }
        return SystemFileLayer().Replace(from, to);
    }

    bool Remove(const std::string& path) override {
        if (Step("remove", path)) {
            return false;
        }
        return SystemFileLayer().Remove(path);
    }

  private:
    class File : public WritableFile {
      public:
        File(RecordingFileLayer& layer, std::unique_ptr<WritableFile> real, std::string name)
            : m_layer(layer), m_real(std::move(real)), m_name(std::move(name)) {}
        bool Write(const unsigned char* bytes, std::size_t count) override {
            if (m_layer.StepNamed("write", m_name)) {
                return false;
            }
            if (m_layer.garbleWrites && count > 0) {
                Bytes garbled(bytes, bytes + count);
                garbled[0] ^= 0xFF;
                return m_real->Write(garbled.data(), count);
            }
            return m_real->Write(bytes, count);
        }
        bool Reserve(std::size_t count) override {
            return !m_layer.StepNamed("reserve", m_name) && m_real->Reserve(count);
        }
        bool Flush() override { return !m_layer.StepNamed("flush", m_name) && m_real->Flush(); }
        bool Close() override {
            // The real file is closed even when the step is made to fail, so
            // the test can still remove it.
            const bool fail = m_layer.StepNamed("close", m_name);
            return m_real->Close() && !fail;
        }

      private:
        RecordingFileLayer& m_layer;
        std::unique_ptr<WritableFile> m_real;
        std::string m_name;
    };

    static std::string Name(const std::string& path) {
        return std::filesystem::path(path).filename().string();
    }
    bool Step(const char* what, const std::string& path) { return StepNamed(what, Name(path)); }
    bool StepNamed(const char* what, const std::string& name) {
        steps.push_back(std::string(what) + " " + name);
        return static_cast<int>(steps.size()) - 1 == failAt;
    }
};

} // namespace dbtest
