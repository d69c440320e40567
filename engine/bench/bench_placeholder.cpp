// Engine benchmarks live beside this file; this one measures a program commit.
#include <benchmark/benchmark.h>

#include "history/program_history.h"

static void BM_CommitEmptyOutlines(benchmark::State& state) {
    CProgramHistory data(CPoint(0, 0), 101000);
    COutlineList list;
    for (int i = 0; i < state.range(0); ++i) list.push_back(COutline());
    for (auto _ : state) benchmark::DoNotOptimize(data.CommitOutlines(list, false));
}
BENCHMARK(BM_CommitEmptyOutlines)->Arg(1000);
