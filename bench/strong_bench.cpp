// Cost of the strong file beside the classic one, for a store of 1,000
// entries of typical lengths under the production iteration count (600,000):
//   ClassicLogin / StrongLogin   Open of the file as the Security dialog's
//                                Login does it (a strong login derives the key)
//   ClassicSave / StrongSave     Save after that login (a strong save reuses
//                                the key: serialise, seal, safe replacement)
//   KeyDerivation                PBKDF2-HMAC-SHA256 alone at 600,000 iterations
// StrongLogin reports the derivation's share of a login as the counter
// "derivation_share" (one derivation timed before the loop, over the mean
// login time).
#include "database/info_database.h"
#include "database/strong_file.h"

#include <benchmark/benchmark.h>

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

std::string Text(std::mt19937& random, int minLength, int maxLength) {
    std::uniform_int_distribution<int> length(minLength, maxLength);
    std::uniform_int_distribution<int> letter(33, 126);
    std::string text(static_cast<std::size_t>(length(random)), ' ');
    for (char& c : text)
        c = static_cast<char>(letter(random));
    return text;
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
                "entry " + std::to_string(i) + " " + Text(random, 2, 22);
            db.AddEntry({description.c_str(), Text(random, 5, 20).c_str(),
                         Text(random, 8, 20).c_str(), Text(random, 0, 30).c_str(),
                         Text(random, 0, 120).c_str(), Text(random, 15, 60).c_str()});
        }
        db.SaveInFormat(format);
    }
    return path;
}

double SecondsOfOneDerivation() {
    const unsigned char salt[kStrongSaltLength] = {};
    StrongKey key;
    const auto start = std::chrono::steady_clock::now();
    DeriveStrongKey(kPassword, salt, kStrongIterationLimits.forNewKeys, key);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Login(benchmark::State& state, FileFormat format) {
    const std::string path = Prepare(format);
    const double derivation = format == FileFormat::Strong ? SecondsOfOneDerivation() : 0.0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        CInfoDatabase db(path);
        if (db.Open(kPassword) != OpenResult::Opened || db.Count() != kEntries) {
            state.SkipWithError("login failed");
            break;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (format == FileFormat::Strong && state.iterations() > 0)
        state.counters["derivation_share"] =
            derivation / (seconds / static_cast<double>(state.iterations()));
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

void ClassicLogin(benchmark::State& state) {
    Login(state, FileFormat::Classic);
}
void StrongLogin(benchmark::State& state) {
    Login(state, FileFormat::Strong);
}
void ClassicSave(benchmark::State& state) {
    SaveAfterLogin(state, FileFormat::Classic);
}
void StrongSave(benchmark::State& state) {
    SaveAfterLogin(state, FileFormat::Strong);
}

void KeyDerivation(benchmark::State& state) {
    const unsigned char salt[kStrongSaltLength] = {};
    for (auto _ : state) {
        StrongKey key;
        DeriveStrongKey(kPassword, salt, kStrongIterationLimits.forNewKeys, key);
        benchmark::DoNotOptimize(key.key);
    }
}

} // namespace

BENCHMARK(ClassicLogin)->Unit(benchmark::kMillisecond);
BENCHMARK(StrongLogin)->Unit(benchmark::kMillisecond);
BENCHMARK(ClassicSave)->Unit(benchmark::kMillisecond);
BENCHMARK(StrongSave)->Unit(benchmark::kMillisecond);
BENCHMARK(KeyDerivation)->Unit(benchmark::kMillisecond);
