/*
 * Edits one outline in place: inserts needle points, or moves, rotates, mirrors and scales the
 * whole. The four transforms share one order: for TYPE_OUTLINE the punch points and their mask
 * change first, then a transformed copy of the needle points goes to SetNeedlePoints. An error
 * from that second half therefore returns with the punch points already transformed, and a caller
 * that wants the old shape back must hold a copy.
 */
#include "geometry/outline_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "geometry/curves.h"
#include "geometry/plane.h"

// ---------------------------------------------------------------- mask and validation

EErrorCode UpdateOutlineMask(COutline& o) {
    // Computed aside, so a failure leaves the old mask in place.
    CRect r;
    EErrorCode rc = PunchPointBounds(o.punchPoints, r);
    if (rc != err::SUCCESS) return rc;
    o.outlineMask = r;
    return err::SUCCESS;
}

EErrorCode ValidateNeedlePoints(COutline& o, const CMachine& machine) {
    // An outline without punch points keeps its mask and goes on to the stitch check;
    // PunchPointBounds would answer FAIL for it.
    if (o.type == COutline::TYPE_OUTLINE && !o.punchPoints.empty()) {
        EErrorCode rc = UpdateOutlineMask(o);
        if (rc != err::SUCCESS) return rc;
    }
    const std::vector<CNeedlePoint>& needlePoints = o.needlePoints;
    if (needlePoints.size() >= 2) {
        for (size_t i = 1; i < needlePoints.size(); ++i) {
            // The attribute belongs to the point arrived at, so it governs the step from i - 1 to
            // i. Steps to points that are not STITCH may have any length.
            if (needlePoints[i].attr == CNeedlePoint::STITCH &&
                !(needlePoints[i].Position() - needlePoints[i - 1].Position()).IsWithin(machine.maxPitch))
                return err::FAIL_PITCH_OVER;
        }
        return o.UpdateNeedlePointMask(machine);
    }
    return err::SUCCESS;
}

EErrorCode InsertNeedlePoints(COutline& o, const std::vector<CNeedlePoint>& points, const CMachine& machine,
                              int afterIndex, int& count) {
    std::vector<CNeedlePoint>& needlePoints = o.needlePoints;
    // Stays 0 on every return except the successful one.
    count = 0;
    if (points.size() < 2) return err::DONE_NOTHING;
    const int n = o.NumNeedlePoints();
    // Index of the first inserted point. With 5 needle points, afterIndex 2 gives 3, -1 inserts at
    // the front, and anything from 4 up appends.
    const int pos = std::clamp(afterIndex + 1, 0, n);
    size_t first = 0;
    size_t last = points.size();  // exclusive
    // An end that coincides with its neighbour in the outline is dropped, so no step of zero
    // length arises at the joint. If nothing remains, the outline is untouched.
    if (pos > 0 && points.front().Position() == needlePoints[pos - 1].Position()) first = 1;
    if (pos < n && last > first && points[last - 1].Position() == needlePoints[pos].Position()) --last;
    if (first >= last) return err::DONE_NOTHING;
    std::vector<CNeedlePoint> ins(points.begin() + static_cast<long>(first), points.begin() + static_cast<long>(last));
    // The joint is first made a stitch and then tested, so it becomes FEED only where it is too
    // long. If the first point was dropped as a duplicate, the next one keeps its own attribute.
    if (first == 0 && pos != 0) ins.front().attr = CNeedlePoint::STITCH;
    const int limit = o.sewingProperty.maxPitch;
    if (pos > 0 && ins.front().attr == CNeedlePoint::STITCH &&
        !(ins.front().Position() - needlePoints[pos - 1].Position()).IsWithin(limit))
        ins.front().attr = CNeedlePoint::FEED;
    // The point behind the gap now has a new predecessor, so its stitch length must be judged
    // again.
    if (pos < n && needlePoints[pos].attr == CNeedlePoint::STITCH &&
        !(needlePoints[pos].Position() - ins.back().Position()).IsWithin(limit))
        needlePoints[pos].attr = CNeedlePoint::FEED;
    needlePoints.insert(needlePoints.begin() + pos, ins.begin(), ins.end());
    // Every point behind the insertion has shifted, so the stored indices are renumbered before
    // anything further uses the outline.
    for (int i = 0; i < o.NumNeedlePoints(); ++i) needlePoints[i].needlePointIndex = i;
    EErrorCode rc = ValidateNeedlePoints(o, machine);
    if (rc != err::SUCCESS) return rc;
    count = static_cast<int>(ins.size());
    // The code runs are rebuilt only once the points are numbered and have passed validation.
    o.RebuildCodeRun(CNeedlePointCode::PRESS_HEIGHT);
    o.RebuildCodeRun(CNeedlePointCode::OPTION_OUT3);
    o.handEdited = true;
    return err::SUCCESS;
}

// ---------------------------------------------------------------- transforms

namespace {

// The limit holds per axis and is inclusive: with 100, a step of (100, -100) passes and (101, 0)
// exceeds. Widening before the subtraction keeps distant coordinates from overflowing int.
bool StepExceeds(const CPoint& a, const CPoint& b, long long limit) {
    const long long dx = static_cast<long long>(b.x) - a.x;
    const long long dy = static_cast<long long>(b.y) - a.y;
    return std::llabs(dx) > limit || std::llabs(dy) > limit;
}

bool IsRoundShape(const std::vector<CPunchPoint>& points) {
    if (points.empty()) return false;
    // Circles and ellipses show in the first point, but an arc can begin anywhere in a polyline,
    // hence the search below.
    const auto a = points.front().attr;
    if (a == CPunchPoint::CIRCLE || a == CPunchPoint::CIRCLE3 || a == CPunchPoint::ELLIPSE) return true;
    return std::any_of(points.begin(), points.end(), [](const CPunchPoint& p) { return p.attr == CPunchPoint::ARC; });
}

}  // namespace

EErrorCode MoveOutline(COutline& o, const CPoint& v, const CMachine& machine) {
    if (o.type == COutline::TYPE_OUTLINE) {
        for (auto& p : o.punchPoints) p.Set(AddSaturated(p.x, v.x), AddSaturated(p.y, v.y));
        CRect& mask = o.outlineMask;
        // A move shifts the rectangle by the same vector, so it need not be computed again. An
        // empty mask has no edges to shift and is left alone.
        if (!mask.IsEmpty())
            mask.Set(AddSaturated(mask.left, v.x), AddSaturated(mask.top, v.y), AddSaturated(mask.right, v.x),
                     AddSaturated(mask.bottom, v.y));
    }
    std::vector<CNeedlePoint> moved = o.needlePoints;
    for (auto& p : moved) p.Set(AddSaturated(p.x, v.x), AddSaturated(p.y, v.y));
    const EErrorCode rc = o.SetNeedlePoints(std::move(moved), machine, machine.checkInRange);
    if (rc != err::SUCCESS) return rc;
    // An empty mask (no needle points) has no extent to test.
    if (machine.checkInRange && !o.needlePointMask.IsEmpty() && !machine.IsInRange(o.needlePointMask))
        return err::FAIL_OUTLINE_MASK_OUT_OF_RANGE;
    return err::SUCCESS;
}

EErrorCode RotateOutline(COutline& o, double cx, double cy, double radians, const CMachine& machine) {
    const CPointD c(cx, cy);
    if (o.type == COutline::TYPE_OUTLINE) {
        for (auto& p : o.punchPoints) RotatePunchPoint(c, radians, p);
        // The bounds of a turned shape are not the turned bounds, so the mask is derived afresh.
        // Fewer than two punch points end here with FAIL, before the needle points are touched.
        const EErrorCode rc = UpdateOutlineMask(o);
        if (rc != err::SUCCESS) return rc;
    }
    std::vector<CNeedlePoint> turned = o.needlePoints;
    for (auto& p : turned) RotatePoint(c, radians, p);
    return o.SetNeedlePoints(std::move(turned), machine, machine.checkInRange);
}

EErrorCode MirrorOutline(COutline& o, const CPoint& axisStart, const CPoint& axisEnd, const CMachine& machine) {
    const CPointD a(axisStart);
    const CPointD b(axisEnd);
    if (o.type == COutline::TYPE_OUTLINE) {
        for (auto& p : o.punchPoints) MirrorPunchPoint(a, b, p);
        const EErrorCode rc = UpdateOutlineMask(o);
        if (rc != err::SUCCESS) return rc;
    }
    // Work on a copy, so the outline's own needle points change only through SetNeedlePoints.
    std::vector<CNeedlePoint> mirrored = o.needlePoints;
    for (auto& p : mirrored) MirrorPoint(a, b, p);
    return o.SetNeedlePoints(std::move(mirrored), machine, machine.checkInRange);
}

EErrorCode ScaleOutline(COutline& o, double cx, double cy, double sx, double sy, int pitchLimit,
                        const CMachine& machine) {
    // An axis with factor 1 counts as not scaled and yields to the other: (1, 2) becomes 2 for
    // both. When both differ from 1 the smaller wins, so (2, 3) becomes 2.
    if (o.type == COutline::TYPE_OUTLINE && IsRoundShape(o.punchPoints)) {
        // Circles, ellipses and arcs keep their shape: one factor for both axes.
        const double f = sx == 1.0 ? sy : sy == 1.0 ? sx : std::min(sx, sy);
        sx = f;
        sy = f;
    }
    // Tested after the factors are merged, and before anything in the outline has changed.
    if (sx == 1.0 && sy == 1.0) return err::DONE_NOTHING;
    const CPointD c(cx, cy);
    if (o.type == COutline::TYPE_OUTLINE) {
        for (auto& p : o.punchPoints) ScalePoint(c, sx, sy, p);
        const EErrorCode rc = UpdateOutlineMask(o);
        if (rc != err::SUCCESS) return rc;
    }
    std::vector<CNeedlePoint> scaled = o.needlePoints;
    for (auto& p : scaled) ScalePoint(c, sx, sy, p);
    // Enlarging can stretch stitches beyond the caller's pitchLimit. The test runs on the scaled
    // copy, so a refusal leaves the needle points as they were.
    for (size_t i = 1; i < scaled.size(); ++i)
        if (scaled[i].attr == CNeedlePoint::STITCH && StepExceeds(scaled[i - 1], scaled[i], pitchLimit))
            return err::FAIL_PITCH_OVER;
    return o.SetNeedlePoints(std::move(scaled), machine, machine.checkInRange);
}
