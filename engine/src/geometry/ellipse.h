// Ellipses given by [end of the first semi-axis A, centre C, end of the second semi-axis B]:
// parameters, circumference, sampling, bounds and offsets.
#pragma once

#include <vector>

#include "geometry/plane.h"

struct CEllipseParameters {
    CPointD centre;
    double thetaA = 0.0;  // angle C -> A
    double thetaB = 0.0;  // angle C -> B (not used by the samplers)
    double a = 0.0;       // |A - C|
    double b = 0.0;       // |B - C|
};

// FAIL_DUPLICATE_POINT when C equals A or B, FAIL_INVALID_ARG for fewer than three points.
EErrorCode EllipseParameters(const std::vector<CPunchPoint>& points, CEllipseParameters& out);
// Ramanujan's second approximation; 0 unless both semi-axes exceed 1.
double EllipseCircumference(const CEllipseParameters& p);
// Samples round the ellipse from A back to A in (circumference / pitch) - 1 equal parameter steps,
// skipping samples within 2 units (per axis) of the last one kept; appended to out. Fewer than three points are
// appended unchanged. FAIL for bad parameters, FAIL_TOO_SMALL_OUTLINE below 4 samples, FAIL_INVALID_ARG for a pitch
// that is not positive, FAIL_NUM_STITCH_OVER for an absurd sample count.
template <class P>
EErrorCode SampleEllipse(const std::vector<CPunchPoint>& points, double pitch, bool counterClockwise,
                         std::vector<P>& out);
// Bounding rectangle (out is set); the rectangle of the punch points when the parameters fail.
void EllipseBounds(const std::vector<CPunchPoint>& points, CRect& out);
// Both semi-axes changed by distance (outward or inward); [A', C, B'] as ELLIPSE, out replaced.
// FAIL_INVALID_ARG below three points; FAIL_TOO_SMALL_OUTLINE inward below a semi-axis of distance + 10.
EErrorCode OffsetEllipse(const std::vector<CPunchPoint>& points, double distance, bool outward,
                         std::vector<CPunchPoint>& out);
