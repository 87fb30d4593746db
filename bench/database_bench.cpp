// Cost of loading and saving the database file against plain file I/O of the
// same number of bytes, for stores of 1,000, 10,000 and 100,000 entries with
// texts of typical lengths.
//   Save            CInfoDatabase::Save: new key, encipher, temporary file,
//                   flush, read back, put in place
//   Load            CInfoDatabase::Load: read, decipher, build the entries
//   PlainWrite      the same bytes written with std::ofstream, no flush
//   PlainWriteSafe  the same bytes through the file layer: temporary file,
//                   flush, put in place (no format, no read-back)
//   PlainRead       the same bytes read with std::ifstream
#include "database/file_layer.h"
#include "database/info_database.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Folder() {
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() /
                        ("keyfolio-bench-" + std::to_string(std::random_device{}()));
        fs::create_directories(path);
        return path;
    }();
    return folder.string();
}

std::string DatabasePath(int entries) {
    return (fs::path(Folder()) / ("store-" + std::to_string(entries) + ".dat")).string();
}

std::string Text(std::mt19937& random, int minLength, int maxLength) {
    std::uniform_int_distribution<int> length(minLength, maxLength);
    std::uniform_int_distribution<int> letter(33, 126);
    std::string text(static_cast<std::size_t>(length(random)), ' ');
    for (char& c : text) {
        c = static_cast<char>(letter(random));
    }
    return text;
}

// Fills `db` with `entries` entries of typical lengths: description 8-30,
// user name 5-20, password 8-20, hint 0-30, comments 0-120, URL 15-60.
void Fill(CInfoDatabase& db, int entries) {
    std::mt19937 random(12345);
    for (int i = 0; i < entries; ++i) {
        const std::string description = "entry " + std::to_string(i) + " " + Text(random, 2, 22);
        db.AddEntry(description.c_str(), Text(random, 5, 20).c_str(), Text(random, 8, 20).c_str(),
                    Text(random, 0, 30).c_str(), Text(random, 0, 120).c_str(),
                    Text(random, 15, 60).c_str());
    }
}

// Writes the store of `entries` entries once and returns its size.
std::size_t Prepare(int entries) {
    const std::string path = DatabasePath(entries);
    if (!fs::exists(path)) {
        CInfoDatabase db;
        db.m_strPath = path;
        db.SetPassword("benchmark", false);
        Fill(db, entries);
        db.Save();
    }
    return static_cast<std::size_t>(fs::file_size(path));
}

std::vector<char> Bytes(std::size_t size) {
    std::vector<char> bytes(size);
    std::mt19937 random(7);
    for (char& byte : bytes) {
        byte = static_cast<char>(random());
    }
    return bytes;
}

void Save(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    const std::size_t size = Prepare(entries);
    CInfoDatabase db;
    db.m_strPath = DatabasePath(entries);
    db.SetPassword("benchmark", false);
    Fill(db, entries);
    for (auto _ : state) {
        if (!db.Save()) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void Load(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    const std::size_t size = Prepare(entries);
    CInfoDatabase db;
    db.m_strPath = DatabasePath(entries);
    db.SetPassword("benchmark", false);
    for (auto _ : state) {
        if (!db.Load() || db.Count() != entries) {
            state.SkipWithError("load failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void PlainWrite(benchmark::State& state) {
    const std::size_t size = Prepare(static_cast<int>(state.range(0)));
    const std::vector<char> bytes = Bytes(size);
    const std::string path = DatabasePath(static_cast<int>(state.range(0))) + ".plain";
    for (auto _ : state) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void PlainWriteSafe(benchmark::State& state) {
    const std::size_t size = Prepare(static_cast<int>(state.range(0)));
    const std::vector<char> chars = Bytes(size);
    const std::vector<unsigned char> bytes(chars.begin(), chars.end());
    const std::string path = DatabasePath(static_cast<int>(state.range(0))) + ".plain";
    FileLayer& files = SystemFileLayer();
    for (auto _ : state) {
        std::unique_ptr<WritableFile> file;
        files.Remove(path + ".tmp");
        if (files.CreateNew(path + ".tmp", file) != FileLayer::CreateStatus::Ok ||
            !file->Write(bytes.data(), bytes.size()) || !file->Flush() || !file->Close() ||
            !files.Replace(path + ".tmp", path)) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void PlainRead(benchmark::State& state) {
    const std::string path = DatabasePath(static_cast<int>(state.range(0)));
    const std::size_t size = Prepare(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

} // namespace

BENCHMARK(Save)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainWrite)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainWriteSafe)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Load)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainRead)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(Folder(), ignored);
    return 0;
}
