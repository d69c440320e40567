// Regeneration of the needle points of a program of 1,000 outlines with about 100,000 needle points.
// The program is entered through the module's input functions, shape by shape, exactly as
// engine/bench/node/bench_stitch.mjs enters it into the WebAssembly module:
//   30 % rectangles 60 x 39 mm with V back tacks at both ends,
//   20 % circles of radius 31.85 mm,
//   20 % open splines through six points (about 200 mm),
//   15 % N zigzag lines 100 mm long, 1.5 mm to each side,
//   15 % ellipses with semi-axes 40 and 24 mm,
// all at the default pitch of 2 mm. Outline i lies at column i % 40, row i / 40, 150 mm apart.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "model/outline.h"
#include "qorlib.h"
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
constexpr int kOutlines = 1000;

int KindOf(int i) {
    const int r = i % 20;
    return r < 6 ? 0 : r < 10 ? 1 : r < 14 ? 2 : r < 17 ? 3 : 4;
}

// Enters the program into a fresh editor; false when any input fails.
bool EnterProgram(int n) {
    QorLib::Init(0.0f, -5000, 80000, 125000, -5000, false, 0, 0, 0, 0, 400000, 400, 127, 1 << 24);
    QorLib::SetForceAppendToEnd(true);
    for (int i = 0; i < n; ++i) {
        const int kind = KindOf(i);
        const int x = (i % 40) * 3000;
        const int y = (i / 40) * 3000;
        QorLib::SetSewingProperty(SEWING_DATA_TYPE, kind == 3 ? ZIGZAG_N : RUNNING);
        QorLib::SetSewingProperty(ZIGZAG_WIDTH_LEFT, 30);
        QorLib::SetSewingProperty(ZIGZAG_WIDTH_RIGHT, 30);
        QorLib::SetSewingProperty(BACKTACK_ENTRY_MODE, kind == 0 ? V_BACK : BACKTACK_NONE);
        QorLib::SetSewingProperty(BACKTACK_EXIT_MODE, kind == 0 ? V_BACK : BACKTACK_NONE);
        QorLib::SetSewingProperty(ROTATE_DIRECTION, kind == 4 ? COUNTERCLOCKWISE : CLOCKWISE);
        std::string type;
        std::vector<CPoint> pts;
        switch (kind) {
            case 0: type = "rectangle"; pts = {{x, y}, {x + 1200, y}, {x + 600, y + 780}}; break;
            case 1: type = "circle-radius"; pts = {{x, y}, {x + 637, y}}; break;
            case 2:
                type = "curve";
                pts = {{x, y}, {x + 700, y + 300}, {x + 1400, y}, {x + 2100, y + 300}, {x + 2800, y}, {x + 2800, y + 900}};
                break;
            case 3: type = "line"; pts = {{x, y}, {x + 2000, y}}; break;
            default: type = "ellipse"; pts = {{x - 800, y}, {x + 800, y}, {x, y + 480}}; break;
        }
        if (QorLib::InputData(type, pts) != err::SUCCESS) return false;
    }
    return QorLib::GetOutlines().size() == static_cast<size_t>(n);
}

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
        const long long before = g_allocations.load(std::memory_order_relaxed);
        for (COutline& o : list)
            if (o.GenerateNeedlePoints(machine) != err::SUCCESS) state.SkipWithError("generation failed");
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        benchmark::ClobberMemory();
    }
    state.counters["outlines"] = static_cast<double>(list.size());
    state.counters["needles"] = static_cast<double>(CountNeedles(list));
    state.counters["allocs/iter"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RegenerateProgram)->Unit(benchmark::kMillisecond);

// The generator alone, into one reused list.
static void BM_GenerateOutlineStitches(benchmark::State& state) {
    const std::vector<COutline> list = EnteredProgram();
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
BENCHMARK(BM_GenerateOutlineStitches)->Unit(benchmark::kMillisecond);

// One kind of outline at a time (the 200 or 150 outlines of that kind), to see where the time goes.
static void BM_RegenerateKind(benchmark::State& state) {
    const std::vector<COutline> list = EnteredProgram();
    std::vector<COutline> mine;
    for (size_t i = 0; i < list.size(); ++i)
        if (KindOf(static_cast<int>(i)) == state.range(0)) mine.push_back(list[i]);
    const CMachine machine;
    for (auto _ : state)
        for (COutline& o : mine) benchmark::DoNotOptimize(o.GenerateNeedlePoints(machine));
    state.counters["needles"] = static_cast<double>(CountNeedles(mine));
}
BENCHMARK(BM_RegenerateKind)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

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
BENCHMARK(BM_ModuleRegenerateSewingPoints)->Unit(benchmark::kMillisecond);

// The program needle list that GetNeedlePoints answers.
static void BM_ProgramNeedleList(benchmark::State& state) {
    const COutlineList list(EnteredProgram());
    std::vector<CNeedlePoint> out;
    int count = 0;
    for (auto _ : state) benchmark::DoNotOptimize(MakeProgramNeedlePoints(list, CPoint(0, 0), 127, out, count));
    state.counters["stitches"] = count;
}
BENCHMARK(BM_ProgramNeedleList)->Unit(benchmark::kMillisecond);
