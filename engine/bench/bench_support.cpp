#include "bench_support.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#define QOR_BENCH_BLOCK_SIZE(p) static_cast<long long>(malloc_usable_size(p))
#else
#define QOR_BENCH_BLOCK_SIZE(p) 0LL
#endif

#include "qorlib.h"

namespace {
std::atomic<long long> g_allocations{0};
std::atomic<long long> g_bytes{0};
std::atomic<long long> g_peak{0};

void Held(long long delta) {
    const long long now = g_bytes.fetch_add(delta, std::memory_order_relaxed) + delta;
    long long peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}
}  // namespace

void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    Held(QOR_BENCH_BLOCK_SIZE(p));
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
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

int KindOf(int i) {
    const int r = i % 20;
    return r < 6 ? 0 : r < 10 ? 1 : r < 14 ? 2 : r < 17 ? 3 : 4;
}

bool EnterOutline(int i) {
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
    return QorLib::InputData(type, pts) == err::SUCCESS;
}

bool EnterProgram(int n) {
    const int rows = (n + 39) / 40;
    QorLib::Init(0.0f, -5000, 125000, rows * 3000 + 5000, -5000, false, 0, 0, 0, 0, std::max(400000, n * 150), 400, 127,
                 1 << 26);
    QorLib::SetForceAppendToEnd(true);
    for (int i = 0; i < n; ++i)
        if (!EnterOutline(i)) return false;
    return QorLib::GetOutlines().size() == static_cast<size_t>(n);
}

}  // namespace bench
