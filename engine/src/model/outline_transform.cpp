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

bool StepExceeds(const CPoint& a, const CPoint& b, long long limit) {
    const long long dx = static_cast<long long>(b.x) - a.x;
    const long long dy = static_cast<long long>(b.y) - a.y;
    return std::llabs(dx) > limit || std::llabs(dy) > limit;
}

// First point ATTR_NONE; a later point whose move exceeds the limit becomes FEED, any other
// later ATTR_NONE point STITCH.
void NormalizeStitchAttributes(std::vector<CNeedlePoint>& points, int limit) {
    if (points.empty()) return;
    points.front().attr = CNeedlePoint::ATTR_NONE;
    for (size_t i = 1; i < points.size(); ++i) {
        if (StepExceeds(points[i - 1], points[i], limit)) points[i].attr = CNeedlePoint::FEED;
        else if (points[i].attr == CNeedlePoint::ATTR_NONE) points[i].attr = CNeedlePoint::STITCH;
    }
}

// Copy of a needle point for a back tack: position and attribute, no codes but BASTE.
CNeedlePoint BackTackCopy(const CNeedlePoint& p) {
    CNeedlePoint c(p);
    c.ClearCodesButBaste();
    return c;
}

// Back tacks at the ends of existing stitch data, by the entry and exit settings of the property.
// DONE_NOTHING when neither end gets one; FAIL_INVALID_ARG when a back tack would run over a feed.
EErrorCode AddBackTacksToStitches(CSewingProperty& s, std::vector<CNeedlePoint>& points) {
    const int n = static_cast<int>(points.size());
    const bool closed = n > 1 && points.front().Position() == points.back().Position();
    std::vector<CNeedlePoint> entry;
    std::vector<CNeedlePoint> exit;
    if (s.backTackEntryNumStitch > 0 && s.backTackEntryMode != BACKTACK_NONE) {
        const int k = std::min(s.backTackEntryNumStitch, n - 1);
        for (int i = 0; i < k; ++i)
            if (points[i].attr == CNeedlePoint::FEED) return err::FAIL_INVALID_ARG;
        switch (s.backTackEntryMode) {
            case V_BACK:
                for (int i = k; i >= 1; --i) entry.push_back(BackTackCopy(points[i]));
                break;
            case N_BACK:
                for (int i = 0; i <= k; ++i) entry.push_back(BackTackCopy(points[i]));
                for (int i = k - 1; i >= 1; --i) entry.push_back(BackTackCopy(points[i]));
                break;
            case OVERLAP:
                if (closed)
                    for (int i = n - k - 1; i <= n - 2; ++i) entry.push_back(BackTackCopy(points[i]));
                else
                    s.backTackEntryNumStitch = 0;
                break;
            default: break;
        }
    } else {
        s.backTackEntryNumStitch = 0;
    }
    if (s.backTackExitNumStitch > 0 && s.backTackExitMode != BACKTACK_NONE) {
        const int k = std::min(s.backTackExitNumStitch, n - 1);
        for (int i = n - 1; i >= n - k; --i)
            if (points[i].attr == CNeedlePoint::FEED) return err::FAIL_INVALID_ARG;
        switch (s.backTackExitMode) {
            case V_BACK:
                for (int i = n - 2; i >= n - k - 1; --i) exit.push_back(BackTackCopy(points[i]));
                break;
            case N_BACK:
                for (int i = n - 2; i >= n - k - 1; --i) exit.push_back(BackTackCopy(points[i]));
                for (int i = n - k; i <= n - 1; ++i) exit.push_back(BackTackCopy(points[i]));
                break;
            case OVERLAP:
                if (closed)
                    for (int i = 1; i <= k; ++i) exit.push_back(BackTackCopy(points[i]));
                else
                    s.backTackExitNumStitch = 0;
                break;
            default: break;
        }
    } else {
        s.backTackExitNumStitch = 0;
    }
    if (entry.empty() && exit.empty()) return err::DONE_NOTHING;
    entry.insert(entry.end(), points.begin(), points.end());
    entry.insert(entry.end(), exit.begin(), exit.end());
    points = std::move(entry);
    NormalizeStitchAttributes(points, s.maxPitch);
    return err::SUCCESS;
}

// Redistributes stitch data at the running pitch of the property, section by section between
// feeds and sharp corners; codes on passed points follow by relative position.
EErrorCode RepitchStitchData(const std::vector<CNeedlePoint>& in, const CSewingProperty& property,
                             std::vector<CNeedlePoint>& out) {
    const int n = static_cast<int>(in.size());
    if (n < 2) return err::FAIL_NO_STITCH;
    std::vector<CNeedlePoint> result;
    result.push_back(in.front());
    const double a = property.runningAngle * kPi / 180.0;
    int j = 1;
    while (j < n) {
        if (in[j].attr == CNeedlePoint::FEED) {
            result.push_back(in[j]);
            ++j;
            continue;
        }
        const int s = j - 1;
        int e = j;
        while (e + 1 < n && in[e + 1].attr != CNeedlePoint::FEED) {
            const double turn = AngleAt(CPointD(in[e - 1]), CPointD(in[e]), CPointD(in[e + 1]));
            if (turn < a || turn > kTwoPi - a) break;
            ++e;
        }
        CMemorizedCodes codes;
        codes.SetTotal(e - s + 1);
        for (int i = s + 1; i < e; ++i)
            for (const auto& c : in[i].codes) codes.Add(i - s, c);
        std::vector<CPunchPoint> section;
        section.reserve(static_cast<size_t>(e - s + 1));
        section.emplace_back(in[s].x, in[s].y, CPunchPoint::ATTR_NONE);
        for (int i = s + 1; i <= e; ++i) section.emplace_back(in[i].x, in[i].y, CPunchPoint::LINE);
        CSewingProperty sp = property;
        COutline stitched;
        stitched.needlePoints.emplace_back(in[s].x, in[s].y, CNeedlePoint::STITCH);
        const EErrorCode rc = GenerateRunning(section, sp, stitched.needlePoints);
        if (rc != err::SUCCESS) return rc;
        for (int i = 0; i < stitched.NumNeedlePoints(); ++i) stitched.needlePoints[i].needlePointIndex = i;
        codes.PlaceOn(stitched);
        stitched.needlePoints.back().MergeCodes(in[e]);
        result.back().MergeCodes(stitched.needlePoints.front());
        result.insert(result.end(), stitched.needlePoints.begin() + 1, stitched.needlePoints.end());
        j = e + 1;
    }
    RemoveConsecutiveDuplicates(result);
    if (result.size() < 2) return err::FAIL;
    out = std::move(result);
    return err::SUCCESS;
}

bool IsRoundShape(const std::vector<CPunchPoint>& points) {
    if (points.empty()) return false;
    const auto a = points.front().attr;
    if (a == CPunchPoint::CIRCLE || a == CPunchPoint::CIRCLE3 || a == CPunchPoint::ELLIPSE) return true;
    return std::any_of(points.begin(), points.end(), [](const CPunchPoint& p) { return p.attr == CPunchPoint::ARC; });
}

EErrorCode PlaceCodes(COutline& outline, const CMemorizedCodes* codes) {
    if (codes && !codes->Empty()) {
        CMemorizedCodes copy = *codes;
        copy.PlaceOn(outline);
    }
    return err::SUCCESS;
}

}  // namespace

EErrorCode COutline::Move(const CPoint& v, const CMachine& machine) {
    if (type == TYPE_OUTLINE) {
        for (auto& p : punchPoints) p.Set(AddSaturated(p.x, v.x), AddSaturated(p.y, v.y));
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
    std::vector<CNeedlePoint> mirrored = needlePoints;
    for (auto& p : mirrored) MirrorPoint(a, b, p);
    return SetNeedlePoints(std::move(mirrored), machine, machine.checkInRange);
}

EErrorCode COutline::Scale(double cx, double cy, double sx, double sy, const CMemorizedCodes*, int pitchLimit,
                           const CMachine& machine) {
    if (type == TYPE_OUTLINE && IsRoundShape(punchPoints)) {
        // Circles, ellipses and arcs keep their shape: one factor for both axes.
        const double f = sx == 1.0 ? sy : sy == 1.0 ? sx : std::min(sx, sy);
        sx = f;
        sy = f;
    }
    if (sx == 1.0 && sy == 1.0) return err::DONE_NOTHING;
    const CPointD c(cx, cy);
    if (type == TYPE_OUTLINE) {
        for (auto& p : punchPoints) ScalePoint(c, sx, sy, p);
        const EErrorCode rc = UpdateOutlineMask();
        if (rc != err::SUCCESS) return rc;
    }
    std::vector<CNeedlePoint> scaled = needlePoints;
    for (auto& p : scaled) ScalePoint(c, sx, sy, p);
    for (size_t i = 1; i < scaled.size(); ++i)
        if (scaled[i].attr == CNeedlePoint::STITCH && StepExceeds(scaled[i - 1], scaled[i], pitchLimit))
            return err::FAIL_PITCH_OVER;
    return SetNeedlePoints(std::move(scaled), machine, machine.checkInRange);
}

EErrorCode COutline::ApplyLineType(const CSewingProperty& property, const CMemorizedCodes* codes, bool keep,
                                   const CMachine& machine) {
    sewingProperty = property;
    if (type == TYPE_OUTLINE && !keep) {
        const EErrorCode rc = GenerateNeedlePoints(machine);
        if (rc != err::SUCCESS) return rc;
        return PlaceCodes(*this, codes);
    }
    if (needlePoints.size() < 2) return err::DONE_NOTHING;
    std::vector<CNeedlePoint> repitched;
    const EErrorCode rc = RepitchStitchData(needlePoints, sewingProperty, repitched);
    if (rc != err::SUCCESS) return rc;
    return SetNeedlePoints(std::move(repitched), machine, machine.checkInRange);
}

EErrorCode COutline::ApplyBackTack(const CSewingProperty& property, const CMemorizedCodes* codes,
                                   const CMachine& machine) {
    if (type == TYPE_OUTLINE) {
        sewingProperty = property;
        const EErrorCode rc = GenerateNeedlePoints(machine);
        if (rc != err::SUCCESS) return rc;
        return PlaceCodes(*this, codes);
    }
    // Stitch data keep their property; the back tacks go onto the existing needle points.
    CSewingProperty p = property;
    std::vector<CNeedlePoint> points = needlePoints;
    const EErrorCode rc = AddBackTacksToStitches(p, points);
    if (err::IsFailure(rc)) return rc;
    if (rc != err::SUCCESS) return err::SUCCESS;  // nothing to add: the outline stays as it is
    return SetNeedlePoints(std::move(points), machine, machine.checkInRange);
}
