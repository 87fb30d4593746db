// Timing an operation beside its baseline in the same run, alternately, for
// the benchmarks that report a ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>

inline double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Times `operation` and `baseline` alternately, one of each per repetition;
// the benchmark's own time is the operation's.
template <class Operation, class Baseline>
inline void Alternate(benchmark::State& state, std::size_t bytes, Operation operation,
                      Baseline baseline) {
    using Clock = std::chrono::steady_clock;
    // Each is done once untimed first, so that both are timed in a process
    // that has done the same work before (its memory in place, as in a
    // program that has been running).
    if (!operation() || !baseline()) {
        state.SkipWithError("first round failed");
        return;
    }
    double operationMs = 0, baselineMs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!operation()) {
            state.SkipWithError("operation failed");
            return;
        }
        const auto middle = Clock::now();
        if (!baseline()) {
            state.SkipWithError("baseline failed");
            return;
        }
        const auto end = Clock::now();
        operationMs += Milliseconds(middle - start);
        baselineMs += Milliseconds(end - middle);
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["baseline_ms"] = baselineMs / n;
    state.counters["ratio"] = baselineMs > 0 ? operationMs / baselineMs : 0;
    state.counters["bytes"] = static_cast<double>(bytes);
}
