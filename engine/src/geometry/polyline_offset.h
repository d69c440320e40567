// Offset of a whole punch-point polyline: segments, smooth groups, corner joins, and the side rule
// for closed outlines.
#pragma once

#include <vector>

#include "geometry/curves.h"

// Appends the segment that starts at point i (by the attribute of point i + 1) and answers the
// index it ends at, or -1 when the points are exhausted or the segment is not well formed.
int NextSegment(const std::vector<CPunchPoint>& points, int i, std::vector<CPunchPoint>& out);
// Direction at the start of a segment list (by the attribute of its second point).
double SegmentStartDirection(const std::vector<CPunchPoint>& seg);
// Direction at the end of a segment list, reversed (by the attribute of its last point).
double SegmentEndDirectionReversed(const std::vector<CPunchPoint>& seg);
// Collects from start the segments that continue each other with a turn of at least maxAngle
// into out (replaced); answers the start of the next group, -1 when none is left.
int CollectSmoothGroup(const std::vector<CPunchPoint>& points, double maxAngle, int start,
                       std::vector<CPunchPoint>& out);

// Join point of two arcs: the intersection of their circles that best keeps both arcs.
// FAIL_STRAIGHT for a collinear arc, FAIL_SEPARATE_ARC when the circles do not meet.
EErrorCode JoinArcArc(const CPointD& a0, const CPointD& a1, const CPointD& a2, const CPointD& b0, const CPointD& b1,
                      const CPointD& b2, CPoint& out);
// Join point of an arc and a line (arcFirst: the arc comes before the line).
EErrorCode JoinArcLine(const CPointD& a0, const CPointD& a1, const CPointD& a2, const CLine& line, bool arcFirst,
                       CPoint& out);
// Corner between the offset pieces prev (its end) and next (its start). J's tangent is prev's last
// tangent when that point is SPLINE, else next's first tangent. False when no join was found.
bool JoinOffsetPieces(const std::vector<CPunchPoint>& prev, const std::vector<CPunchPoint>& next, CPunchPoint& out);

// Offset of a punch-point polyline by d to the side (INLEFT / OUTRIGHT of the direction of travel);
// out is replaced (it may not be points). FAIL_NO_AVAILABLE_POINT when nothing could be offset.
EErrorCode OffsetPunchPolyline(const std::vector<CPunchPoint>& points, double d, int side,
                               std::vector<CPunchPoint>& out);

// True when two segments of the closed polygon through the points cross (CLine::CrossesSegment).
bool PolylineCrossesItself(const std::vector<CPunchPoint>& points);
// Sign of the sum over the polygon's edges of (x_i + x_i+1)(y_i+1 - y_i): +1 counter-clockwise,
// -1 clockwise, 0 degenerate. The closing edge is included when the last point is not the first.
int PolylineOrientation(const std::vector<CPunchPoint>& points);
// The side for a closed polyline: swapped when it does not cross itself and runs clockwise, so
// that INLEFT is its inside.
int ClosedOffsetSide(const std::vector<CPunchPoint>& points, int side);

// Offset of a punch-point list by distance to the direction's side: a polyline (a closed one closed
// first, as an outline would close it, and offset to its inside for INLEFT), a circle, a
// three-point circle or an ellipse; out is replaced.
EErrorCode OffsetPunchPoints(const std::vector<CPunchPoint>& points, double distance, EOffsetDirection direction,
                             bool closed, std::vector<CPunchPoint>& out);
