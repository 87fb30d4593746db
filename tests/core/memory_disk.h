// A disk in memory under the database's file layer, for the tests that make
// steps fail, stop a save half-way as a crash would, and feed the loader
// arbitrary bytes. Every file holds two contents: what the program sees (the
// bytes written so far) and what would survive a crash now (the bytes a
// flush has put on the platter). A replacement moves both at once and counts
// as durable the moment it is done, as the platform's layer makes it. Every
// step is recorded as "<step> <name>" ("read", "create", "write", "flush",
// "close", "replace" with the source name, "remove", "list" with the
// folder). Names are paths; a name's folder is what comes before its last
// "/" or "\\" ("" for none).
#pragma once

#include "file_layer.h"

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace dbtest {

using Bytes = std::vector<unsigned char>;

// Thrown by the disk to stop the program at a step, as if the process died
// there. Nothing catches it but the test.
struct SimulatedCrash {};

// What happens, at a crash, to the bytes that were written but not flushed.
enum class Unflushed {
    Kept,    // they all reached the disk
    Dropped, // none did
    Torn,    // the first half of them did
    Garbled, // they reached it with every byte flipped
};

class MemoryDisk : public FileLayer {
  public:
    struct Stored {
        Bytes seen;    // what the program reads back
        Bytes durable; // what is left after a crash
        bool readOnly = false;
        bool folder = false;
    };

    std::map<std::string, Stored> files;
    std::vector<std::string> steps;

    // The step with this number (0-based, over all recorded steps) fails: it
    // reports failure and changes nothing, except a write under
    // `partialWrites`, which puts the first half of its bytes in the file.
    int failAt = -1;
    bool partialWrites = false;
    // The step with this number is done and then the process "dies".
    int crashAfter = -1;
    // Every write reaches the file with its first byte flipped.
    bool garbleWrites = false;
    // Files another program holds open so that they cannot be replaced: a
    // replace onto one reports InUse and changes nothing, this many times
    // (a negative count: every time), after which the holder has let go.
    std::map<std::string, int> heldOpen;

    void Put(const std::string& name, const Bytes& bytes) {
        Stored& file = files[name];
        file.seen = bytes;
        file.durable = bytes;
    }
    bool Exists(const std::string& name) const { return files.contains(name); }
    // What the program would read under `name` (empty when nothing is there).
    Bytes Seen(const std::string& name) const {
        auto found = files.find(name);
        return found == files.end() ? Bytes() : found->second.seen;
    }
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& [name, file] : files) {
            names.insert(name);
        }
        return names;
    }

    // The disk as the next start finds it after a crash: each file keeps its
    // durable bytes plus the unflushed ones as `what` says. The fault
    // settings are cleared.
    void Restart(Unflushed what) {
        for (auto& [name, file] : files) {
            Bytes unflushed(file.seen.begin() + static_cast<std::ptrdiff_t>(file.durable.size()),
                            file.seen.end());
            switch (what) {
            case Unflushed::Kept:
                break;
            case Unflushed::Dropped:
                unflushed.clear();
                break;
            case Unflushed::Torn:
                unflushed.resize(unflushed.size() / 2);
                break;
            case Unflushed::Garbled:
                for (unsigned char& byte : unflushed) {
                    byte ^= 0xFF;
                }
                break;
            }
            file.durable.insert(file.durable.end(), unflushed.begin(), unflushed.end());
            file.seen = file.durable;
        }
        failAt = -1;
        crashAfter = -1;
        garbleWrites = false;
        partialWrites = false;
        heldOpen.clear();
        steps.clear();
    }

    ReadStatus ReadAll(const std::string& path, Bytes& bytes) override {
        bytes.clear();
        Outcome step = Step("read", path);
        auto found = files.find(path);
        ReadStatus status = ReadStatus::NotFound;
        if (step.fail) {
            status = ReadStatus::Failed;
        } else if (found != files.end()) {
            status = found->second.folder ? ReadStatus::CannotOpen : ReadStatus::Ok;
            if (status == ReadStatus::Ok) {
                bytes = found->second.seen;
            }
        }
        step.Finish();
        return status;
    }

    CreateStatus CreateNew(const std::string& path, std::unique_ptr<WritableFile>& file) override {
        Outcome step = Step("create", path);
        CreateStatus status = CreateStatus::Failed;
        if (!step.fail) {
            if (files.contains(path)) {
                status = CreateStatus::Exists;
            } else {
                files[path];
                file = std::make_unique<File>(*this, path);
                status = CreateStatus::Ok;
            }
        }
        step.Finish();
        return status;
    }

    ReplaceStatus Replace(const std::string& from, const std::string& to) override {
        Outcome step = Step("replace", from);
        ReplaceStatus status = ReplaceStatus::Failed;
        auto source = files.find(from);
        auto target = files.find(to);
        auto held = heldOpen.find(to);
        const bool blocked =
            target != files.end() && (target->second.readOnly || target->second.folder);
        if (!step.fail && target != files.end() && held != heldOpen.end() && held->second != 0) {
            if (held->second > 0) {
                --held->second;
            }
            status = ReplaceStatus::InUse;
        } else if (!step.fail && source != files.end() && !blocked) {
            Stored moved = source->second;
            files.erase(source);
            files[to] = moved;
            status = ReplaceStatus::Ok;
        }
        step.Finish();
        return status;
    }

    bool ListFiles(const std::string& folder, std::vector<std::string>& names) override {
        names.clear();
        Outcome step = Step("list", folder);
        if (!step.fail) {
            for (const auto& [path, file] : files) {
                const std::size_t slash = path.find_last_of("/\\");
                const std::string in = slash == std::string::npos ? "" : path.substr(0, slash);
                if (!file.folder && in == folder) {
                    names.push_back(path.substr(slash == std::string::npos ? 0 : slash + 1));
                }
            }
        }
        step.Finish();
        return !step.fail;
    }

    bool Remove(const std::string& path) override {
        Outcome step = Step("remove", path);
        bool done = false;
        auto found = files.find(path);
        if (!step.fail && found != files.end() && !found->second.folder &&
            !found->second.readOnly) {
            files.erase(found);
            done = true;
        }
        step.Finish();
        return done;
    }

  private:
    // One recorded step: whether it is to fail, and the crash to raise once
    // it is done.
    struct Outcome {
        bool fail = false;
        bool crash = false;
        void Finish() const {
            if (crash) {
                throw SimulatedCrash{};
            }
        }
    };

    Outcome Step(const char* what, const std::string& name) {
        steps.push_back(std::string(what) + " " + name);
        const int number = static_cast<int>(steps.size()) - 1;
        return Outcome{number == failAt, number == crashAfter};
    }

    class File : public WritableFile {
      public:
        File(MemoryDisk& disk, std::string name) : m_disk(disk), m_name(std::move(name)) {}

        bool Write(const unsigned char* bytes, std::size_t count) override {
            Outcome step = m_disk.Step("write", m_name);
            bool done = false;
            if (!m_closed) {
                Bytes written(bytes, bytes + count);
                if (m_disk.garbleWrites && !written.empty()) {
                    written[0] ^= 0xFF;
                }
                if (step.fail) {
                    written.resize(m_disk.partialWrites ? count / 2 : 0);
                }
                Bytes& seen = m_disk.files[m_name].seen;
                seen.insert(seen.end(), written.begin(), written.end());
                done = !step.fail;
            }
            step.Finish();
            return done;
        }

        // A disk with no room fails here, before anything is written.
        bool Reserve(std::size_t) override {
            Outcome step = m_disk.Step("reserve", m_name);
            const bool done = !step.fail && !m_closed;
            step.Finish();
            return done;
        }

        bool Flush() override {
            Outcome step = m_disk.Step("flush", m_name);
            const bool done = !step.fail && !m_closed;
            if (done) {
                Stored& file = m_disk.files[m_name];
                file.durable = file.seen;
            }
            step.Finish();
            return done;
        }

        bool Close() override {
            if (m_closed) {
                return true;
            }
            Outcome step = m_disk.Step("close", m_name);
            m_closed = true;
            step.Finish();
            return !step.fail;
        }

      private:
        MemoryDisk& m_disk;
        std::string m_name;
        bool m_closed = false;
    };
};

} // namespace dbtest
