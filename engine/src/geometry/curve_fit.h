// Smooth curves turned into runs of SPLINE punch points: each cubic segment that the engine draws
// between two punch points (their tangents scaled to the chord) stays within a tolerance of the
// curve, apart from the rounding of the punch points to the grid.
#pragma once

#include <cstddef>
#include <vector>

#include "geometry/plane.h"

// A curve of pieces in engine units, each smooth on its parameter range [0, 1]; the end of piece i
// is the start of piece i + 1. Evaluations of one object are not thread-safe (caches allowed).
class CPiecewiseCurve {
public:
    virtual ~CPiecewiseCurve() = default;
    virtual size_t PieceCount() const = 0;
    // Point and derivative (with respect to t) of piece i at t in [0, 1].
    virtual void Evaluate(size_t piece, double t, CPointD& point, CPointD& derivative) const = 0;
    // Direction in which piece i leaves its start (atEnd false) or arrives at its end: the
    // derivative there unless it vanishes. A zero vector when there is none.
    virtual CPointD EndDirection(size_t piece, bool atEnd) const;
};

// Appends the curve to out as SPLINE punch points with tangents: its start, then the end of every
// segment. Where two pieces meet at an angle the meeting point comes twice, as SPLINE with the
// arriving tangent and then as ATTR_NONE with the leaving one (a corner of the spline). A point
// that rounds to the last one appended is left out. tolerance: largest distance, in engine units,
// between a segment and the curve moved by the rounding of the segment's two ends. False when out
// would hold more than maxPoints points (out then holds a part). A curve with a point that is not
// finite appends nothing.
bool AppendCurveAsSplines(const CPiecewiseCurve& curve, double tolerance, size_t maxPoints,
                          std::vector<CPunchPoint>& out);
