// Shape previews: curves and offset curves for the page, computed without an editor.
#include <algorithm>
#include <cmath>

#include "geometry/polyline_offset.h"
#include "qorlib.h"

namespace QorLib {

namespace {
// Every point as SPLINE, with the tangents that spline input would give them.
std::vector<CPunchPoint> AutoSpline(const std::vector<CPreviewPoint>& points) {
    std::vector<CPunchPoint> list;
    list.reserve(points.size());
    // The tangents are updated after each added point, not once at the end, because the update
    // sees the list as it stands when that point is entered.
    for (const auto& p : points) {
        list.emplace_back(p.x, p.y, CPunchPoint::SPLINE);
        UpdateSplineTangents(list);
    }
    return list;
}

// circlePoint is taken by value and moved to the offset radius by OffsetCircle. The circle is then
// described by two points, the one on the rim first and the centre second. Any failure gives an
// empty curve.
std::vector<CPoint> SampledCircle(CPoint circlePoint, const CPoint& centre, double distance, int direction,
                                  bool counterClockwise, double pitch) {
    if (OffsetCircle(centre, distance, IsOutRight(direction), circlePoint) != err::SUCCESS) return {};
    const std::vector<CPunchPoint> circle = {CPunchPoint(circlePoint, CPunchPoint::CIRCLE),
                                             CPunchPoint(centre, CPunchPoint::CIRCLE)};
    std::vector<CPoint> out;
    if (SampleCircle(circle, pitch, PRI_PITCH, counterClockwise, kMaxCurvePoints, out) != err::SUCCESS) return {};
    return out;
}
}  // namespace

std::vector<CPoint> PlotSpline(const std::vector<CPreviewPoint>& points, double pitch) {
    if (points.empty()) return {};
    const std::vector<CPunchPoint> list = AutoSpline(points);
    std::vector<CPoint> out;
    if (SampleSplineRun(list, pitch, out) != err::SUCCESS) return {};
    return out;
}

// Samples the spline piece by piece, so that a given tangent can replace the automatic one at its
// point. Fewer than two points make no piece and give an empty curve.
std::vector<CPoint> PlotSplineWithTangent(const std::vector<CPreviewPoint>& points, double pitch) {
    if (points.size() < 2) return {};
    const std::vector<CPunchPoint> list = AutoSpline(points);
    // Returns a changed copy and leaves list as it is; a point without a given tangent keeps its
    // automatic one.
    auto withGiven = [&](size_t i) {
        CPunchPoint p = list[i];
        if (points[i].hasTangent) p.SetTangent(points[i].tangentX, points[i].tangentY);
        return p;
    };
    std::vector<CPoint> out;
    bool any = false;
    std::vector<CPoint> seg;
    for (size_t i = 0; i + 1 < list.size(); ++i) {
        seg.clear();
        const std::vector<CPunchPoint> run = {withGiven(i), withGiven(i + 1)};
        // A piece that cannot be sampled is left out and the remaining ones are still drawn.
        if (SampleSplineRun(run, pitch, seg) != err::SUCCESS || seg.empty()) continue;
        // Neighbouring pieces share an input point, so every piece after the first one drawn gives
        // up its first sample; otherwise the shared point would appear twice.
        out.insert(out.end(), seg.begin() + (any ? 1 : 0), seg.end());
        any = true;
    }
    return out;
}

std::vector<CPoint> PlotOffsetPolyline(const std::vector<CPreviewPoint>& points, double distance, int direction,
                                       bool closed, double pitch) {
    if (points.size() < 2) return {};
    std::vector<CPunchPoint> list;
    list.reserve(points.size());
    for (const auto& p : points) {
        list.emplace_back(p.x, p.y, static_cast<EPunchPointAttr>(p.attr));
        if (list.back().attr == CPunchPoint::SPLINE) UpdateSplineTangents(list);
    }
    // Given tangents are set in a pass of their own, after the last UpdateSplineTangents call, so
    // that no automatic update can replace them.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].attr == CPunchPoint::SPLINE && points[i].hasTangent)
            list[i].SetTangent(points[i].tangentX, points[i].tangentY);
    // On a closed shape the side also depends on the points, so ClosedOffsetSide works it out from
    // them; on an open one the direction is the side itself. This must precede the offset, which
    // takes the side as input.
    const int side = closed ? ClosedOffsetSide(list, direction) : direction;
    std::vector<CPunchPoint> offset;
    if (OffsetPunchPolyline(list, distance, side, offset) != err::SUCCESS || offset.empty()) return {};
    std::vector<CPoint> out;
    if (SamplePolyline(offset, pitch, PRI_PITCH, kMaxCurvePoints, out) != err::SUCCESS) return {};
    return out;
}

std::vector<CPoint> PlotOffsetCircle(const std::vector<CPreviewPoint>& points, double distance, int direction,
                                     double pitch) {
    if (points.size() < 2) return {};
    return SampledCircle(CPoint(points[0].x, points[0].y), CPoint(points[1].x, points[1].y), distance, direction, false,
                         pitch);
}

// Turns the three rim points into a rim point and a centre, then goes the way of PlotOffsetCircle.
// The orientation found from the three points is passed on, so the curve runs the way they were
// entered. Points that do not yield a CIRCLE give an empty curve.
std::vector<CPoint> PlotOffsetCircle3(const std::vector<CPreviewPoint>& points, double distance, int direction,
                                      double pitch) {
    if (points.size() < 3) return {};
    std::vector<CPunchPoint> in;
    for (size_t i = 0; i < 3; ++i) in.emplace_back(points[i].x, points[i].y, CPunchPoint::CIRCLE3);
    std::vector<CPunchPoint> circle;
    int orientation = CLOCKWISE;
    if (CircleFromThreePoints(in, circle, orientation) != CPunchPoint::CIRCLE) return {};
    return SampledCircle(circle[0].Position(), circle[1].Position(), distance, direction,
                         orientation == COUNTERCLOCKWISE, pitch);
}

std::vector<CPoint> PlotOffsetEllipse(const std::vector<CPreviewPoint>& points, double distance, int direction,
                                      double pitch) {
    if (points.size() < 3) return {};
    std::vector<CPunchPoint> in;
    for (size_t i = 0; i < 3; ++i) in.emplace_back(points[i].x, points[i].y, CPunchPoint::ELLIPSE);
    std::vector<CPunchPoint> off;
    if (OffsetEllipse(in, distance, IsOutRight(direction), off) != err::SUCCESS) return {};
    // The offset ellipse has its centre at index 1 and the ends of its two half axes at 0 and 2.
    // Only the first axis gives the angle; the second contributes just its length b and is taken
    // as perpendicular.
    const CPoint c = off[1].Position();
    const CPointD u = CPointD(off[0]) - CPointD(c);
    const CPointD v = CPointD(off[2]) - CPointD(c);
    const double theta = std::atan2(u.y, u.x);
    const double a = std::hypot(u.x, u.y);
    const double b = std::hypot(v.x, v.y);
    // The guard avoids 0 / 0 when both half axes have shrunk to nothing.
    const double q = a + b > 0.0 ? (a - b) / (a + b) : 0.0;
    const double h = q * q;
    // Ramanujan's approximation of the circumference. For a = 100 and b = 50, h is 1/9 and len
    // about 484.4; a pitch of 40 then gives 12 steps and 13 points. For a circle h is 0 and the
    // formula is exact.
    const double len = kPi * (a + b) * (1.0 + 3.0 * h / (10.0 + std::sqrt(4.0 - 3.0 * h)));
    // A zero pitch asks for endless samples; a negative one gets the minimum of 8 steps.
    const double steps = std::trunc(len / pitch);
    // Has to come before the cast, because converting NaN or a value beyond the int range is
    // undefined. A zero pitch gives infinity, or NaN if the length is 0 as well.
    if (std::isnan(steps) || steps > kMaxSampleCount) return {};
    const int n = steps < 8.0 ? 8 : static_cast<int>(steps);
    const double delta = kTwoPi / n;
    const double ct = std::cos(theta);
    const double st = std::sin(theta);
    std::vector<CPoint> out;
    out.reserve(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        // The last point uses angle 0 again instead of n * delta, so the curve closes on exactly
        // its first point without a rounding gap.
        const double t = i < n ? i * delta : 0.0;
        // The point (a cos t, b sin t) of the unturned ellipse, rotated by theta; the centre is
        // added after rounding.
        const double x = a * std::cos(t) * ct - b * std::sin(t) * st;
        const double y = b * std::sin(t) * ct + a * std::cos(t) * st;
        out.emplace_back(AddSaturated(RoundCoord(x), c.x), AddSaturated(RoundCoord(y), c.y));
    }
    return out;
}

}  // namespace QorLib
