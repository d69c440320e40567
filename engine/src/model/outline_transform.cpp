// Whole-outline transformations: move, rotate, mirror, scale, line type and back tacks.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "geometry/plane.h"
#include "model/outline.h"
#include "stitch/memorized_codes.h"
#include "stitch/stitch_generator.h"

namespace {

// The differences are taken in 64 bits because two int coordinates can lie further apart than an
// int can hold. The limit counts per axis and is inclusive: with 254, a step of (254, 254) passes
// and (255, 0) exceeds.
bool StepExceeds(const CPoint& a, const CPoint& b, long long limit) {
    const long long dx = static_cast<long long>(b.x) - a.x;
    const long long dy = static_cast<long long>(b.y) - a.y;
    return std::llabs(dx) > limit || std::llabs(dy) > limit;
}

// Circles and ellipses are recognised by their first point alone, while an ARC counts wherever it
// stands, so a polyline with a single arc is treated as round as a whole.
bool IsRoundShape(const std::vector<CPunchPoint>& points) {
    if (points.empty()) return false;
    const auto a = points.front().attr;
    if (a == CPunchPoint::CIRCLE || a == CPunchPoint::CIRCLE3 || a == CPunchPoint::ELLIPSE) return true;
    return std::any_of(points.begin(), points.end(), [](const CPunchPoint& p) { return p.attr == CPunchPoint::ARC; });
}

// Places a copy, so the caller's codes stay as they were. Null or empty codes leave the outline
// untouched and still give SUCCESS.
EErrorCode PlaceCodes(COutline& outline, const CMemorizedCodes* codes) {
    if (codes && !codes->Empty()) {
        CMemorizedCodes copy = *codes;
        copy.PlaceOn(outline);
    }
    return err::SUCCESS;
}

}  // namespace

// Coordinates go through AddSaturated rather than a plain +, because int overflow is undefined in
// C++. Stitch data have no punch points to follow, so for them only the needle points move.
EErrorCode COutline::Move(const CPoint& v, const CMachine& machine) {
    if (type == TYPE_OUTLINE) {
        for (auto& p : punchPoints) p.Set(AddSaturated(p.x, v.x), AddSaturated(p.y, v.y));
        // A shift keeps the size of the extent, so the mask is moved along instead of being
        // derived again as in Rotate, Mirror and Scale. An empty mask has no extent to move.
        if (!outlineMask.IsEmpty())
            outlineMask.Set(AddSaturated(outlineMask.left, v.x), AddSaturated(outlineMask.top, v.y),
                            AddSaturated(outlineMask.right, v.x), AddSaturated(outlineMask.bottom, v.y));
    }
    std::vector<CNeedlePoint> moved = needlePoints;
    for (auto& p : moved) p.Set(AddSaturated(p.x, v.x), AddSaturated(p.y, v.y));
    const EErrorCode rc = SetNeedlePoints(std::move(moved), machine, machine.checkInRange);
    if (rc != err::SUCCESS) return rc;
    // An empty mask (no needle points) has no extent to test.
    if (machine.checkInRange && !needlePointMask.IsEmpty() && !machine.IsInRange(needlePointMask))
        return err::FAIL_OUTLINE_MASK_OUT_OF_RANGE;
    return err::SUCCESS;
}

// Punch points and needle points turn about the same centre, so the existing stitches are carried
// along and not generated anew. The outline mask has to be derived again, since a turned box is no
// longer parallel to the axes.
EErrorCode COutline::Rotate(double cx, double cy, double radians, const CMachine& machine) {
    const CPointD c(cx, cy);
    if (type == TYPE_OUTLINE) {
        for (auto& p : punchPoints) RotatePunchPoint(c, radians, p);
        const EErrorCode rc = UpdateOutlineMask();
        if (rc != err::SUCCESS) return rc;
    }
    std::vector<CNeedlePoint> turned = needlePoints;
    for (auto& p : turned) RotatePoint(c, radians, p);
    return SetNeedlePoints(std::move(turned), machine, machine.checkInRange);
}

EErrorCode COutline::Mirror(const CPoint& axisStart, const CPoint& axisEnd, const CMachine& machine) {
    const CPointD a(axisStart);
    const CPointD b(axisEnd);
    if (type == TYPE_OUTLINE) {
        for (auto& p : punchPoints) MirrorPunchPoint(a, b, p);
        const EErrorCode rc = UpdateOutlineMask();
        if (rc != err::SUCCESS) return rc;
    }
    // As in the other transformations, the new positions are made in a copy and handed to
    // SetNeedlePoints, which gets the machine and can refuse them.
    std::vector<CNeedlePoint> mirrored = needlePoints;
    for (auto& p : mirrored) MirrorPoint(a, b, p);
    return SetNeedlePoints(std::move(mirrored), machine, machine.checkInRange);
}

EErrorCode COutline::Scale(double cx, double cy, double sx, double sy, const CMemorizedCodes*, int pitchLimit,
                           const CMachine& machine) {
    // A factor of exactly 1.0 counts as an axis left alone, so the other factor wins even when it
    // is larger: (1, 2) becomes 2 for both axes. If both differ from 1 the smaller is taken: (2,
    // 3) becomes 2 and (0.5, 0.8) becomes 0.5.
    if (type == TYPE_OUTLINE && IsRoundShape(punchPoints)) {
        // Circles, ellipses and arcs keep their shape: one factor for both axes.
        const double f = sx == 1.0 ? sy : sy == 1.0 ? sx : std::min(sx, sy);
        sx = f;
        sy = f;
    }
    // Tested after the factors are unified and before any point changes, so DONE_NOTHING means an
    // untouched outline.
    if (sx == 1.0 && sy == 1.0) return err::DONE_NOTHING;
    const CPointD c(cx, cy);
    if (type == TYPE_OUTLINE) {
        for (auto& p : punchPoints) ScalePoint(c, sx, sy, p);
        const EErrorCode rc = UpdateOutlineMask();
        if (rc != err::SUCCESS) return rc;
    }
    std::vector<CNeedlePoint> scaled = needlePoints;
    for (auto& p : scaled) ScalePoint(c, sx, sy, p);
    // Scaling up lengthens stitches: a step of 200 scaled by 1.5 becomes 300 and fails a limit of
    // 254. Points with another attribute than STITCH, such as feeds, may be any distance away.
    for (size_t i = 1; i < scaled.size(); ++i)
        if (scaled[i].attr == CNeedlePoint::STITCH && StepExceeds(scaled[i - 1], scaled[i], pitchLimit))
            return err::FAIL_PITCH_OVER;
    return SetNeedlePoints(std::move(scaled), machine, machine.checkInRange);
}

EErrorCode COutline::ApplyLineType(const CSewingProperty& property, const CMemorizedCodes* codes, bool keep,
                                   const CMachine& machine) {
    // Stored first because both ways below work from the member: RepitchStitches is handed it, and
    // GenerateNeedlePoints receives nothing but the machine.
    sewingProperty = property;
    if (type == TYPE_OUTLINE && !keep) {
        const EErrorCode rc = GenerateNeedlePoints(machine);
        if (rc != err::SUCCESS) return rc;
        return PlaceCodes(*this, codes);
    }
    // A single needle point has no step to repitch. The new property is already stored at this
    // point, even though the answer is DONE_NOTHING.
    if (needlePoints.size() < 2) return err::DONE_NOTHING;
    std::vector<CNeedlePoint> repitched;
    const EErrorCode rc = RepitchStitches(needlePoints, sewingProperty, repitched);
    if (rc != err::SUCCESS) return rc;
    return SetNeedlePoints(std::move(repitched), machine, machine.checkInRange);
}

EErrorCode COutline::ApplyBackTack(const CSewingProperty& property, const CMemorizedCodes* codes,
                                   const CMachine& machine) {
    // With punch points at hand the stitches are generated again from the new property, and the
    // codes are then placed on the fresh needle points.
    if (type == TYPE_OUTLINE) {
        sewingProperty = property;
        const EErrorCode rc = GenerateNeedlePoints(machine);
        if (rc != err::SUCCESS) return rc;
        return PlaceCodes(*this, codes);
    }
    // Stitch data keep their property; the back tacks go onto the existing needle points.
    CSewingProperty p = property;
    std::vector<CNeedlePoint> points = needlePoints;
    const EErrorCode rc = ApplyBackTacks(p, points);
    if (err::IsFailure(rc)) return rc;
    if (rc != err::SUCCESS) return err::SUCCESS;  // nothing to add: the outline stays as it is
    return SetNeedlePoints(std::move(points), machine, machine.checkInRange);
}
