/*
 * Does the double-precision arithmetic behind the grid geometry and brings results back to integer
 * coordinates. Directions come from Angle and lie in [0, 2 pi], which IsClockwise needs for its
 * comparisons. Larger operations are built from small ones: Circumcircle intersects two turned
 * chords, mirroring is a projection followed by a step of twice the distance, and offsets are
 * polar steps at right angles to the travel. Operations that can fail write their outputs only on
 * success.
 */
#include "geometry/plane.h"

#include <algorithm>
#include <climits>

// ---------------------------------------------------------------- rounding

namespace {
// An out-of-range double must not reach the cast, whose result would be undefined. NaN is tested
// first because it fails both comparisons and would fall through to the cast.
int SaturateToInt(double r) {
    if (std::isnan(r)) return 0;
    if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(r);
}
}  // namespace

// std::round also takes halves away from zero, so this path agrees with the inline one where they
// meet.
int RoundCoordOutside(double v) { return SaturateToInt(std::round(v)); }

int TruncCoord(double v) { return SaturateToInt(std::trunc(v)); }

// ---------------------------------------------------------------- primitives

double Distance(const CPointD& a, const CPointD& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Non-finite input leaves first, since an infinite angle would never get out of the loops. For
// very large finite angles a step of 2 pi can vanish in rounding, which fmod avoids. fmod keeps
// the sign, so a negative remainder still needs the first loop: -pi/2 becomes 3 pi/2.
double NormalizeAngleOutside(double phi) {
    if (!std::isfinite(phi)) return 0.0;
    // Far outside the range the remainder is taken at once; near it the angle is stepped.
    if (phi < -64.0 * kPi || phi > 64.0 * kPi) phi = std::fmod(phi, kTwoPi);
    while (phi < 0.0) phi += kTwoPi;
    while (phi > kTwoPi) phi -= kTwoPi;
    return phi;
}

// atan2 gives -pi to pi, so only negative results are shifted. Coincident points give direction 0.
double Angle(const CPointD& a, const CPointD& b) { return NormalizeAngle(std::atan2(b.y - a.y, b.x - a.x)); }

// With b at the origin, a at (1, 0) and c at (0, 1) this gives pi/2; with a and c swapped it gives
// 3 pi/2.
double AngleAt(const CPointD& a, const CPointD& b, const CPointD& c) {
    return NormalizeAngle(Angle(b, c) - Angle(b, a));
}

// Expects a normalised angle; the result then lies in [0, pi], for example pi/2 for 3 pi/2.
double FoldAngle(double phi) { return phi > kPi ? kTwoPi - phi : phi; }

// The sums are formed in 64 bits because two int coordinates together can overflow an int; 3 and 4
// give 3.5.
CPointD Midpoint(const CPoint& a, const CPoint& b) {
    const long long sx = static_cast<long long>(a.x) + b.x;
    const long long sy = static_cast<long long>(a.y) + b.y;
    return {static_cast<double>(sx) / 2.0, static_cast<double>(sy) / 2.0};
}

CPointD RotateQuarter(const CPointD& c, const CPointD& p, int k) {
    const double dx = p.x - c.x;
    const double dy = p.y - c.y;
    // The remainder of a negative k is negative, hence the added 4: k = -1 selects case 3, one
    // quarter turn clockwise.
    switch (((k % 4) + 4) % 4) {
        case 1: return {c.x - dy, c.y + dx};
        case 2: return {c.x - dx, c.y - dy};
        case 3: return {c.x + dy, c.y - dx};
        default: return p;
    }
}

CPointD RotateAbout(const CPointD& p, const CPointD& c, double phi) {
    const double cs = std::cos(phi);
    const double sn = std::sin(phi);
    const double dx = p.x - c.x;
    const double dy = p.y - c.y;
    return {c.x + dx * cs - dy * sn, c.y + dx * sn + dy * cs};
}

// len is not limited to the segment: beyond the distance from a to b the result lies past b, which
// MirrorPoint relies on.
CPointD PointTowards(const CPointD& a, const CPointD& b, double len) {
    const double d = Distance(a, b);
    if (d < 0.01) return a;
    return {a.x + (b.x - a.x) * len / d, a.y + (b.y - a.y) * len / d};
}

CPointD Project(const CPointD& a, const CPointD& b, const CPointD& p, bool* inside) {
    const CPointD ab = b - a;
    const double len2 = Dot(ab, ab);
    if (len2 < 0.01) {
        if (inside) *inside = true;
        return a;
    }
    // t is the foot's position as a fraction of ab: a (0, 0), b (10, 0), p (4, 3) give 40 / 100 =
    // 0.4 and the foot (4, 0). It is not clamped, so the foot may lie past either end.
    const double t = Dot(p - a, ab) / len2;
    if (inside) *inside = t >= 0.0 && t <= 1.0;
    return a + ab * t;
}

double DistanceToSegment(const CPointD& a, const CPointD& b, const CPointD& p) {
    bool inside = false;
    const CPointD foot = Project(a, b, p, &inside);
    if (inside) return Distance(p, foot);
    return std::min(Distance(p, a), Distance(p, b));
}

// Compares twice the area of the triangle with an absolute tolerance, so repeated points also
// count as collinear.
bool IsCollinear(const CPointD& a, const CPointD& b, const CPointD& c) {
    return std::abs(b.y * (c.x - a.x) + a.y * (b.x - c.x) + c.y * (a.x - b.x)) < 0.01;
}

EErrorCode IntersectLines(const CPointD& a, const CPointD& b, const CPointD& c, const CPointD& d, CPointD& out) {
    const double a1 = b.y - a.y;
    const double b1 = a.x - b.x;
    const double c1 = -(a1 * a.x + b1 * a.y);
    const double a2 = d.y - c.y;
    const double b2 = c.x - d.x;
    const double c2 = -(a2 * c.x + b2 * c.y);
    // The determinant grows with the lengths of both segments as well as with the angle between
    // them. The negated comparison below also turns NaN into FAIL_PARALLEL.
    const double det = a1 * b2 - a2 * b1;
    if (!(std::abs(det) >= 0.01)) return err::FAIL_PARALLEL;
    out.x = (b1 * c2 - b2 * c1) / det;
    out.y = (a2 * c1 - a1 * c2) / det;
    return err::SUCCESS;
}

// Turning both ends of a chord a quarter about its midpoint gives two points of its perpendicular
// bisector; the bisectors of two chords cross at the centre.
EErrorCode Circumcircle(const CPointD& p0, const CPointD& p1, const CPointD& p2, CPointD& centre, double& radius) {
    const CPointD m01((p0.x + p1.x) / 2.0, (p0.y + p1.y) / 2.0);
    const CPointD m12((p1.x + p2.x) / 2.0, (p1.y + p2.y) / 2.0);
    CPointD c;
    const EErrorCode rc = IntersectLines(RotateQuarter(m01, p0, 1), RotateQuarter(m01, p1, 1),
                                         RotateQuarter(m12, p1, 1), RotateQuarter(m12, p2, 1), c);
    if (rc != err::SUCCESS) return rc;
    centre = c;
    radius = Distance(p0, c);
    return err::SUCCESS;
}

bool IsClockwise(const CPointD& c, const CPointD& a, const CPointD& b, const CPointD& d) {
    const double al = Angle(c, a);
    const double be = Angle(c, b);
    const double ga = Angle(c, d);
    // Counter-clockwise order may start anywhere in the cycle, so three rotations are tested: 350,
    // 10 and 20 degrees pass the second. Equal directions count as counter-clockwise.
    const bool ccw = (al <= be && be <= ga) || (be <= ga && ga <= al) || (ga <= al && al <= be);
    return !ccw;
}

bool IntersectCircles(const CPointD& c1, double r1, const CPointD& c2, double r2, CPointD& x1, CPointD& x2) {
    const double d = Distance(c1, c2);
    if (!(d > 0.0)) return false;  // one centre: no single intersection
    if (d >= r1 + r2 || r1 > r2 + d || r2 > r1 + d) return false;
    const double th = Angle(c1, c2);
    // Law of cosines for the angle at c1: radii 5 and 5 at distance 6 give 36 / 60 = 0.6. The
    // clamp keeps rounding from handing acos a value outside its domain.
    const double cosA = std::clamp((r1 * r1 + d * d - r2 * r2) / (2.0 * d * r1), -1.0, 1.0);
    const double al = std::acos(cosA);
    x1 = Polar(c1, r1, th + al);
    x2 = Polar(c1, r1, th - al);
    return true;
}

bool CLine::CrossesSegment(const CLine& o) const {
    const CPointD d = b - a;
    const CPointD e = o.b - o.a;
    const double s1 = Cross(d, o.a - a);
    const double s2 = Cross(d, o.b - a);
    const double s3 = Cross(e, a - o.a);
    const double s4 = Cross(e, b - o.a);
    return s1 * s2 < 0.0 && s3 * s4 < 0.0;
}

bool CLine::IntersectCircle(const CPointD& c, double r, CPointD& x1, CPointD& x2) const {
    const double len = Distance(a, b);
    if (!(len > 0.0)) return false;
    const CPointD foot = Project(a, b, c);
    const double h = Distance(c, foot);
    if (!(h <= r)) return false;
    // Half the chord: radius 5 and distance 3 put the intersections 4 to either side of the foot.
    // A tangent line gives the same point twice.
    const double s = std::sqrt(std::max(0.0, r * r - h * h));
    CPointD u((b.x - a.x) / len, (b.y - a.y) / len);
    // u is made to point toward increasing x (increasing y for a vertical line).
    const bool vertical = std::abs(a.x - b.x) < 1e-5;
    if ((vertical && u.y < 0.0) || (!vertical && u.x < 0.0)) u = u * -1.0;
    x1 = foot - u * s;
    x2 = foot + u * s;
    return true;
}

EErrorCode PointOnSegmentAtDistance(const CPointD& p, const CPointD& a, const CPointD& b, double r, CPointD& out) {
    if (Distance(p, a) < r && Distance(p, b) < r) return err::FAIL_NO_AVAILABLE_POINT;
    const CPointD foot = Project(a, b, p);
    const double h = Distance(p, foot);
    if (h > r) return err::FAIL_NO_AVAILABLE_POINT;
    double s = r;
    CPointD q = PointTowards(foot, b, std::sqrt(std::max(0.0, s * s - h * h)));
    // Each pass shortens the step from the foot. Once s drops below h the square root is 0 and q
    // is the foot itself, whose distance h is within r, so the loop ends.
    while (Distance(q, p) > r && s >= 0.0) {
        s -= 0.1;
        q = PointTowards(foot, b, std::sqrt(std::max(0.0, s * s - h * h)));
    }
    out = q;
    return err::SUCCESS;
}

// ---------------------------------------------------------------- transforms

void ScalePoint(const CPointD& centre, double sx, double sy, CPoint& p) {
    p.Set(RoundCoord(centre.x + (p.x - centre.x) * sx), RoundCoord(centre.y + (p.y - centre.y) * sy));
}

void RotatePoint(const CPointD& centre, double phi, CPoint& p) {
    const CPoint q = RoundPoint(RotateAbout(CPointD(p), centre, phi));
    p.Set(q.x, q.y);
}

void RotatePunchPoint(const CPointD& centre, double phi, CPunchPoint& pp) {
    RotatePoint(centre, phi, pp);
    if (pp.HasTangent()) {
        // The tangent is a direction, so only phi acts on it and the centre plays no part.
        const double psi =
            NormalizeAngle(std::atan2(static_cast<double>(pp.tangentY), static_cast<double>(pp.tangentX)) + phi);
        pp.SetTangent(TruncCoord(kTangentLength * std::cos(psi)), TruncCoord(kTangentLength * std::sin(psi)));
    }
}

// Steps through the foot to the same distance on the other side. When a and b coincide, Project
// returns a and the point is reflected through a.
void MirrorPoint(const CPointD& a, const CPointD& b, CPoint& p) {
    const CPointD pd(p);
    const CPointD foot = Project(a, b, pd);
    const CPoint q = RoundPoint(PointTowards(pd, foot, 2.0 * Distance(pd, foot)));
    p.Set(q.x, q.y);
}

void MirrorPunchPoint(const CPointD& a, const CPointD& b, CPunchPoint& pp) {
    MirrorPoint(a, b, pp);
    if (!pp.HasTangent()) return;
    const CPointD t(static_cast<double>(pp.tangentX), static_cast<double>(pp.tangentY));
    const double len = Distance(a, b);
    if (!(len > 0.0)) {
        // A point reflection reverses every direction.
        pp.SetTangent(RoundCoord(-t.x), RoundCoord(-t.y));
        return;
    }
    const CPointD u((b.x - a.x) / len, (b.y - a.y) / len);
    // The reflection is 2 (t . u) u - t: for an axis along x, the tangent (3, 4) has k = 6 and
    // becomes (3, -4).
    const double k = 2.0 * Dot(t, u);
    pp.SetTangent(RoundCoord(k * u.x - t.x), RoundCoord(k * u.y - t.y));
}

EErrorCode ReversePunchPoints(const std::vector<CPunchPoint>& in, std::vector<CPunchPoint>& out) {
    if (in.size() < 2) return err::FAIL_NO_AVAILABLE_POINT;
    std::vector<CPunchPoint> r;
    r.reserve(in.size());
    for (size_t k = in.size(); k-- > 0;) {
        CPunchPoint p = in[k];
        // The attribute describes the segment ending at a point, so reversal shifts it by one:
        // NONE, LINE, SPLINE becomes NONE, SPLINE, LINE.
        p.attr = (k + 1 < in.size()) ? in[k + 1].attr : CPunchPoint::ATTR_NONE;
        p.SetTangent(-p.tangentX, -p.tangentY);
        r.push_back(p);
    }
    out = std::move(r);
    return err::SUCCESS;
}

namespace {
// w counts the points kept, and each point is compared with the last kept one: A A B B A becomes A
// B A. Only the position is compared, so whatever else a repeat carries is dropped with it.
template <class P>
void DropRepeats(std::vector<P>& points) {
    if (points.size() < 2) return;
    size_t w = 1;
    for (size_t i = 1; i < points.size(); ++i) {
        const P& last = points[w - 1];
        if (points[i].x == last.x && points[i].y == last.y) continue;
        if (w != i) points[w] = std::move(points[i]);
        ++w;
    }
    points.erase(points.begin() + static_cast<long>(w), points.end());
}
}  // namespace

void RemoveConsecutiveDuplicates(std::vector<CNeedlePoint>& points) { DropRepeats(points); }
void RemoveConsecutiveDuplicates(std::vector<CPoint>& points) { DropRepeats(points); }

// ---------------------------------------------------------------- offsets

CLine OffsetSegment(const CPointD& a, const CPointD& b, double d, int side) {
    const double phi = Angle(a, b) + (IsOutRight(side) ? -kHalfPi : kHalfPi);
    return CLine(Polar(a, d, phi), Polar(b, d, phi));
}

void OffsetLineRun(const std::vector<CPunchPoint>& run, double d, int side, std::vector<CPoint>& out) {
    if (run.size() < 2) return;
    CLine prev = OffsetSegment(run[0], run[1], d, side);
    out.push_back(RoundPoint(prev.a));
    for (size_t i = 1; i + 1 < run.size(); ++i) {
        const CLine next = OffsetSegment(run[i], run[i + 1], d, side);
        // The midpoint lies d cos(turn / 2) from the corner, so it stays close to d only while
        // turns are small: a right-angle turn with d = 10 gives about 7.07.
        out.push_back(RoundPoint(CPointD((prev.b.x + next.a.x) / 2.0, (prev.b.y + next.a.y) / 2.0)));
        prev = next;
    }
    out.push_back(RoundPoint(prev.b));
}
