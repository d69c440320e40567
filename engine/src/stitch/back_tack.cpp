// Back tack at one needle point and the attribute normalisation it ends with.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "stitch/back_tack.h"

// The first point has no step leading to it and so gets ATTR_NONE. A step beyond the limit on
// either axis becomes FEED whatever it was before; with 254, a step of 254 keeps its attribute and
// 255 does not. Shorter steps change only from ATTR_NONE to STITCH.
void NormalizeAttributes(std::vector<CNeedlePoint>& points, int limitX, int limitY) {
    if (points.empty()) return;
    points.front().attr = CNeedlePoint::ATTR_NONE;
    for (size_t i = 1; i < points.size(); ++i) {
        const int64_t dx = static_cast<int64_t>(points[i].x) - points[i - 1].x;
        const int64_t dy = static_cast<int64_t>(points[i].y) - points[i - 1].y;
        if (std::llabs(dx) > limitX || std::llabs(dy) > limitY) points[i].attr = CNeedlePoint::FEED;
        else if (points[i].attr == CNeedlePoint::ATTR_NONE) points[i].attr = CNeedlePoint::STITCH;
    }
}

EErrorCode InsertBackTackAt(int iterations, int stitches, int index, int maxPitch, std::vector<CNeedlePoint>& points) {
    const int64_t n = static_cast<int64_t>(points.size());
    if (n < 2) return err::DONE_NOTHING;
    if (index == 0) return err::FAIL_IS_START_POINT;
    if (index < 0 || index >= n || points[static_cast<size_t>(index)].attr != CNeedlePoint::STITCH)
        return err::FAIL_INVALID_ARG;
    // Cannot go back past the first point: with index 2, a request for 3 stitches becomes 2.
    const int k = std::min(stitches, index);
    if (k <= 0) return err::DONE_NOTHING;

    // Back k stitches, then forward to the point again.
    std::vector<CNeedlePoint> pattern;
    pattern.reserve(static_cast<size_t>(2 * k));
    // For index 5 and k = 3 the pattern is points 4, 3, 2, 3, 4, 5. It ends where it began, so
    // repeats join up and the rest of the list follows on.
    for (int j = 1; j <= k; ++j) pattern.push_back(points[static_cast<size_t>(index - j)]);
    for (int j = k - 1; j >= 0; --j) pattern.push_back(points[static_cast<size_t>(index - j)]);
    // The copies must not trigger the codes of the originals a second time.
    for (auto& p : pattern) p.ClearCodesButBaste();

    const int64_t repeats = std::max(iterations, 0);
    // Counted in 64 bits, so the check itself cannot overflow. It comes before points is changed,
    // so a refusal leaves the list as it was.
    if (n + repeats * static_cast<int64_t>(pattern.size()) > std::numeric_limits<int>::max())
        return err::FAIL_NUM_STITCH_OVER;

    std::vector<CNeedlePoint> result;
    result.reserve(static_cast<size_t>(n + repeats * static_cast<int64_t>(pattern.size())));
    result.insert(result.end(), points.begin(), points.begin() + index + 1);
    for (int64_t r = 0; r < repeats; ++r) result.insert(result.end(), pattern.begin(), pattern.end());
    result.insert(result.end(), points.begin() + index + 1, points.end());
    // Needed for copied attributes too: point 0 brings ATTR_NONE into the pattern when the tack
    // reaches the start.
    NormalizeAttributes(result, maxPitch, maxPitch);
    points = std::move(result);
    return err::SUCCESS;
}
