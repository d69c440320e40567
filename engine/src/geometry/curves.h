// Curve geometry over punch points: every curve header, the sampling of a whole polyline and the
// bounds of an outline's shape.
#pragma once

#include <vector>

#include "geometry/arc.h"
#include "geometry/ellipse.h"
#include "geometry/plane.h"
#include "geometry/spline.h"
#include "model/codes.h"
#include "model/punch_point.h"
#include "model/types.h"

// Samples a punch-point polyline: straight segments as their vertices, arcs with SampleArc, spline
// runs with SampleSplineRun; appended to out. The first sampler failure is answered;
// FAIL_INVALID_ARG for an attribute that does not belong in a polyline.
EErrorCode SamplePolyline(const std::vector<CPunchPoint>& points, double pitch, int mode, int maxPoints,
                          std::vector<CPoint>& out);

// The outline mask: bounding rectangle of the shape drawn through the punch points.
// FAIL below two points or for an unknown first attribute.
EErrorCode PunchPointBounds(const std::vector<CPunchPoint>& points, CRect& out);
