// Plane geometry in double precision: points and lines, rounding back to the integer grid,
// angles, projections, intersections, orientation tests, point transforms and segment offsets.
// Free functions and small value types without state.
#pragma once

#include <cmath>
#include <utility>
#include <vector>

#include "model/codes.h"
#include "model/needle_point.h"
#include "model/punch_point.h"
#include "model/types.h"

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;
inline constexpr double kHalfPi = 0.5 * kPi;
// Length of a non-zero punch-point tangent.
inline constexpr double kTangentLength = 20000.0;
// Sample counts above this are refused instead of exhausting memory or time.
inline constexpr double kMaxSampleCount = 10'000'000.0;

// ---------------------------------------------------------------- rounding

// RoundCoord for values outside the int32 range and NaN.
int RoundCoordOutside(double v);

// Rounds half away from zero and converts to int32 with saturation; NaN gives 0.
// Inline, without a library call: inside the range, adding the largest double below one half with
// the sign of v and truncating rounds half away from zero exactly.
inline int RoundCoord(double v) {
    if (!(std::fabs(v) < 2147483647.0)) return RoundCoordOutside(v);  // also NaN
    return static_cast<int>(v + std::copysign(0.49999999999999994, v));
}
// Truncates toward zero and converts to int32 with saturation; NaN gives 0.
int TruncCoord(double v);
// Saturating int32 addition.
inline int AddSaturated(int a, int b) {
    const long long s = static_cast<long long>(a) + b;
    return s > 2147483647LL ? 2147483647 : s < -2147483648LL ? static_cast<int>(-2147483648LL) : static_cast<int>(s);
}

// ---------------------------------------------------------------- points

// A grid position without CPoint's virtual destructor: buffers of them clear at no cost. The curve
// samplers write into vectors of CPoint or of CGridPoint (both instantiated).
struct CGridPoint {
    int x = 0;
    int y = 0;

    CGridPoint() = default;
    CGridPoint(int px, int py) : x(px), y(py) {}
    CGridPoint(const CPoint& p) : x(p.x), y(p.y) {}  // implicit on purpose, as CPointD's
    bool operator==(const CGridPoint& o) const { return x == o.x && y == o.y; }
};

struct CPointD {
    double x = 0.0;
    double y = 0.0;

    CPointD() = default;
    CPointD(double px, double py) : x(px), y(py) {}
    CPointD(const CPoint& p) : x(p.x), y(p.y) {}  // exact; implicit on purpose
    CPointD(const CGridPoint& p) : x(p.x), y(p.y) {}

    CPointD operator+(const CPointD& o) const { return {x + o.x, y + o.y}; }
    CPointD operator-(const CPointD& o) const { return {x - o.x, y - o.y}; }
    CPointD operator*(double s) const { return {x * s, y * s}; }
    bool operator==(const CPointD& o) const { return x == o.x && y == o.y; }
};

// Each coordinate by RoundCoord.
inline CPoint RoundPoint(const CPointD& p) { return CPoint(RoundCoord(p.x), RoundCoord(p.y)); }

inline double Dot(const CPointD& a, const CPointD& b) { return a.x * b.x + a.y * b.y; }
inline double Cross(const CPointD& a, const CPointD& b) { return a.x * b.y - a.y * b.x; }

// A segment or infinite line through a and b.
class CLine {
public:
    CPointD a;
    CPointD b;

    CLine() = default;
    CLine(const CPointD& pa, const CPointD& pb) : a(pa), b(pb) {}

    // True when the ends of each segment lie strictly on opposite sides of the other's line;
    // touching, end-sharing or collinear segments do not cross.
    bool CrossesSegment(const CLine& other) const;
    // Intersections of the infinite line with the circle (c, r). x1 lies toward decreasing x
    // (decreasing y for a vertical line), x2 on the other side of the foot of c.
    bool IntersectCircle(const CPointD& c, double r, CPointD& x1, CPointD& x2) const;
};

// ---------------------------------------------------------------- primitives

double Distance(const CPointD& a, const CPointD& b);
// NormalizeAngle for angles outside [0, 2 pi] and non-finite ones.
double NormalizeAngleOutside(double phi);
// Adds 2 pi while negative, subtracts 2 pi while above 2 pi: [0, 2 pi]. Non-finite gives 0.
inline double NormalizeAngle(double phi) { return phi >= 0.0 && phi <= kTwoPi ? phi : NormalizeAngleOutside(phi); }
// Direction from a to b, normalised.
double Angle(const CPointD& a, const CPointD& b);
// Counter-clockwise angle at b from the direction to a to the direction to c, normalised.
double AngleAt(const CPointD& a, const CPointD& b, const CPointD& c);
// 2 pi - phi when phi > pi, else phi.
double FoldAngle(double phi);
// Exact midpoint of two integer points.
CPointD Midpoint(const CPoint& a, const CPoint& b);
// c + (p - c) turned by k quarter turns counter-clockwise (exact).
CPointD RotateQuarter(const CPointD& c, const CPointD& p, int k);
// c + (p - c) turned by phi.
CPointD RotateAbout(const CPointD& p, const CPointD& c, double phi);
// c + r (cos phi, sin phi).
inline CPointD Polar(const CPointD& c, double r, double phi) {
    return {c.x + r * std::cos(phi), c.y + r * std::sin(phi)};
}
// The point at distance len from a toward b; a itself when a and b are closer than 0.01.
CPointD PointTowards(const CPointD& a, const CPointD& b, double len);
// Foot of p on the line ab; *inside tells whether it lies within the segment.
// A segment shorter than 0.1 gives a (inside).
CPointD Project(const CPointD& a, const CPointD& b, const CPointD& p, bool* inside = nullptr);
double DistanceToSegment(const CPointD& a, const CPointD& b, const CPointD& p);
bool IsCollinear(const CPointD& a, const CPointD& b, const CPointD& c);
// Intersection of the lines ab and cd; FAIL_PARALLEL when the direction determinant is below 0.01.
EErrorCode IntersectLines(const CPointD& a, const CPointD& b, const CPointD& c, const CPointD& d, CPointD& out);
// Circle through three points; FAIL_PARALLEL when the bisectors are parallel.
EErrorCode Circumcircle(const CPointD& p0, const CPointD& p1, const CPointD& p2, CPointD& centre, double& radius);
// False when a, b, d lie in counter-clockwise order about c, true otherwise.
bool IsClockwise(const CPointD& c, const CPointD& a, const CPointD& b, const CPointD& d);
// Swaps a and d when they run clockwise about c; tells whether it did.
template <class P>
bool MakeCounterClockwise(const CPointD& c, P& a, const CPointD& b, P& d) {
    if (!IsClockwise(c, a, b, d)) return false;
    std::swap(a, d);
    return true;
}
// Intersections of two circles; none when they are apart, touch, contain one another or share a centre.
bool IntersectCircles(const CPointD& c1, double r1, const CPointD& c2, double r2, CPointD& x1, CPointD& x2);
// The point on the line ab, from the foot of p toward b, within r of p (radius lowered in steps
// of 0.1 to absorb rounding); FAIL_NO_AVAILABLE_POINT when both ends are closer than r or the
// line is farther than r.
EErrorCode PointOnSegmentAtDistance(const CPointD& p, const CPointD& a, const CPointD& b, double r, CPointD& out);

// ---------------------------------------------------------------- transforms (results rounded)

void ScalePoint(const CPointD& centre, double sx, double sy, CPoint& p);
void RotatePoint(const CPointD& centre, double phi, CPoint& p);
// Position rotated; a non-zero tangent turned with it (length 20000).
void RotatePunchPoint(const CPointD& centre, double phi, CPunchPoint& pp);
// Reflection about the line ab.
void MirrorPoint(const CPointD& a, const CPointD& b, CPoint& p);
// Position mirrored; a non-zero tangent reflected about the direction of ab, keeping its length.
void MirrorPunchPoint(const CPointD& a, const CPointD& b, CPunchPoint& pp);
// Points in reverse order, each with the attribute of the point that followed it (the new first
// NONE) and its tangent negated. out is replaced (it may be in). FAIL_NO_AVAILABLE_POINT below two points.
EErrorCode ReversePunchPoints(const std::vector<CPunchPoint>& in, std::vector<CPunchPoint>& out);
// Each run of consecutive points at one position reduced to its first point.
void RemoveConsecutiveDuplicates(std::vector<CNeedlePoint>& points);
void RemoveConsecutiveDuplicates(std::vector<CPoint>& points);

// Needle-point index and code value kept by the SEW writer for tension and split codes.
struct CTensionInfo {
    int index = 0;
    int value = -1;
};

// ---------------------------------------------------------------- offsets
// side: INLEFT (0) left of the direction of travel, OUTRIGHT (1) right; any other value counts as INLEFT.

inline bool IsOutRight(int side) { return side == OUTRIGHT; }
// Both ends moved by d in the direction Angle(a, b) + pi/2 (INLEFT) or - pi/2 (OUTRIGHT).
CLine OffsetSegment(const CPointD& a, const CPointD& b, double d, int side);
// Offset of one smooth run of straight segments: first moved start, junction midpoints, last moved
// end, rounded; appended to out (nothing for fewer than two points).
void OffsetLineRun(const std::vector<CPunchPoint>& run, double d, int side, std::vector<CPoint>& out);
