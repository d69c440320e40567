// Arcs through three points, circles (centre and circle point, or three points) and semicircles:
// construction, sampling, bounds and offsets.
#pragma once

#include <vector>

#include "geometry/plane.h"

// Largest sample count the callers allow for one arc or circle.
inline constexpr int kMaxCurvePoints = 40000;

// ---------------------------------------------------------------- arcs

// Samples the arc p0 -> p1 -> p2, always running from p0 to p2; appended to out.
// mode PRI_POINT: equal chords not shorter than the pitch; PRI_PITCH: chords of the pitch, the last
// shorter. Collinear points give p0, p1, p2; a pitch above the diameter gives p0, p2.
// FAIL_NUM_STITCH_OVER above maxPoints chords; FAIL_INVALID_ARG for a pitch that is not positive.
EErrorCode SampleArc(const CPoint& p0, const CPoint& p1, const CPoint& p2, double pitch, int mode, int maxPoints,
                     std::vector<CPoint>& out);
// Direction of travel at the start (p0) or the end (p2) of the arc, normalised.
// Collinear points give the direction of the straight path.
double ArcTangentAngle(const CPointD& p0, const CPointD& p1, const CPointD& p2, bool atStart);
// Bounding rectangle of the arc (out is set).
void ArcBounds(const CPoint& p0, const CPoint& p1, const CPoint& p2, CRect& out);
// Moves the arc by distance to the side of travel (circle mode: INLEFT inwards, OUTRIGHT outwards).
// A collinear or collapsing arc is offset as its chord; in circle mode that is FAIL_TOO_SMALL_OUTLINE.
EErrorCode OffsetArc(double distance, int side, bool circleMode, CPoint& p0, CPoint& p1, CPoint& p2);
// Points halfway along the arc from p0 to p1 (m1) and from p1 to p2 (m2); FAIL_STRAIGHT when collinear.
EErrorCode ArcHalfPoints(const CPoint& p0, const CPoint& p1, const CPoint& p2, CPoint& m1, CPoint& m2);

// ---------------------------------------------------------------- circles

// [p0 as CIRCLE, rounded centre as CIRCLE] and CIRCLE, orientation 1 for counter-clockwise and 0 for
// clockwise; collinear points [p0, p2] as LINE and LINE; fewer than three points copied as LINE.
// out is replaced and may be in; orientation is only written for a circle.
EPunchPointAttr CircleFromThreePoints(const std::vector<CPunchPoint>& in, std::vector<CPunchPoint>& out,
                                      int& orientation);
// Samples the circle [point on it, centre] after its start point, ending on the start point;
// appended to out. FAIL_TOO_SMALL_OUTLINE when the diameter is below the pitch,
// FAIL_NUM_STITCH_OVER above maxPoints, FAIL_INVALID_ARG for fewer than two points.
EErrorCode SampleCircle(const std::vector<CPunchPoint>& points, double pitch, int mode, bool counterClockwise,
                        int maxPoints, std::vector<CPoint>& out);
// Bounding rectangle of [point on it, centre]; fewer than two points leave out unchanged.
void CircleBounds(const std::vector<CPunchPoint>& points, CRect& out);
// Moves the circle point radially by distance; inwards below a radius of distance + 10 is
// FAIL_TOO_SMALL_OUTLINE.
EErrorCode OffsetCircle(const CPoint& centre, double distance, bool outward, CPoint& circlePoint);

// ---------------------------------------------------------------- semicircles

// Middle point of the semicircle from p0 to p1: clockwise for rotateDirection CLOCKWISE (0),
// counter-clockwise otherwise.
void SemicircleMiddle(const CPoint& p0, const CPoint& p1, int rotateDirection, CPoint& middle);
