// Cost of Find (keeper/entry_search.h) over a database of 100,000 entries
// read from its file, as the window's Find dialog and keyfolio-cli's search
// run it at every change of the query, beside a plain scan of the same
// texts in the same run: the five searched texts of every entry held
// already lower-cased and in the clear in strings of their own, each
// searched for every word with std::string_view::find. The difference is
// what Find adds: copying each text out of the file's bytes (deciphering
// the ones still enciphered there, so that no password is deciphered in
// place), lower-casing it by the code page, and wiping the copy. Queries:
//   0  "e": one letter, as the first key typed (most entries match)
//   1  "entry 4242": two words, a few entries match
//   2  "zqxjv": no entry matches
// Reports the time per search, `baseline_ms`, `ratio` (Find / scan),
// `matches` and `bytes` (of the texts searched). Run build/native/core_bench
// --benchmark_filter=Find.
#include "database/info_database.h"
#include "database/info_entry.h"
#include "keeper/entry_search.h"
#include "ansi_lower.h"

#include "alternate.h"
#include "random_text.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kQueries[] = {"e", "entry 4242", "zqxjv"};

// A file of `entries` entries of typical lengths (description 8-30, user
// name 5-20, password 8-20, hint 0-30, comments 0-120, URL 15-60), written
// once, opened into a database of its own.
std::unique_ptr<CInfoDatabase> OpenStore(int entries) {
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() /
                        ("keyfolio-search-bench-" + std::to_string(std::random_device{}()));
        fs::create_directories(path);
        return path;
    }();
    const std::string path = (folder / ("store-" + std::to_string(entries) + ".dat")).string();
    if (!fs::exists(path)) {
        CInfoDatabase writer(path);
        writer.Open("benchmark");
        std::mt19937 random(12345);
        for (int i = 0; i < entries; ++i) {
            const std::string description =
                "entry " + std::to_string(i) + " " + RandomText(random, 2, 22);
            writer.AddEntry({description, RandomText(random, 5, 20), RandomText(random, 8, 20),
                             RandomText(random, 0, 30), RandomText(random, 0, 120),
                             RandomText(random, 15, 60)});
        }
        writer.Save();
    }
    auto db = std::make_unique<CInfoDatabase>(path);
    if (db->Open("benchmark") != OpenResult::Opened) {
        return nullptr;
    }
    return db;
}

// The five texts a search reads, of every entry, lower-cased, each held in
// a string of its own.
struct PlainTexts {
    std::vector<std::string> texts; // five per entry
};

PlainTexts CopyTexts(const CInfoDatabase& db) {
    PlainTexts plain;
    db.ForEachEntry([&](const CInfoEntry& entry) {
        for (const auto index : {CInfoEntry::kDescription, CInfoEntry::kUserName, CInfoEntry::kUrl,
                                 CInfoEntry::kHint, CInfoEntry::kComments}) {
            char text[256];
            const std::size_t length = entry.CopyText(index, text);
            plain.texts.push_back(LowerAnsi(std::string_view(text, length)));
        }
    });
    return plain;
}

void Find(benchmark::State& state) {
    const std::unique_ptr<CInfoDatabase> db = OpenStore(100000);
    if (!db) {
        state.SkipWithError("the store did not open");
        return;
    }
    const PlainTexts plain = CopyTexts(*db);
    const std::string_view text = kQueries[state.range(0)];
    std::size_t found = 0, scanned = 0, bytes = 0;
    for (const std::string& one : plain.texts) {
        bytes += one.size();
    }
    Alternate(
        state, bytes,
        [&] {
            const EntryQuery query(text);
            found = FindEntries(*db, query).size();
            benchmark::DoNotOptimize(found);
            return true;
        },
        [&] {
            // The words as Find takes them, then every entry whose texts
            // hold them all.
            const EntryQuery query(text);
            const std::vector<std::string>& words = query.Words();
            std::vector<std::size_t> matches;
            for (std::size_t at = 0; at < plain.texts.size(); at += 5) {
                bool all = true;
                for (const std::string& word : words) {
                    bool any = false;
                    for (std::size_t i = at; i < at + 5 && !any; ++i) {
                        any = std::string_view(plain.texts[i]).find(word) != std::string_view::npos;
                    }
                    if (!any) {
                        all = false;
                        break;
                    }
                }
                if (all) {
                    matches.push_back(at / 5);
                }
            }
            scanned = matches.size();
            benchmark::DoNotOptimize(scanned);
            return true;
        });
    state.counters["matches"] = static_cast<double>(found);
    if (found != scanned) {
        state.SkipWithError("Find and the scan found different entries");
    }
}

} // namespace

BENCHMARK(Find)->DenseRange(0, 2)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
