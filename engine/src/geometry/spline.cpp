/*
 * Turns punch points with stored tangents into cubic curves. UpdateSplineTangents sets the
 * directions while points are entered, and SplineSegmentCoefficients builds from two neighbours
 * the polynomial that sampling, subdivision and bounds evaluate. Tangents are stored at length
 * 20000 and rescaled to the chord for each segment, so a segment depends on its two end points
 * alone. Offsetting refines a run, then moves its points. Sampling, subdividing, refining and
 * offsetting append to out without clearing it.
 */
#include "geometry/spline.h"

#include <algorithm>

namespace {
// trunc(v * 20000 / |v|) into the point's tangent; a (nearly) zero vector leaves it unchanged.
void SetUnitTangent(CPunchPoint& p, double vx, double vy) {
    const double len = std::hypot(vx, vy);
    if (!(len > 1e-12)) return;
    p.SetTangent(TruncCoord(vx * kTangentLength / len), TruncCoord(vy * kTangentLength / len));
}

double Sign(double v) { return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0); }

// Tangents of p0, p1, p2 (p0 fixed or free) from the natural cubic spline with chord-length
// parameters.
void ThreePointTangents(CPunchPoint& p0, CPunchPoint& p1, CPunchPoint& p2, bool fixedStart) {
    const double d0x = static_cast<double>(p1.x) - p0.x, d0y = static_cast<double>(p1.y) - p0.y;
    const double d1x = static_cast<double>(p2.x) - p1.x, d1y = static_cast<double>(p2.y) - p1.y;
    const double h0 = std::hypot(d0x, d0y);
    const double h1 = std::hypot(d1x, d1y);
    // Shorter chords would blow up the quotients h1 / h0 and h0 / h1, so all three tangents stay
    // as they are.
    if (h0 < 0.01 || h1 < 0.01) return;

    if (!fixedStart) {
        // Points on one horizontal get tangents exactly along the axis. The middle one follows the
        // second chord: x = 0, 100, 50 gives 20000, -20000, -20000.
        if (d0y == 0.0 && d1y == 0.0) {
            p0.SetTangent(static_cast<int>(Sign(d0x) * kTangentLength), 0);
            p1.SetTangent(static_cast<int>(Sign(d1x) * kTangentLength), 0);
            p2.SetTangent(static_cast<int>(Sign(d1x) * kTangentLength), 0);
            return;
        }
        if (d0x == 0.0 && d1x == 0.0) {
            p0.SetTangent(0, static_cast<int>(Sign(d0y) * kTangentLength));
            p1.SetTangent(0, static_cast<int>(Sign(d1y) * kTangentLength));
            p2.SetTangent(0, static_cast<int>(Sign(d1y) * kTangentLength));
            return;
        }
        // Tridiagonal system, rows: (sub, diag, super | rhs).
        const double diag[3] = {2.0 * h0, 2.0 * (h0 + h1), 2.0 * h1};
        // Rows 0 and 2 are the free ends without curvature, row 1 makes the curvature continuous
        // at p1. For (0,0), (100,0), (100,100) the solution is (1.25, -0.25), (0.5, 0.5), (-0.25,
        // 1.25), so p1 gets the tangent (14142, 14142).
        const double sub[3] = {0.0, h1, h1};
        const double sup[3] = {h0, h0, 0.0};
        const double rx[3] = {3.0 * d0x, 3.0 * (d0x * h1 / h0 + d1x * h0 / h1), 3.0 * d1x};
        const double ry[3] = {3.0 * d0y, 3.0 * (d0y * h1 / h0 + d1y * h0 / h1), 3.0 * d1y};
        double cp[3], px[3], py[3];
        cp[0] = sup[0] / diag[0];
        px[0] = rx[0] / diag[0];
        py[0] = ry[0] / diag[0];
        // Forward elimination; cp never exceeds 0.5, so m stays positive and no pivoting is
        // needed.
        for (int i = 1; i < 3; ++i) {
            const double m = diag[i] - sub[i] * cp[i - 1];
            cp[i] = sup[i] / m;
            px[i] = (rx[i] - sub[i] * px[i - 1]) / m;
            py[i] = (ry[i] - sub[i] * py[i - 1]) / m;
        }
        double mx[3], my[3];
        mx[2] = px[2];
        my[2] = py[2];
        for (int i = 1; i >= 0; --i) {
            mx[i] = px[i] - cp[i] * mx[i + 1];
            my[i] = py[i] - cp[i] * my[i + 1];
        }
        SetUnitTangent(p0, mx[0], my[0]);
        SetUnitTangent(p1, mx[1], my[1]);
        SetUnitTangent(p2, mx[2], my[2]);
        return;
    }

    // The start tangent is known here, so only p1 and p2 are solved for and p0 is not written.
    const double t0x = p0.tangentX / kTangentLength;
    const double t0y = p0.tangentY / kTangentLength;
    const double a11 = 2.0 * (h0 + h1), a12 = h1;
    const double a21 = h1, a22 = 2.0 * h1;
    const double det = a11 * a22 - a12 * a21;
    if (std::abs(det) < 1e-5) return;
    const double r1x = 3.0 * (d0x * h1 / h0 + d1x * h0 / h1) - h1 * t0x;
    const double r1y = 3.0 * (d0y * h1 / h0 + d1y * h0 / h1) - h1 * t0y;
    const double r2x = 3.0 * d1x;
    const double r2y = 3.0 * d1y;
    const double m1x = (r1x * a22 - a12 * r2x) / det;
    const double m1y = (r1y * a22 - a12 * r2y) / det;
    const double m2x = (a11 * r2x - a21 * r1x) / det;
    const double m2y = (a11 * r2y - a21 * r1y) / det;
    SetUnitTangent(p1, m1x, m1y);
    SetUnitTangent(p2, m2x, m2y);
}
}  // namespace

CPointD CSplineCoefficients::PointAt(double t) const {
    const double t2 = t * t;
    const double t3 = t2 * t;
    return {ax * t3 + bx * t2 + cx * t + dx, ay * t3 + by * t2 + cy * t + dy};
}

CPointD CSplineCoefficients::DerivativeAt(double t) const {
    return {3.0 * ax * t * t + 2.0 * bx * t + cx, 3.0 * ay * t * t + 2.0 * by * t + cy};
}

double TangentAngle(const CPunchPoint& p) {
    return NormalizeAngle(std::atan2(static_cast<double>(p.tangentY), static_cast<double>(p.tangentX)));
}

// k counts the points taken from the end, including the first non-SPLINE one. With k = 3 all three
// tangents are solved afresh. With k = 4 points[n - 3] keeps its tangent, so the segment before it
// does not change shape when a point is appended.
void UpdateSplineTangents(std::vector<CPunchPoint>& points) {
    const int n = static_cast<int>(points.size());
    int k = 0;
    for (int i = n - 1; i >= 0; --i) {
        ++k;
        if (k >= 4 || points[i].attr != CPunchPoint::SPLINE) break;
    }
    if (k <= 2) {
        // Two points do not bend yet: without tangents the segment between them is straight. For
        // an empty list k is 0 and nothing happens.
        for (int i = n - k; i < n; ++i) points[i].SetTangent(0, 0);
        return;
    }
    ThreePointTangents(points[n - 3], points[n - 2], points[n - 1], k == 4);
}

// The curve starts at p0 with derivative m0 and ends at p1 with derivative m1. With a chord of 400
// the stored tangent (20000, 0) becomes the derivative (400, 0). Coincident points give a curve
// that never leaves the point.
CSplineCoefficients SplineSegmentCoefficients(const CPunchPoint& p0, const CPunchPoint& p1) {
    const double s = Distance(p0, p1) / kTangentLength;
    const double m0x = p0.tangentX * s, m0y = p0.tangentY * s;
    const double m1x = p1.tangentX * s, m1y = p1.tangentY * s;
    const double x0 = p0.x, y0 = p0.y, x1 = p1.x, y1 = p1.y;
    CSplineCoefficients c;
    c.ax = 2.0 * x0 - 2.0 * x1 + m0x + m1x;
    c.bx = 3.0 * x1 - 3.0 * x0 - 2.0 * m0x - m1x;
    c.cx = m0x;
    c.dx = x0;
    c.ay = 2.0 * y0 - 2.0 * y1 + m0y + m1y;
    c.by = 3.0 * y1 - 3.0 * y0 - 2.0 * m0y - m1y;
    c.cy = m0y;
    c.dy = y0;
    return c;
}

// An estimate from the squared speed, expanded into products of the coefficients. Without tangents
// at chord L the speeds are 0, 1.5 L and 0, and 4 * 1.5 L / 6 gives exactly L.
double SplineSegmentLength(const CSplineCoefficients& c) {
    const double aa = c.ax * c.ax + c.ay * c.ay;
    const double ab = c.ax * c.bx + c.ay * c.by;
    const double bb = c.bx * c.bx + c.by * c.by;
    const double ac = c.ax * c.cx + c.ay * c.cy;
    const double bc = c.bx * c.cx + c.by * c.cy;
    const double cc = c.cx * c.cx + c.cy * c.cy;
    auto speed = [&](double t) {
        const double v =
            9.0 * aa * t * t * t * t + 12.0 * ab * t * t * t + (4.0 * bb + 6.0 * ac) * t * t + 4.0 * bc * t + cc;
        return std::sqrt(std::max(0.0, v));
    };
    return (speed(0.0) + 4.0 * speed(0.5) + speed(1.0)) / 6.0;
}

EErrorCode SampleSplineRun(const std::vector<CPunchPoint>& run, double pitch, std::vector<CPoint>& out) {
    return SampleSplineRun(run.data(), run.size(), pitch, out);
}

// On failure out keeps the points appended so far. Coincident neighbours have length 0 and fail.
// attr is not looked at, so the caller must pass spline segments only.
template <class P>
EErrorCode SampleSplineRun(const CPunchPoint* run, size_t n, double pitch, std::vector<P>& out) {
    if (!(pitch > 0.0)) return err::FAIL_INVALID_ARG;
    for (size_t i = 0; i + 1 < n; ++i) {
        const CPunchPoint& p0 = run[i];
        const CPunchPoint& p1 = run[i + 1];
        const CSplineCoefficients c = SplineSegmentCoefficients(p0, p1);
        const double len = SplineSegmentLength(c);
        if (!(len > 0.0)) return err::FAIL_INVALID_ARG;
        const double count = std::max(4.0, std::floor(len / pitch));
        // Compared as a double, before the cast, because the count may not fit an int.
        if (!(count <= kMaxSampleCount)) return err::FAIL_NUM_STITCH_OVER;
        const int samples = static_cast<int>(count);
        if (samples <= 2) return err::FAIL_INVALID_ARG;
        if (out.empty() || out.back() != p0.Position()) out.push_back(p0.Position());
        // samples includes both ends: length 1000 and pitch 100 give 10, hence a step of 1/9 and 8
        // inner points.
        const double step = 1.0 / (samples - 1);
        double t = 0.0;
        for (int j = 1; j <= samples - 2; ++j) {
            t = std::min(1.0, t + step);
            const CPoint q = RoundPoint(c.PointAt(t));
            const P& last = out.back();
            // Samples within 2 units of the last kept point on both axes are dropped; the
            // segment's end point is exempt from this.
            if (std::abs(static_cast<long long>(q.x) - last.x) > 2 ||
                std::abs(static_cast<long long>(q.y) - last.y) > 2)
                out.push_back(q);
        }
        if (out.back() != p1.Position()) out.push_back(p1.Position());
    }
    return err::SUCCESS;
}

template EErrorCode SampleSplineRun(const CPunchPoint*, size_t, double, std::vector<CPoint>&);
template EErrorCode SampleSplineRun(const CPunchPoint*, size_t, double, std::vector<CGridPoint>&);

EErrorCode SubdivideSplineSegment(const CPunchPoint& p0, const CPunchPoint& p1, bool perLength,
                                  std::vector<CPunchPoint>& out) {
    if (p0.Position() == p1.Position()) return err::FAIL_DUPLICATE_POINT;
    // A chord of 1000 gives floor(2.5) + 1 = 3 points, at t = 1/4, 1/2 and 3/4.
    const int n = perLength ? static_cast<int>(std::floor(Distance(p0, p1) / 400.0)) + 1 : 1;
    const CSplineCoefficients c = SplineSegmentCoefficients(p0, p1);
    bool added = false;
    for (int j = 1; j <= n; ++j) {
        const double t = static_cast<double>(j) / (n + 1);
        const CPoint q = RoundPoint(c.PointAt(t));
        // Rounding can land on an end; a point there would make a segment of length 0, which
        // SampleSplineRun refuses.
        if (q == p0.Position() || q == p1.Position()) continue;
        CPunchPoint pp(q, CPunchPoint::SPLINE);
        const CPointD d = c.DerivativeAt(t);
        const double len = std::hypot(d.x, d.y);
        if (len > 1e-12) pp.SetTangent(RoundCoord(d.x * kTangentLength / len), RoundCoord(d.y * kTangentLength / len));
        out.push_back(pp);
        added = true;
    }
    return added ? err::SUCCESS : err::FAIL_DUPLICATE_POINT;
}

EErrorCode SplineMidPoint(const CPunchPoint& p0, const CPunchPoint& p1, CPunchPoint& out) {
    std::vector<CPunchPoint> pts;
    const EErrorCode rc = SubdivideSplineSegment(p0, p1, false, pts);
    if (rc != err::SUCCESS) return rc;
    out = pts.front();
    return err::SUCCESS;
}

// out must not be run itself, or the loop would chase its own growing end. A chord of exactly 400
// is left alone, 401 gets 2 points.
void RefineSplineRun(const std::vector<CPunchPoint>& run, std::vector<CPunchPoint>& out) {
    if (run.empty()) return;
    for (size_t i = 0; i + 1 < run.size(); ++i) {
        out.push_back(run[i]);
        const CPunchPoint& next = run[i + 1];
        if (next.attr == CPunchPoint::SPLINE && Distance(run[i], next) > 400.0)
            SubdivideSplineSegment(run[i], next, true, out);
    }
    out.push_back(run.back());
}

namespace {
// Extends [lo, hi] by the extrema of a t^3 + b t^2 + c t + d inside [0, 1].
void ExtendByExtrema(double a, double b, double c, double d, int& lo, int& hi) {
    auto extend = [&](double t) {
        if (!(t >= 0.0 && t <= 1.0)) return;
        const int v = TruncCoord(a * t * t * t + b * t * t + c * t + d);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    };
    // Extrema lie where 3a t^2 + 2b t + c = 0; disc is a quarter of that equation's discriminant.
    // lo and hi must already cover both ends, since only extrema are added here.
    if (std::abs(a) > 1e-5) {
        const double disc = b * b - 3.0 * a * c;
        if (disc >= 0.0) {
            const double r = std::sqrt(disc);
            extend((-r - b) / (3.0 * a));
            extend((r - b) / (3.0 * a));
        }
    } else if (std::abs(b) > 1e-5) {
        // Quadratic curve: its one extremum.
        extend(-c / (2.0 * b));
    }
}
}  // namespace

// From (0,0) with tangent (0, 20000) to (100,0) with (0, -20000), y is -100 t^2 + 100 t, so its
// extremum at t = 0.5 lifts the top from 0 to 25.
void SplineSegmentBounds(const CPunchPoint& p0, const CPunchPoint& p1, CRect& out) {
    CRect r;
    r.Set(p0.Position(), p1.Position());
    if (p0.HasTangent() || p1.HasTangent()) {
        const CSplineCoefficients c = SplineSegmentCoefficients(p0, p1);
        ExtendByExtrema(c.ax, c.bx, c.cx, c.dx, r.left, r.right);
        ExtendByExtrema(c.ay, c.by, c.cy, c.dy, r.bottom, r.top);
    }
    out = r;
}

// Only the points move, so the run is refined first to keep long segments close to the true
// offset. With tangent (20000, 0) and distance 50, INLEFT adds 50 to y and OUTRIGHT subtracts 50.
void OffsetSplineRun(const std::vector<CPunchPoint>& run, double distance, int side, std::vector<CPunchPoint>& out) {
    std::vector<CPunchPoint> refined;
    RefineSplineRun(run, refined);
    const double turn = IsOutRight(side) ? -1.0 : 1.0;
    for (const CPunchPoint& p : refined) {
        CPunchPoint q(p.Position(), CPunchPoint::SPLINE);
        if (p.HasTangent()) {
            const double tx = p.tangentX, ty = p.tangentY;
            const double len = std::hypot(tx, ty);
            // T turned by +-90 degrees, scaled to the distance.
            const double nx = -ty * turn * distance / len;
            const double ny = tx * turn * distance / len;
            q.Set(RoundCoord(p.x + nx), RoundCoord(p.y + ny));
            q.SetTangent(TruncCoord(tx * kTangentLength / len), TruncCoord(ty * kTangentLength / len));
        }
        out.push_back(q);
    }
}
