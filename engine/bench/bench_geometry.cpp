// Curve sampling and polyline offsets on large outlines (10,000 punch points).
#include <benchmark/benchmark.h>

#include <cmath>

#include "geometry/polyline_offset.h"
#include "model/outline.h"
#include "model/sewing_property.h"

namespace {
constexpr int kPoints = 10000;

// A wavy closed ring of radius 20000 (1 m): every vertex a gentle corner, no two edges crossing.
CPoint RingPoint(int i, int n) {
    const double t = kTwoPi * i / n;
    const double r = 20000.0 + 400.0 * std::sin(37.0 * t);
    return RoundPoint(CPointD(r * std::cos(t), r * std::sin(t)));
}

// SPLINE points entered one by one, with the tangents spline input gives them.
std::vector<CPunchPoint> SplineRing(int n) {
    std::vector<CPunchPoint> pts;
    pts.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        pts.emplace_back(RingPoint(i, n), i == 0 ? CPunchPoint::ATTR_NONE : CPunchPoint::SPLINE);
        UpdateSplineTangents(pts);
    }
    return pts;
}

// Closed ring of straight segments, its last point on its first.
std::vector<CPunchPoint> LineRing(int n) {
    std::vector<CPunchPoint> pts;
    pts.reserve(static_cast<size_t>(n) + 1);
    for (int i = 0; i < n; ++i) pts.emplace_back(RingPoint(i, n), i == 0 ? CPunchPoint::ATTR_NONE : CPunchPoint::LINE);
    pts.emplace_back(pts.front().Position(), CPunchPoint::LINE);
    return pts;
}

// Open zigzag: a sharp corner at every vertex.
std::vector<CPunchPoint> Zigzag(int n) {
    std::vector<CPunchPoint> pts;
    pts.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        pts.emplace_back(i * 20, (i % 2) * 100, i == 0 ? CPunchPoint::ATTR_NONE : CPunchPoint::LINE);
    return pts;
}

void BM_SampleSplineRun(benchmark::State& state) {
    const std::vector<CPunchPoint> run = SplineRing(kPoints);
    const double pitch = static_cast<double>(state.range(0));
    size_t samples = 0;
    for (auto _ : state) {
        std::vector<CPoint> out;
        if (SampleSplineRun(run, pitch, out) != err::SUCCESS) state.SkipWithError("sampling failed");
        samples = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["samples"] = static_cast<double>(samples);
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_SampleSplineRun)->Arg(20)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_UpdateSplineTangentsWhileEntering(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(SplineRing(kPoints).data());
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_UpdateSplineTangentsWhileEntering)->Unit(benchmark::kMillisecond);

void BM_OffsetPolyline(benchmark::State& state, std::vector<CPunchPoint> (*make)(int)) {
    const std::vector<CPunchPoint> pts = make(kPoints);
    size_t count = 0;
    for (auto _ : state) {
        std::vector<CPunchPoint> out;
        if (OffsetPunchPolyline(pts, 10.0, INLEFT, out) != err::SUCCESS) state.SkipWithError("offset failed");
        count = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["points"] = static_cast<double>(count);
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK_CAPTURE(BM_OffsetPolyline, zigzag_lines, Zigzag)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OffsetPolyline, closed_line_ring, LineRing)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OffsetPolyline, spline_ring, SplineRing)->Unit(benchmark::kMillisecond);

// The outline offset of a closed outline: the crossing test and orientation, then the offset.
void BM_OffsetClosedOutline(benchmark::State& state) {
    const std::vector<CPunchPoint> pts = LineRing(kPoints);
    for (auto _ : state) {
        std::vector<CPunchPoint> out;
        if (OffsetPunchPoints(pts, 10.0, INLEFT, true, out) != err::SUCCESS) state.SkipWithError("failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_OffsetClosedOutline)->Unit(benchmark::kMillisecond);

// The offset preview's path: offset, then sampled at a fixed pitch.
void BM_OffsetThenSampleSplines(benchmark::State& state) {
    const std::vector<CPunchPoint> pts = SplineRing(kPoints);
    for (auto _ : state) {
        std::vector<CPunchPoint> off;
        std::vector<CPoint> out;
        if (OffsetPunchPolyline(pts, 10.0, INLEFT, off) != err::SUCCESS ||
            SamplePolyline(off, 20.0, PRI_PITCH, kMaxCurvePoints, out) != err::SUCCESS)
            state.SkipWithError("failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_OffsetThenSampleSplines)->Unit(benchmark::kMillisecond);
}  // namespace
