/*
 * Replaces global operator new and delete so the program's heap use is tallied in relaxed atomics.
 * Both directions hand a signed block size to Held, which moves the running total and raises the
 * peak. The bench functions read those counters, and ResetPeak restarts the peak from the current
 * total.
 */
#include "bench_support.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#define QOR_BENCH_BLOCK_SIZE(p) static_cast<long long>(malloc_usable_size(p))
#else
#define QOR_BENCH_BLOCK_SIZE(p) 0LL
#endif

namespace {
std::atomic<long long> g_allocations{0};
std::atomic<long long> g_bytes{0};
std::atomic<long long> g_peak{0};

void Held(long long delta) {
    const long long now = g_bytes.fetch_add(delta, std::memory_order_relaxed) + delta;
    long long peak = g_peak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once another thread has stored a higher
    // value.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {}
}
}  // namespace

void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would pass for exhaustion.
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    Held(QOR_BENCH_BLOCK_SIZE(p));
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    // The size must be read before free.
    Held(-QOR_BENCH_BLOCK_SIZE(p));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace bench {

long long Allocations() { return g_allocations.load(std::memory_order_relaxed); }
long long BytesInUse() { return g_bytes.load(std::memory_order_relaxed); }
long long PeakBytes() { return g_peak.load(std::memory_order_relaxed); }
void ResetPeak() { g_peak.store(g_bytes.load(std::memory_order_relaxed), std::memory_order_relaxed); }

double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace bench
