// The program needle list: every outline's needle points joined by their connections.
#pragma once

#include <vector>

#include "model/codes.h"
#include "model/machine.h"
#include "model/needle_point.h"
#include "model/outline_list.h"
#include "model/sewing_property.h"

// Builds the list from the start point; count receives the number of stitches (-1 without outlines).
EErrorCode MakeProgramNeedlePoints(const COutlineList& outlines, const CPoint& start, int step,
                                   std::vector<CNeedlePoint>& out, int& count);
// Running stitches from a to b with the pitch of the property (the points after a).
EErrorCode RunningConnection(const CPoint& a, const CPoint& b, const CSewingProperty& property,
                             std::vector<CNeedlePoint>& out);
// Cuts a decoded stitch list into stitch-data outlines.
EErrorCode StitchesToOutlines(const std::vector<CNeedlePoint>& list, const CMachine& machine, COutlineList& out);
// The same, taking the points out of the list (left in an unspecified state).
EErrorCode StitchesToOutlines(std::vector<CNeedlePoint>&& list, const CMachine& machine, COutlineList& out);
