#include "stitch/stitch_generator.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "geometry/curves.h"
#include "stitch/memorized_codes.h"

namespace {

constexpr double kDegToRad = kPi / 180.0;
// Buffers above this many needle points are released after use instead of kept for the next outline.
constexpr std::size_t kKeepCapacity = 1u << 18;

// Half away from zero onto the integer grid with saturation (NaN gives 0), as RoundCoord, without a
// library call: the difference of a double and its truncation is exact.
inline int RoundI(double v) {
    if (v != v) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    int i = static_cast<int>(v);
    const double f = v - static_cast<double>(i);
    if (f >= 0.5) ++i;
    else if (f <= -0.5) --i;
    return i;
}

inline double Dist2(double ax, double ay, double bx, double by) {
    const double dx = bx - ax;
    const double dy = by - ay;
    return dx * dx + dy * dy;
}

inline bool SamePosition(const CPoint& a, const CPoint& b) { return a.x == b.x && a.y == b.y; }

// The move from a to b exceeds lx in x or ly in y (computed without overflow).
inline bool MoveExceeds(const CPoint& a, const CPoint& b, long long lx, long long ly) {
    return std::llabs(static_cast<long long>(b.x) - a.x) > lx || std::llabs(static_cast<long long>(b.y) - a.y) > ly;
}

// Output bound shared by the steps of one generation.
struct Limit {
    std::size_t cap = kMaxOutlineNeedlePoints;
    bool over = false;
};

// Scratch buffers reused from outline to outline (one set per thread).
struct Workspace {
    std::vector<CNeedlePoint> result;
    std::vector<CNeedlePoint> centre;
    std::vector<CNeedlePoint> joined;
    std::vector<CPoint> poly;
    std::vector<CPoint> sectionPoly;
    std::vector<CPunchPoint> piece;
    std::vector<CPunchPoint> converted;
    std::vector<CPointD> corners;
};

Workspace& Ws() {
    thread_local Workspace ws;
    return ws;
}

template <class V>
void Release(V& v) {
    if (v.capacity() > kKeepCapacity) V().swap(v);
}

// Appends rounded stitches to a needle list within the limit.
struct OutSink {
    std::vector<CNeedlePoint>& out;
    Limit& lim;
    bool operator()(double x, double y) {
        if (out.size() >= lim.cap) {
            lim.over = true;
            return false;
        }
        out.emplace_back(RoundI(x), RoundI(y), CNeedlePoint::STITCH);
        return true;
    }
};

// Counts the stitches of a run without storing them (the nominal run of the balanced search).
struct CountSink {
    std::size_t max;
    std::size_t count = 0;
    bool operator()(double, double) { return ++count <= max; }
};

// A trial of the balanced search: counts the rounded stitches, stops past maxCount, and tells whether
// any two consecutive ones lie more than the nominal pitch apart. The last pair stays open until
// Finish, since AddEnd may still move its second point.
struct TrialSink {
    double limit2;
    std::size_t maxCount;
    std::size_t count = 0;
    int px = 0, py = 0;  // the point before the last
    int lx = 0, ly = 0;  // the last point
    bool bad = false;

    void Close() {
        if (count >= 2 && Dist2(px, py, lx, ly) > limit2) bad = true;
    }
    void Push(int x, int y) {
        Close();
        px = lx;
        py = ly;
        lx = x;
        ly = y;
        ++count;
    }
    bool operator()(double x, double y) {
        Push(RoundI(x), RoundI(y));
        return count <= maxCount;
    }
    // AddEndPoint on the trial.
    void AddEnd(const CPoint& e, double q) {
        if (count > 0 && Dist2(lx, ly, e.x, e.y) < 0.25 * q * q) {
            lx = e.x;
            ly = e.y;
        } else {
            Push(e.x, e.y);
        }
    }
    void Finish() { Close(); }
};

// RunAlongPolyline over v[0..n-1] into any sink; a sink answering false ends the walk.
template <class Sink>
double Walk(const CPoint* v, std::size_t n, double p, Sink& sink) {
    if (n < 2) return 0.0;
    if (!(p >= 0.01)) return std::hypot(static_cast<double>(v[n - 1].x) - v[0].x, static_cast<double>(v[n - 1].y) - v[0].y);
    const double p2 = p * p;
    double sx = v[0].x, sy = v[0].y;  // start of the current stretch of segment k
    double cx = sx, cy = sy;          // the last stitch
    std::size_t k = 0;
    for (;;) {
        const double ex = v[k + 1].x;
        const double ey = v[k + 1].y;
        const double dx = ex - sx;
        const double dy = ey - sy;
        const double len = std::hypot(dx, dy);
        if (len >= 0.01) {
            for (double i = 1.0; Dist2(cx, cy, ex, ey) >= p2; i += 1.0) {
                const double d = i * p;
                cx = sx + dx * d / len;
                cy = sy + dy * d / len;
                if (!sink(cx, cy)) return 0.0;
            }
        }
        // The next segment that a stitch of length p from c can reach.
        for (;;) {
            ++k;
            if (k + 1 >= n) return std::hypot(static_cast<double>(v[n - 1].x) - cx, static_cast<double>(v[n - 1].y) - cy);
            CPointD q;
            if (PointOnSegmentAtDistance(CPointD(cx, cy), CPointD(v[k]), CPointD(v[k + 1]), p, q) == err::SUCCESS) {
                if (!sink(q.x, q.y)) return 0.0;
                sx = cx = q.x;
                sy = cy = q.y;
                break;
            }
        }
    }
}

void AddEndPointImpl(const CPoint& e, double p, std::vector<CNeedlePoint>& out, Limit& lim) {
    CNeedlePoint& last = out.back();
    if (Dist2(last.x, last.y, e.x, e.y) < 0.25 * p * p) {
        last.Set(e.x, e.y);
        return;
    }
    if (out.size() >= lim.cap) {
        lim.over = true;
        return;
    }
    out.emplace_back(e.x, e.y, CNeedlePoint::STITCH);
}

// One straight segment divided into n = ceil(L / p) equal parts; the inner points are appended.
void DivideSegment(const CPoint& a, const CPoint& b, double p, std::vector<CNeedlePoint>& out, Limit& lim) {
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    const double len = std::hypot(dx, dy);
    const double parts = std::ceil(len / p);
    if (!(parts >= 2.0)) {
        OutSink{out, lim}(b.x, b.y);
        return;
    }
    if (parts - 1.0 > static_cast<double>(lim.cap - std::min(lim.cap, out.size()))) {
        lim.over = true;
        return;
    }
    const double p2 = p * p;
    const std::size_t base = out.size();
    // Raising the count is bounded: at a spacing below one unit rounding alone decides the check.
    for (double n = parts;; n += 1.0) {
        const std::size_t inner = static_cast<std::size_t>(n) - 1;
        if (base + inner > lim.cap) {
            lim.over = true;
            return;
        }
        bool fits = true;
        for (std::size_t j = 1; j <= inner; ++j) {
            const int x = RoundI(a.x + dx * static_cast<double>(j) / n);
            const int y = RoundI(a.y + dy * static_cast<double>(j) / n);
            if (j > 1 && Dist2(out.back().x, out.back().y, x, y) > p2) {
                fits = false;
                break;
            }
            out.emplace_back(x, y, CNeedlePoint::STITCH);
        }
        if (fits || len / (n + 1.0) < 1.0) {
            if (!fits) {
                // Keep the last division whole.
                out.resize(base);
                for (std::size_t j = 1; j <= inner; ++j)
                    out.emplace_back(RoundI(a.x + dx * static_cast<double>(j) / n),
                                     RoundI(a.y + dy * static_cast<double>(j) / n), CNeedlePoint::STITCH);
            }
            return;
        }
        out.resize(base);
    }
}

void RunBalancedImpl(const CPoint* v, std::size_t n, double p, std::vector<CNeedlePoint>& out, Limit& lim) {
    if (n == 0) return;
    if (n == 1) {
        OutSink{out, lim}(v[0].x, v[0].y);
        return;
    }
    if (n == 2) {
        DivideSegment(v[0], v[1], p, out, lim);
        return;
    }
    const std::size_t room = lim.cap - std::min(lim.cap, out.size());
    CountSink nominal{room};
    const double r0 = Walk(v, n, p, nominal);
    if (nominal.count > room) {
        lim.over = true;
        return;
    }
    if (nominal.count == 0) {
        OutSink sink{out, lim};
        sink(v[0].x, v[0].y) && sink(v[n - 1].x, v[n - 1].y);
        return;
    }
    const std::size_t count = nominal.count;
    double best = p;
    double bestScore = r0 + (r0 < p / 2.0 ? p : 0.0);
    const double step = std::max(p / 100.0, 0.5);
    for (int i = 0; i < 50; ++i) {
        const double q = p - i * step;
        if (q < 1.0) break;
        TrialSink trial{p * p, count + 1};
        const double r = Walk(v, n, q, trial);
        if (trial.count > count + 1) break;
        trial.AddEnd(v[n - 1], q);
        if (trial.count > count + 1) break;
        trial.Finish();
        if (trial.bad || trial.count != count + 1) continue;
        const double score = r + (r < q / 2.0 ? q : 0.0);
        if (score < bestScore) {
            bestScore = score;
            best = q;
        }
    }
    OutSink sink{out, lim};
    Walk(v, n, best, sink);
    if (!lim.over) AddEndPointImpl(v[n - 1], p, out, lim);
}

void RunExactImpl(const CPoint* v, std::size_t n, double p, std::vector<CNeedlePoint>& out, Limit& lim) {
    if (n < 2) return;
    OutSink sink{out, lim};
    Walk(v, n, p, sink);
    if (!lim.over) sink(v[n - 1].x, v[n - 1].y);
}

// Stitches a sampled piece: balanced with the end point for PRI_POINT, exact for PRI_PITCH.
void StitchPolyline(const std::vector<CPoint>& poly, double p, bool exact, std::vector<CNeedlePoint>& out, Limit& lim) {
    if (exact) {
        RunExactImpl(poly.data(), poly.size(), p, out, lim);
        return;
    }
    const std::size_t before = out.size();
    RunBalancedImpl(poly.data(), poly.size(), p, out, lim);
    if (out.size() == before) {
        OutSink sink{out, lim};
        for (const CPoint& q : poly)
            if (!sink(q.x, q.y)) break;
    }
    if (!poly.empty() && !lim.over) AddEndPointImpl(poly.back(), p, out, lim);
}

// Direction at the start and the end of the element that begins at punch point i; answers the
// index of its last point.
std::size_t NextElement(const std::vector<CPunchPoint>& pts, std::size_t i, double& startDir, double& endDir) {
    const std::size_t n = pts.size();
    const CPunchPoint& a = pts[i];
    const CPunchPoint& b = pts[i + 1];
    switch (b.attr) {
        case CPunchPoint::ARC:
            if (i + 2 < n && pts[i + 2].attr == CPunchPoint::ARC) {
                startDir = ArcTangentAngle(a, b, pts[i + 2], true);
                endDir = ArcTangentAngle(a, b, pts[i + 2], false);
                return i + 2;
            }
            break;  // a lone arc point is sampled as a straight segment
        case CPunchPoint::SPLINE: {
            std::size_t j = i + 1;
            while (j + 1 < n && pts[j + 1].attr == CPunchPoint::SPLINE) ++j;
            startDir = TangentAngle(a);
            endDir = TangentAngle(pts[j]);
            return j;
        }
        default: break;
    }
    startDir = endDir = Angle(a, b);
    return i + 1;
}

// Last punch-point index of the piece that starts at `start`: the piece ends at the first junction
// whose turn (pi for a straight continuation) is smaller than minTurn.
std::size_t PieceEnd(const std::vector<CPunchPoint>& pts, std::size_t start, double minTurn) {
    const std::size_t n = pts.size();
    std::size_t i = start;
    bool started = false;
    double endDir = 0.0;
    while (i + 1 < n) {
        if (pts[i + 1].attr == CPunchPoint::ATTR_NONE) {
            ++i;  // adds nothing
            continue;
        }
        double s = 0.0, e = 0.0;
        const std::size_t next = NextElement(pts, i, s, e);
        if (started) {
            const double turn = FoldAngle(NormalizeAngle(s - NormalizeAngle(endDir + kPi)));
            if (turn < minTurn) return i;
        }
        started = true;
        endDir = e;
        i = next;
    }
    return i;
}

EErrorCode RunPolylinePieces(const std::vector<CPunchPoint>& pts, const CSewingProperty& s, double p,
                             std::vector<CNeedlePoint>& out, Limit& lim) {
    Workspace& ws = Ws();
    const bool exact = s.runningPriority == PRI_PITCH;
    const int mode = exact ? PRI_PITCH : PRI_POINT;
    const double minTurn = s.runningAngle * kDegToRad;
    std::size_t start = 0;
    while (start + 1 < pts.size()) {
        const std::size_t end = PieceEnd(pts, start, minTurn);
        ws.piece.assign(pts.begin() + static_cast<long>(start), pts.begin() + static_cast<long>(end) + 1);
        ws.poly.clear();
        const EErrorCode rc = SamplePolyline(ws.piece, p / 2.0, mode, kMaxCurvePoints, ws.poly);
        if (rc != err::SUCCESS) return rc;
        StitchPolyline(ws.poly, p, exact, out, lim);
        if (lim.over) return err::FAIL_NUM_STITCH_OVER;
        start = end;
    }
    return err::SUCCESS;
}

EErrorCode RunCircle(const std::vector<CPunchPoint>& pts, const CSewingProperty& s, double p,
                     std::vector<CNeedlePoint>& out, Limit& lim) {
    Workspace& ws = Ws();
    ws.poly.clear();
    const int mode = s.runningPriority == PRI_PITCH ? PRI_PITCH : PRI_POINT;
    const EErrorCode rc = SampleCircle(pts, p, mode, s.rotateDirection == COUNTERCLOCKWISE, kMaxCurvePoints, ws.poly);
    if (rc != err::SUCCESS) return rc;
    OutSink sink{out, lim};
    for (const CPoint& q : ws.poly)
        if (!sink(q.x, q.y)) return err::FAIL_NUM_STITCH_OVER;
    return err::SUCCESS;
}

EErrorCode GenerateRunningImpl(const std::vector<CPunchPoint>& pts, CSewingProperty& s, std::vector<CNeedlePoint>& out,
                               Limit& lim) {
    if (pts.empty() || out.empty()) return err::FAIL;
    const double p = s.runningPitch;
    if (!(p >= 1.0)) return err::FAIL_INVALID_ARG;
    Workspace& ws = Ws();
    switch (pts.front().attr) {
        case CPunchPoint::ELLIPSE: {
            ws.poly.clear();
            const EErrorCode rc = SampleEllipse(pts, p / 2.0, s.rotateDirection == COUNTERCLOCKWISE, ws.poly);
            if (rc != err::SUCCESS) return rc;
            StitchPolyline(ws.poly, p, s.runningPriority == PRI_PITCH, out, lim);
            if (!ws.poly.empty() && !lim.over) AddEndPointImpl(ws.poly.back(), p, out, lim);
            return lim.over ? err::FAIL_NUM_STITCH_OVER : err::SUCCESS;
        }
        case CPunchPoint::CIRCLE3: {
            int orientation = s.rotateDirection;
            if (CircleFromThreePoints(pts, ws.converted, orientation) == CPunchPoint::CIRCLE) {
                s.rotateDirection = orientation == CLOCKWISE ? CLOCKWISE : COUNTERCLOCKWISE;
                return RunCircle(ws.converted, s, p, out, lim);
            }
            return RunPolylinePieces(ws.converted, s, p, out, lim);
        }
        case CPunchPoint::CIRCLE: return RunCircle(pts, s, p, out, lim);
        default: return RunPolylinePieces(pts, s, p, out, lim);
    }
}

void AppendBackTackCopy(const CNeedlePoint& src, std::vector<CNeedlePoint>& out) {
    out.push_back(src);
    out.back().ClearCodesButBaste();
}

}  // namespace

// ---------------------------------------------------------------- building blocks

double RunAlongPolyline(const std::vector<CPoint>& polyline, double pitch, std::vector<CNeedlePoint>& out) {
    Limit lim;
    lim.cap = out.size() + kMaxOutlineNeedlePoints;
    OutSink sink{out, lim};
    return Walk(polyline.data(), polyline.size(), pitch, sink);
}

void RunBalanced(const std::vector<CPoint>& polyline, double pitch, std::vector<CNeedlePoint>& out) {
    if (!(pitch >= 0.01)) return;
    Limit lim;
    lim.cap = out.size() + kMaxOutlineNeedlePoints;
    RunBalancedImpl(polyline.data(), polyline.size(), pitch, out, lim);
}

void RunExact(const std::vector<CPoint>& polyline, double pitch, std::vector<CNeedlePoint>& out) {
    Limit lim;
    lim.cap = out.size() + kMaxOutlineNeedlePoints;
    RunExactImpl(polyline.data(), polyline.size(), pitch, out, lim);
}

void AddEndPoint(const CPoint& end, double pitch, std::vector<CNeedlePoint>& out) {
    if (out.empty()) return;
    Limit lim;
    lim.cap = out.size() + 1;
    AddEndPointImpl(end, pitch, out, lim);
}

void RemoveDuplicates(std::vector<CNeedlePoint>& points) { RemoveConsecutiveDuplicates(points); }

void NormalizeAttributes(std::vector<CNeedlePoint>& points, int limitX, int limitY) {
    if (points.empty()) return;
    points.front().attr = CNeedlePoint::ATTR_NONE;
    for (std::size_t i = 1; i < points.size(); ++i) {
        CNeedlePoint& q = points[i];
        if (MoveExceeds(points[i - 1], q, limitX, limitY)) q.attr = CNeedlePoint::FEED;
        else if (q.attr == CNeedlePoint::ATTR_NONE) q.attr = CNeedlePoint::STITCH;
    }
}

// ---------------------------------------------------------------- running and zigzag

EErrorCode GenerateRunning(const std::vector<CPunchPoint>& points, CSewingProperty& property,
                           std::vector<CNeedlePoint>& out) {
    Limit lim;
    lim.cap = out.size() + kMaxOutlineNeedlePoints;
    return GenerateRunningImpl(points, property, out, lim);
}

EErrorCode GenerateZigzag(const std::vector<CNeedlePoint>& centre, const CSewingProperty& property,
                          std::vector<CNeedlePoint>& out) {
    out.clear();
    const std::size_t m = centre.size();
    if (m == 0) return err::SUCCESS;
    const long long z = property.zigzagNumStitch;
    const long long inner = z > 2 ? z - 2 : 0;
    // Two corners per centre point, each leg with its inner points (a V leg has two halves).
    const double estimate = 2.0 * static_cast<double>(m) * (2.0 * static_cast<double>(inner) + 2.0);
    if (estimate > static_cast<double>(kMaxOutlineNeedlePoints)) return err::FAIL_NUM_STITCH_OVER;
    out.reserve(static_cast<std::size_t>(estimate) + 1);

    std::vector<CPointD>& k = Ws().corners;
    k.resize(2 * m);
    const bool rightFirst = property.zigzagStartMode == ZIGZAG_RIGHT;
    const double wl = property.zigzagWidthLeft;
    const double wr = property.zigzagWidthRight;
    for (std::size_t i = 0; i < m; ++i) {
        const CPointD c(centre[i]);
        CPointD left = c, right = c;
        if (m >= 2) {
            const std::size_t a = i + 1 < m ? i : m - 2;  // the last point takes the last pair's direction
            const double dx = static_cast<double>(centre[a + 1].x) - centre[a].x;
            const double dy = static_cast<double>(centre[a + 1].y) - centre[a].y;
            const double len = std::hypot(dx, dy);
            if (len >= 0.01) {
                const double lx = -dy / len;  // the direction turned 90 degrees counter-clockwise
                const double ly = dx / len;
                left = CPointD(c.x + wl * lx, c.y + wl * ly);
                right = CPointD(c.x - wr * lx, c.y - wr * ly);
            }
        }
        k[2 * i] = rightFirst ? right : left;
        k[2 * i + 1] = rightFirst ? left : right;
    }

    auto emit = [&out](const CPointD& q) { out.emplace_back(RoundI(q.x), RoundI(q.y), CNeedlePoint::STITCH); };
    const double legDiv = static_cast<double>(z - 1);
    auto legInner = [&](const CPointD& a, const CPointD& b) {
        for (long long j = 1; j <= inner; ++j)
            emit(CPointD(a.x + (b.x - a.x) * static_cast<double>(j) / legDiv,
                         a.y + (b.y - a.y) * static_cast<double>(j) / legDiv));
    };
    const long long last = 2 * static_cast<long long>(m) - 2;
    if (property.sewingDataType == ZIGZAG_V) {
        for (long long j = 0; j < last - 1; j += 2) {
            const CPointD mid((k[j + 1].x + k[j + 3].x) / 2.0, (k[j + 1].y + k[j + 3].y) / 2.0);
            emit(k[j]);
            legInner(k[j], mid);
            emit(mid);
            legInner(mid, k[j + 2]);
        }
    } else {
        for (long long j = 0; j < last; ++j) {
            emit(k[j]);
            legInner(k[j], k[j + 1]);
        }
    }
    emit(k[last]);
    if (SamePosition(centre.front(), centre.back())) out.back() = CNeedlePoint(out.front());
    Release(k);
    return err::SUCCESS;
}

// ---------------------------------------------------------------- back tacks

EErrorCode ApplyBackTacks(CSewingProperty& property, std::vector<CNeedlePoint>& points) {
    const std::size_t n = points.size();
    const bool closed = n > 1 && SamePosition(points.front(), points.back());
    const std::size_t most = n > 0 ? n - 1 : 0;

    // Entry: how many stitches and which pattern; 0 when this end gets none.
    int entryMode = BACKTACK_NONE;
    std::size_t ke = 0;
    if (property.backTackEntryNumStitch > 0 && property.backTackEntryMode != BACKTACK_NONE) {
        ke = std::min(static_cast<std::size_t>(property.backTackEntryNumStitch), most);
        for (std::size_t i = 0; i < ke; ++i)
            if (points[i].attr == CNeedlePoint::FEED) return err::FAIL_INVALID_ARG;
        entryMode = property.backTackEntryMode;
        if ((entryMode == OVERLAP && !closed) ||
            (entryMode != V_BACK && entryMode != N_BACK && entryMode != OVERLAP))
            ke = 0;
    }
    int exitMode = BACKTACK_NONE;
    std::size_t kx = 0;
    if (property.backTackExitNumStitch > 0 && property.backTackExitMode != BACKTACK_NONE) {
        kx = std::min(static_cast<std::size_t>(property.backTackExitNumStitch), most);
        for (std::size_t i = 0; i < kx; ++i)
            if (points[n - 1 - i].attr == CNeedlePoint::FEED) return err::FAIL_INVALID_ARG;
        exitMode = property.backTackExitMode;
        if ((exitMode == OVERLAP && !closed) || (exitMode != V_BACK && exitMode != N_BACK && exitMode != OVERLAP))
            kx = 0;
    }
    if (ke == 0) property.backTackEntryNumStitch = 0;
    if (kx == 0) property.backTackExitNumStitch = 0;
    if (ke == 0 && kx == 0) return err::DONE_NOTHING;

    std::vector<CNeedlePoint>& r = Ws().joined;
    r.clear();
    r.reserve(n + 2 * (ke + kx));
    if (ke > 0) {
        if (entryMode == V_BACK) {
            for (std::size_t i = ke; i >= 1; --i) AppendBackTackCopy(points[i], r);
        } else if (entryMode == N_BACK) {
            for (std::size_t i = 0; i <= ke; ++i) AppendBackTackCopy(points[i], r);
            for (std::size_t i = ke - 1; i >= 1; --i) AppendBackTackCopy(points[i], r);
        } else {
            for (std::size_t i = n - ke - 1; i <= n - 2; ++i) AppendBackTackCopy(points[i], r);
        }
    }
    r.insert(r.end(), points.begin(), points.end());
    if (kx > 0) {
        if (exitMode == V_BACK || exitMode == N_BACK) {
            for (std::size_t i = n - 2 + 1; i-- > n - kx - 1;) AppendBackTackCopy(points[i], r);
            if (exitMode == N_BACK)
                for (std::size_t i = n - kx; i <= n - 1; ++i) AppendBackTackCopy(points[i], r);
        } else {
            for (std::size_t i = 1; i <= kx; ++i) AppendBackTackCopy(points[i], r);
        }
    }
    points.swap(r);
    Release(r);
    NormalizeAttributes(points, property.maxPitch, property.maxPitch);
    return err::SUCCESS;
}

// ---------------------------------------------------------------- outline entry

EErrorCode GenerateOutlineStitches(const std::vector<CPunchPoint>& points, CSewingProperty& property,
                                   std::vector<CNeedlePoint>& out) {
    if (points.size() < 2) return err::FAIL;
    Workspace& ws = Ws();
    std::vector<CNeedlePoint>& result = ws.result;
    result.clear();
    Limit lim;
    const CPunchPoint& first = points.front();
    if (property.sewingDataType == RUNNING) {
        result.emplace_back(first.x, first.y, CNeedlePoint::STITCH);
        const EErrorCode rc = GenerateRunningImpl(points, property, result, lim);
        if (rc != err::SUCCESS) return rc;
    } else {
        CSewingProperty centreProperty = property;
        centreProperty.runningPitch = property.zigzagPitch;
        centreProperty.runningPriority = PRI_POINT;
        std::vector<CNeedlePoint>& centre = ws.centre;
        centre.clear();
        centre.emplace_back(first.x, first.y, CNeedlePoint::STITCH);
        EErrorCode rc = GenerateRunningImpl(points, centreProperty, centre, lim);
        if (rc != err::SUCCESS) return rc;
        rc = GenerateZigzag(centre, centreProperty, result);
        Release(centre);
        if (rc != err::SUCCESS) return rc;
        for (std::size_t i = 1; i < result.size(); ++i)
            if (result[i].attr == CNeedlePoint::STITCH &&
                MoveExceeds(result[i - 1], result[i], property.maxPitch, property.maxPitch))
                return err::FAIL_PITCH_OVER;
    }
    RemoveDuplicates(result);
    if ((first.attr == CPunchPoint::ELLIPSE || first.attr == CPunchPoint::CIRCLE || first.attr == CPunchPoint::CIRCLE3) &&
        result.size() < 4)
        return err::FAIL_TOO_SMALL_OUTLINE;
    const EErrorCode rc = ApplyBackTacks(property, result);
    if (err::IsFailure(rc)) return rc;
    out.assign(result.begin(), result.end());
    Release(result);
    return err::SUCCESS;
}

// ---------------------------------------------------------------- re-pitching

EErrorCode RepitchStitches(const std::vector<CNeedlePoint>& points, const CSewingProperty& property,
                           std::vector<CNeedlePoint>& out) {
    out.clear();
    const std::size_t n = points.size();
    if (n < 2) return err::FAIL_NO_STITCH;
    const double p = property.runningPitch;
    if (!(p >= 1.0)) return err::FAIL_INVALID_ARG;
    const bool exact = property.runningPriority == PRI_PITCH;
    const double a = property.runningAngle * kDegToRad;
    Limit lim;
    std::vector<CPoint>& poly = Ws().sectionPoly;
    CMemorizedCodes memo;
    out.push_back(points[0]);
    std::size_t j = 1;
    while (j < n) {
        if (points[j].attr == CNeedlePoint::FEED) {
            out.push_back(points[j]);
            ++j;
            continue;
        }
        // A stitch section from points[j - 1] while the path turns no more than the running angle allows.
        const std::size_t first = j - 1;
        std::size_t last = j;
        while (last + 1 < n && points[last + 1].attr != CNeedlePoint::FEED) {
            const double turn = AngleAt(points[last - 1], points[last], points[last + 1]);
            if (turn < a || turn > kTwoPi - a) break;
            ++last;
        }
        poly.clear();
        for (std::size_t i = first; i <= last; ++i) poly.emplace_back(points[i].x, points[i].y);
        memo.Clear();
        memo.SetTotal(static_cast<int>(last - first + 1));
        for (std::size_t i = first + 1; i < last; ++i)
            for (const CNeedlePointCode& c : points[i].codes) memo.Add(static_cast<int>(i - first), c);

        // The new points of the section begin with its first point, already in out.
        const std::size_t base = out.size() - 1;
        if (exact) {
            RunExactImpl(poly.data(), poly.size(), p, out, lim);
        } else {
            RunBalancedImpl(poly.data(), poly.size(), p, out, lim);
            if (!lim.over) AddEndPointImpl(poly.back(), p, out, lim);
        }
        if (lim.over) return err::FAIL_NUM_STITCH_OVER;
        if (!memo.Empty()) {
            const int c = static_cast<int>(out.size() - base);
            CNeedlePointCode code;
            for (int pos = memo.Next(code); pos != -1; pos = memo.Next(code)) {
                const int index = memo.TargetIndex(pos, c);
                if (index >= 0 && index < c) out[base + static_cast<std::size_t>(index)].InsertCode(code);
            }
        }
        out.back().MergeCodes(points[last]);
        j = last + 1;
    }
    Release(poly);
    RemoveDuplicates(out);
    return out.size() < 2 ? err::FAIL : err::SUCCESS;
}
