// Splines through punch points with tangents: tangents while entering, cubic Hermite segments,
// sampling, subdivision, bounds and offsets.
#pragma once

#include <vector>

#include "geometry/plane.h"

// Point of a segment at t in [0, 1]: (ax t^3 + bx t^2 + cx t + dx, ay t^3 + by t^2 + cy t + dy).
struct CSplineCoefficients {
    double ax = 0, bx = 0, cx = 0, dx = 0;
    double ay = 0, by = 0, cy = 0, dy = 0;

    CPointD PointAt(double t) const;
    CPointD DerivativeAt(double t) const;
};

// Angle of a punch point's tangent, normalised (0 for no tangent).
double TangentAngle(const CPunchPoint& p);

// Recomputes the tangents at the end of the list after a SPLINE point was appended: the last
// points (up to four, stopping at the first non-SPLINE one) by the three-point rule.
void UpdateSplineTangents(std::vector<CPunchPoint>& points);

// Cubic Hermite segment from p0 to p1 with their tangents scaled to the chord length.
CSplineCoefficients SplineSegmentCoefficients(const CPunchPoint& p0, const CPunchPoint& p1);
// Simpson's rule on the speed with the nodes 0, 0.5, 1.
double SplineSegmentLength(const CSplineCoefficients& c);

// Samples a run of SPLINE points (the first may have any attribute) segment by segment with
// max(4, floor(length / pitch)) samples each, uniform in the parameter; appended to out.
// FAIL_INVALID_ARG for a segment of length 0 or a pitch that is not positive;
// FAIL_NUM_STITCH_OVER for an absurd sample count.
EErrorCode SampleSplineRun(const std::vector<CPunchPoint>& run, double pitch, std::vector<CPoint>& out);
// The same over the n points from run.
EErrorCode SampleSplineRun(const CPunchPoint* run, size_t n, double pitch, std::vector<CPoint>& out);

// SPLINE points with tangents inside the segment at t = j / (n + 1), n = floor(chord / 400) + 1
// when perLength, else 1; appended to out. FAIL_DUPLICATE_POINT when p0 = p1 or nothing was added.
EErrorCode SubdivideSplineSegment(const CPunchPoint& p0, const CPunchPoint& p1, bool perLength,
                                  std::vector<CPunchPoint>& out);
// The point at t = 0.5 (the subdivision with n = 1).
EErrorCode SplineMidPoint(const CPunchPoint& p0, const CPunchPoint& p1, CPunchPoint& out);

// Copy of the run with the per-length subdivision points inserted before every SPLINE point more
// than 400 from its predecessor; appended to out.
void RefineSplineRun(const std::vector<CPunchPoint>& run, std::vector<CPunchPoint>& out);

// Bounding rectangle of one segment (out is set).
void SplineSegmentBounds(const CPunchPoint& p0, const CPunchPoint& p1, CRect& out);

// The refined run moved by distance along each tangent turned by +90 degrees (INLEFT) or
// -90 degrees (OUTRIGHT), as SPLINE points; a point without tangent stays. Appended to out.
void OffsetSplineRun(const std::vector<CPunchPoint>& run, double distance, int side, std::vector<CPunchPoint>& out);
