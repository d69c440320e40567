// Curve geometry over punch points: bounds of an outline's shape.
#pragma once

#include <vector>

#include "model/codes.h"
#include "model/punch_point.h"
#include "model/types.h"

// The outline mask: bounding rectangle of the shape drawn through the punch points.
EErrorCode PunchPointBounds(const std::vector<CPunchPoint>& points, CRect& out);
