#include "geometry/curves.h"

// Bounds of the punch points themselves; the curve-aware bounds replace this.
EErrorCode PunchPointBounds(const std::vector<CPunchPoint>& points, CRect& out) {
    if (points.size() < 2) return err::FAIL;
    CRect r;
    for (const auto& p : points) r.Union(CPoint(p.x, p.y));
    out = r;
    return err::SUCCESS;
}
