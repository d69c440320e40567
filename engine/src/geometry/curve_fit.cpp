#include "geometry/curve_fit.h"

#include <algorithm>
#include <cmath>

#include "geometry/spline.h"

CPointD CPiecewiseCurve::EndDirection(size_t piece, bool atEnd) const {
    CPointD p, d;
    Evaluate(piece, atEnd ? 1.0 : 0.0, p, d);
    return d;
}

namespace {

// Deepest halving of a piece; a segment this short is taken as it is.
constexpr int kMaxDepth = 24;
// Most segment checks for one piece; beyond them the remaining segments are taken as they are (a
// smooth piece needs far fewer).
constexpr int kMaxChecksPerPiece = 1 << 16;
// Checks along a segment, each way.
constexpr int kChecks = 8;
// Pieces that meet at a larger angle (radians) make a corner.
constexpr double kCornerAngle = 1e-3;

// A point of the curve: parameter, exact position, grid position and tangent.
struct CNode {
    double t = 0.0;
    CPointD exact;
    CPoint grid;
    int tx = 0;
    int ty = 0;
};

CPointD Unit(const CPointD& v) {
    const double len = std::hypot(v.x, v.y);
    if (!(len > 0.0) || !std::isfinite(len)) return CPointD();
    return CPointD(v.x / len, v.y / len);
}

void SetTangent(const CPointD& direction, CNode& n) {
    const CPointD u = Unit(direction);
    n.tx = TruncCoord(u.x * kTangentLength);
    n.ty = TruncCoord(u.y * kTangentLength);
}

CNode MakeNode(const CPiecewiseCurve& curve, size_t piece, double t, bool& finite) {
    CNode n;
    n.t = t;
    CPointD d;
    curve.Evaluate(piece, t, n.exact, d);
    if (!std::isfinite(n.exact.x) || !std::isfinite(n.exact.y)) finite = false;
    n.grid = RoundPoint(n.exact);
    SetTangent(d, n);
    return n;
}

CPunchPoint Punch(const CNode& n, EPunchPointAttr attr) { return CPunchPoint(n.grid.x, n.grid.y, attr, n.tx, n.ty); }

// Squared distance from q to the curve x(t) near t (Gauss-Newton steps, t kept in [lo, hi]).
template <class Eval>
double SquaredDistanceNear(const Eval& eval, const CPointD& q, double t, double lo, double hi) {
    CPointD x, d;
    eval(t, x, d);
    CPointD e = q - x;
    double best = Dot(e, e);
    for (int k = 0; k < 2 && best > 0.0; ++k) {
        const double dd = Dot(d, d);
        if (!(dd > 0.0)) break;
        t = std::clamp(t + Dot(d, e) / dd, lo, hi);
        eval(t, x, d);
        e = q - x;
        best = std::min(best, Dot(e, e));
    }
    return best;
}

// Whether the engine's segment from a to b follows the piece between their parameters: every check
// point of either lies within tolerance of the other, the curve being moved by the rounding of the
// two ends (blended along the piece).
bool Follows(const CPiecewiseCurve& curve, size_t piece, const CNode& a, const CNode& b, double tolerance) {
    const CSplineCoefficients seg =
        SplineSegmentCoefficients(Punch(a, CPunchPoint::SPLINE), Punch(b, CPunchPoint::SPLINE));
    const CPointD ea = CPointD(a.grid) - a.exact;
    const CPointD eb = CPointD(b.grid) - b.exact;
    const double span = b.t - a.t;
    if (!(span > 0.0)) return true;
    const CPointD shiftRate = (eb - ea) * (1.0 / span);
    auto onCurve = [&](double t, CPointD& x, CPointD& d) {
        curve.Evaluate(piece, t, x, d);
        const double w = (t - a.t) / span;
        x = x + ea * (1.0 - w) + eb * w;
        d = d + shiftRate;
    };
    auto onSegment = [&](double s, CPointD& x, CPointD& d) {
        x = seg.PointAt(s);
        d = seg.DerivativeAt(s);
    };
    const double limit = tolerance * tolerance;
    // The middle first: a segment that strays does so most there.
    static constexpr int kOrder[kChecks - 1] = {4, 2, 6, 1, 3, 5, 7};
    for (const int j : kOrder) {
        const double s = static_cast<double>(j) / kChecks;
        const double t = a.t + s * span;
        if (!(SquaredDistanceNear(onCurve, seg.PointAt(s), t, a.t, b.t) <= limit)) return false;
        CPointD x, d;
        onCurve(t, x, d);
        if (!(SquaredDistanceNear(onSegment, x, s, 0.0, 1.0) <= limit)) return false;
    }
    return true;
}

struct CPending {
    CNode node;
    int depth = 0;
};

class CFitter {
public:
    CFitter(const CPiecewiseCurve& curve, double tolerance, size_t maxPoints, std::vector<CPunchPoint>& out)
        : curve_(curve), tolerance_(tolerance), maxPoints_(maxPoints), out_(out) {}

    bool Run() {
        const size_t first = out_.size();
        const bool ok = Pieces();
        if (!finite_) out_.resize(first);
        return ok;
    }

private:
    bool Pieces() {
        const size_t n = curve_.PieceCount();
        if (n == 0) return true;
        CNode cur = MakeNode(curve_, 0, 0.0, finite_);
        SetTangent(curve_.EndDirection(0, false), cur);
        if (!Emit(Punch(cur, CPunchPoint::SPLINE))) return false;
        for (size_t i = 0; i < n; ++i) {
            CNode end = MakeNode(curve_, i, 1.0, finite_);
            const CPointD in = Unit(curve_.EndDirection(i, true));
            CPointD out = in;
            bool corner = false;
            if (i + 1 < n) {
                out = Unit(curve_.EndDirection(i + 1, false));
                if (in == CPointD()) {
                    // arrives without a direction: the leaving one serves both
                } else if (out == CPointD()) {
                    out = in;
                } else if (std::fabs(std::atan2(Cross(in, out), Dot(in, out))) > kCornerAngle) {
                    corner = true;
                } else {
                    out = in + out;
                }
            }
            SetTangent(corner ? in : out, end);
            if (!Piece(i, cur, end)) return false;
            if (!finite_) return true;
            cur = end;
            if (corner) {
                SetTangent(out, cur);
                if (cur.tx != end.tx || cur.ty != end.ty) {
                    // The list's first point, or a corner already made here by a piece that
                    // stayed on this grid point, leaves with the new direction itself.
                    if (out_.size() == 1 || out_.back().attr == CPunchPoint::ATTR_NONE) {
                        out_.back().SetTangent(cur.tx, cur.ty);
                    } else if (!Emit(Punch(cur, CPunchPoint::ATTR_NONE))) {
                        return false;
                    }
                }
            }
            cur.t = 0.0;
        }
        // A corner on the last grid point leads nowhere.
        if (out_.size() > 1 && out_.back().attr == CPunchPoint::ATTR_NONE) out_.pop_back();
        return true;
    }

    bool Emit(const CPunchPoint& p) {
        if (out_.size() >= maxPoints_) return false;
        out_.push_back(p);
        return true;
    }

    // Segments from start (the last point appended) to end, halved where they stray.
    bool Piece(size_t piece, CNode cur, const CNode& end) {
        std::vector<CPending>& stack = stack_;
        stack.clear();
        stack.push_back({end, 0});
        int checks = 0;
        while (!stack.empty()) {
            const CPending top = stack.back();
            bool stray = false;
            if (top.depth < kMaxDepth && checks < kMaxChecksPerPiece) {
                ++checks;
                stray = !Follows(curve_, piece, cur, top.node, tolerance_);
            }
            if (stray) {
                stack.push_back({MakeNode(curve_, piece, 0.5 * (cur.t + top.node.t), finite_), top.depth + 1});
                if (!finite_) return true;
                continue;
            }
            stack.pop_back();
            const bool last = stack.empty();
            if (top.node.grid == cur.grid) {
                // The same grid point: the point appended stands for both.
                if (last) {
                    out_.back().SetTangent(top.node.tx, top.node.ty);
                    cur = top.node;
                } else {
                    const int tx = cur.tx, ty = cur.ty;
                    cur = top.node;
                    cur.tx = tx;
                    cur.ty = ty;
                }
                continue;
            }
            if (!Emit(Punch(top.node, CPunchPoint::SPLINE))) return false;
            cur = top.node;
        }
        return true;
    }

    const CPiecewiseCurve& curve_;
    const double tolerance_;
    const size_t maxPoints_;
    std::vector<CPunchPoint>& out_;
    std::vector<CPending> stack_;
    bool finite_ = true;
};

}  // namespace

bool AppendCurveAsSplines(const CPiecewiseCurve& curve, double tolerance, size_t maxPoints,
                          std::vector<CPunchPoint>& out) {
    return CFitter(curve, tolerance, maxPoints, out).Run();
}
