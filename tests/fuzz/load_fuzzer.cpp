// Feeds arbitrary bytes to the database loader as the content of its file,
// under three master passwords (empty, short, 20 characters), through a disk
// in memory. For every input and password it checks:
// 1. Open ends (libFuzzer's time-out) and touches nothing outside a field
//    (AddressSanitizer, UndefinedBehaviorSanitizer).
// 2. Count() equals the number of entries held, and every description in the
//    list finds its own entry.
// 3. Open answers Opened only for a 50-byte verification block.
// 4. Saving what is held (after a successful open, and after a failed one)
//    writes 112 + 6N + T bytes (sealed in 42 + 16 more when the input was a
//    strong file), keeps the bytes of a file that could not be
//    read in full beside it, and a fresh database opens that file under the
//    same password and holds the same entries (all six texts), the same
//    version and the same reserved value.
// Strong files (inputs that start with their signature) are read and written
// with small iteration counts, so that every input derives its keys at once.
// Any failed check aborts, which libFuzzer reports with the input.
#include "database/info_database.h"
#include "database/info_database_probe.h"
#include "database/strong_file.h"
#include "tests/core/memory_disk.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kPasswords[] = {"", "pw", "20-characters-secret"};
const char kPath[] = "keyfolioinfo.dat";

std::uint32_t FixedTick() {
    return 4242;
}

void Check(bool condition, const char* what, const char* password) {
    if (!condition) {
        std::fprintf(stderr, "load_fuzzer: %s (master password \"%s\")\n", what, password);
        std::abort();
    }
}

// The descriptions as the main window's list shows them.
struct ListOf {
    std::vector<std::string> items;
    void Fill(const CInfoDatabase& db) {
        items.clear();
        db.ForEachDescription(
            [this](std::string_view description) { items.emplace_back(description); });
    }
};

// Every entry held: the description as the list shows it, then its six
// texts in full (zero bytes included). Checks that each listed description
// finds the entry it came from.
using Held = std::vector<std::pair<std::string, std::array<std::string, 6>>>;

Held HeldEntries(CInfoDatabase& db, const char* password) {
    ListOf list;
    list.Fill(db);
    Check(list.items.size() == db.EntryCount(), "the list does not show every entry", password);
    Held held;
    for (const std::string& description : list.items) {
        const CInfoEntry* entry = db.FindEntry(description.c_str());
        Check(entry != nullptr, "a listed description finds no entry", password);
        Check(entry->Description().c_str() == description,
              "a listed description finds another entry", password);
        held.push_back(
            {description,
             {entry->Description(), entry->UserName(), std::string(entry->Password().View()),
              entry->Hint(), entry->Comments(), entry->Url()}});
    }
    return held;
}

std::size_t FileSizeFor(const Held& held) {
    std::size_t size = 112;
    for (const auto& [description, texts] : held) {
        size += 6;
        for (const std::string& text : texts) {
            size += text.size();
        }
    }
    return size;
}

void CheckOne(const dbtest::Bytes& input, const char* password) {
    dbtest::MemoryDisk disk;
    disk.Put(kPath, input);

    CInfoDatabase db(kPath);
    db.SetFileLayer(&disk);
    db.SetTickSource(FixedTick);
    const OpenResult opened = db.Open(password);
    const bool loaded = opened != OpenResult::Unreadable;
    Check(db.Count() >= 0 && static_cast<std::size_t>(db.Count()) == db.EntryCount(),
          "the count differs from the entries held", password);
    // Version, count, reserved value and two empty counted strings.
    Check(!loaded || input.size() >= 12, "a file shorter than any header loaded", password);
    Check(opened != OpenResult::Opened || Probe(db).Verification().length == 50,
          "a verification block of another length matched", password);
    const Held held = HeldEntries(db, password);

    // What is held is written in full, and the file read is never lost.
    Check(db.Save(), "saving to the disk in memory failed", password);
    const dbtest::Bytes saved = disk.Seen(kPath);
    const bool strong = db.Format() == FileFormat::Strong;
    Check(strong == IsStrongFile(input), "the format differs from the input's", password);
    Check(strong == IsStrongFile(saved), "the file was saved in another format", password);
    const std::size_t sealing =
        strong ? StrongHeaderLength(db.StrongFileKey().kdf.kdf) + kGcmTagLength : 0;
    Check(saved.size() == FileSizeFor(held) + sealing, "the saved file has the wrong length",
          password);
    const bool kept = disk.Exists(std::string(kPath) + ".damaged");
    if (!loaded) {
        Check(kept, "a file that failed to load was not kept", password);
    }
    if (kept) {
        Check(disk.Seen(std::string(kPath) + ".damaged") == input,
              "the kept copy differs from the file read", password);
    }

    CInfoDatabase again(kPath);
    again.SetFileLayer(&disk);
    const OpenResult reopened = again.Open(password);
    Check(reopened != OpenResult::Unreadable, "the saved file does not load", password);
    Check(reopened == OpenResult::Opened, "the saved file does not match its password", password);
    Check(Probe(again).Version() == Probe(db).Version(), "the version changed", password);
    Check(Probe(again).Reserved() == Probe(db).Reserved(), "the reserved value changed", password);
    Check(static_cast<std::size_t>(again.Count()) == again.EntryCount(),
          "the count differs from the entries held after saving", password);
    Check(HeldEntries(again, password) == held, "the entries changed through a save", password);
    Check(again.Format() == db.Format(), "the format changed through a save", password);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ScopedStrongIterationLimits fast({1000, 1000, 4000});
    const ScopedStrongArgon2idLimits fastArgon2id({{16, 1, 1}, {8, 1, 1}, {64, 2, 2}});
    const dbtest::Bytes input(data, data + size);
    for (const char* password : kPasswords) {
        CheckOne(input, password);
    }
    return 0;
}
