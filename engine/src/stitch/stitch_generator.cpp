#include "stitch/stitch_generator.h"

// Straight stitches through the punch points; the full generator replaces this.
EErrorCode GenerateOutlineStitches(const std::vector<CPunchPoint>& points, CSewingProperty&,
                                   std::vector<CNeedlePoint>& out) {
    if (points.size() < 2) return err::FAIL;
    out.clear();
    for (const auto& p : points) {
        if (!out.empty() && out.back().x == p.x && out.back().y == p.y) continue;
        out.emplace_back(p.x, p.y, CNeedlePoint::STITCH);
    }
    return err::SUCCESS;
}

// Not available yet: callers fall back as they do for any generator failure.
EErrorCode GenerateRunning(const std::vector<CPunchPoint>&, CSewingProperty&, std::vector<CNeedlePoint>&) {
    return err::FAIL;
}
