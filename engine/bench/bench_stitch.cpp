// Regeneration of the needle points of a program of 1,000 outlines with about 100,000 needle points:
// the program a user enters through the module's input functions (tests/entered_program.h), as
// engine/bench/node/bench_stitch.mjs enters it into the WebAssembly module.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "bench_support.h"
#include "model/outline.h"
#include "qorlib.h"
#include "stitch/outline_build.h"
#include "stitch/program_needle_list.h"
#include "stitch/stitch_generator.h"

namespace {
constexpr int kOutlines = 1000;
using bench::EnterProgram;
using bench::Fastest;
using bench::KindOf;

std::vector<COutline> EnteredProgram() {
    if (!EnterProgram(kOutlines)) std::abort();
    std::vector<COutline> list = QorLib::GetOutlines();
    QorLib::Deinit();
    return list;
}

long long CountNeedles(const std::vector<COutline>& list) {
    long long n = 0;
    for (const auto& o : list) n += o.NumNeedlePoints();
    return n;
}
}  // namespace

// Every outline regenerated from its punch points and stored (COutline::GenerateNeedlePoints).
static void BM_RegenerateProgram(benchmark::State& state) {
    std::vector<COutline> list = EnteredProgram();
    const CMachine machine;
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = bench::Allocations();
        for (COutline& o : list)
            if (GenerateNeedlePoints(o, machine) != err::SUCCESS) state.SkipWithError("generation failed");
        allocations += bench::Allocations() - before;
        benchmark::ClobberMemory();
    }
    state.counters["outlines"] = static_cast<double>(list.size());
    state.counters["needles"] = static_cast<double>(CountNeedles(list));
    state.counters["allocs/iter"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RegenerateProgram)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// The generator alone, into one reused list.
static void BM_GenerateOutlineStitches(benchmark::State& state) {
    const std::vector<COutline> list = EnteredProgram();
    std::vector<CNeedlePoint> out;
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = bench::Allocations();
        for (const COutline& o : list) {
            CSewingProperty s = o.sewingProperty;
            benchmark::DoNotOptimize(GenerateOutlineStitches(o.punchPoints, s, out));
        }
        allocations += bench::Allocations() - before;
    }
    state.counters["allocs/iter"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GenerateOutlineStitches)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// One kind of outline at a time (the 200 or 150 outlines of that kind), to see where the time goes.
static void BM_RegenerateKind(benchmark::State& state) {
    const std::vector<COutline> list = EnteredProgram();
    std::vector<COutline> mine;
    for (size_t i = 0; i < list.size(); ++i)
        if (KindOf(static_cast<int>(i)) == state.range(0)) mine.push_back(list[i]);
    const CMachine machine;
    for (auto _ : state)
        for (COutline& o : mine) benchmark::DoNotOptimize(GenerateNeedlePoints(o, machine));
    state.counters["needles"] = static_cast<double>(CountNeedles(mine));
}
BENCHMARK(BM_RegenerateKind)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

// The module function RegenerateSewingPoints over every outline, as the WebAssembly measure does it:
// the copy of the list, the regeneration and the history commit (the undo between runs is not timed).
static void BM_ModuleRegenerateSewingPoints(benchmark::State& state) {
    if (!EnterProgram(kOutlines)) {
        state.SkipWithError("input failed");
        return;
    }
    std::vector<int> all(kOutlines);
    for (int i = 0; i < kOutlines; ++i) all[i] = i;
    for (auto _ : state) {
        if (QorLib::RegenerateSewingPoints(all) != err::SUCCESS) state.SkipWithError("regeneration failed");
        state.PauseTiming();
        QorLib::UndoRedo(true);
        state.ResumeTiming();
    }
    state.counters["needles"] = static_cast<double>(CountNeedles(QorLib::GetOutlines()));
    QorLib::Deinit();
}
BENCHMARK(BM_ModuleRegenerateSewingPoints)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// The program needle list that GetNeedlePoints answers.
static void BM_ProgramNeedleList(benchmark::State& state) {
    const COutlineList list(EnteredProgram());
    std::vector<CNeedlePoint> out;
    int count = 0;
    for (auto _ : state) benchmark::DoNotOptimize(MakeProgramNeedlePoints(list, CPoint(0, 0), 127, out, count));
    state.counters["stitches"] = count;
}
BENCHMARK(BM_ProgramNeedleList)->Unit(benchmark::kMillisecond);
