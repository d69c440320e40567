// Sewing-order proposals: the benchmark program (outlines of ten needle points of one shape at
// random places) and the entered program (the shapes of bench_support, 40 to a row), each
// strategy alone and all three as the module's asynchronous operation computes them.
#include <benchmark/benchmark.h>

#include <random>

#include "bench_support.h"
#include "edit/optimizer.h"
#include "qorlib.h"

namespace {
// Times the sewing-order strategies on programs of growing size, singly and as the combined
// proposals. One input scatters equal zigzags, each 180 wide and 15 high, with start points within
// 3000 of the origin in x and 2000 in y. Its fixed seed gives the same program for the same count,
// so strategies are compared on equal input. The other input is entered through the module and
// taken out as a plain list. Either list is built before the loop, so only the ordering is timed.
COutlineList RandomProgram(int n) {
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> pos(-3000, 3000);
    COutlineList list;
    for (int i = 0; i < n; ++i) {
        std::vector<CNeedlePoint> np;
        const int x = pos(rng), y = pos(rng) * 2 / 3;
        for (int k = 0; k < 10; ++k)
            np.emplace_back(x + k * 20, y + (k % 2) * 15, k ? CNeedlePoint::STITCH : CNeedlePoint::ATTR_NONE);
        COutline o;
        o.BuildStitchOutline(np, CSewingProperty(), CMachine());
        list.push_back(std::move(o));
    }
    return list;
}

// The module holds the entered program as shared state, so the list is taken out before Deinit
// ends it. There is no benchmark state here to report a failure to, hence the abort.
COutlineList EnteredProgram(int n) {
    if (!bench::EnterProgram(n)) std::abort();
    COutlineList list(QorLib::GetOutlines());
    QorLib::Deinit();
    return list;
}
}  // namespace

static void BM_OptimizeByDistance(benchmark::State& state) {
    const COutlineList list = RandomProgram(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(OptimizeByDistance(CPoint(0, 0), list, true));
}
BENCHMARK(BM_OptimizeByDistance)->Arg(500)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

static void BM_OptimizeByAngle(benchmark::State& state) {
    const COutlineList list = RandomProgram(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(OptimizeByAngle(CPoint(0, 0), list, true));
}
BENCHMARK(BM_OptimizeByAngle)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

static void BM_OptimizeOverall(benchmark::State& state) {
    const COutlineList list = RandomProgram(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(OptimizeOverall(CPoint(0, 0), list, true));
}
BENCHMARK(BM_OptimizeOverall)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// All three proposals, as GetOptimizedSewingOrdersAsync makes them on its worker.
static void BM_OrderProposals(benchmark::State& state) {
    const COutlineList list = RandomProgram(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Called directly on the benchmark's thread, so the figure covers the computation without
        // starting a worker or handing back the result.
        const QorLib::COrderProposals p = QorLib::ComputeOptimizedSewingOrders(list, CPoint(0, 0), true);
        if (p.error != err::SUCCESS) state.SkipWithError("incomplete proposals");
    }
}
BENCHMARK(BM_OrderProposals)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench::Fastest);

static void BM_OrderProposalsEnteredProgram(benchmark::State& state) {
    const COutlineList list = EnteredProgram(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const QorLib::COrderProposals p = QorLib::ComputeOptimizedSewingOrders(list, CPoint(0, 0), true);
        if (p.error != err::SUCCESS) state.SkipWithError("incomplete proposals");
    }
}
// The sizes match those of the random program, so the two inputs can be compared at 1,000 and
// 5,000 outlines. The min row needs a run with repetitions, because the library computes
// statistics across them.
BENCHMARK(BM_OrderProposalsEnteredProgram)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench::Fastest);
