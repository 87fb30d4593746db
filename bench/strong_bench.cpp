// Cost of the strong file beside the classic one, for a store of 1,000
// entries of typical lengths, its key made as new keys are (Argon2id at
// 64 MiB, 3 passes, 4 lanes):
//   ClassicLogin                 Open of a classic file as the Security
//                                dialog's Login does it
//   StrongLogin                  the same for the strong file (the key is
//                                derived), alternated with the same Argon2id
//                                derivation by the library alone (the file's
//                                password, salt and cost, argon2id_hash_raw):
//                                `ratio` is the login's time over the
//                                library's
//   ClassicSave / StrongSave     Save after that login (a strong save reuses
//                                the key: serialise, seal, safe replacement)
#include "database/info_database.h"
#include "database/strong_file.h"

#include "alternate.h"
#include "random_text.h"

#include <argon2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 1000;
const char kPassword[] = "benchmark";

std::string PathFor(FileFormat format) {
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() /
                        ("keyfolio-strong-bench-" + std::to_string(std::random_device{}()));
        fs::create_directories(path);
        return path;
    }();
    return (folder / (format == FileFormat::Strong ? "strong.dat" : "classic.dat")).string();
}

// Writes the store once in `format` and returns its path.
std::string Prepare(FileFormat format) {
    const std::string path = PathFor(format);
    if (!fs::exists(path)) {
        CInfoDatabase db(path);
        db.Open(kPassword);
        std::mt19937 random(12345);
        for (int i = 0; i < kEntries; ++i) {
            const std::string description =
                "entry " + std::to_string(i) + " " + RandomText(random, 2, 22);
            db.AddEntry({description.c_str(), RandomText(random, 5, 20).c_str(),
                         RandomText(random, 8, 20).c_str(), RandomText(random, 0, 30).c_str(),
                         RandomText(random, 0, 120).c_str(), RandomText(random, 15, 60).c_str()});
        }
        db.SaveInFormat(format);
    }
    return path;
}

void ClassicLogin(benchmark::State& state) {
    const std::string path = Prepare(FileFormat::Classic);
    for (auto _ : state) {
        CInfoDatabase db(path);
        if (db.Open(kPassword) != OpenResult::Opened || db.Count() != kEntries) {
            state.SkipWithError("login failed");
            break;
        }
    }
}

void StrongLogin(benchmark::State& state) {
    const std::string path = Prepare(FileFormat::Strong);
    // The salt and cost the file was written with, for the library's own run.
    CInfoDatabase first(path);
    if (first.Open(kPassword) != OpenResult::Opened) {
        state.SkipWithError("login failed");
        return;
    }
    const StrongKey& fileKey = first.StrongFileKey();
    const Argon2idCost cost = fileKey.kdf.argon2;
    unsigned char salt[kStrongSaltLength];
    std::copy(std::begin(fileKey.salt), std::end(fileKey.salt), salt);
    unsigned char key[kAes256KeyLength];
    Alternate(
        state, 0,
        [&] {
            CInfoDatabase db(path);
            return db.Open(kPassword) == OpenResult::Opened && db.Count() == kEntries;
        },
        [&] {
            return argon2id_hash_raw(cost.passes, cost.memoryKiB, cost.lanes, kPassword,
                                     sizeof kPassword - 1, salt, sizeof salt, key,
                                     sizeof key) == ARGON2_OK &&
                   std::equal(std::begin(key), std::end(key), fileKey.OpenKey().data());
        });
    state.counters["memory_kib"] = cost.memoryKiB;
    state.counters["passes"] = cost.passes;
    state.counters["lanes"] = cost.lanes;
}

void SaveAfterLogin(benchmark::State& state, FileFormat format) {
    const std::string path = Prepare(format);
    CInfoDatabase db(path);
    if (db.Open(kPassword) != OpenResult::Opened) {
        state.SkipWithError("login failed");
        return;
    }
    for (auto _ : state) {
        if (!db.Save()) {
            state.SkipWithError("save failed");
            break;
        }
    }
}

void ClassicSave(benchmark::State& state) {
    SaveAfterLogin(state, FileFormat::Classic);
}
void StrongSave(benchmark::State& state) {
    SaveAfterLogin(state, FileFormat::Strong);
}

} // namespace

BENCHMARK(ClassicLogin)->Unit(benchmark::kMillisecond);
BENCHMARK(StrongLogin)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(ClassicSave)->Unit(benchmark::kMillisecond);
BENCHMARK(StrongSave)->Unit(benchmark::kMillisecond);
