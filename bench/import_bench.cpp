// Import of a CSV export of 100,000 rows in random order into an empty
// database, beside the baseline of the same work's first step alone: parsing
// the same CSV. Both are timed alternately in one run; "ratio" is the
// import's time over the parse's.
#include "transfer/csv.h"
#include "transfer/csv_entries.h"

#include "database/info_database.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace {

std::string ExportOf(int rows) {
    std::vector<int> order(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        order[static_cast<std::size_t>(i)] = i;
    }
    std::mt19937 random(99);
    std::shuffle(order.begin(), order.end(), random);
    std::string csv = "Group,Title,Username,Password,URL,Notes\r\n";
    for (int i : order) {
        const std::string n = std::to_string(i);
        csv += "Root/Work,entry " + n + ",user" + n + ",pw-" + n + "-x9,https://site" + n +
               ".example/login,\"note " + n + "\r\nHint: h" + n + "\"\r\n";
    }
    return csv;
}

void Import(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const std::string csv = ExportOf(rows);
    using Clock = std::chrono::steady_clock;
    double importMs = 0, parseMs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            CInfoDatabase database;
            database.OpenRead("benchmark", FileLayer::ReadStatus::NotFound, {});
            ImportReport report;
            CsvError error;
            if (!ImportEntriesCsv(csv, DuplicatePolicy::Refuse, database, report, error) ||
                report.added != rows || database.EntryCount() != static_cast<std::size_t>(rows)) {
                state.SkipWithError("import failed");
                return;
            }
            // The import ends with the entries in order, as a save needs them.
            database.ForEachDescription([](std::string_view) {});
        }
        const auto middle = Clock::now();
        {
            CsvTable table;
            CsvError error;
            if (!table.Parse(csv, error)) {
                state.SkipWithError("parse failed");
                return;
            }
        }
        const auto end = Clock::now();
        importMs += std::chrono::duration<double, std::milli>(middle - start).count();
        parseMs += std::chrono::duration<double, std::milli>(end - middle).count();
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["baseline_ms"] = parseMs / n;
    state.counters["ratio"] = parseMs > 0 ? importMs / parseMs : 0;
}

} // namespace

BENCHMARK(Import)->Arg(100000)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
