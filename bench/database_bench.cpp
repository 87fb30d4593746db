// Cost of loading and saving the database file, each measured beside an
// honest baseline of the same work on the same number of bytes in the same
// run, alternating operation and baseline at every repetition, for stores of
// 1,000, 10,000 and 100,000 entries with texts of typical lengths. Every
// benchmark reports the operation's time per repetition, `baseline_ms` and
// `ratio` (operation / baseline):
//   Save   CInfoDatabase::Save (new key, encipher, temporary file with its
//          room set aside and the disk started on each piece as it is
//          written, flush, read back, put in place, flush the folder) against
//          a plain open + write + fsync + close + rename + fsync of the
//          folder of the same bytes; `plain_ratio` is the ratio against the same without the
//          folder's fsync, which makes the rename itself survive a power cut
//          and which the program does
//   Load   CInfoDatabase::Open (read, decipher, build the entries) against a
//          plain open + fstat + read + close of the file, in a process that
//          has loaded it before; `held_per_file_byte` is the heap memory a
//          database holds after two loads, per byte of the file
//   FirstLoad  a new process that loads the file once and ends, against a
//          new process that reads it once with the plain calls and ends;
//          both are this program, started the same way
// Repetition counts are fixed, so runs compare. Run build/native/core_bench.
#include "database/info_database.h"
#include "keeper/keeper_session.h"

#include "alternate.h"
#include "random_text.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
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

// Fills `db` with `entries` entries of typical lengths: description 8-30,
// user name 5-20, password 8-20, hint 0-30, comments 0-120, URL 15-60.
void Fill(CInfoDatabase& db, int entries) {
    std::mt19937 random(12345);
    for (int i = 0; i < entries; ++i) {
        const std::string description =
            "entry " + std::to_string(i) + " " + RandomText(random, 2, 22);
        db.AddEntry({description.c_str(), RandomText(random, 5, 20).c_str(),
                     RandomText(random, 8, 20).c_str(), RandomText(random, 0, 30).c_str(),
                     RandomText(random, 0, 120).c_str(), RandomText(random, 15, 60).c_str()});
    }
}

// Writes the store of `entries` entries once and returns its size.
std::size_t Prepare(int entries) {
    const std::string path = DatabasePath(entries);
    if (!fs::exists(path)) {
        CInfoDatabase db(path);
        db.Open("benchmark");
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

bool SyncFolderOf(const std::string& path) {
    const int fd = ::open(fs::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

// The baseline of a save: the bytes written to a new file, flushed to the
// disk, and renamed over the target, with the plain system calls.
bool PlainSafeWrite(const std::string& path, const std::vector<char>& bytes) {
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced && ::rename(temporary.c_str(), path.c_str()) == 0;
}

// The baseline of a load: the whole file read with one read() after fstat.
bool PlainRead(const std::string& path, std::vector<char>& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t got = 0;
        while (ok && got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            ok = n > 0;
            if (ok)
                got += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    return ok;
}

void Save(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    const std::size_t size = Prepare(entries);
    CInfoDatabase db(DatabasePath(entries));
    // The password only: the entries saved are the ones filled in here, not
    // the file's.
    db.OpenRead("benchmark", FileLayer::ReadStatus::NotFound, {});
    Fill(db, entries);
    const std::vector<char> bytes = Bytes(size);
    const std::string plainPath = DatabasePath(entries) + ".plain";
    // The plain write without the folder's flush, timed on its own.
    double plainMs = 0;
    Alternate(
        state, size, [&] { return db.Save(); },
        [&] {
            const auto start = std::chrono::steady_clock::now();
            const bool written = PlainSafeWrite(plainPath, bytes);
            plainMs += Milliseconds(std::chrono::steady_clock::now() - start);
            return written && SyncFolderOf(plainPath);
        });
    const double ratio = state.counters["ratio"];
    const double baseline = state.counters["baseline_ms"];
    const double n = static_cast<double>(state.iterations());
    state.counters["plain_ratio"] = plainMs > 0 ? ratio * baseline * n / plainMs : 0;
}

// A save as both programs make it: through the keeper session, which takes
// the file's save lock and checks that the file is still what it last read
// or wrote before it writes (the file unchanged here, as in most saves).
void SessionSave(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    Prepare(entries);
    const std::string path = DatabasePath(entries) + ".session";
    fs::copy_file(DatabasePath(entries), path, fs::copy_options::overwrite_existing);
    KeeperSession session(path);
    if (session.Open("benchmark") != OpenOutcome::Opened) {
        state.SkipWithError("the store does not open");
        return;
    }
    const std::size_t size = static_cast<std::size_t>(fs::file_size(path));
    const std::vector<char> bytes = Bytes(size);
    const std::string plainPath = path + ".plain";
    Alternate(
        state, size,
        [&] {
            const SaveReport report =
                session.Apply([](CInfoDatabase&) { return OperationVerdict::Write; });
            return report.Saved() && !report.readAgain;
        },
        [&] { return PlainSafeWrite(plainPath, bytes) && SyncFolderOf(plainPath); });
}

// The bytes the heap holds for the program now.
std::size_t HeapInUse() {
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

void Load(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    const std::size_t size = Prepare(entries);
    // The memory a database holds after loading the file twice (the second
    // load reads into the memory of the first), per byte of the file.
    double heldPerFileByte = 0;
    {
        const std::size_t before = HeapInUse();
        auto held = std::make_unique<CInfoDatabase>(DatabasePath(entries));
        if (held->Open("benchmark") != OpenResult::Opened ||
            held->Open("benchmark") != OpenResult::Opened) {
            state.SkipWithError("load failed");
            return;
        }
        heldPerFileByte = static_cast<double>(HeapInUse() - before) / static_cast<double>(size);
    }
    CInfoDatabase db(DatabasePath(entries));
    std::vector<char> bytes;
    Alternate(
        state, size,
        [&] { return db.Open("benchmark") == OpenResult::Opened && db.Count() == entries; },
        [&] {
            const bool read = PlainRead(db.Path(), bytes);
            benchmark::DoNotOptimize(bytes.data());
            return read;
        });
    state.counters["held_per_file_byte"] = heldPerFileByte;
}

// Runs this program again with `mode` and `path` and waits for it to end.
bool RunSelf(const char* mode, const std::string& path) {
    char self[] = "/proc/self/exe";
    std::string modeText = mode;
    std::string pathText = path;
    char* const arguments[] = {self, modeText.data(), pathText.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, self, nullptr, nullptr, arguments, environ) != 0)
        return false;
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void FirstLoad(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    const std::size_t size = Prepare(entries);
    const std::string path = DatabasePath(entries);
    Alternate(
        state, size, [&] { return RunSelf("--load-once", path); },
        [&] { return RunSelf("--read-once", path); });
}

// The two ends of FirstLoad: what the new process does before it ends.
int LoadOnce(const char* path) {
    CInfoDatabase db(path);
    return db.Open("benchmark") == OpenResult::Opened ? 0 : 1;
}

int ReadOnce(const char* path) {
    std::vector<char> bytes;
    return PlainRead(path, bytes) ? 0 : 1;
}

} // namespace

// Fixed repetitions: many for the small stores, fewer for the large one.
BENCHMARK(Save)->Arg(1000)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Save)->Arg(10000)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Save)->Arg(100000)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SessionSave)->Arg(1000)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SessionSave)->Arg(10000)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SessionSave)->Arg(100000)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Load)->Arg(1000)->Iterations(500)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Load)->Arg(10000)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Load)->Arg(100000)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FirstLoad)->Arg(1000)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FirstLoad)->Arg(10000)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FirstLoad)->Arg(100000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--load-once")
        return LoadOnce(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--read-once")
        return ReadOnce(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(Folder(), ignored);
    return 0;
}
