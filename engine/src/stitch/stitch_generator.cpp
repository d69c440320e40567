#include "stitch/stitch_generator.h"

#include <algorithm>
#include <cmath>

#include "geometry/curves.h"
#include "stitch/memorized_codes.h"

// The generation itself works on bare grid positions in buffers reused from outline to outline; the
// needle points of the result are made once, at the end. The building blocks are templates over the
// buffer, so that the published forms on needle-point lists run the same code.

namespace {

constexpr double kDegToRad = kPi / 180.0;
// Buffers above this many points are released after use instead of kept for the next outline.
constexpr std::size_t kKeepCapacity = 1u << 18;

inline double Dist2(double ax, double ay, double bx, double by) {
    const double dx = bx - ax;
    const double dy = by - ay;
    return dx * dx + dy * dy;
}

template <class A, class B>
inline bool SamePosition(const A& a, const B& b) {
    return a.x == b.x && a.y == b.y;
}

// The move from a to b exceeds lx in x or ly in y (computed without overflow).
template <class A, class B>
inline bool MoveExceeds(const A& a, const B& b, long long lx, long long ly) {
    return std::llabs(static_cast<long long>(b.x) - a.x) > lx || std::llabs(static_cast<long long>(b.y) - a.y) > ly;
}

// A growable list of grid points whose append stays inline (a plain vector's does not always).
class Grid {
public:
    std::size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    std::size_t capacity() const { return d_.size(); }
    void clear() { n_ = 0; }
    void reserve(std::size_t n) {
        if (n > d_.size()) d_.resize(n);
    }
    void resize(std::size_t n) {
        reserve(n);
        n_ = n;
    }
    [[gnu::always_inline]] void push_back(CGridPoint p) {
        if (n_ == d_.size()) Grow();
        d_[n_++] = p;
    }
    void swap(Grid& o) {
        d_.swap(o.d_);
        std::swap(n_, o.n_);
    }
    CGridPoint& operator[](std::size_t i) { return d_[i]; }
    const CGridPoint& operator[](std::size_t i) const { return d_[i]; }
    CGridPoint& front() { return d_[0]; }
    CGridPoint& back() { return d_[n_ - 1]; }
    const CGridPoint& front() const { return d_[0]; }
    const CGridPoint& back() const { return d_[n_ - 1]; }
    const CGridPoint* begin() const { return d_.data(); }
    const CGridPoint* end() const { return d_.data() + n_; }

private:
    [[gnu::noinline]] void Grow() { d_.resize(std::max<std::size_t>(256, 2 * d_.size())); }
    std::vector<CGridPoint> d_;
    std::size_t n_ = 0;
};

inline void Push(Grid& b, int x, int y) { b.push_back({x, y}); }
inline void Push(std::vector<CNeedlePoint>& b, int x, int y) { b.emplace_back(x, y, CNeedlePoint::STITCH); }

// Unit direction of a polyline segment; (0, 0) for a segment shorter than 0.1.
struct SegmentUnit {
    double ux;
    double uy;
};

// Output bound shared by the steps of one generation.
struct Limit {
    std::size_t cap = kMaxOutlineNeedlePoints;
    bool over = false;
};

// Scratch buffers (one set per thread).
struct Workspace {
    Grid result;
    Grid centre;
    Grid zigzag;
    Grid bestRun;
    Grid trialRun;
    Grid section;
    std::vector<CNeedlePoint> joined;
    std::vector<CGridPoint> poly;  // samples of a piece
    std::vector<CGridPoint> sectionPoly;
    std::vector<CPunchPoint> piece;
    std::vector<CPunchPoint> converted;
    std::vector<CPointD> corners;
    std::vector<SegmentUnit> units;
};

Workspace& Ws() {
    thread_local Workspace ws;
    return ws;
}

template <class V>
void Release(V& v) {
    if (v.capacity() > kKeepCapacity) V().swap(v);
}

// Appends rounded stitches within the limit.
template <class Buf>
struct OutSink {
    Buf& out;
    Limit& lim;
    [[gnu::always_inline]] bool operator()(double x, double y) {
        if (out.size() >= lim.cap) {
            lim.over = true;
            return false;
        }
        Push(out, RoundCoord(x), RoundCoord(y));
        return true;
    }
};

// Stores the rounded stitches of a run of the balanced search; stops past max.
struct StoreSink {
    Grid& points;
    std::size_t max;
    [[gnu::always_inline]] bool operator()(double x, double y) {
        if (points.size() >= max) {
            points.push_back({0, 0});  // marks the overflow
            return false;
        }
        points.push_back({RoundCoord(x), RoundCoord(y)});
        return true;
    }
};

// Size of a trial run after AddEndPoint (end e, pitch q), and whether no two consecutive points of
// it are more than the nominal pitch apart.
template <class P>
std::size_t TrialWithEnd(const Grid& t, const P& e, double q, double p2, bool& valid) {
    const std::size_t n = t.size();
    const bool moved = n > 0 && Dist2(t[n - 1].x, t[n - 1].y, e.x, e.y) < 0.25 * q * q;
    const std::size_t size = moved ? n : n + 1;
    valid = true;
    const std::size_t kept = moved ? n - 1 : n;  // stored points that stay where they are
    for (std::size_t i = 1; i < kept && valid; ++i) valid = Dist2(t[i - 1].x, t[i - 1].y, t[i].x, t[i].y) <= p2;
    if (valid && kept > 0) valid = Dist2(t[kept - 1].x, t[kept - 1].y, e.x, e.y) <= p2;
    return size;
}

template <class P>
inline SegmentUnit UnitOf(const P& a, const P& b) {
    const double ex = static_cast<double>(b.x) - a.x;
    const double ey = static_cast<double>(b.y) - a.y;
    const double len2 = ex * ex + ey * ey;
    if (!(len2 >= 0.01)) return {0.0, 0.0};
    const double len = std::sqrt(len2);
    return {ex / len, ey / len};
}

// The point on the line ab beyond the foot of c toward b at distance r from c, the radius lowered in
// steps of 0.1 until the point is not farther than r (PointOnSegmentAtDistance in squared distances).
// False when both ends are closer than r or the line passes farther than r. u is the unit of ab.
template <class P>
[[gnu::always_inline]] inline bool ReachSegment(double cx, double cy, const P& a, const P& b, const SegmentUnit& u,
                                                double r, double r2, double& qx, double& qy) {
    const double ax = a.x, ay = a.y;
    const double ca2 = Dist2(ax, ay, cx, cy);
    if (ca2 < r2 && Dist2(cx, cy, b.x, b.y) < r2) return false;
    // Along the segment from a: the foot of c at t, c at sqrt(h2) from the line.
    const double t = (cx - ax) * u.ux + (cy - ay) * u.uy;
    const double h2 = std::max(0.0, ca2 - t * t);
    if (h2 > r2) return false;
    double s = r;
    double w = std::sqrt(r2 - h2);
    qx = ax + u.ux * (t + w);
    qy = ay + u.uy * (t + w);
    while (Dist2(qx, qy, cx, cy) > r2 && s >= 0.0) {
        s -= 0.1;
        w = std::sqrt(std::max(0.0, s * s - h2));
        qx = ax + u.ux * (t + w);
        qy = ay + u.uy * (t + w);
    }
    return true;
}

// RunAlongPolyline over v[0..n-1] as a sequence of stitches: Next gives one after the other until
// it answers false, so that the balanced search can advance two walks in turn. units, when given,
// holds the n - 1 segment units (shared by the walks of the balanced search).
template <class P>
class PolylineWalk {
public:
    PolylineWalk(const P* v, std::size_t n, double p, const SegmentUnit* units)
        : v_(v), n_(n), units_(units), p_(p), p2_(p * p) {
        if (n_ < 2 || !(p_ >= 0.01)) {
            done_ = true;
            return;
        }
        sx_ = cx_ = v[0].x;
        sy_ = cy_ = v[0].y;
        StartSegment();
    }

    [[gnu::always_inline]] bool Next(double& x, double& y) {
        if (done_) return false;
        if (along_) {
            if (Dist2(cx_, cy_, ex_, ey_) >= p2_) {
                const double d = i_ * p_;
                i_ += 1.0;
                x = cx_ = sx_ + dx_ * d / len_;
                y = cy_ = sy_ + dy_ * d / len_;
                return true;
            }
            along_ = false;
        }
        // The next segment that a stitch of length p from c can reach.
        for (;;) {
            ++k_;
            if (k_ + 1 >= n_) {
                done_ = true;
                return false;
            }
            double qx, qy;
            const SegmentUnit u = units_ ? units_[k_] : UnitOf(v_[k_], v_[k_ + 1]);
            if (ReachSegment(cx_, cy_, v_[k_], v_[k_ + 1], u, p_, p2_, qx, qy)) {
                x = sx_ = cx_ = qx;
                y = sy_ = cy_ = qy;
                StartSegment();
                return true;
            }
        }
    }

    // Distance from the last stitch (or the start) to the end, once Next has answered false.
    double Remainder() const {
        if (n_ < 2) return 0.0;
        return std::sqrt(Dist2(cx_, cy_, v_[n_ - 1].x, v_[n_ - 1].y));
    }

private:
    // Stitches along segment k from s while its end is at least a pitch away from the last one.
    [[gnu::always_inline]] void StartSegment() {
        ex_ = v_[k_ + 1].x;
        ey_ = v_[k_ + 1].y;
        along_ = Dist2(cx_, cy_, ex_, ey_) >= p2_;  // here c is s
        if (!along_) return;
        dx_ = ex_ - sx_;
        dy_ = ey_ - sy_;
        len_ = std::sqrt(dx_ * dx_ + dy_ * dy_);
        i_ = 1.0;
    }

    const P* v_;
    std::size_t n_;
    const SegmentUnit* units_;
    double p_, p2_;
    std::size_t k_ = 0;
    bool done_ = false;
    bool along_ = false;
    double sx_ = 0.0, sy_ = 0.0;  // start of the current stretch of segment k
    double cx_ = 0.0, cy_ = 0.0;  // the last stitch
    double ex_ = 0.0, ey_ = 0.0;  // end of segment k
    double dx_ = 0.0, dy_ = 0.0, len_ = 0.0, i_ = 1.0;
};

// RunAlongPolyline over v[0..n-1] into any sink; a sink answering false ends the walk (answer 0).
template <class P, class Sink>
double Walk(const P* v, std::size_t n, double p, Sink& sink, const SegmentUnit* units = nullptr) {
    if (n < 2) return 0.0;
    if (!(p >= 0.01)) return std::sqrt(Dist2(v[0].x, v[0].y, v[n - 1].x, v[n - 1].y));
    PolylineWalk walk(v, n, p, units);
    double x, y;
    while (walk.Next(x, y))
        if (!sink(x, y)) return 0.0;
    return walk.Remainder();
}

template <class P, class Buf>
void AddEndPointImpl(const P& e, double p, Buf& out, Limit& lim) {
    auto& last = out.back();
    if (Dist2(last.x, last.y, e.x, e.y) < 0.25 * p * p) {
        last.x = e.x;  // the point keeps its attribute and codes
        last.y = e.y;
        return;
    }
    if (out.size() >= lim.cap) {
        lim.over = true;
        return;
    }
    Push(out, e.x, e.y);
}

// One straight segment divided into n = ceil(L / p) equal parts; the inner points are appended,
// n raised while two consecutive ones lie more than p apart after rounding.
template <class P, class Buf>
void DivideSegment(const P& a, const P& b, double p, Buf& out, Limit& lim) {
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    const double parts = std::ceil(len / p);
    if (!(parts >= 2.0)) {
        OutSink<Buf>{out, lim}(b.x, b.y);
        return;
    }
    const std::size_t base = out.size();
    const double p2 = p * p;
    for (double n = parts;; n += 1.0) {
        if (n - 1.0 > static_cast<double>(lim.cap - std::min(lim.cap, base))) {
            lim.over = true;
            return;
        }
        const std::size_t inner = static_cast<std::size_t>(n) - 1;
        out.reserve(base + inner);
        bool fits = true;
        int lastX = 0, lastY = 0;
        for (std::size_t j = 1; j <= inner; ++j) {
            const int x = RoundCoord(a.x + dx * static_cast<double>(j) / n);
            const int y = RoundCoord(a.y + dy * static_cast<double>(j) / n);
            if (j > 1 && Dist2(lastX, lastY, x, y) > p2) {
                fits = false;
                break;
            }
            Push(out, x, y);
            lastX = x;
            lastY = y;
        }
        // Below a spacing of one unit rounding alone decides the check: the division stays.
        const bool last = len / (n + 1.0) < 1.0;
        if (fits) return;
        out.resize(base);
        if (last) {
            for (std::size_t j = 1; j <= inner; ++j)
                Push(out, RoundCoord(a.x + dx * static_cast<double>(j) / n),
                     RoundCoord(a.y + dy * static_cast<double>(j) / n));
            return;
        }
    }
}

template <class P, class Buf>
void RunBalancedImpl(const P* v, std::size_t n, double p, Buf& out, Limit& lim) {
    if (n == 0) return;
    if (n == 1) {
        OutSink<Buf>{out, lim}(v[0].x, v[0].y);
        return;
    }
    if (n == 2) {
        DivideSegment(v[0], v[1], p, out, lim);
        return;
    }
    // The runs are kept, so that the winner need not be walked again.
    Workspace& ws = Ws();
    Grid& best = ws.bestRun;
    Grid& trial = ws.trialRun;
    std::vector<SegmentUnit>& units = ws.units;
    units.resize(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) units[i] = UnitOf(v[i], v[i + 1]);
    const std::size_t room = lim.cap - std::min(lim.cap, out.size());
    const double step = std::max(p / 100.0, 0.5);
    // The nominal run and the first trial (at p - step) are walked in turn, so that the processor can
    // overlap their work; the first trial nearly always decides the search. Its bound of count + 1
    // points applies once the nominal count is known; until then it keeps pace with the nominal run
    // and so cannot outgrow the room.
    best.clear();
    trial.clear();
    const double q1 = p - step;
    PolylineWalk nominalWalk(v, n, p, units.data());
    PolylineWalk firstWalk(v, n, q1, units.data());
    StoreSink nominal{best, room};
    StoreSink first{trial, room + 2};
    bool nominalOn = true;
    bool firstOn = q1 >= 1.0;
    double x, y;
    while (nominalOn) {
        nominalOn = nominalWalk.Next(x, y) && nominal(x, y);
        if (firstOn) firstOn = firstWalk.Next(x, y) && first(x, y);
    }
    if (best.size() > room) {
        lim.over = true;
        return;
    }
    if (best.empty()) {
        OutSink<Buf> sink{out, lim};
        if (sink(v[0].x, v[0].y)) sink(v[n - 1].x, v[n - 1].y);
        return;
    }
    const double r0 = nominalWalk.Remainder();
    const std::size_t count = best.size();
    first.max = count + 1;
    if (trial.size() > first.max) firstOn = false;
    while (firstOn) firstOn = firstWalk.Next(x, y) && first(x, y);

    const double p2 = p * p;
    const P& end = v[n - 1];
    double bestScore = r0 + (r0 < p / 2.0 ? p : 0.0);
    // The trial at the nominal pitch itself scores exactly the nominal score, so it never wins.
    for (int i = 1; i < 50; ++i) {
        const double q = p - i * step;
        if (q < 1.0) break;
        double r = 0.0;
        if (i == 1) {
            r = firstWalk.Remainder();
        } else {
            trial.clear();
            StoreSink sink{trial, count + 1};
            r = Walk(v, n, q, sink, units.data());
        }
        if (trial.size() > count + 1) break;
        bool valid = false;
        const std::size_t size = TrialWithEnd(trial, end, q, p2, valid);
        if (size > count + 1) break;
        if (!valid || size != count + 1) continue;
        const double score = r + (r < q / 2.0 ? q : 0.0);
        if (score < bestScore) {
            bestScore = score;
            best.swap(trial);
        }
    }
    if (out.size() + best.size() + 1 > lim.cap) {
        lim.over = true;
        return;
    }
    for (const CGridPoint& g : best) Push(out, g.x, g.y);
    AddEndPointImpl(end, p, out, lim);
    Release(best);
    Release(trial);
    Release(units);
}

template <class P, class Buf>
void RunExactImpl(const P* v, std::size_t n, double p, Buf& out, Limit& lim) {
    if (n < 2) return;
    OutSink<Buf> sink{out, lim};
    Walk(v, n, p, sink);
    if (!lim.over) sink(v[n - 1].x, v[n - 1].y);
}

// Stitches a sampled piece: balanced with the end point for PRI_POINT, exact for PRI_PITCH.
template <class P, class Buf>
void StitchPolyline(const std::vector<P>& poly, double p, bool exact, Buf& out, Limit& lim) {
    if (exact) {
        RunExactImpl(poly.data(), poly.size(), p, out, lim);
        return;
    }
    const std::size_t before = out.size();
    RunBalancedImpl(poly.data(), poly.size(), p, out, lim);
    if (out.size() == before) {
        OutSink<Buf> sink{out, lim};
        for (const P& q : poly)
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

template <class Buf>
EErrorCode RunPolylinePieces(const std::vector<CPunchPoint>& pts, const CSewingProperty& s, double p, Buf& out,
                             Limit& lim) {
    Workspace& ws = Ws();
    const bool exact = s.runningPriority == PRI_PITCH;
    const int mode = exact ? PRI_PITCH : PRI_POINT;
    const double minTurn = s.runningAngle * kDegToRad;
    std::size_t start = 0;
    while (start + 1 < pts.size()) {
        const std::size_t end = PieceEnd(pts, start, minTurn);
        ws.poly.clear();
        bool straight = true;
        for (std::size_t i = start + 1; i <= end && straight; ++i) straight = pts[i].attr == CPunchPoint::LINE;
        if (straight) {
            // Straight segments are sampled as their vertices.
            for (std::size_t i = start; i <= end; ++i) ws.poly.emplace_back(pts[i].x, pts[i].y);
        } else {
            ws.piece.assign(pts.begin() + static_cast<long>(start), pts.begin() + static_cast<long>(end) + 1);
            const EErrorCode rc = SamplePolyline(ws.piece, p / 2.0, mode, kMaxCurvePoints, ws.poly);
            if (rc != err::SUCCESS) return rc;
        }
        StitchPolyline(ws.poly, p, exact, out, lim);
        if (lim.over) return err::FAIL_NUM_STITCH_OVER;
        start = end;
    }
    return err::SUCCESS;
}

template <class Buf>
EErrorCode RunCircle(const std::vector<CPunchPoint>& pts, const CSewingProperty& s, double p, Buf& out, Limit& lim) {
    Workspace& ws = Ws();
    ws.poly.clear();
    const int mode = s.runningPriority == PRI_PITCH ? PRI_PITCH : PRI_POINT;
    const EErrorCode rc = SampleCircle(pts, p, mode, s.rotateDirection == COUNTERCLOCKWISE, kMaxCurvePoints, ws.poly);
    if (rc != err::SUCCESS) return rc;
    OutSink<Buf> sink{out, lim};
    for (const CGridPoint& q : ws.poly)
        if (!sink(q.x, q.y)) return err::FAIL_NUM_STITCH_OVER;
    return err::SUCCESS;
}

template <class Buf>
EErrorCode GenerateRunningImpl(const std::vector<CPunchPoint>& pts, CSewingProperty& s, Buf& out, Limit& lim) {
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

template <class In, class Out>
EErrorCode ZigzagImpl(const In& centre, const CSewingProperty& property, Out& out) {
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
        const CPointD c(centre[i].x, centre[i].y);
        CPointD left = c, right = c;
        if (m >= 2) {
            const std::size_t a = i + 1 < m ? i : m - 2;  // the last point takes the last pair's direction
            const double dx = static_cast<double>(centre[a + 1].x) - centre[a].x;
            const double dy = static_cast<double>(centre[a + 1].y) - centre[a].y;
            const double len = std::sqrt(dx * dx + dy * dy);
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

    auto emit = [&out](const CPointD& q) { Push(out, RoundCoord(q.x), RoundCoord(q.y)); };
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
    if (SamePosition(centre.front(), centre.back())) {
        out.back().x = out.front().x;
        out.back().y = out.front().y;
    }
    Release(k);
    return err::SUCCESS;
}

void DropRepeats(Grid& points) {
    if (points.size() < 2) return;
    std::size_t w = 1;
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (SamePosition(points[i], points[w - 1])) continue;
        points[w++] = points[i];
    }
    points.resize(w);
}

// Which back tacks one list gets: the stitches k of each end (0: none) and their patterns.
struct BackTackPlan {
    std::size_t ke = 0;
    std::size_t kx = 0;
    int entryMode = BACKTACK_NONE;
    int exitMode = BACKTACK_NONE;
};

// FAIL_INVALID_ARG when a back tack would run over a feed; the property is not changed here.
template <class IsFeed>
EErrorCode PlanBackTacks(const CSewingProperty& s, std::size_t n, bool closed, IsFeed isFeed, BackTackPlan& plan) {
    const std::size_t most = n > 0 ? n - 1 : 0;
    auto known = [](int mode) { return mode == V_BACK || mode == N_BACK || mode == OVERLAP; };
    if (s.backTackEntryNumStitch > 0 && s.backTackEntryMode != BACKTACK_NONE) {
        plan.ke = std::min(static_cast<std::size_t>(s.backTackEntryNumStitch), most);
        for (std::size_t i = 0; i < plan.ke; ++i)
            if (isFeed(i)) return err::FAIL_INVALID_ARG;
        plan.entryMode = s.backTackEntryMode;
        if ((plan.entryMode == OVERLAP && !closed) || !known(plan.entryMode)) plan.ke = 0;
    }
    if (s.backTackExitNumStitch > 0 && s.backTackExitMode != BACKTACK_NONE) {
        plan.kx = std::min(static_cast<std::size_t>(s.backTackExitNumStitch), most);
        for (std::size_t i = 0; i < plan.kx; ++i)
            if (isFeed(n - 1 - i)) return err::FAIL_INVALID_ARG;
        plan.exitMode = s.backTackExitMode;
        if ((plan.exitMode == OVERLAP && !closed) || !known(plan.exitMode)) plan.kx = 0;
    }
    return err::SUCCESS;
}

// Calls emit(i) for the indices of the entry list, in order.
template <class Emit>
void EntryIndices(const BackTackPlan& plan, std::size_t n, Emit emit) {
    const std::size_t k = plan.ke;
    if (k == 0) return;
    if (plan.entryMode == V_BACK) {
        for (std::size_t i = k; i >= 1; --i) emit(i);
    } else if (plan.entryMode == N_BACK) {
        for (std::size_t i = 0; i <= k; ++i) emit(i);
        for (std::size_t i = k - 1; i >= 1; --i) emit(i);
    } else {
        for (std::size_t i = n - k - 1; i <= n - 2; ++i) emit(i);
    }
}

// Calls emit(i) for the indices of the exit list, in order.
template <class Emit>
void ExitIndices(const BackTackPlan& plan, std::size_t n, Emit emit) {
    const std::size_t k = plan.kx;
    if (k == 0) return;
    if (plan.exitMode == V_BACK || plan.exitMode == N_BACK) {
        for (std::size_t i = n - 1; i-- > n - k - 1;) emit(i);
        if (plan.exitMode == N_BACK)
            for (std::size_t i = n - k; i <= n - 1; ++i) emit(i);
    } else {
        for (std::size_t i = 1; i <= k; ++i) emit(i);
    }
}

void CommitBackTackCounts(const BackTackPlan& plan, CSewingProperty& s) {
    if (plan.ke == 0) s.backTackEntryNumStitch = 0;
    if (plan.kx == 0) s.backTackExitNumStitch = 0;
}

}  // namespace

// ---------------------------------------------------------------- building blocks

double RunAlongPolyline(const std::vector<CPoint>& polyline, double pitch, std::vector<CNeedlePoint>& out) {
    Limit lim;
    lim.cap = out.size() + kMaxOutlineNeedlePoints;
    OutSink<std::vector<CNeedlePoint>> sink{out, lim};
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

// ---------------------------------------------------------------- running and zigzag

EErrorCode GenerateRunning(const std::vector<CPunchPoint>& points, CSewingProperty& property,
                           std::vector<CNeedlePoint>& out) {
    Limit lim;
    lim.cap = out.size() + kMaxOutlineNeedlePoints;
    return GenerateRunningImpl(points, property, out, lim);
}

EErrorCode GenerateZigzag(const std::vector<CNeedlePoint>& centre, const CSewingProperty& property,
                          std::vector<CNeedlePoint>& out) {
    return ZigzagImpl(centre, property, out);
}

// ---------------------------------------------------------------- back tacks

EErrorCode ApplyBackTacks(CSewingProperty& property, std::vector<CNeedlePoint>& points) {
    const std::size_t n = points.size();
    const bool closed = n > 1 && SamePosition(points.front(), points.back());
    BackTackPlan plan;
    const EErrorCode rc = PlanBackTacks(
        property, n, closed, [&](std::size_t i) { return points[i].attr == CNeedlePoint::FEED; }, plan);
    if (rc != err::SUCCESS) return rc;
    CommitBackTackCounts(plan, property);
    if (plan.ke == 0 && plan.kx == 0) return err::DONE_NOTHING;

    std::vector<CNeedlePoint>& r = Ws().joined;
    r.clear();
    r.reserve(n + 2 * (plan.ke + plan.kx));
    auto copy = [&](std::size_t i) {
        r.push_back(points[i]);
        r.back().ClearCodesButBaste();
    };
    EntryIndices(plan, n, copy);
    r.insert(r.end(), std::make_move_iterator(points.begin()), std::make_move_iterator(points.end()));
    // The exit copies come from the moved-to originals.
    const std::size_t base = r.size() - n;
    ExitIndices(plan, n, [&](std::size_t i) {
        r.push_back(r[base + i]);
        r.back().ClearCodesButBaste();
    });
    points.swap(r);
    r.clear();
    Release(r);
    NormalizeAttributes(points, property.maxPitch, property.maxPitch);
    return err::SUCCESS;
}

// ---------------------------------------------------------------- outline entry

EErrorCode GenerateOutlineStitches(const std::vector<CPunchPoint>& points, CSewingProperty& property,
                                   std::vector<CNeedlePoint>& out) {
    if (points.size() < 2) return err::FAIL;
    Workspace& ws = Ws();
    Grid& result = ws.result;
    result.clear();
    Limit lim;
    const CPunchPoint& first = points.front();
    if (property.sewingDataType == RUNNING) {
        result.push_back({first.x, first.y});
        const EErrorCode rc = GenerateRunningImpl(points, property, result, lim);
        if (rc != err::SUCCESS) return rc;
    } else {
        CSewingProperty centreProperty = property;
        centreProperty.runningPitch = property.zigzagPitch;
        centreProperty.runningPriority = PRI_POINT;
        Grid& centre = ws.centre;
        centre.clear();
        centre.push_back({first.x, first.y});
        EErrorCode rc = GenerateRunningImpl(points, centreProperty, centre, lim);
        if (rc != err::SUCCESS) return rc;
        rc = ZigzagImpl(centre, centreProperty, result);
        Release(centre);
        if (rc != err::SUCCESS) return rc;
        for (std::size_t i = 1; i < result.size(); ++i)
            if (MoveExceeds(result[i - 1], result[i], property.maxPitch, property.maxPitch))
                return err::FAIL_PITCH_OVER;
    }
    DropRepeats(result);
    const std::size_t n = result.size();
    if ((first.attr == CPunchPoint::ELLIPSE || first.attr == CPunchPoint::CIRCLE ||
         first.attr == CPunchPoint::CIRCLE3) &&
        n < 4)
        return err::FAIL_TOO_SMALL_OUTLINE;

    // Generated points are stitches without codes, so no back tack runs over a feed.
    BackTackPlan plan;
    PlanBackTacks(
        property, n, n > 1 && SamePosition(result.front(), result.back()), [](std::size_t) { return false; }, plan);
    CommitBackTackCounts(plan, property);
    std::size_t total = n;
    EntryIndices(plan, n, [&](std::size_t) { ++total; });
    ExitIndices(plan, n, [&](std::size_t) { ++total; });
    // Made in place: every point a stitch without codes.
    out.clear();
    out.resize(total);
    CNeedlePoint* next = out.data();
    auto emit = [&](std::size_t i) {
        next->x = result[i].x;
        next->y = result[i].y;
        next->attr = CNeedlePoint::STITCH;
        ++next;
    };
    EntryIndices(plan, n, emit);
    for (std::size_t i = 0; i < n; ++i) emit(i);
    ExitIndices(plan, n, emit);
    if (plan.ke > 0 || plan.kx > 0) NormalizeAttributes(out, property.maxPitch, property.maxPitch);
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
    Workspace& ws = Ws();
    std::vector<CGridPoint>& poly = ws.sectionPoly;
    Grid& section = ws.section;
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

        // The section's new points, beginning with its first point (already in out).
        section.clear();
        section.push_back({points[first].x, points[first].y});
        lim.cap = kMaxOutlineNeedlePoints - std::min(kMaxOutlineNeedlePoints, out.size()) + 1;
        if (exact) {
            RunExactImpl(poly.data(), poly.size(), p, section, lim);
        } else {
            RunBalancedImpl(poly.data(), poly.size(), p, section, lim);
            if (!lim.over) AddEndPointImpl(poly.back(), p, section, lim);
        }
        if (lim.over) return err::FAIL_NUM_STITCH_OVER;
        const std::size_t base = out.size() - 1;
        out.back().x = section[0].x;
        out.back().y = section[0].y;
        for (std::size_t i = 1; i < section.size(); ++i)
            out.emplace_back(section[i].x, section[i].y, CNeedlePoint::STITCH);
        if (!memo.Empty()) {
            const int c = static_cast<int>(section.size());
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
    Release(section);
    RemoveDuplicates(out);
    return out.size() < 2 ? err::FAIL : err::SUCCESS;
}
