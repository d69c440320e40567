/*
 * Walks punch points whose attribute tells how the curve arrives at them, so each step looks at
 * points[i + 1] and leaves i on the start of the next stretch. SamplePolyline writes straight
 * vertices itself and hands arcs and spline runs to their samplers. PunchPointBounds makes a
 * similar walk to unite rectangles, after the first point's attribute has separated polylines from
 * circles and ellipses.
 */
#include "geometry/curves.h"

template <class P>
EErrorCode SamplePolyline(const std::vector<CPunchPoint>& points, double pitch, int mode, int maxPoints,
                          std::vector<P>& out) {
    const size_t n = points.size();
    size_t i = 0;
    while (i + 1 < n) {
        switch (points[i + 1].attr) {
            case CPunchPoint::LINE: {
                out.push_back(points[i].Position());
                size_t j = i + 1;
                while (j < n && points[j].attr == CPunchPoint::LINE) out.push_back(points[j++].Position());
                // The run's last point starts the next stretch. If points 1 to 3 are LINE,
                // vertices 0 to 3 are appended and i becomes 3.
                i = j - 1;
                break;
            }
            case CPunchPoint::ARC:
                if (i + 2 < n && points[i + 2].attr == CPunchPoint::ARC) {
                    const EErrorCode rc =
                        SampleArc(points[i], points[i + 1], points[i + 2], pitch, mode, maxPoints, out);
                    if (rc != err::SUCCESS) return rc;
                    i += 2;
                } else {
                    // An arc needs two ARC points after its start; a single one is joined by a
                    // straight line.
                    out.push_back(points[i].Position());
                    out.push_back(points[i + 1].Position());
                    i += 1;
                }
                break;
            case CPunchPoint::SPLINE: {
                size_t j = i + 1;
                while (j < n && points[j].attr == CPunchPoint::SPLINE) ++j;
                // The run handed over includes its start point i, whatever attribute that has.
                const EErrorCode rc = SampleSplineRun(points.data() + i, j - i, pitch, out);
                if (rc != err::SUCCESS) return rc;
                i = j - 1;
                break;
            }
            // Nothing is drawn to this point; it only becomes the start of the next stretch.
            case CPunchPoint::ATTR_NONE: i += 1; break;
            default: return err::FAIL_INVALID_ARG;
        }
    }
    return err::SUCCESS;
}

// The template body lives here, so each point type used by other sources needs its own
// instantiation.
template EErrorCode SamplePolyline(const std::vector<CPunchPoint>&, double, int, int, std::vector<CPoint>&);
template EErrorCode SamplePolyline(const std::vector<CPunchPoint>&, double, int, int, std::vector<CGridPoint>&);

namespace {
void UnionSegment(const CPoint& a, const CPoint& b, CRect& r) {
    CRect s;
    s.Set(a, b);
    r.Union(s);
}
}  // namespace

EErrorCode PunchPointBounds(const std::vector<CPunchPoint>& points, CRect& out) {
    const size_t n = points.size();
    if (n < 2) return err::FAIL;
    CRect r;
    switch (points.front().attr) {
        case CPunchPoint::ATTR_NONE:
        case CPunchPoint::LINE:
        case CPunchPoint::SPLINE:
        case CPunchPoint::ARC:
            // The body advances i: by 2 over a full arc, otherwise by 1, so neighbouring segments
            // share their end point.
            for (size_t i = 0; i + 1 < n;) {
                const CPunchPoint& a = points[i];
                const CPunchPoint& b = points[i + 1];
                if (b.attr == CPunchPoint::ARC && i + 2 < n && points[i + 2].attr == CPunchPoint::ARC) {
                    CRect s;
                    ArcBounds(a, b, points[i + 2], s);
                    r.Union(s);
                    i += 2;
                    continue;
                }
                if (b.attr == CPunchPoint::SPLINE) {
                    CRect s;
                    SplineSegmentBounds(a, b, s);
                    r.Union(s);
                } else {
                    // LINE, a lone ARC point, or a point that draws nothing: the two points.
                    UnionSegment(a, b, r);
                }
                i += 1;
            }
            break;
        case CPunchPoint::CIRCLE: CircleBounds(points, r); break;
        case CPunchPoint::CIRCLE3: {
            std::vector<CPunchPoint> circle;
            int orientation = 0;
            // Any answer other than CIRCLE means no circle was found, and the first and last
            // points of the result span the rectangle.
            if (CircleFromThreePoints(points, circle, orientation) == CPunchPoint::CIRCLE) CircleBounds(circle, r);
            else UnionSegment(circle.front(), circle.back(), r);
            break;
        }
        case CPunchPoint::ELLIPSE: EllipseBounds(points, r); break;
        default: return err::FAIL;
    }
    // Written only on success; a FAIL leaves the caller's rectangle as it was.
    out = r;
    return err::SUCCESS;
}
