/*
 * Offsets a punch-point outline piece by piece and joins the pieces at the corners.
 * OffsetPunchPoints treats ellipses and circles whole and sends the rest to OffsetPunchPolyline.
 * There CollectSmoothGroup gathers segments up to the next corner, OffsetGroup moves them, and
 * JoinOffsetPieces finds the point that replaces the end of one piece and the start of the next. A
 * point's attr names the segment ending at it, so a segment's kind is read from its second point.
 * For closed outlines ClosedOffsetSide first settles which side of the travel is meant.
 */
#include "geometry/polyline_offset.h"

#include <algorithm>
#include <numeric>

// ---------------------------------------------------------------- segments and smooth groups

int NextSegment(const std::vector<CPunchPoint>& points, int i, std::vector<CPunchPoint>& out) {
    // Appends the segment starting at point i to out and returns the index where the next one
    // starts, which is this segment's last point, or -1 when nothing follows. Out is not cleared
    // here; callers do that.
    const int n = static_cast<int>(points.size());
    if (i < 0 || i + 1 >= n) return -1;
    switch (points[i + 1].attr) {
        // No segment leads to a NONE point: nothing is appended and the walk resumes from that
        // point.
        case CPunchPoint::ATTR_NONE: return i + 1;
        case CPunchPoint::LINE:
            out.push_back(points[i]);
            out.push_back(points[i + 1]);
            return i + 2 >= n ? -1 : i + 1;
        case CPunchPoint::ARC:
            // An arc takes its start and two further ARC points. With fewer left the walk ends and
            // nothing is appended.
            if (i + 2 < n && points[i + 2].attr == CPunchPoint::ARC) {
                out.insert(out.end(), points.begin() + i, points.begin() + i + 3);
                return i + 3 >= n ? -1 : i + 2;
            }
            return -1;
        case CPunchPoint::SPLINE: {
            // k ends one past the last SPLINE point, counted from i: with i = 2 and SPLINE points
            // 3 to 5, k is 4, points 2 to 5 are copied and 5 is returned.
            int k = 1;
            while (i + k < n && points[i + k].attr == CPunchPoint::SPLINE) ++k;
            out.insert(out.end(), points.begin() + i, points.begin() + i + k);
            return i + k >= n ? -1 : i + k - 1;
        }
        default: return -1;
    }
}

double SegmentStartDirection(const std::vector<CPunchPoint>& seg) {
    if (seg.size() < 2) return 0.0;
    // The first point's own attr belongs to the segment before it, so the second point decides. A
    // spline takes its direction from the stored tangent instead of the neighbouring point.
    switch (seg[1].attr) {
        case CPunchPoint::LINE: return Angle(seg[0], seg[1]);
        case CPunchPoint::ARC: return seg.size() >= 3 ? ArcTangentAngle(seg[0], seg[1], seg[2], true) : 0.0;
        case CPunchPoint::SPLINE: return TangentAngle(seg[0]);
        default: return 0.0;
    }
}

// Looks back from the end of the segment, hence the added pi. It reads only the last points, so a
// whole group can be passed in and its last segment counts.
double SegmentEndDirectionReversed(const std::vector<CPunchPoint>& seg) {
    const size_t n = seg.size();
    if (n < 2) return 0.0;
    double v = 0.0;
    switch (seg[n - 1].attr) {
        case CPunchPoint::LINE: v = Angle(seg[n - 2], seg[n - 1]); break;
        case CPunchPoint::ARC: v = n >= 3 ? ArcTangentAngle(seg[n - 3], seg[n - 2], seg[n - 1], false) : 0.0; break;
        case CPunchPoint::SPLINE: v = TangentAngle(seg[n - 1]); break;
        default: break;
    }
    return NormalizeAngle(v + kPi);
}

// Gathers segments from start until the direction changes by too much, and returns the index where
// the next group starts, or -1 at the end of the points. When the first step only passes a NONE
// point, out can come back empty, and OffsetGroup then produces no piece.
int CollectSmoothGroup(const std::vector<CPunchPoint>& points, double maxAngle, int start,
                       std::vector<CPunchPoint>& out) {
    out.clear();
    if (start < 0) return -1;
    int next = NextSegment(points, start, out);
    std::vector<CPunchPoint> s;
    while (next >= 0) {
        s.clear();
        const int r = NextSegment(points, next, s);
        if (!s.empty()) {
            const double e = SegmentEndDirectionReversed(out);
            const double st = SegmentStartDirection(s);
            // This is the opening between the way back and the way on: pi when the path runs
            // straight on, 0 when it doubles back. Going east and then north gives pi/2 - pi,
            // normalised to 3 pi/2 and folded to pi/2.
            const double turn = FoldAngle(NormalizeAngle(st - e));
            if (turn < maxAngle) return next;
            // A segment that follows on directly starts with the point out already ends with, so
            // its first point is left out.
            out.insert(out.end(), s.begin() + 1, s.end());
        }
        next = r;
    }
    return -1;
}

// ---------------------------------------------------------------- corner joins

namespace {
// Zero counts as positive.
int SignOf(double v) { return v < 0.0 ? -1 : 1; }

// Tie-break between two candidates by the change of direction at the join: true for the first.
bool PreferFirst(double delta, double delta1, double delta2) {
    const int s = SignOf(delta);
    const int s1 = SignOf(delta1);
    const int s2 = SignOf(delta2);
    if (s1 == s && s2 != s) return true;
    if (s1 != s && s2 == s) return false;
    // Reached when both candidates agree with the sign of delta or neither does: the closer change
    // wins, and the second on a tie. The sign goes before closeness: for delta 0.5, a candidate of
    // 2.0 beats one of -0.1.
    return std::abs(delta1 - delta) < std::abs(delta2 - delta);
}

// A zero tangent makes both points equal. IntersectLines then reports FAIL_PARALLEL, and
// JoinOffsetPieces falls back to the midpoint.
CLine TangentLine(const CPunchPoint& p) {
    const CPointD a(p);
    return CLine(a, CPointD(a.x + p.tangentX, a.y + p.tangentY));
}
}  // namespace

// Extends both arcs to full circles and picks one of their two intersections as the common end.
// Collinear points are refused first because they have no circle. Out is written only on success.
EErrorCode JoinArcArc(const CPointD& a0, const CPointD& a1, const CPointD& a2, const CPointD& b0, const CPointD& b1,
                      const CPointD& b2, CPoint& out) {
    if (IsCollinear(a0, a1, a2) || IsCollinear(b0, b1, b2)) return err::FAIL_STRAIGHT;
    CPointD c1, c2;
    double r1 = 0.0, r2 = 0.0;
    if (Circumcircle(a0, a1, a2, c1, r1) != err::SUCCESS || Circumcircle(b0, b1, b2, c2, r2) != err::SUCCESS)
        return err::FAIL_STRAIGHT;
    CPointD x[2];
    if (!IntersectCircles(c1, r1, c2, r2, x[0], x[1])) return err::FAIL_SEPARATE_ARC;
    const bool cwA = IsClockwise(c1, a0, a1, a2);
    const bool cwB = IsClockwise(c2, b0, b1, b2);
    int votes[2];
    for (int i = 0; i < 2; ++i)
        votes[i] = (IsClockwise(c1, a0, a1, x[i]) == cwA ? 1 : 0) + (IsClockwise(c2, x[i], b1, b2) == cwB ? 1 : 0);
    int win;
    if (votes[0] != votes[1]) {
        win = votes[0] > votes[1] ? 0 : 1;
    } else {
        // With equal votes, the change of direction between the original arcs is the measure, and
        // the candidate that keeps it best wins.
        const double d = ArcTangentAngle(b0, b1, b2, true) - ArcTangentAngle(a0, a1, a2, false);
        double di[2];
        for (int i = 0; i < 2; ++i) di[i] = ArcTangentAngle(x[i], b1, b2, true) - ArcTangentAngle(a0, a1, x[i], false);
        win = PreferFirst(d, di[0], di[1]) ? 0 : 1;
    }
    out = RoundPoint(x[win]);
    return err::SUCCESS;
}

// The same choice with one circle and an unlimited line. arcFirst tells which end of the arc
// moves: a2 when the arc comes before the line, a0 when it comes after.
EErrorCode JoinArcLine(const CPointD& a0, const CPointD& a1, const CPointD& a2, const CLine& line, bool arcFirst,
                       CPoint& out) {
    if (IsCollinear(a0, a1, a2)) return err::FAIL_STRAIGHT;
    CPointD c;
    double r = 0.0;
    if (Circumcircle(a0, a1, a2, c, r) != err::SUCCESS) return err::FAIL_STRAIGHT;
    CPointD x[2];
    if (!line.IntersectCircle(c, r, x[0], x[1])) return err::FAIL_SEPARATE_ARC;
    const bool cw = IsClockwise(c, a0, a1, a2);
    int votes[2];
    for (int i = 0; i < 2; ++i)
        votes[i] = (arcFirst ? IsClockwise(c, a0, a1, x[i]) : IsClockwise(c, x[i], a1, a2)) == cw ? 1 : 0;
    int win;
    if (votes[0] != votes[1]) {
        win = votes[0] > votes[1] ? 0 : 1;
    } else {
        // The line's direction is the same for both candidates, so only the arc's angle enters. It
        // is negated when the arc comes first, because the incoming direction is the one
        // subtracted.
        double d, di[2];
        if (arcFirst) {
            d = -ArcTangentAngle(a0, a1, a2, false);
            for (int i = 0; i < 2; ++i) di[i] = -ArcTangentAngle(a0, a1, x[i], false);
        } else {
            d = ArcTangentAngle(a0, a1, a2, true);
            for (int i = 0; i < 2; ++i) di[i] = ArcTangentAngle(x[i], a1, a2, true);
        }
        win = PreferFirst(d, di[0], di[1]) ? 0 : 1;
    }
    out = RoundPoint(x[win]);
    return err::SUCCESS;
}

// Finds the one point that takes the place of the last point of prev and the first of next. Both
// may be the same list, which is how a closed outline is joined to itself. False means no corner
// was found, and out is then unchanged.
bool JoinOffsetPieces(const std::vector<CPunchPoint>& prev, const std::vector<CPunchPoint>& next, CPunchPoint& out) {
    if (prev.empty() || next.size() < 2) return false;
    const size_t n = prev.size();
    const CPunchPoint& last = prev.back();
    const CPunchPoint& first = next.front();

    // The line on which prev runs out: the tangent of a spline, otherwise the last chord. A lone
    // point gives a line without length, which cannot be intersected.
    const CLine lp = last.attr == CPunchPoint::SPLINE ? TangentLine(last)
                     : n >= 2                         ? CLine(prev[n - 2], last)
                                                      : CLine(last, last);
    const CLine ln = next[1].attr == CPunchPoint::SPLINE ? TangentLine(first) : CLine(first, next[1]);
    const bool nextArc = next.size() >= 3 && next[1].attr == CPunchPoint::ARC;

    // The joint ends prev and starts next but holds a single tangent. A spline that ends here
    // keeps its own; otherwise the start tangent of next is taken over.
    CPunchPoint j;
    if (last.attr == CPunchPoint::SPLINE) j.SetTangent(last.tangentX, last.tangentY);
    else j.SetTangent(first.tangentX, first.tangentY);

    CPoint pos;
    if (last.attr == CPunchPoint::ARC && n >= 3) {
        j.attr = CPunchPoint::ARC;
        const EErrorCode rc = nextArc ? JoinArcArc(prev[n - 3], prev[n - 2], last, first, next[1], next[2], pos)
                                      : JoinArcLine(prev[n - 3], prev[n - 2], last, ln, true, pos);
        if (rc != err::SUCCESS) return false;
    } else {
        j.attr = last.attr;
        if (nextArc) {
            if (JoinArcLine(first, next[1], next[2], lp, false, pos) != err::SUCCESS) return false;
        } else {
            CPointD x;
            // The lines are unlimited, so the corner may lie beyond both ends. The path (0, 0),
            // (100, 0), (100, 100) offset left by 10 gives pieces ending at (100, 10) and starting
            // at (90, 0), which meet at (90, 10). Parallel lines meet halfway between the ends.
            if (IntersectLines(lp.a, lp.b, ln.a, ln.b, x) == err::SUCCESS) pos = RoundPoint(x);
            else pos = RoundPoint(Midpoint(last, first));
        }
    }
    j.Set(pos);
    out = j;
    return true;
}

// ---------------------------------------------------------------- polyline offset

namespace {
// Offset of one segment (a LINE pair, an arc or a spline run) by its own kind.
void OffsetOneSegment(const std::vector<CPunchPoint>& seg, double d, int side, std::vector<CPunchPoint>& off) {
    // An empty off means that the segment has no offset; callers skip it, so its neighbours are
    // joined to each other.
    off.clear();
    if (seg.size() < 2) return;
    switch (seg[1].attr) {
        case CPunchPoint::LINE: {
            std::vector<CPoint> pts;
            pts.reserve(seg.size());
            OffsetLineRun(seg, d, side, pts);
            off.reserve(pts.size());
            for (const CPoint& p : pts) off.emplace_back(p, CPunchPoint::LINE);
            break;
        }
        case CPunchPoint::SPLINE: OffsetSplineRun(seg, d, side, off); break;
        case CPunchPoint::ARC: {
            if (seg.size() < 3) break;
            // OffsetArc moves the points it is given, so it works on copies and seg stays as it
            // was.
            CPoint q0 = seg[0].Position(), q1 = seg[1].Position(), q2 = seg[2].Position();
            if (OffsetArc(d, side, false, q0, q1, q2) != err::SUCCESS) break;
            off = {CPunchPoint(q0, CPunchPoint::ARC), CPunchPoint(q1, CPunchPoint::ARC),
                   CPunchPoint(q2, CPunchPoint::ARC)};
            break;
        }
        default: break;
    }
}

// Offset of one smooth group. A group of straight segments is one line run; any other group is
// offset segment by segment, the pieces meeting at the midpoint of their (coinciding) ends, so
// that every arc and spline of the group keeps its own shape.
void OffsetGroup(const std::vector<CPunchPoint>& g, double d, int side, std::vector<CPunchPoint>& off) {
    off.clear();
    if (g.size() < 2) return;
    const bool straight =
        std::all_of(g.begin() + 1, g.end(), [](const CPunchPoint& p) { return p.attr == CPunchPoint::LINE; });
    if (straight) {
        OffsetOneSegment(g, d, side, off);
        return;
    }
    std::vector<CPunchPoint> seg;
    std::vector<CPunchPoint> piece;
    int i = 0;
    while (i >= 0) {
        seg.clear();
        const int next = NextSegment(g, i, seg);
        OffsetOneSegment(seg, d, side, piece);
        if (!piece.empty()) {
            if (off.empty()) {
                off = piece;
            } else {
                // The joint keeps the attr of the piece that ends there. Its tangent is replaced
                // by the next piece's unless a spline ends there and still needs its own.
                CPunchPoint& last = off.back();
                const CPunchPoint& first = piece.front();
                last.Set(RoundPoint(Midpoint(last, first)));
                if (last.attr != CPunchPoint::SPLINE) last.SetTangent(first.tangentX, first.tangentY);
                off.insert(off.end(), piece.begin() + 1, piece.end());
            }
        }
        i = next;
    }
}
}  // namespace

// Walks the points group by group, appending each offset piece to res after joining it to what is
// there. Out is replaced only at the end, so a failure leaves it alone.
EErrorCode OffsetPunchPolyline(const std::vector<CPunchPoint>& points, double d, int side,
                               std::vector<CPunchPoint>& out) {
    std::vector<CPunchPoint> res;
    std::vector<CPunchPoint> group;
    std::vector<CPunchPoint> off;
    int start = points.empty() ? -1 : 0;
    while (start >= 0) {
        // With pi as the limit, any opening below pi starts a new group, so only segments that run
        // straight on stay together and every other junction becomes a computed corner.
        const int next = CollectSmoothGroup(points, kPi, start, group);
        OffsetGroup(group, d, side, off);
        if (!off.empty()) {
            if (res.empty()) {
                res = off;
            } else {
                CPunchPoint j;
                if (JoinOffsetPieces(res, off, j)) {
                    const CPunchPoint replaced = res.back();
                    res.back() = j;
                    // After a spline the joint holds the tangent of the spline that ended. When
                    // the new group starts at a NONE point, a second point at the same position
                    // carries the new piece's start tangent, and NextSegment steps over it without
                    // making a segment.
                    if (replaced.attr == CPunchPoint::SPLINE && group.front().attr == CPunchPoint::ATTR_NONE)
                        res.emplace_back(j.Position().x, j.Position().y, CPunchPoint::ATTR_NONE, off.front().tangentX,
                                         off.front().tangentY);
                } else if (off.front().Position() != res.back().Position()) {
                    // No corner found: a straight link to the piece (none when it already starts here).
                    CPunchPoint f = off.front();
                    f.attr = CPunchPoint::LINE;
                    res.push_back(f);
                }
                // The first point of the piece is already represented by the joint, by the link,
                // or by an equal end point.
                res.insert(res.end(), off.begin() + 1, off.end());
            }
        }
        start = next;
    }
    if (res.empty()) return err::FAIL_NO_AVAILABLE_POINT;

    // Coinciding ends mean a closed outline. Its end is joined to its own start, and both receive
    // the joint's position so that the result closes again.
    if (points.front().Position() == points.back().Position() && res.size() >= 2) {
        CPunchPoint j;
        if (JoinOffsetPieces(res, res, j)) {
            res.back() = j;
            // The first point keeps its own tangent: it starts the first piece.
            res.front().Set(j.Position());
            res.front().attr = j.attr;
        }
    }
    // No segment ends at the first point, while the pieces were built with their segment's attr
    // there as well.
    res.front().attr = CPunchPoint::ATTR_NONE;
    out = std::move(res);
    return err::SUCCESS;
}

// ---------------------------------------------------------------- side rule for closed outlines

namespace {
// Edges of the polygon through the points, closed when the last point is not the first.
std::vector<CLine> PolygonEdges(const std::vector<CPunchPoint>& points) {
    std::vector<CLine> edges;
    const size_t n = points.size();
    if (n < 2) return edges;
    edges.reserve(n);
    for (size_t i = 0; i + 1 < n; ++i) edges.emplace_back(points[i], points[i + 1]);
    if (points.back().Position() != points.front().Position()) edges.emplace_back(points.back(), points.front());
    return edges;
}
}  // namespace

// Tests the polygon through the punch points, so arcs and splines count by their chords.
// Neighbouring edges share an end, which CrossesSegment does not treat as a crossing.
bool PolylineCrossesItself(const std::vector<CPunchPoint>& points) {
    const std::vector<CLine> edges = PolygonEdges(points);
    const size_t m = edges.size();
    std::vector<double> minX(m), maxX(m), minY(m), maxY(m);
    for (size_t i = 0; i < m; ++i) {
        minX[i] = std::min(edges[i].a.x, edges[i].b.x);
        maxX[i] = std::max(edges[i].a.x, edges[i].b.x);
        minY[i] = std::min(edges[i].a.y, edges[i].b.y);
        maxY[i] = std::max(edges[i].a.y, edges[i].b.y);
    }
    // Sweep along x: only edges whose x ranges overlap can cross.
    std::vector<size_t> order(m);
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return minX[a] < minX[b]; });
    for (size_t oi = 0; oi < m; ++oi) {
        const size_t i = order[oi];
        for (size_t oj = oi + 1; oj < m; ++oj) {
            const size_t j = order[oj];
            // The edges come in order of minX, so all later ones start even further right. With x
            // ranges 0-10, 5-20 and 12-30, the first edge is compared with the second only.
            if (minX[j] > maxX[i]) break;
            if (minY[j] > maxY[i] || maxY[j] < minY[i]) continue;
            if (edges[i].CrossesSegment(edges[j])) return true;
        }
    }
    return false;
}

// The sum is twice the signed area: 1 for counter-clockwise, -1 for clockwise, 0 for no net area.
// The square (0, 0), (10, 0), (10, 10), (0, 10) sums to 200.
int PolylineOrientation(const std::vector<CPunchPoint>& points) {
    const size_t n = points.size();
    if (n < 2) return 0;
    __int128 s = 0;
    auto add = [&](const CPunchPoint& p, const CPunchPoint& q) {
        // Each factor can need more than 32 bits, so a product may exceed 64 bits; hence the
        // 128-bit sum.
        s += static_cast<__int128>(static_cast<long long>(p.x) + q.x) * (static_cast<long long>(q.y) - p.y);
    };
    for (size_t i = 0; i + 1 < n; ++i) add(points[i], points[i + 1]);
    if (points.back().Position() != points.front().Position()) add(points.back(), points.front());
    return s > 0 ? 1 : (s < 0 ? -1 : 0);
}

// The left of the travel is the inside of a counter-clockwise outline but the outside of a
// clockwise one, so the side is swapped for clockwise. Outlines that cross themselves or have no
// net area have no such inside, and the side stays as given.
int ClosedOffsetSide(const std::vector<CPunchPoint>& points, int side) {
    if (PolylineCrossesItself(points) || PolylineOrientation(points) >= 0) return side;
    return IsOutRight(side) ? INLEFT : OUTRIGHT;
}

// ---------------------------------------------------------------- whole punch-point lists

EErrorCode OffsetPunchPoints(const std::vector<CPunchPoint>& points, double distance, EOffsetDirection direction,
                             bool closed, std::vector<CPunchPoint>& out) {
    if (points.size() < 2) return err::FAIL_NO_AVAILABLE_POINT;
    const bool outward = IsOutRight(direction);
    // The first point's attr tells the whole-shape kinds apart; any other value means a polyline.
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
            // The first point lies on the circle and the second is its centre. Only the first
            // moves, and the order is kept in the result.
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
    // An open outline takes the direction as left or right of the travel. A closed one is
    // corrected for its orientation, which is judged on the list with the closing edge.
    const int side = closed ? ClosedOffsetSide(*polyline, direction) : direction;
    std::vector<CPunchPoint> result;
    const EErrorCode rc = OffsetPunchPolyline(*polyline, distance, side, result);
    if (rc != err::SUCCESS) return rc;
    out = std::move(result);
    return err::SUCCESS;
}
