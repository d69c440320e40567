// Sewing-order proposals on a program of 1,000 outlines.
#include <benchmark/benchmark.h>

#include <random>

#include "edit/optimizer.h"

namespace {
COutlineList RandomProgram(int n) {
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> pos(-3000, 3000);
    COutlineList list;
    for (int i = 0; i < n; ++i) {
        std::vector<CNeedlePoint> np;
        const int x = pos(rng), y = pos(rng) * 2 / 3;
        for (int k = 0; k < 10; ++k) np.emplace_back(x + k * 20, y + (k % 2) * 15, k ? CNeedlePoint::STITCH : CNeedlePoint::ATTR_NONE);
        COutline o;
        o.BuildStitchOutline(np, CSewingProperty(), CMachine());
        list.push_back(std::move(o));
    }
    return list;
}
}  // namespace

static void BM_OptimizeByDistance(benchmark::State& state) {
    const COutlineList list = RandomProgram(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(OptimizeByDistance(CPoint(0, 0), list, true));
}
BENCHMARK(BM_OptimizeByDistance)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

static void BM_OptimizeByAngle(benchmark::State& state) {
    const COutlineList list = RandomProgram(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(OptimizeByAngle(CPoint(0, 0), list, true));
}
BENCHMARK(BM_OptimizeByAngle)->Arg(1000)->Unit(benchmark::kMillisecond);

static void BM_OptimizeOverall(benchmark::State& state) {
    const COutlineList list = RandomProgram(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(OptimizeOverall(CPoint(0, 0), list, true));
}
BENCHMARK(BM_OptimizeOverall)->Arg(1000)->Unit(benchmark::kMillisecond);
