// Module functions where the page meets them: the read-outs of the entered program of 1,000
// outlines (about 100,000 needle points), and entering one more outline into a program of 10,000.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "qorlib.h"

// GetNeedlePoints: the program needle list with its connection points.
static void BM_ModuleGetNeedlePoints(benchmark::State& state) {
    if (!bench::EnterProgram(1000)) {
        state.SkipWithError("input failed");
        return;
    }
    size_t n = 0;
    for (auto _ : state) n = QorLib::GetNeedlePoints().size();
    state.counters["needles"] = static_cast<double>(n);
    QorLib::Deinit();
}
BENCHMARK(BM_ModuleGetNeedlePoints)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Fastest);

// GetOutlines: copies of every outline, their needle points numbered.
static void BM_ModuleGetOutlines(benchmark::State& state) {
    if (!bench::EnterProgram(1000)) {
        state.SkipWithError("input failed");
        return;
    }
    size_t n = 0;
    for (auto _ : state) n = QorLib::GetOutlines().size();
    state.counters["outlines"] = static_cast<double>(n);
    QorLib::Deinit();
}
BENCHMARK(BM_ModuleGetOutlines)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Fastest);

// InputData of one outline (of the entered program's kinds in turn) into a program of 10,000; the
// undo that keeps the program at 10,000 is not timed.
static void BM_ModuleInputDataAt10000Outlines(benchmark::State& state) {
    constexpr int kProgram = 10000;
    if (!bench::EnterProgram(kProgram)) {
        state.SkipWithError("input failed");
        return;
    }
    int i = kProgram;
    for (auto _ : state) {
        if (!bench::EnterOutline(i)) state.SkipWithError("input failed");
        i = i + 1 < kProgram + 40 ? i + 1 : kProgram;
        state.PauseTiming();
        QorLib::UndoRedo(true);
        state.ResumeTiming();
    }
    state.counters["outlines"] = static_cast<double>(QorLib::GetOutlines().size());
    QorLib::Deinit();
}
BENCHMARK(BM_ModuleInputDataAt10000Outlines)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::Fastest);
