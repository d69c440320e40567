/*
 * Builds, samples, bounds and offsets arcs, circles and semicircles. The arc functions first
 * recover centre and radius from the three points, and fall back to the straight path or an error
 * when there is no circle. Sampling turns the pitch into a step angle, then advances one angle in
 * lockstep with a CAngleSteps, so that cosine and sine are cheap while the rounded points stay
 * those of the library. No state is kept between calls; samples go behind whatever the caller's
 * vector already holds, and the step count is checked against maxPoints before it is narrowed to
 * int.
 */
#include "geometry/arc.h"

#include <algorithm>

#include "geometry/angle_steps.h"

#include "model/sewing_property.h"

namespace {
// Counter-clockwise angle from direction `from` to direction `to`, in [0, 2 pi).
double CcwDiff(double from, double to) {
    // From 350 to 10 degrees the answer is 20, not -340. The fold below keeps a full turn from
    // being returned, so equal directions always differ by 0.
    const double d = NormalizeAngle(to - from);
    return d >= kTwoPi ? d - kTwoPi : d;
}

// RoundPoint(Polar(c, r, theta)), from the stepped cosine and sine of theta when their error bound
// allows; slack is EvaluationSlack of the coordinates' size.
CPoint RoundPolar(const CPointD& c, double r, double theta, const CAngleSteps& steps, double slack) {
    // An error e in the cosine or sine moves the coordinate by r * e. Right after an exact step
    // Error() is 0 and only the slack for the final sum remains.
    const double tol = r * steps.Error() + slack;
    CPoint q;
    // When either coordinate is too close to a half-integer, the whole point is recomputed,
    // replacing an x that may already have been written.
    if (!RoundCoordClear(c.x + r * steps.Cos(), tol, q.x) || !RoundCoordClear(c.y + r * steps.Sin(), tol, q.y))
        q = RoundPoint(Polar(c, r, theta));
    return q;
}

// The larger centre coordinate plus r bounds the terms of both x and y, so one slack serves the
// two and can be computed once per curve.
double PolarSlack(const CPointD& c, double r) { return EvaluationSlack(std::max(std::fabs(c.x), std::fabs(c.y)) + r); }

// Walks from angle phi in n steps of stepAngle about (c, r), appending each point reached, and stops
// before the step whose interval [cur, next) holds b's direction. Answers the angle of the last
// point reached.
template <class P>
double WalkArc(const CPointD& c, double r, double phi, double phiB, int n, double stepAngle, std::vector<P>& s) {
    // CAngleSteps must see the same angle sequence as phi: start at phi, then NormalizeAngle(phi +
    // stepAngle) each time. Any other update would invalidate its error bound.
    CAngleSteps steps(phi, stepAngle);
    const double slack = PolarSlack(c, r);
    for (int i = 0; i < n; ++i) {
        const double next = NormalizeAngle(phi + stepAngle);
        // With b 90 degrees ahead and steps of 40, the walk reaches 40 and 80, then stops because
        // 10 < 40. A step landing exactly on b is still taken. Should rounding carry phi just past
        // b, the remaining angle reads as almost a full turn and only n ends the loop.
        if (CcwDiff(phi, phiB) < CcwDiff(phi, next)) break;
        steps.Next(next);
        s.push_back(RoundPolar(c, r, next, steps, slack));
        phi = next;
    }
    return phi;
}

template <class P>
void AppendThree(const CPoint& p0, const CPoint& p1, const CPoint& p2, std::vector<P>& out) {
    out.push_back(CPoint(p0.x, p0.y));
    out.push_back(CPoint(p1.x, p1.y));
    out.push_back(CPoint(p2.x, p2.y));
}

// Circle through the three points of a proper arc; false for collinear points.
bool ArcCircle(const CPointD& p0, const CPointD& p1, const CPointD& p2, CPointD& c, double& r) {
    // On false, c and r must not be used; the callers in this file treat it as a straight line.
    if (IsCollinear(p0, p1, p2)) return false;
    return Circumcircle(p0, p1, p2, c, r) == err::SUCCESS;
}

// The point halfway along the arc from `from` to `to` about c, in the arc's sense.
CPointD HalfWay(const CPointD& c, const CPointD& from, const CPointD& to, bool clockwise) {
    // The angle is measured counter-clockwise in both branches, so the clockwise one swaps the
    // ends and negates. Going clockwise from 90 to 0 degrees measures 90 and rotates by -45.
    if (!clockwise) return RotateAbout(from, c, CcwDiff(Angle(c, from), Angle(c, to)) / 2.0);
    return RotateAbout(from, c, -CcwDiff(Angle(c, to), Angle(c, from)) / 2.0);
}
}  // namespace

// ---------------------------------------------------------------- arcs

template <class P>
EErrorCode SampleArc(const CPoint& p0, const CPoint& p1, const CPoint& p2, double pitch, int mode, int maxPoints,
                     std::vector<P>& out) {
    CPointD c;
    double r = 0.0;
    if (!ArcCircle(p0, p1, p2, c, r)) {
        AppendThree(p0, p1, p2, out);
        return err::SUCCESS;
    }
    // Tested after the collinear case, so three points in line succeed with any pitch. The negated
    // form rejects NaN too.
    if (!(pitch > 0.0)) return err::FAIL_INVALID_ARG;
    // Beyond the diameter the asin below would get an argument above 1 and yield NaN.
    if (pitch > 2.0 * r) {
        out.push_back(CPoint(p0.x, p0.y));
        out.push_back(CPoint(p2.x, p2.y));
        return err::SUCCESS;
    }
    CPoint a(p0.x, p0.y);
    CPoint b(p2.x, p2.y);
    const bool swapped = MakeCounterClockwise(c, a, p1, b);
    const double phiA = Angle(c, a);
    const double phiB = Angle(c, b);
    const double sweep = CcwDiff(phiA, phiB);
    // Angle at the centre spanned by a chord as long as the pitch.
    const double delta = 2.0 * std::asin(pitch / (2.0 * r));

    // Marks where this arc's samples begin, so that the reversal at the end leaves earlier content
    // of out alone.
    const size_t first = out.size();
    if (mode == PRI_PITCH) {
        // Rounded to nearest, as n only caps the walk, which stops by itself before b. A sweep of
        // 100 degrees with delta 40 gives n = 3, yet only 40 and 80 are added before b, leaving a
        // last chord of 20 degrees.
        const double n = std::trunc(sweep / delta + 0.5);
        // Compared as a double, since a tiny pitch can give a count too large for int. Returning
        // here leaves out untouched.
        if (n > maxPoints) return err::FAIL_NUM_STITCH_OVER;
        out.push_back(a);
        WalkArc(c, r, phiA, phiB, static_cast<int>(n), delta, out);
        out.push_back(b);
    } else {
        // Rounding down widens the chords: a sweep of 90 degrees with delta 40 gives n = 2 and
        // steps of 45.
        const double n = std::trunc(sweep / delta);
        if (n > maxPoints) return err::FAIL_NUM_STITCH_OVER;
        out.push_back(a);
        if (n < 1.0) {
            out.push_back(b);
        } else {
            const int count = static_cast<int>(n);
            const double chord = 2.0 * r * std::sin(sweep / (2.0 * count));
            const double stepAngle = 2.0 * std::asin(std::min(1.0, chord / (2.0 * r)));
            const double last = WalkArc(c, r, phiA, phiB, count, stepAngle, out);
            // The walk normally ends on b within rounding, and the exact b then replaces that
            // sample. If rounding stopped it a step early, the last sample is about a chord away
            // and b is appended instead.
            if (Distance(Polar(c, r, last), b) < chord / 2.0) out.back() = b;
            else out.push_back(b);
        }
    }
    // The walk ran from p2 to p0, so the samples are turned round to run from p0.
    if (swapped) std::reverse(out.begin() + static_cast<long>(first), out.end());
    return err::SUCCESS;
}

template EErrorCode SampleArc(const CPoint&, const CPoint&, const CPoint&, double, int, int, std::vector<CPoint>&);
template EErrorCode SampleArc(const CPoint&, const CPoint&, const CPoint&, double, int, int, std::vector<CGridPoint>&);

double ArcTangentAngle(const CPointD& p0, const CPointD& p1, const CPointD& p2, bool atStart) {
    CPointD c;
    double r = 0.0;
    if (!ArcCircle(p0, p1, p2, c, r)) {
        // A straight "arc" runs along its points.
        if (atStart) return Distance(p0, p1) > 0.0 ? Angle(p0, p1) : Angle(p0, p2);
        return Distance(p1, p2) > 0.0 ? Angle(p1, p2) : Angle(p0, p2);
    }
    const double phi = Angle(c, atStart ? p0 : p2);
    // The tangent is the radius direction turned a quarter in the sense of travel: at the
    // rightmost point, counter-clockwise travel heads for pi / 2.
    return NormalizeAngle(IsClockwise(c, p0, p1, p2) ? phi - kHalfPi : phi + kHalfPi);
}

void ArcBounds(const CPoint& p0, const CPoint& p1, const CPoint& p2, CRect& out) {
    CRect rect;
    rect.Union(p0);
    rect.Union(p1);
    rect.Union(p2);
    CPointD c;
    double rd = 0.0;
    if (!ArcCircle(p0, p1, p2, c, rd)) {
        out = rect;
        return;
    }
    const double r = RoundCoord(rd);
    CPoint a(p0.x, p0.y);
    CPoint b(p2.x, p2.y);
    MakeCounterClockwise(c, a, p1, b);
    const double alpha = Angle(c, a);
    const double sweep = CcwDiff(alpha, Angle(c, b));
    // Axis directions 0: right, 1: top, 2: left, 3: bottom; the first one after a's quadrant.
    int first = 0;
    // The default covers a start in the last quadrant, whose next axis is the right one at a full
    // turn.
    double firstAngle = kTwoPi;
    if (alpha < kHalfPi) {
        first = 1;
        firstAngle = kHalfPi;
    } else if (alpha < kPi) {
        first = 2;
        firstAngle = kPi;
    } else if (alpha < 1.5 * kPi) {
        first = 3;
        firstAngle = 1.5 * kPi;
    }
    bool inside[4] = {false, false, false, false};
    double rel = firstAngle - alpha;
    // With a at 45 degrees and a sweep of 100, top lies 45 ahead and is inside, left lies 135
    // ahead and is not. An axis on which a itself lies comes last, a full turn ahead, and is never
    // inside; a's own coordinate covers it.
    for (int k = 0; k < 4; ++k, rel += kHalfPi) inside[(first + k) % 4] = rel < sweep;
    CRect arc;
    arc.right = inside[0] ? TruncCoord(c.x + r) : std::max(a.x, b.x);
    arc.top = inside[1] ? TruncCoord(c.y + r) : std::max(a.y, b.y);
    arc.left = inside[2] ? TruncCoord(c.x - r) : std::min(a.x, b.x);
    arc.bottom = inside[3] ? TruncCoord(c.y - r) : std::min(a.y, b.y);
    // The defining points stay inside whatever the rounding of the radius.
    arc.Union(rect);
    out = arc;
}

EErrorCode OffsetArc(double distance, int side, bool circleMode, CPoint& p0, CPoint& p1, CPoint& p2) {
    CPointD c;
    double r = 0.0;
    if (ArcCircle(p0, p1, p2, c, r)) {
        const bool cw = IsClockwise(c, p0, p1, p2);
        const bool right = IsOutRight(side);
        // Travelling clockwise, the centre is on the right, so right means inwards;
        // counter-clockwise it is the reverse. Circle mode ignores the travel direction.
        const bool inwards = circleMode ? !right : (cw == right);
        const double d = inwards ? -distance : distance;
        // An inward offset of r or more leaves no arc and drops to the chord handling below.
        if (r + d > 0.0) {
            const double r2 = r + d;
            const double phi0 = Angle(c, p0);
            // The new middle point is set halfway along the sweep, wherever p1 lay on the old arc.
            const double mid = cw ? phi0 - CcwDiff(Angle(c, p2), phi0) / 2.0 : phi0 + CcwDiff(phi0, Angle(c, p2)) / 2.0;
            const CPoint q0 = RoundPoint(PointTowards(c, p0, r2));
            const CPoint q1 = RoundPoint(Polar(c, r2, mid));
            const CPoint q2 = RoundPoint(PointTowards(c, p2, r2));
            p0.Set(q0);
            p1.Set(q1);
            p2.Set(q2);
            return err::SUCCESS;
        }
    }
    // The three points are still unchanged on this failure.
    if (circleMode) return err::FAIL_TOO_SMALL_OUTLINE;
    const CLine l = OffsetSegment(p0, p2, distance, side);
    p0.Set(RoundPoint(l.a));
    p1.Set(RoundPoint(CPointD((l.a.x + l.b.x) / 2.0, (l.a.y + l.b.y) / 2.0)));
    p2.Set(RoundPoint(l.b));
    return err::SUCCESS;
}

EErrorCode ArcHalfPoints(const CPoint& p0, const CPoint& p1, const CPoint& p2, CPoint& m1, CPoint& m2) {
    CPointD c;
    double r = 0.0;
    if (!ArcCircle(p0, p1, p2, c, r)) return err::FAIL_STRAIGHT;
    const bool cw = IsClockwise(c, p0, p1, p2);
    // Both results are computed before either is written, so m1 or m2 may be the same object as an
    // input point.
    const CPoint a = RoundPoint(HalfWay(c, p0, p1, cw));
    const CPoint b = RoundPoint(HalfWay(c, p1, p2, cw));
    m1.Set(a);
    m2.Set(b);
    return err::SUCCESS;
}

// ---------------------------------------------------------------- circles

EPunchPointAttr CircleFromThreePoints(const std::vector<CPunchPoint>& in, std::vector<CPunchPoint>& out,
                                      int& orientation) {
    if (in.size() < 3) {
        std::vector<CPunchPoint> copy(in);
        for (auto& p : copy) p.attr = CPunchPoint::LINE;
        out = std::move(copy);
        return CPunchPoint::LINE;
    }
    const CPunchPoint p0 = in[0];
    const CPunchPoint p1 = in[1];
    const CPunchPoint p2 = in[2];
    CPointD c;
    double r = 0.0;
    // Here only Circumcircle decides what counts as a circle; the IsCollinear test of the arc
    // functions is not applied.
    if (Circumcircle(p0, p1, p2, c, r) != err::SUCCESS) {
        CPunchPoint a = p0, b = p2;
        a.attr = CPunchPoint::LINE;
        b.attr = CPunchPoint::LINE;
        out = {a, b};
        return CPunchPoint::LINE;
    }
    orientation = IsClockwise(c, p0, p1, p2) ? CLOCKWISE : COUNTERCLOCKWISE;
    CPunchPoint a = p0;
    a.attr = CPunchPoint::CIRCLE;
    out = {a, CPunchPoint(RoundPoint(c), CPunchPoint::CIRCLE)};
    return CPunchPoint::CIRCLE;
}

template <class P>
EErrorCode SampleCircle(const std::vector<CPunchPoint>& points, double pitch, int mode, bool counterClockwise,
                        int maxPoints, std::vector<P>& out) {
    if (points.size() < 2) return err::FAIL_INVALID_ARG;
    const CPointD p(points[0]);
    const CPointD c(points[1]);
    const double r = Distance(c, p);
    if (2.0 * r < pitch) return err::FAIL_TOO_SMALL_OUTLINE;
    double n = 0.0;
    double delta = 0.0;
    if (mode == PRI_PITCH) {
        if (!(pitch > 0.0)) return err::FAIL_INVALID_ARG;
        delta = 2.0 * std::asin(pitch / (2.0 * r));
        // With delta at 100 degrees n is 4: samples at 100, 200 and 300, then the start point
        // after a shorter last chord.
        n = std::trunc(kTwoPi / delta) + 1.0;
    } else {
        // Rounded up, so chords do not exceed the pitch, unlike the equal chords of SampleArc. A
        // pitch spanning 100 degrees gives ceil(180 / 50) = 4 steps of 90. A pitch of zero or less
        // gives one step, hence just the start point.
        n = pitch > 0.0 ? std::ceil(kPi / std::asin(pitch / (2.0 * r))) : 0.0;
        n = std::max(1.0, n);
        delta = kTwoPi / n;
    }
    // Negated only after n is derived, which needs the positive step.
    if (!counterClockwise) delta = -delta;
    if (n > maxPoints) return err::FAIL_NUM_STITCH_OVER;
    const int count = static_cast<int>(n);
    double theta = Angle(c, p);
    CAngleSteps steps(theta, delta);
    const double slack = PolarSlack(c, r);
    for (int i = 1; i < count; ++i) {
        theta = NormalizeAngle(theta + delta);
        steps.Next(theta);
        out.push_back(RoundPolar(c, r, theta, steps, slack));
    }
    // The given point itself closes the circle, free of accumulated angle error.
    out.push_back(points[0].Position());
    return err::SUCCESS;
}

template EErrorCode SampleCircle(const std::vector<CPunchPoint>&, double, int, bool, int, std::vector<CPoint>&);
template EErrorCode SampleCircle(const std::vector<CPunchPoint>&, double, int, bool, int, std::vector<CGridPoint>&);

void CircleBounds(const std::vector<CPunchPoint>& points, CRect& out) {
    if (points.size() < 2) return;
    const CPointD p(points[0]);
    const CPointD c(points[1]);
    const double r = Distance(c, p);
    out.Set(TruncCoord(c.x - r), TruncCoord(c.y + r), TruncCoord(c.x + r), TruncCoord(c.y - r));
}

EErrorCode OffsetCircle(const CPoint& centre, double distance, bool outward, CPoint& circlePoint) {
    const double r = Distance(circlePoint, centre);
    // Keeps the reduced radius at 10 or more: for a distance of 30, a radius of 40 passes and 39
    // fails with circlePoint unchanged.
    if (!outward && r < distance + 10.0) return err::FAIL_TOO_SMALL_OUTLINE;
    const double r2 = outward ? r + distance : r - distance;
    circlePoint.Set(RoundPoint(PointTowards(centre, circlePoint, r2)));
    return err::SUCCESS;
}

// ---------------------------------------------------------------- semicircles

void SemicircleMiddle(const CPoint& p0, const CPoint& p1, int rotateDirection, CPoint& middle) {
    const CPointD m = Midpoint(p0, p1);
    // Three quarter turns counter-clockwise equal one clockwise. From (10, 0) to (-10, 0) the
    // middle is (0, 10) counter-clockwise and (0, -10) clockwise.
    middle.Set(RoundPoint(RotateQuarter(m, p0, rotateDirection != CLOCKWISE ? 1 : 3)));
}
