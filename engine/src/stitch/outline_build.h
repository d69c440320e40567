// The outline operations that make or remake needle points from punch points: building an outline,
// regenerating its stitches, offset outlines, division at a punch point, and the new line type and
// back tacks. The operations that need only curve geometry live in geometry/outline_geometry.h.
#pragma once

#include <vector>

#include "model/codes.h"
#include "model/machine.h"
#include "model/outline.h"
#include "model/punch_point.h"
#include "model/sewing_property.h"
#include "model/types.h"

class CMemorizedCodes;

// A punch-point outline: the subtype by the first point's attribute (polylines closed or open by
// closed), the punch points and the outline mask, the needle points when generate, and the
// memorized codes placed on them.
EErrorCode BuildOutline(COutline& outline, const std::vector<CPunchPoint>& points, const CSewingProperty& property,
                        const CMachine& machine, const CMemorizedCodes* codes, bool closed, bool generate,
                        bool rangeCheck);
// The same, generated and range-checked by the machine's flag.
EErrorCode BuildOutline(COutline& outline, const std::vector<CPunchPoint>& points, const CSewingProperty& property,
                        const CMachine& machine, const CMemorizedCodes* codes, bool closed);
// The outline of the points offset by distance to the direction's side (OffsetPunchPoints).
EErrorCode BuildOffsetOutline(COutline& outline, const std::vector<CPunchPoint>& points,
                              const CSewingProperty& property, const CMachine& machine, const CMemorizedCodes* codes,
                              bool closed, double distance, EOffsetDirection direction);

// The needle points generated from the punch points and the sewing property; handEdited cleared.
EErrorCode GenerateNeedlePoints(COutline& outline, const CMachine& machine);
EErrorCode GenerateNeedlePoints(COutline& outline, const CMachine& machine, bool rangeCheck);

// Division of a polyline at punch point k into two open polylines; the codes go back by relative
// position over both parts together.
EErrorCode DivideAtPunchPoint(const COutline& outline, const CMachine& machine, int k, COutline& first,
                              COutline& second);

// A new line type: a punch-point outline regenerated (keep: the needle points re-pitched instead),
// stitch data re-pitched.
EErrorCode ApplyLineType(COutline& outline, const CSewingProperty& property, const CMemorizedCodes* codes, bool keep,
                         const CMachine& machine);
// New back tacks: a punch-point outline regenerated, stitch data given back tacks on its points.
EErrorCode ApplyBackTack(COutline& outline, const CSewingProperty& property, const CMemorizedCodes* codes,
                         const CMachine& machine);
