/*
 * Makes outlines from punch points and remakes their needle points when the sewing property
 * changes. A build runs in a fixed order: subtype and property, punch points, mask, needle points,
 * and codes last, because they are set on needle points that must already exist. Generation clears
 * handEdited and placing codes sets it again, so that order decides the flag as well. Errors
 * return at once, and an outline passed in for changing may by then hold the new property or punch
 * points.
 */
#include "stitch/outline_build.h"

#include <utility>
#include <vector>

#include "geometry/arc.h"
#include "geometry/outline_geometry.h"
#include "geometry/polyline_offset.h"
#include "stitch/memorized_codes.h"
#include "stitch/stitch_generator.h"

namespace {

EErrorCode PlaceCodes(COutline& outline, const CMemorizedCodes* codes) {
    if (codes && !codes->Empty()) {
        // PlaceOn moves the read cursor, so it works on a copy and the caller's codes stay as they
        // were.
        CMemorizedCodes copy = *codes;
        copy.PlaceOn(outline);
    }
    return err::SUCCESS;
}

}  // namespace

// ---------------------------------------------------------------- builders

EErrorCode BuildOutline(COutline& o, const std::vector<CPunchPoint>& points, const CSewingProperty& property,
                        const CMachine& machine, const CMemorizedCodes* codes, bool closed, bool generate,
                        bool rangeCheck) {
    o.type = COutline::TYPE_OUTLINE;
    if (!points.empty()) {
        // Only the first point's attribute chooses the subtype; with no points, or an attribute
        // not named here, the outline keeps the subtype it came with.
        switch (points.front().attr) {
            case CPunchPoint::ATTR_NONE:
            case CPunchPoint::LINE:
            case CPunchPoint::SPLINE:
            case CPunchPoint::ARC:
                o.subType = closed ? COutline::SUBTYPE_POLYLINE_CLOSE : COutline::SUBTYPE_POLYLINE_OPEN;
                break;
            case CPunchPoint::CIRCLE: o.subType = COutline::SUBTYPE_CIRCLE; break;
            case CPunchPoint::CIRCLE3: o.subType = COutline::SUBTYPE_CIRCLE3; break;
            case CPunchPoint::ELLIPSE: o.subType = COutline::SUBTYPE_ELLIPSE; break;
            default: break;
        }
    }
    o.sewingProperty = property;
    EErrorCode rc = o.SetPunchPoints(points, machine, rangeCheck);
    if (rc != err::SUCCESS) return rc;
    rc = UpdateOutlineMask(o);
    if (rc != err::SUCCESS) return rc;
    if (generate) {
        rc = GenerateNeedlePoints(o, machine, rangeCheck);
        if (rc != err::SUCCESS) return rc;
    }
    return PlaceCodes(o, codes);
}

EErrorCode BuildOutline(COutline& o, const std::vector<CPunchPoint>& points, const CSewingProperty& property,
                        const CMachine& machine, const CMemorizedCodes* codes, bool closed) {
    return BuildOutline(o, points, property, machine, codes, closed, true, machine.checkInRange);
}

EErrorCode BuildOffsetOutline(COutline& o, const std::vector<CPunchPoint>& points, const CSewingProperty& property,
                              const CMachine& machine, const CMemorizedCodes* codes, bool closed, double distance,
                              EOffsetDirection direction) {
    std::vector<CPunchPoint> offset;
    EErrorCode rc = OffsetPunchPoints(points, distance, direction, closed, offset);
    if (rc != err::SUCCESS) return rc;
    return BuildOutline(o, offset, property, machine, codes, closed);
}

// ---------------------------------------------------------------- needle points

EErrorCode GenerateNeedlePoints(COutline& o, const CMachine& machine) {
    return GenerateNeedlePoints(o, machine, machine.checkInRange);
}

EErrorCode GenerateNeedlePoints(COutline& o, const CMachine& machine, bool rangeCheck) {
    std::vector<CNeedlePoint> generated;
    // The generator may write to the outline's property: a back tack that cannot be made gets its
    // stitch count set to 0, for instance OVERLAP on a path that is not closed.
    EErrorCode rc = GenerateOutlineStitches(o.punchPoints, o.sewingProperty, generated);
    if (rc != err::SUCCESS) return rc;
    rc = o.SetNeedlePoints(std::move(generated), machine, rangeCheck);
    if (rc != err::SUCCESS) return rc;
    o.handEdited = false;
    return err::SUCCESS;
}

// ---------------------------------------------------------------- division at a punch point

EErrorCode DivideAtPunchPoint(const COutline& o, const CMachine& machine, int k, COutline& first, COutline& second) {
    const std::vector<CPunchPoint>& punchPoints = o.punchPoints;
    const int n = o.NumPunchPoints();
    // Both neighbours of k must exist, as the arc split reads k - 1 and k + 1; an end point would
    // also leave one part without a segment.
    if (!o.IsPolyline() || k <= 0 || k >= n - 1) return err::DONE_NOTHING;

    CMemorizedCodes memo;
    memo.Memorize(o);

    COutline parts[2];
    std::vector<CPunchPoint> t;
    int arcCounter = 0;
    int part = 0;
    for (int i = 0; i < n; ++i) {
        const CPunchPoint& p = punchPoints[i];
        // A lone start point followed by another start point has no segment, so the later one
        // replaces it.
        if (p.attr == CPunchPoint::ATTR_NONE && t.size() == 1) t.clear();
        t.push_back(p);
        if (part == 0) {
            // Counts the place within an arc: 1 on its middle point, 2 on its end, then 1 again
            // for the next arc. Dividing at 1 cuts the arc in two, dividing at 2 falls on its end.
            // For points 0 (start), 1 and 2 (both ARC), k = 1 gives the parts 0, half1, 1 and 1,
            // half2, 2.
            if (i > 0 && p.attr == CPunchPoint::ARC) arcCounter = arcCounter == 1 ? 2 : 1;
            else arcCounter = 0;
        }
        if (i != k && i != n - 1) continue;

        CPoint half1, half2;
        const bool splitArc = part == 0 && arcCounter == 1;
        if (splitArc) {
            const EErrorCode rc = ArcHalfPoints(punchPoints[k - 1], punchPoints[k], punchPoints[k + 1], half1, half2);
            if (rc != err::SUCCESS) return rc;
            t.insert(t.end() - 1, CPunchPoint(half1, CPunchPoint::ARC));
        }
        if (t.back().attr == CPunchPoint::ATTR_NONE) t.pop_back();
        // No codes are passed here: each part alone would scale the old positions to its own
        // count, while they belong to both parts together.
        const EErrorCode rc =
            BuildOutline(parts[part], t, o.sewingProperty, machine, nullptr, false, true, machine.checkInRange);
        if (rc != err::SUCCESS) return rc;
        if (part == 0) {
            CPunchPoint start = punchPoints[k];
            start.attr = CPunchPoint::ATTR_NONE;
            t.assign(1, start);
            if (splitArc) t.emplace_back(half2, CPunchPoint::ARC);
            part = 1;
        }
    }

    // The codes go back by relative position over both parts together.
    const int c1 = parts[0].NumNeedlePoints();
    const int c2 = parts[1].NumNeedlePoints();
    if (!memo.Empty() && memo.GetTotal() >= 1 && c1 + c2 >= 1) {
        memo.Rewind();
        CNeedlePointCode code;
        int pos;
        while ((pos = memo.Next(code)) != -1) {
            const int index = memo.TargetIndex(pos, c1 + c2);
            COutline& target = index < c1 ? parts[0] : parts[1];
            // With c1 = 4 and c2 = 6, index 5 is point 1 of the second part.
            const int at = index < c1 ? index : index - c1;
            if (at < 0 || at >= target.NumNeedlePoints()) continue;
            target.AddCode(at, code);
            target.handEdited = true;
        }
    }
    // The results are written only now, so any earlier return leaves first and second alone.
    first = std::move(parts[0]);
    second = std::move(parts[1]);
    return err::SUCCESS;
}

// ---------------------------------------------------------------- line type and back tacks

EErrorCode ApplyLineType(COutline& o, const CSewingProperty& property, const CMemorizedCodes* codes, bool keep,
                         const CMachine& machine) {
    o.sewingProperty = property;
    if (o.type == COutline::TYPE_OUTLINE && !keep) {
        const EErrorCode rc = GenerateNeedlePoints(o, machine);
        if (rc != err::SUCCESS) return rc;
        return PlaceCodes(o, codes);
    }
    // This path does not use the codes argument: RepitchStitches carries over the codes of the
    // points themselves. The property is already replaced when DONE_NOTHING is returned.
    if (o.needlePoints.size() < 2) return err::DONE_NOTHING;
    std::vector<CNeedlePoint> repitched;
    const EErrorCode rc = RepitchStitches(o.needlePoints, o.sewingProperty, repitched);
    if (rc != err::SUCCESS) return rc;
    return o.SetNeedlePoints(std::move(repitched), machine, machine.checkInRange);
}

EErrorCode ApplyBackTack(COutline& o, const CSewingProperty& property, const CMemorizedCodes* codes,
                         const CMachine& machine) {
    if (o.type == COutline::TYPE_OUTLINE) {
        o.sewingProperty = property;
        const EErrorCode rc = GenerateNeedlePoints(o, machine);
        if (rc != err::SUCCESS) return rc;
        return PlaceCodes(o, codes);
    }
    // Stitch data keep their property; the back tacks go onto the existing needle points.
    CSewingProperty p = property;
    // ApplyBackTacks may zero counts in the property and moves points out of the list, so both are
    // copies and o changes only through SetNeedlePoints.
    std::vector<CNeedlePoint> points = o.needlePoints;
    const EErrorCode rc = ApplyBackTacks(p, points);
    if (err::IsFailure(rc)) return rc;
    if (rc != err::SUCCESS) return err::SUCCESS;  // nothing to add: the outline stays as it is
    return o.SetNeedlePoints(std::move(points), machine, machine.checkInRange);
}
