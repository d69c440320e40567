/*
 * Offsets punch points before an outline is built from them, and divides a polyline at a punch
 * point. An offset is worked out by shape and then handed to Build(). A division collects punch
 * points up to the dividing point, builds the first part, restarts from the same point for the
 * second, and finally spreads the memorized codes over the needle points of both.
 */
#include "geometry/polyline_offset.h"
#include "model/outline.h"
#include "stitch/memorized_codes.h"

// Offset building and division at a punch point: the geometry-backed outline operations.

EErrorCode COutline::OffsetPunchPoints(const std::vector<CPunchPoint>& points, double distance,
                                       EOffsetDirection direction, bool closed, std::vector<CPunchPoint>& out) {
    if (points.size() < 2) return err::FAIL_NO_AVAILABLE_POINT;
    const bool outward = IsOutRight(direction);
    // The attribute of the first point alone decides the shape; any that is not one of the three
    // closed curves below is treated as a polyline.
    switch (points.front().attr) {
        case CPunchPoint::ELLIPSE: return OffsetEllipse(points, distance, outward, out);
        case CPunchPoint::CIRCLE3: {
            if (points.size() < 3) return err::FAIL_INVALID_ARG;
            CPoint p0 = points[0].Position(), p1 = points[1].Position(), p2 = points[2].Position();
            const EErrorCode rc = OffsetArc(distance, direction, true, p0, p1, p2);
            if (rc != err::SUCCESS) return rc;
            out = {CPunchPoint(p0, CPunchPoint::CIRCLE3), CPunchPoint(p1, CPunchPoint::CIRCLE3),
                   CPunchPoint(p2, CPunchPoint::CIRCLE3)};
            return err::SUCCESS;
        }
        case CPunchPoint::CIRCLE: {
            // The first point is moved by the offset while the second, the centre, is passed on
            // unchanged.
            CPoint p = points[0].Position();
            const CPoint c = points[1].Position();
            const EErrorCode rc = OffsetCircle(c, distance, outward, p);
            if (rc != err::SUCCESS) return rc;
            out = {CPunchPoint(p, CPunchPoint::CIRCLE), CPunchPoint(c, CPunchPoint::CIRCLE)};
            return err::SUCCESS;
        }
        default: break;
    }
    // A closed outline given open-ended is closed first, as Build would close it, so that the
    // closing edge is offset and joined like every other.
    const std::vector<CPunchPoint>* polyline = &points;
    std::vector<CPunchPoint> closedPoints;
    if (closed && points.back().Position() != points.front().Position()) {
        closedPoints = points;
        closedPoints.emplace_back(points.front().Position(), CPunchPoint::LINE);
        polyline = &closedPoints;
    }
    // An open polyline uses the direction as its side directly; for a closed one the side also
    // depends on the points, so it is worked out from the list with its closing edge.
    const int side = closed ? ClosedOffsetSide(*polyline, direction) : direction;
    // The result is collected apart from out, so a failed offset leaves out as it was.
    std::vector<CPunchPoint> result;
    const EErrorCode rc = OffsetPunchPolyline(*polyline, distance, side, result);
    if (rc != err::SUCCESS) return rc;
    out = std::move(result);
    return err::SUCCESS;
}

EErrorCode COutline::BuildOffset(const std::vector<CPunchPoint>& points, const CSewingProperty& property,
                                 const CMachine& machine, const CMemorizedCodes* codes, bool closed, double distance,
                                 EOffsetDirection direction) {
    std::vector<CPunchPoint> offset;
    EErrorCode rc = OffsetPunchPoints(points, distance, direction, closed, offset);
    if (rc != err::SUCCESS) return rc;
    return Build(offset, property, machine, codes, closed);
}

EErrorCode COutline::DivideAtPunchPoint(const CMachine& machine, int k, COutline& first, COutline& second) const {
    const int n = NumPunchPoints();
    // Both parts need a neighbour of k, so the first and last punch points are refused. This also
    // guarantees that punchPoints[k - 1] and punchPoints[k + 1] exist for the arc split below.
    if (!IsPolyline() || k <= 0 || k >= n - 1) return err::DONE_NOTHING;

    CMemorizedCodes memo;
    memo.Memorize(*this);

    COutline parts[2];
    std::vector<CPunchPoint> t;
    int arcCounter = 0;
    int part = 0;
    for (int i = 0; i < n; ++i) {
        const CPunchPoint& p = punchPoints[i];
        // A start point directly followed by another start point has nothing to sew, so the later
        // one replaces it.
        if (p.attr == CPunchPoint::ATTR_NONE && t.size() == 1) t.clear();
        t.push_back(p);
        if (part == 0) {
            // ARC points come in pairs, a point on the arc and then its end. The counter is 1 on
            // the first of a pair and 2 on the second, so 1 at k means that the cut falls inside
            // an arc.
            if (i > 0 && p.attr == CPunchPoint::ARC) arcCounter = arcCounter == 1 ? 2 : 1;
            else arcCounter = 0;
        }
        if (i != k && i != n - 1) continue;

        CPoint half1, half2;
        const bool splitArc = part == 0 && arcCounter == 1;
        if (splitArc) {
            // Each half needs its own point on the arc. For a start 0 and ARC points 1 and 2 with
            // k = 1, the first part becomes 0, half1, 1 and the second 1, half2, 2.
            const EErrorCode rc = ArcHalfPoints(punchPoints[k - 1], punchPoints[k], punchPoints[k + 1], half1, half2);
            if (rc != err::SUCCESS) return rc;
            t.insert(t.end() - 1, CPunchPoint(half1, CPunchPoint::ARC));
        }
        // A start point at the end of a part would begin a piece with no step in it. If it is
        // point k, the second part still starts there.
        if (t.back().attr == CPunchPoint::ATTR_NONE) t.pop_back();
        const EErrorCode rc =
            parts[part].Build(t, sewingProperty, machine, nullptr, false, true, machine.checkInRange);
        if (rc != err::SUCCESS) return rc;
        if (part == 0) {
            // Whatever led to point k belongs to the first part; the second begins at it, so its
            // attribute is reset.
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
            // The index counts through both parts: with c1 = 10 and c2 = 8, index 12 is needle
            // point 2 of the second part.
            const int index = memo.TargetIndex(pos, c1 + c2);
            COutline& target = index < c1 ? parts[0] : parts[1];
            const int at = index < c1 ? index : index - c1;
            if (at < 0 || at >= target.NumNeedlePoints()) continue;
            target.AddCode(at, code);
            target.handEdited = true;
        }
    }
    first = std::move(parts[0]);
    second = std::move(parts[1]);
    return err::SUCCESS;
}
