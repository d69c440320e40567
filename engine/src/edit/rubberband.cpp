/*
 * Builds the punch points of a shape while its points are entered one at a time. AddPoint passes
 * each point to the state object of the chosen shape, which stores or derives punch points in the
 * shared list and returns SUCCESS while it wants more, COMPLETE when the shape is done, or an
 * error code. ChangeState comes before Begin, because a change of shape usually clears the list
 * and the anchor. FinishPoints then makes the attributes consistent.
 */
#include "edit/rubberband.h"

#include <cmath>

#include "geometry/plane.h"
#include "geometry/spline.h"
#include "model/sewing_property.h"

namespace {

using Attr = CPunchPoint::EPunchPointAttr;

bool SameAsLast(const std::vector<CPunchPoint>& points, const CPoint& p) {
    return !points.empty() && points.back().x == p.x && points.back().y == p.y;
}

void Append(std::vector<CPunchPoint>& points, const CPoint& p, Attr attr) { points.emplace_back(p.x, p.y, attr); }

}  // namespace

// ---------------------------------------------------------------- states

template <CPunchPoint::EPunchPointAttr A>
EErrorCode CRubberband::CPolylineState<A>::AddPoint(const CPoint& point, std::vector<CPunchPoint>& points) {
    // Entering the last point a second time is the signal to finish; it is not stored again.
    if (SameAsLast(points, point)) return err::COMPLETE;
    Append(points, point, A);
    return err::SUCCESS;
}
// The template body is in this source file, so the forms used elsewhere have to be instantiated
// here to link.
template class CRubberband::CPolylineState<CPunchPoint::LINE>;
template class CRubberband::CPolylineState<CPunchPoint::ARC>;

EErrorCode CRubberband::CSplineState::AddPoint(const CPoint& point, std::vector<CPunchPoint>& points) {
    if (SameAsLast(points, point)) return err::COMPLETE;
    Append(points, point, CPunchPoint::SPLINE);
    // Runs after the append, so the new point takes part in the tangents.
    UpdateSplineTangents(points);
    return err::SUCCESS;
}

EErrorCode CRubberband::CRectState::AddPoint(const CPoint& point, std::vector<CPunchPoint>& points) {
    const size_t n = points.size();
    if (n == 0) {
        Append(points, point, CPunchPoint::LINE);
        return err::SUCCESS;
    }
    if (n == 1) {
        // A repeated point is ignored without an error, and the state keeps waiting for the second
        // corner.
        if (!SameAsLast(points, point)) Append(points, point, CPunchPoint::LINE);
        return err::SUCCESS;
    }
    if (n >= 3) return err::COMPLETE;
    // Two corners given: the third point sets the side and the width of the rectangle.
    const CPoint p0 = points[0].Position();
    const CPoint p1 = points[1].Position();
    const CPointD q0(p0), q1(p1), q(point);
    const double r = DistanceToSegment(q0, q1, q);
    const double alpha = AngleAt(q0, q1, q);
    const double base = Angle(q0, q1);
    // The new corners lie a quarter turn off the first side. For p0 (0, 0), p1 (100, 0) and a
    // width of 30 they are (100, 30) and (0, 30), or (100, -30) and (0, -30).
    const double side = NormalizeAngle(alpha < kPi ? base - kHalfPi : base + kHalfPi);
    const CPoint c2 = RoundPoint(Polar(q1, r, side));
    const CPoint c3 = RoundPoint(Polar(q0, r, side));
    // The width has rounded to nothing. No corner is stored, so another third point can follow.
    if (c2 == p1 || c3 == p0) return err::SUCCESS;
    Append(points, c2, CPunchPoint::LINE);
    Append(points, c3, CPunchPoint::LINE);
    // Closes the rectangle with a fifth point, the count IsShapeComplete expects.
    Append(points, p0, CPunchPoint::LINE);
    return err::COMPLETE;
}

EErrorCode CRubberband::CCircleRadiusState::AddPoint(const CPoint& point, std::vector<CPunchPoint>& points) {
    const size_t n = points.size();
    if (n >= 2) return err::COMPLETE;
    if (n == 1 && SameAsLast(points, point)) return err::FAIL_DUPLICATE_POINT;
    // The centre comes first; the point on the circle goes in front of it.
    points.insert(points.begin(), CPunchPoint(point.x, point.y, CPunchPoint::CIRCLE));
    return n == 0 ? err::SUCCESS : err::COMPLETE;
}

EErrorCode CRubberband::CCircleDiameterState::AddPoint(const CPoint& point, std::vector<CPunchPoint>& points) {
    const size_t n = points.size();
    if (n >= 2) return err::COMPLETE;
    if (n == 0) {
        Append(points, point, CPunchPoint::CIRCLE);
        return err::SUCCESS;
    }
    if (SameAsLast(points, point)) return err::FAIL_DUPLICATE_POINT;
    // The second point is replaced by the centre: (0, 0) and (100, 0) store (0, 0) and (50, 0),
    // the same order of circle point and centre as in the radius state.
    Append(points, RoundPoint(Midpoint(points[0].Position(), point)), CPunchPoint::CIRCLE);
    return err::COMPLETE;
}

EErrorCode CRubberband::CCircle3pointState::AddPoint(const CPoint& point, std::vector<CPunchPoint>& points) {
    const size_t n = points.size();
    if (n >= 3) return err::COMPLETE;
    if (n > 0 && SameAsLast(points, point)) return err::FAIL_DUPLICATE_POINT;
    Append(points, point, CPunchPoint::CIRCLE3);
    return points.size() < 3 ? err::SUCCESS : err::COMPLETE;
}

EErrorCode CRubberband::CSemiCircleState::AddPoint(const CPoint& point, std::vector<CPunchPoint>& points) {
    const size_t n = points.size();
    if (n >= 3) return err::COMPLETE;
    if (n == 0) {
        Append(points, point, CPunchPoint::ARC);
        return err::SUCCESS;
    }
    if (SameAsLast(points, point)) return err::FAIL_DUPLICATE_POINT;
    // Middle of the half circle: the first point turned by a quarter about the midpoint,
    // clockwise for CLOCKWISE so that start -> middle -> end runs in the rotate direction.
    const CPoint p0 = points[0].Position();
    const CPointD m = Midpoint(p0, point);
    // The direction is read when the end point arrives. Reset clears it, so it has to be set after
    // ChangeState. From (0, 0) to (100, 0) the middle is (50, 50) or (50, -50).
    const int quarter = owner_.GetRotateDirection() != CLOCKWISE ? 1 : -1;
    const CPoint middle = RoundPoint(RotateQuarter(m, CPointD(p0), quarter));
    // On a tiny diameter the rounded middle falls on an end. The list keeps its start point, so a
    // new end can be tried.
    if (middle == p0 || middle == point) return err::FAIL;
    Append(points, middle, CPunchPoint::ARC);
    Append(points, point, CPunchPoint::ARC);
    return err::COMPLETE;
}

EErrorCode CRubberband::CEllipseState::AddPoint(const CPoint& point, std::vector<CPunchPoint>& points) {
    const size_t n = points.size();
    if (n >= 3) return err::COMPLETE;
    if (n > 0 && SameAsLast(points, point)) return err::FAIL_DUPLICATE_POINT;
    if (n < 2) {
        Append(points, point, CPunchPoint::ELLIPSE);
        return err::SUCCESS;
    }
    // p0, p1 span the first axis; the third point gives the length of the second semi-axis,
    // which always lies to the left of p0 -> p1.
    const CPoint p0 = points[0].Position();
    const CPoint p1 = points[1].Position();
    const CPointD c = Midpoint(p0, p1);
    const double r = DistanceToSegment(CPointD(p0), CPointD(p1), CPointD(point));
    const CPoint q = RoundPoint(Polar(c, r, Angle(CPointD(p0), CPointD(p1)) + kHalfPi));
    // The end p1 gives way to the centre. For p0 (0, 0), p1 (100, 0) and a third point (50, -30)
    // the list becomes (0, 0), (50, 0), (50, 30).
    points.clear();
    Append(points, p0, CPunchPoint::ELLIPSE);
    Append(points, RoundPoint(c), CPunchPoint::ELLIPSE);
    Append(points, q, CPunchPoint::ELLIPSE);
    return err::COMPLETE;
}

// ---------------------------------------------------------------- rubber band

CRubberband::CRubberband(bool autoStart) : autoStart_(autoStart) { Reset(); }

void CRubberband::Reset() {
    points_.clear();
    stateIndex_ = 0;
    state_ = std::make_unique<CNoneState>(*this);
    anchor_.Set(0, 0);
    anchorSet_ = false;
    rotateDirection_ = 0;
}

std::unique_ptr<CRubberband::IState> CRubberband::MakeState(int index) {
    switch (index) {
        case 1: return std::make_unique<CLineState>(*this);
        case 2: return std::make_unique<CArcState>(*this);
        case 3: return std::make_unique<CSplineState>(*this);
        case 4: return std::make_unique<CRectState>(*this);
        case 5: return std::make_unique<CCircleRadiusState>(*this);
        case 6: return std::make_unique<CCircleDiameterState>(*this);
        case 7: return std::make_unique<CCircle3pointState>(*this);
        case 8: return std::make_unique<CSemiCircleState>(*this);
        case 9: return std::make_unique<CEllipseState>(*this);
        case 10:
        case 11:
        case 12: return std::make_unique<CStitchState>(*this);
        default: return std::make_unique<CNoneState>(*this);
    }
}

// Returns true when the points were discarded. Line, arc and spline can be switched while drawing:
// the points stay, and the result is false, as it is for an index that is refused.
bool CRubberband::ChangeState(int index) {
    if (index == stateIndex_ || index < 0 || index > 12) return false;
    const bool withinPolyline = IsPolylineState() && index >= 1 && index <= 3;
    if (!withinPolyline) Reset();
    // Reset installs the idle state, so the new one has to be set after it.
    state_ = MakeState(index);
    stateIndex_ = index;
    return !withinPolyline;
}

void CRubberband::Begin(const CPoint& anchor) {
    // The first anchor holds until Reset. With autoStart_ it is entered as the first point too.
    if (anchorSet_) return;
    anchor_.Set(anchor.x, anchor.y);
    anchorSet_ = true;
    if (autoStart_) state_->AddPoint(anchor_, points_);
}

EErrorCode CRubberband::AddPoint(const CPoint& point) {
    if (stateIndex_ == 0) return err::SUCCESS;
    return state_->AddPoint(point, points_);
}

bool CRubberband::FinishPoints() {
    if (points_.size() < 2) return false;
    NormalizeAttributes(points_);
    return true;
}

// The counts are what the AddPoint methods leave in the list; states without a fixed count pass.
bool CRubberband::IsShapeComplete() const {
    size_t needed = 0;
    switch (stateIndex_) {
        case 4: needed = 5; break;
        case 5:
        case 6: needed = 2; break;
        case 7:
        case 8:
        case 9: needed = 3; break;
        default: return true;
    }
    return points_.size() >= needed;
}

void CRubberband::NormalizeAttributes(std::vector<CPunchPoint>& points) {
    const size_t n = points.size();
    if (n < 2) return;
    // Two points hold one segment, too few for a curve; CIRCLE and ELLIPSE keep their attribute.
    if (n == 2) {
        const Attr last = points[1].attr;
        if (last == CPunchPoint::SPLINE || last == CPunchPoint::ARC || last == CPunchPoint::CIRCLE3)
            points[1].attr = CPunchPoint::LINE;
        return;
    }
    // A spline run needs two SPLINE points after its start; a lone one becomes a straight segment.
    int splineRun = 0;
    size_t i = 0;
    while (i < n) {
        const Attr attr = points[i].attr;
        if (i > 0 && attr == CPunchPoint::SPLINE) {
            ++splineRun;
        } else {
            // The run ended one point earlier. LINE SPLINE LINE becomes LINE LINE LINE, while LINE
            // SPLINE SPLINE stays.
            if (splineRun == 1) points[i - 1].attr = CPunchPoint::LINE;
            splineRun = 0;
        }
        switch (attr) {
            case CPunchPoint::ATTR_NONE:
            case CPunchPoint::LINE:
            case CPunchPoint::SPLINE: ++i; break;
            case CPunchPoint::ARC:
                // An arc is a pair (middle, end) after its start point.
                if (i != 0 && i + 1 < n && points[i + 1].attr == CPunchPoint::ARC) {
                    i += 2;
                } else {
                    // An ARC without a partner becomes straight, as does one at index 0: a half
                    // circle entered as ARC ARC ARC ends up as LINE ARC ARC.
                    points[i].attr = CPunchPoint::LINE;
                    ++i;
                }
                break;
            case CPunchPoint::CIRCLE3:
            case CPunchPoint::ELLIPSE:
                // Three equal attributes in a list of exactly three points form a whole circle or
                // ellipse, which stays as it is.
                if (n == 3 && i + 2 < n && points[i + 1].attr == attr && points[i + 2].attr == attr) return;
                points[i].attr = CPunchPoint::LINE;
                ++i;
                break;
            default:
                points[i].attr = CPunchPoint::LINE;
                ++i;
                break;
        }
    }
    // A run that reaches the end of the list has no later point to close it, so its check comes
    // here.
    if (splineRun == 1) points[n - 1].attr = CPunchPoint::LINE;
}
