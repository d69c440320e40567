// The outline operations that need curve geometry: the outline mask (the extent of the curves
// through the punch points), needle-point validation and insertion, and the whole-outline
// transforms. Operations that regenerate needle points live in stitch/outline_build.h.
#pragma once

#include <vector>

#include "model/codes.h"
#include "model/machine.h"
#include "model/needle_point.h"
#include "model/outline.h"
#include "model/types.h"

// The outline mask from the punch points and the curves they describe.
EErrorCode UpdateOutlineMask(COutline& outline);
// The outline mask of a punch-point outline, then the machine's maximum pitch between stitch
// points and the needle-point mask.
EErrorCode ValidateNeedlePoints(COutline& outline, const CMachine& machine);
// Inserts points after needle point afterIndex (ends that repeat their neighbours are left out;
// steps beyond the outline's pitch become feeds); count receives the number inserted.
EErrorCode InsertNeedlePoints(COutline& outline, const std::vector<CNeedlePoint>& points, const CMachine& machine,
                              int afterIndex, int& count);

// Transformations; the machine gives the limits and the range check for setting points.
EErrorCode MoveOutline(COutline& outline, const CPoint& vector, const CMachine& machine);
EErrorCode RotateOutline(COutline& outline, double centerX, double centerY, double radians, const CMachine& machine);
EErrorCode MirrorOutline(COutline& outline, const CPoint& axisStart, const CPoint& axisEnd, const CMachine& machine);
// Circles, ellipses and arcs keep their shape (one factor for both axes); FAIL_PITCH_OVER when a
// scaled stitch step exceeds pitchLimit on an axis.
EErrorCode ScaleOutline(COutline& outline, double centerX, double centerY, double scaleX, double scaleY, int pitchLimit,
                        const CMachine& machine);
