// Needle points of one outline from its punch points and sewing property.
#pragma once

#include <vector>

#include "model/codes.h"
#include "model/needle_point.h"
#include "model/punch_point.h"
#include "model/sewing_property.h"

EErrorCode GenerateOutlineStitches(const std::vector<CPunchPoint>& points, CSewingProperty& property,
                                   std::vector<CNeedlePoint>& out);
// Running stitches along the punch points; the first point is already in out, the rest is appended.
EErrorCode GenerateRunning(const std::vector<CPunchPoint>& points, CSewingProperty& property,
                           std::vector<CNeedlePoint>& out);
