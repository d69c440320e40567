// Back tack at a needle point and the attribute normalisation that follows edits of stitch data.
#pragma once

#include <vector>

#include "model/codes.h"
#include "model/needle_point.h"

// Back tack at needle point `index`: the pattern back `stitches` stitches and forward again is
// inserted `iterations` times right after the point; attributes are then normalised with maxPitch.
EErrorCode InsertBackTackAt(int iterations, int stitches, int index, int maxPitch, std::vector<CNeedlePoint>& points);

// First point ATTR_NONE; a later point whose move exceeds limitX in x or limitY in y becomes FEED,
// any other later ATTR_NONE point becomes STITCH.
void NormalizeAttributes(std::vector<CNeedlePoint>& points, int limitX, int limitY);
