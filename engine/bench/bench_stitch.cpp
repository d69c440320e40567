// Regeneration of the needle points of a program of 1,000 outlines (about 100,000 needle points):
// rectangles, circles, polylines of lines, arcs and splines, zigzag lines and ellipses.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "model/outline.h"
#include "stitch/program_needle_list.h"
#include "stitch/stitch_generator.h"

// Heap allocations are counted to show that generation does not allocate per needle point.
namespace {
std::atomic<long long> g_allocations{0};
}
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {
using PP = CPunchPoint;

std::vector<PP> Shape(int kind, int ox, int oy, CSewingProperty& s) {
    switch (kind) {
        case 0:  // closed rectangle with back tacks at both ends
            s.backTackEntryMode = V_BACK;
            s.backTackExitMode = V_BACK;
            return {PP(ox, oy), PP(ox + 1200, oy, PP::LINE), PP(ox + 1200, oy + 780, PP::LINE),
                    PP(ox, oy + 780, PP::LINE), PP(ox, oy, PP::LINE)};
        case 1:  // circle of radius 637
            return {PP(ox + 637, oy, PP::CIRCLE), PP(ox, oy, PP::CIRCLE)};
        case 2: {  // line, half circle, line, spline run
            std::vector<PP> p = {PP(ox, oy), PP(ox + 1000, oy, PP::LINE), PP(ox + 1300, oy + 300, PP::ARC),
                                 PP(ox + 1000, oy + 600, PP::ARC), PP(ox, oy + 600, PP::LINE),
                                 PP(ox - 400, oy + 900, PP::SPLINE, -14142, 14142),
                                 PP(ox - 700, oy + 1300, PP::SPLINE, 0, 20000)};
            p[4].SetTangent(-20000, 0);
            return p;
        }
        case 3:  // N zigzag along a line
            s.sewingDataType = ZIGZAG_N;
            s.zigzagWidthLeft = 30;
            s.zigzagWidthRight = 30;
            return {PP(ox, oy), PP(ox + 2000, oy, PP::LINE)};
        default:  // ellipse with semi-axes 800 and 480
            s.rotateDirection = COUNTERCLOCKWISE;
            return {PP(ox + 800, oy, PP::ELLIPSE), PP(ox, oy, PP::ELLIPSE), PP(ox, oy + 480, PP::ELLIPSE)};
    }
}

int KindOf(int i) {
    const int r = i % 20;
    return r < 6 ? 0 : r < 10 ? 1 : r < 14 ? 2 : r < 17 ? 3 : 4;
}

std::vector<COutline> Program(int n) {
    CMachine machine;
    std::vector<COutline> list;
    list.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        CSewingProperty s;
        const std::vector<PP> pts = Shape(KindOf(i), (i % 40) * 3000, (i / 40) * 3000, s);
        COutline o;
        if (o.Build(pts, s, machine, nullptr, KindOf(i) == 0) != err::SUCCESS) std::abort();
        list.push_back(std::move(o));
    }
    return list;
}

long long CountNeedles(const std::vector<COutline>& list) {
    long long n = 0;
    for (const auto& o : list) n += o.NumNeedlePoints();
    return n;
}
}  // namespace

// Every outline regenerated and stored, as an edit that regenerates the whole program does it.
static void BM_RegenerateProgram(benchmark::State& state) {
    std::vector<COutline> list = Program(static_cast<int>(state.range(0)));
    const CMachine machine;
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = g_allocations.load(std::memory_order_relaxed);
        for (COutline& o : list)
            if (o.GenerateNeedlePoints(machine) != err::SUCCESS) state.SkipWithError("generation failed");
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        benchmark::ClobberMemory();
    }
    const double needles = static_cast<double>(CountNeedles(list));
    state.counters["needles"] = needles;
    state.counters["allocs/iter"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["ns/needle"] = benchmark::Counter(needles * static_cast<double>(state.iterations()) * 1e-9,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RegenerateProgram)->Arg(1000)->Unit(benchmark::kMillisecond);

// The generator alone into one reused list per outline kind.
static void BM_GenerateOutlineStitches(benchmark::State& state) {
    const std::vector<COutline> list = Program(static_cast<int>(state.range(0)));
    std::vector<CNeedlePoint> out;
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = g_allocations.load(std::memory_order_relaxed);
        for (const COutline& o : list) {
            CSewingProperty s = o.sewingProperty;
            benchmark::DoNotOptimize(GenerateOutlineStitches(o.punchPoints, s, out));
        }
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs/iter"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GenerateOutlineStitches)->Arg(1000)->Unit(benchmark::kMillisecond);

// One kind of outline at a time (about 100 needle points each), to see where the time goes.
static void BM_RegenerateKind(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    CMachine machine;
    std::vector<COutline> list;
    for (int i = 0; i < 200; ++i) {
        CSewingProperty s;
        COutline o;
        if (o.Build(Shape(kind, i * 3000, 0, s), s, machine, nullptr, kind == 0) != err::SUCCESS) std::abort();
        list.push_back(std::move(o));
    }
    for (auto _ : state)
        for (COutline& o : list) benchmark::DoNotOptimize(o.GenerateNeedlePoints(machine));
    state.counters["needles"] = static_cast<double>(CountNeedles(list));
}
BENCHMARK(BM_RegenerateKind)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// The program needle list that GetNeedlePoints answers, over the regenerated program.
static void BM_ProgramNeedleList(benchmark::State& state) {
    const std::vector<COutline> v = Program(static_cast<int>(state.range(0)));
    COutlineList list(v);
    std::vector<CNeedlePoint> out;
    int count = 0;
    for (auto _ : state) benchmark::DoNotOptimize(MakeProgramNeedlePoints(list, CPoint(0, 0), 127, out, count));
    state.counters["stitches"] = count;
}
BENCHMARK(BM_ProgramNeedleList)->Arg(1000)->Unit(benchmark::kMillisecond);
