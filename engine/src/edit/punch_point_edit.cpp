/*
 * Changes the punch points of the selected outlines. Execute walks the outline list once, hands
 * each outline that has selected points to the current state object and collects the replacements.
 * A state edits a copy of the points; most states then go through RebuildOutline, while insertion
 * and division take their own route. SetState chooses the operation and has to come after Begin,
 * which returns to the idle state. The caller's result list is written at the very end, so a run
 * that fails leaves it as it was.
 */
#include "edit/punch_point_edit.h"

#include <algorithm>
#include <cmath>

#include "geometry/arc.h"
#include "geometry/outline_geometry.h"
#include "geometry/plane.h"
#include "geometry/spline.h"
#include "stitch/memorized_codes.h"
#include "stitch/outline_build.h"

namespace {

using PP = CPunchPoint;

bool SamePosition(const PP& a, const PP& b) { return a.x == b.x && a.y == b.y; }

// Role of each point in its run of ARC points: 1 an arc's middle point, 2 its end point, 0 none.
std::vector<int> ArcRoles(const std::vector<PP>& pts) {
    // Roles alternate along a run: LINE ARC ARC ARC ARC gives 0 1 2 1 2. An odd ARC at the end of
    // a run keeps role 1 with no end point after it.
    std::vector<int> role(pts.size(), 0);
    for (size_t i = 0; i < pts.size(); ++i)
        if (pts[i].attr == PP::ARC) role[i] = (i > 0 && role[i - 1] == 1) ? 2 : 1;
    return role;
}

bool InRange(const std::vector<PP>& pts, int i) { return i >= 0 && i < static_cast<int>(pts.size()); }

// Tangent of length 20000 along (dx, dy), truncated towards zero; (0, 0) for a zero vector.
void DirectionTangent(double dx, double dy, int& tx, int& ty) {
    // Just the direction of the input counts: (1, -1) and (5, -5) both give (14142, -14142).
    const double len = std::hypot(dx, dy);
    if (len == 0) {
        tx = ty = 0;
        return;
    }
    tx = static_cast<int>(std::trunc(dx / len * 20000.0));
    ty = static_cast<int>(std::trunc(dy / len * 20000.0));
}

// A default tangent for point i when it has none: towards the next point for the first point,
// previous to next for an inner point, from the previous point for the last one.
void GiveTangent(std::vector<PP>& pts, int i) {
    if (!InRange(pts, i) || pts[static_cast<size_t>(i)].HasTangent()) return;
    const int n = static_cast<int>(pts.size());
    // At either end of the list the point itself stands in for the missing neighbour, which yields
    // the one-sided directions.
    const PP& a = pts[static_cast<size_t>(i > 0 ? i - 1 : i)];
    const PP& b = pts[static_cast<size_t>(i < n - 1 ? i + 1 : i)];
    int tx, ty;
    DirectionTangent(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y, tx, ty);
    pts[static_cast<size_t>(i)].SetTangent(tx, ty);
}

}  // namespace

EErrorCode RebuildOutline(const COutline& outline, const std::vector<CPunchPoint>& points, const CMachine& machine,
                          COutline& result) {
    CMemorizedCodes codes;
    // The codes are read from the old outline first, because BuildOutline receives them while it
    // builds the new one.
    codes.Memorize(outline);
    COutline rebuilt;
    const EErrorCode rc = BuildOutline(rebuilt, points, outline.sewingProperty, machine, &codes,
                                       outline.subType == COutline::SUBTYPE_POLYLINE_CLOSE);
    if (rc != err::SUCCESS) return rc;
    result = std::move(rebuilt);
    return err::SUCCESS;
}

// ---------------------------------------------------------------- states

class CPunchPointEdit::CNoneState : public IState {
public:
    using IState::IState;
    EErrorCode ApplyToOutline(const COutline&, const CPunchPointEditProperty&, const CMachine&, const std::vector<int>&,
                              std::vector<COutline>&) override {
        // This is not SUCCESS, so Execute stops and returns it without writing its results.
        return err::DONE_NOTHING;
    }
};

// Removes the selected points in steps that depend on their order: arcs that lose a point turn
// straight, points are dropped, a closed polyline is closed again, and the rest is rebuilt.
// Appending nothing makes the outline disappear.
class CPunchPointEdit::CDeleteState : public IState {
public:
    using IState::IState;
    EErrorCode ApplyToOutline(const COutline& outline, const CPunchPointEditProperty&, const CMachine& machine,
                              const std::vector<int>& sel, std::vector<COutline>& results) override {
        // A circle or ellipse cannot do without one of its points, so deleting one removes the
        // entire outline: success with no replacement.
        if (outline.subType == COutline::SUBTYPE_CIRCLE || outline.subType == COutline::SUBTYPE_CIRCLE3 ||
            outline.subType == COutline::SUBTYPE_ELLIPSE)
            return err::SUCCESS;
        std::vector<PP> pts = outline.punchPoints;
        const int n = static_cast<int>(pts.size());
        std::vector<bool> selected(pts.size(), false);
        for (int k : sel)
            if (InRange(pts, k)) selected[static_cast<size_t>(k)] = true;

        if (n >= 3) {
            // Roles are taken before any attribute changes, and nextIsArc reads the untouched
            // outline for the same reason: setLine would otherwise disturb the pairing for later
            // points.
            const std::vector<int> role = ArcRoles(pts);
            auto setLine = [&](int i) {
                if (InRange(pts, i)) pts[static_cast<size_t>(i)].attr = PP::LINE;
            };
            for (int k = 0; k < n; ++k) {
                if (!selected[static_cast<size_t>(k)]) continue;
                const int r = role[static_cast<size_t>(k)];
                const bool nextIsArc = k + 1 < n && outline.punchPoints[static_cast<size_t>(k + 1)].attr == PP::ARC;
                if (r == 1) {
                    if (k < n - 1) setLine(k + 1);
                } else if (r == 2) {
                    // The middle point stays as a straight corner, and a following arc loses its
                    // start. Deleting point 2 of LINE ARC ARC ARC ARC turns points 1, 3 and 4 into
                    // LINE.
                    setLine(k - 1);
                    if (nextIsArc && k + 2 < n) {
                        setLine(k + 1);
                        setLine(k + 2);
                    }
                } else if (nextIsArc && k + 2 < n) {
                    setLine(k + 1);
                    setLine(k + 2);
                }
            }
        }

        // A neighbour stacked on a selected point goes with it. The loop tests selected and not
        // drop, so this reaches one neighbour on each side and does not spread further.
        std::vector<bool> drop = selected;
        for (int k = 0; k < n; ++k) {
            if (!selected[static_cast<size_t>(k)]) continue;
            if (k > 0 && SamePosition(pts[static_cast<size_t>(k - 1)], pts[static_cast<size_t>(k)]))
                drop[static_cast<size_t>(k - 1)] = true;
            if (k + 1 < n && SamePosition(pts[static_cast<size_t>(k + 1)], pts[static_cast<size_t>(k)]))
                drop[static_cast<size_t>(k + 1)] = true;
        }
        std::vector<PP> kept;
        kept.reserve(pts.size());
        for (int k = 0; k < n; ++k)
            if (!drop[static_cast<size_t>(k)]) kept.push_back(pts[static_cast<size_t>(k)]);

        if (outline.subType == COutline::SUBTYPE_POLYLINE_CLOSE && n > 0) {
            // The last point of a closed polyline has to repeat the position of the first. With
            // two points or fewer left, the outline is removed altogether.
            if (kept.size() > 2) {
                const bool firstGone = drop.front(), lastGone = drop.back();
                // Deleting point 0 of the square P0 P1 P2 P3 P0 leaves P1 P2 P3 P0; the old
                // closing point moves onto P1, which gives a triangle.
                if (firstGone && !lastGone) {
                    kept.back().x = kept.front().x;
                    kept.back().y = kept.front().y;
                } else if (lastGone && !firstGone) {
                    kept.front().x = kept.back().x;
                    kept.front().y = kept.back().y;
                } else if (firstGone && lastGone && !SamePosition(kept.front(), kept.back())) {
                    // With both ends gone, a copy of the new first point closes the outline by a
                    // straight segment.
                    PP closing = kept.front();
                    closing.attr = PP::LINE;
                    kept.push_back(closing);
                }
            } else {
                kept.clear();
            }
        }
        // One point makes no segment; success without a replacement lets Execute count the outline
        // as vanished.
        if (kept.size() < 2) return err::SUCCESS;
        COutline rebuilt;
        const EErrorCode rc = RebuildOutline(outline, kept, machine, rebuilt);
        if (rc != err::SUCCESS) return rc;
        results.push_back(std::move(rebuilt));
        return err::SUCCESS;
    }
};

// Shifts the selected points by moveVector, except on an ellipse, where the axis ends slide along
// their own axes.
class CPunchPointEdit::CMoveState : public IState {
public:
    using IState::IState;
    EErrorCode ApplyToOutline(const COutline& outline, const CPunchPointEditProperty& prop, const CMachine& machine,
                              const std::vector<int>& sel, std::vector<COutline>& results) override {
        std::vector<PP> pts = outline.punchPoints;
        const int n = static_cast<int>(pts.size());
        const CPoint v = prop.moveVector;
        if (outline.subType == COutline::SUBTYPE_ELLIPSE && n >= 3) {
            // Point 1 is the centre, points 0 and n - 1 are the ends of the semi-axes. The loop
            // skips a selected centre.
            const PP centre = pts[1];
            bool moved = false;
            for (int k : sel) {
                if (k != 0 && k != n - 1) continue;
                PP& p = pts[static_cast<size_t>(k)];
                const double ax = static_cast<double>(p.x) - centre.x, ay = static_cast<double>(p.y) - centre.y;
                const double len2 = ax * ax + ay * ay;
                if (len2 == 0) continue;
                const double qx = static_cast<double>(p.x) + v.x - centre.x,
                             qy = static_cast<double>(p.y) + v.y - centre.y;
                // t is the projection of the moved point on the old axis, in units of its length.
                // With centre (0, 0), end (100, 0) and vector (20, 30), t is 12000 / 10000 = 1.2
                // and the end lands on (120, 0).
                const double t = (qx * ax + qy * ay) / len2;
                p.x = RoundCoord(centre.x + t * ax);
                p.y = RoundCoord(centre.y + t * ay);
                moved = true;
            }
            if (moved) {
                // Both semi-axes are measured once all moves are done; one below 10 units refuses
                // the edit.
                for (int k : {0, n - 1}) {
                    const PP& p = pts[static_cast<size_t>(k)];
                    if (std::hypot(static_cast<double>(p.x) - centre.x, static_cast<double>(p.y) - centre.y) < 10.0)
                        return err::FAIL_TOO_SMALL_OUTLINE;
                }
            }
        } else {
            // Flags are collected first, so a point reached both by selection and through a
            // stacked neighbour moves once.
            std::vector<bool> move(pts.size(), false);
            for (int k : sel) {
                if (!InRange(pts, k)) continue;
                move[static_cast<size_t>(k)] = true;
                if (k > 0 && SamePosition(outline.punchPoints[static_cast<size_t>(k - 1)],
                                          outline.punchPoints[static_cast<size_t>(k)]))
                    move[static_cast<size_t>(k - 1)] = true;
                if (k + 1 < n && SamePosition(outline.punchPoints[static_cast<size_t>(k + 1)],
                                              outline.punchPoints[static_cast<size_t>(k)]))
                    move[static_cast<size_t>(k + 1)] = true;
            }
            // When one end of a closed polyline moves, the other has to follow to keep it closed.
            if (outline.subType == COutline::SUBTYPE_POLYLINE_CLOSE && n > 1 && move.front() != move.back())
                move.front() = move.back() = true;
            for (int k = 0; k < n; ++k)
                if (move[static_cast<size_t>(k)]) {
                    pts[static_cast<size_t>(k)].x += v.x;
                    pts[static_cast<size_t>(k)].y += v.y;
                }
        }
        COutline rebuilt;
        const EErrorCode rc = RebuildOutline(outline, pts, machine, rebuilt);
        if (rc != err::SUCCESS) return rc;
        results.push_back(std::move(rebuilt));
        return err::SUCCESS;
    }
};

// Puts a new point in the middle of the segment after the single selected point; an arc gets two
// new points.
class CPunchPointEdit::CAddState : public IState {
public:
    using IState::IState;
    EErrorCode ApplyToOutline(const COutline& outline, const CPunchPointEditProperty&, const CMachine& machine,
                              const std::vector<int>& sel, std::vector<COutline>& results) override {
        if (sel.size() != 1 || !outline.IsPolyline()) return err::DONE_NOTHING;
        const std::vector<PP>& pts = outline.punchPoints;
        const int n = static_cast<int>(pts.size());
        const int k = sel.front();
        if (k < 0 || k >= n) return err::FAIL_INVALID_ARG;
        if (n < 2) return err::FAIL_NO_AVAILABLE_POINT;
        // s is the start of the segment to halve. The last point has nothing after it and uses the
        // segment before; a stacked pair encloses a segment of length zero, so the one after the
        // pair is used.
        int s = k;
        if (k == n - 1) s = k - 1;
        else if (SamePosition(pts[static_cast<size_t>(k + 1)], pts[static_cast<size_t>(k)])) s = k + 1;
        if (s + 1 >= n) return err::DONE_NOTHING;

        std::vector<PP> out = pts;
        const PP& a = pts[static_cast<size_t>(s)];
        const PP& b = pts[static_cast<size_t>(s + 1)];
        switch (b.attr) {
            case PP::LINE: {
                const PP mid(RoundCoord((static_cast<double>(a.x) + b.x) / 2.0),
                             RoundCoord((static_cast<double>(a.y) + b.y) / 2.0), PP::LINE);
                // Ends one unit apart, such as (0, 0) and (1, 0), leave no room between them: the
                // rounded middle falls on one of them.
                if (SamePosition(mid, a) || SamePosition(mid, b)) return err::FAIL_TOO_SMALL_OUTLINE;
                out.insert(out.begin() + s + 1, mid);
                break;
            }
            case PP::SPLINE: {
                PP mid;
                const EErrorCode rc = SplineMidPoint(a, b, mid);
                if (rc != err::SUCCESS) return rc;
                if (SamePosition(mid, a) || SamePosition(mid, b)) return err::FAIL_TOO_SMALL_OUTLINE;
                out.insert(out.begin() + s + 1, mid);
                break;
            }
            case PP::ARC: {
                // Halving must leave two complete arcs, p0 h1 p1 h2 p2, where the old middle p1
                // becomes the end of the first. The arc starts at s if the segment leads to its
                // middle point, and at s - 1 if it leads to its end point.
                const std::vector<int> role = ArcRoles(pts);
                int first;  // first point of the arc being split
                if (role[static_cast<size_t>(s + 1)] == 1 && s + 2 < n) first = s;
                else if (role[static_cast<size_t>(s + 1)] == 2 && s >= 1) first = s - 1;
                else return err::DONE_NOTHING;
                const PP& p0 = pts[static_cast<size_t>(first)];
                const PP& p1 = pts[static_cast<size_t>(first + 1)];
                const PP& p2 = pts[static_cast<size_t>(first + 2)];
                CPoint m1, m2;
                const EErrorCode rc = ArcHalfPoints(p0, p1, p2, m1, m2);
                if (rc != err::SUCCESS) return rc;
                const PP h1(m1, PP::ARC), h2(m2, PP::ARC);
                if (SamePosition(h1, p0) || SamePosition(h1, p1) || SamePosition(h2, p1) || SamePosition(h2, p2))
                    return err::FAIL_TOO_SMALL_OUTLINE;
                // The later position goes in first, so the index for h1 still holds. p0 to p2
                // refer to pts and not to out, so the insertions leave them valid.
                out.insert(out.begin() + first + 2, h2);
                out.insert(out.begin() + first + 1, h1);
                break;
            }
            default: return err::DONE_NOTHING;
        }
        // This state bypasses RebuildOutline: it copies the outline and replaces the points there.
        // The mask comes after the points, since the update works on the copy as it then stands.
        COutline copy = outline;
        EErrorCode rc = copy.SetPunchPoints(out, machine, true);
        if (rc != err::SUCCESS) return rc;
        rc = UpdateOutlineMask(copy);
        if (rc != err::SUCCESS) return rc;
        results.push_back(std::move(copy));
        return err::SUCCESS;
    }
};

// Turns the tangent of the single selected point by splineAngle and keeps its length up to
// rounding.
class CPunchPointEdit::CSplineTangentState : public IState {
public:
    using IState::IState;
    EErrorCode ApplyToOutline(const COutline& outline, const CPunchPointEditProperty& prop, const CMachine& machine,
                              const std::vector<int>& sel, std::vector<COutline>& results) override {
        if (sel.size() != 1 || prop.splineAngle == 0.0 || !outline.IsPolyline()) return err::DONE_NOTHING;
        const int k = sel.front();
        if (!InRange(outline.punchPoints, k)) return err::DONE_NOTHING;
        std::vector<PP> pts = outline.punchPoints;
        PP& p = pts[static_cast<size_t>(k)];
        const double a = prop.splineAngle * kPi * 0.005555555555555556;
        const double c = std::cos(a), s = std::sin(a);
        const double tx = p.tangentX, ty = p.tangentY;
        // Plane rotation: at 90 degrees a tangent (20000, 0) becomes (0, 20000). A zero tangent
        // stays zero, yet the outline is still rebuilt.
        p.SetTangent(RoundCoord(tx * c - ty * s), RoundCoord(tx * s + ty * c));
        COutline rebuilt;
        const EErrorCode rc = RebuildOutline(outline, pts, machine, rebuilt);
        if (rc != err::SUCCESS) return rc;
        results.push_back(std::move(rebuilt));
        return err::SUCCESS;
    }
};

// Turns the segments that end in the selected points into straight or spline ones. Point 0 ends no
// segment and is left out.
class CPunchPointEdit::CChangeAttrState : public IState {
public:
    using IState::IState;
    EErrorCode ApplyToOutline(const COutline& outline, const CPunchPointEditProperty& prop, const CMachine& machine,
                              const std::vector<int>& sel, std::vector<COutline>& results) override {
        const int attr = prop.attribute;
        if ((attr != PP::LINE && attr != PP::SPLINE) || !outline.IsPolyline() || outline.NumPunchPoints() < 2)
            return err::DONE_NOTHING;
        std::vector<int> indices;
        for (int k : sel)
            if (k >= 1 && k <= outline.NumPunchPoints() - 1) indices.push_back(k);
        if (indices.empty()) return err::DONE_NOTHING;

        std::vector<PP> pts = outline.punchPoints;
        bool changed = false;
        // Goes from the highest index down, because Convert may erase the point after k; the lower
        // indices still to come are not shifted by that.
        for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
            const int k = *it;
            if (k >= static_cast<int>(pts.size())) continue;
            const int cur = pts[static_cast<size_t>(k)].attr;
            if (cur == attr) continue;
            // An arc converts as a whole, since its middle and end points depend on each other. If
            // both were selected, the second finds its attribute already changed and is skipped.
            if (cur == PP::ARC) {
                const std::vector<int> role = ArcRoles(pts);
                int partner = -1;
                if (role[static_cast<size_t>(k)] == 1) partner = k + 1;
                else if (role[static_cast<size_t>(k)] == 2) partner = k - 1;
                if (partner < 1 || partner >= static_cast<int>(pts.size())) continue;
                const int hi = std::max(k, partner), lo = std::min(k, partner);
                for (int i : {hi, lo}) changed |= Convert(pts, i, attr);
            } else if (cur == PP::LINE || cur == PP::SPLINE) {
                changed |= Convert(pts, k, attr);
            }
        }
        // The unchanged outline goes back as its own replacement: an empty result would delete it,
        // and DONE_NOTHING would stop the edit of the other outlines.
        if (!changed) {
            results.push_back(outline);
            return err::SUCCESS;
        }
        COutline rebuilt;
        const EErrorCode rc = RebuildOutline(outline, pts, machine, rebuilt);
        if (rc != err::SUCCESS) return rc;
        results.push_back(std::move(rebuilt));
        return err::SUCCESS;
    }

private:
    // Sets the kind of the segment ending in k, adapts the neighbours and returns whether anything
    // changed. Callers pass k >= 1 and have to expect pts to become one point shorter.
    static bool Convert(std::vector<PP>& pts, int k, int attr) {
        const int n = static_cast<int>(pts.size());
        PP& p = pts[static_cast<size_t>(k)];
        if (p.attr == attr) return false;
        if (attr == PP::SPLINE) {
            p.attr = PP::SPLINE;
            int last = k;
            // A straight segment after k joins the curve, so the new run does not consist of one
            // lone SPLINE point.
            if (k + 1 < n && pts[static_cast<size_t>(k + 1)].attr == PP::LINE) {
                pts[static_cast<size_t>(k + 1)].attr = PP::SPLINE;
                last = k + 1;
            }
            GiveTangent(pts, k - 1);
            for (int i = k; i <= last; ++i) GiveTangent(pts, i);
            return true;
        }
        p.attr = PP::LINE;
        p.SetTangent(0, 0);
        // The next spline segment is straightened too. Its end keeps the tangent if the curve goes
        // on from there: straightening point 1 of LINE SPLINE SPLINE SPLINE SPLINE leaves a spline
        // from point 2 to 4.
        if (k + 1 < n && pts[static_cast<size_t>(k + 1)].attr == PP::SPLINE) {
            PP& next = pts[static_cast<size_t>(k + 1)];
            next.attr = PP::LINE;
            if (!(k + 2 < n && pts[static_cast<size_t>(k + 2)].attr == PP::SPLINE)) next.SetTangent(0, 0);
        }
        // An ATTR_NONE point after k is merged into p, which takes over its tangent. The tangent
        // is copied before the erase, because sep refers to the element that goes.
        if (k + 1 < n && pts[static_cast<size_t>(k + 1)].attr == PP::ATTR_NONE) {
            const PP& sep = pts[static_cast<size_t>(k + 1)];
            p.SetTangent(sep.tangentX, sep.tangentY);
            pts.erase(pts.begin() + k + 1);
        }
        return true;
    }
};

// Splits the outline at an inner point. Execute puts both parts in the place of the original, so
// later outlines move up by one index.
class CPunchPointEdit::CDivideState : public IState {
public:
    using IState::IState;
    EErrorCode ApplyToOutline(const COutline& outline, const CPunchPointEditProperty&, const CMachine& machine,
                              const std::vector<int>& sel, std::vector<COutline>& results) override {
        if (sel.size() != 1 || !outline.IsPolyline()) return err::DONE_NOTHING;
        const int k = sel.front();
        if (k <= 0 || k >= outline.NumPunchPoints() - 1) return err::DONE_NOTHING;
        COutline first, second;
        const EErrorCode rc = DivideAtPunchPoint(outline, machine, k, first, second);
        if (rc != err::SUCCESS) return rc;
        results.push_back(std::move(first));
        results.push_back(std::move(second));
        return err::SUCCESS;
    }
};

// ---------------------------------------------------------------- edit object

CPunchPointEdit::CPunchPointEdit() : state_(std::make_unique<CNoneState>(*this)) {}
CPunchPointEdit::~CPunchPointEdit() = default;

void CPunchPointEdit::Reset() {
    CPunchPointSeek::Reset();
    stateIndex_ = 0;
    state_ = std::make_unique<CNoneState>(*this);
    property_ = CPunchPointEditProperty{};
}

// Puts the cursor on the first punch point and empties the selection, but keeps move vector, angle
// and attribute; Reset clears those as well.
void CPunchPointEdit::Begin(const COutlineList& outlines) {
    CPunchPointSeek::Begin(outlines);
    if (stateIndex_ != 0) {
        stateIndex_ = 0;
        state_ = std::make_unique<CNoneState>(*this);
    }
}

// Execute tests the numbers 1 and 3 for its cursor handling, so they have to change together.
std::unique_ptr<CPunchPointEdit::IState> CPunchPointEdit::MakeState(int index) {
    switch (index) {
        case 1: return std::make_unique<CDeleteState>(*this);
        case 2: return std::make_unique<CMoveState>(*this);
        case 3: return std::make_unique<CAddState>(*this);
        case 4: return std::make_unique<CSplineTangentState>(*this);
        case 5: return std::make_unique<CChangeAttrState>(*this);
        case 6: return std::make_unique<CDivideState>(*this);
        default: return std::make_unique<CNoneState>(*this);
    }
}

void CPunchPointEdit::SetState(int index) {
    if (index < 0 || index > 6) index = 0;
    if (index == stateIndex_) return;
    // The object is made before the index is stored, so the two still agree if the allocation
    // throws.
    state_ = MakeState(index);
    stateIndex_ = index;
}

bool CPunchPointEdit::CursorPoint(const COutlineList& outlines, const CPoint& startPoint, CPoint& out) const {
    if (GetCursorPoint(outlines, out)) return true;
    out.Set(startPoint.x, startPoint.y);
    return false;
}

// Outlines and selection are walked in step, which works because the selection is kept in
// ascending order. It is not cleared here; UpdateRange does that with the new list.
EErrorCode CPunchPointEdit::Execute(const COutlineList& outlines, const CMachine& machine, COutlineList& results) {
    if (outlines.empty() || selection_.empty()) return err::DONE_NOTHING;
    COutlineList out;
    std::vector<COutline> replacement;
    std::vector<int> points;
    int vanished = 0;
    size_t s = 0;
    for (int o = 0; o < outlines.Count(); ++o) {
        points.clear();
        while (s < selection_.size() && selection_[s].outline < o) ++s;
        while (s < selection_.size() && selection_[s].outline == o) points.push_back(selection_[s++].point);
        if (points.empty()) {
            out.AppendFrom(outlines, static_cast<size_t>(o));
            continue;
        }
        replacement.clear();
        const EErrorCode rc =
            state_->ApplyToOutline(outlines[static_cast<size_t>(o)], property_, machine, points, replacement);
        // One outline that does not return SUCCESS ends the whole edit, DONE_NOTHING included.
        if (rc != err::SUCCESS) return rc;
        if (replacement.empty()) ++vanished;
        for (COutline& r : replacement) out.push_back(std::move(r));
    }

    const CPointIndex last = selection_.back();
    if (stateIndex_ == 1) {
        int inLast = 0;
        for (const CPointIndex& i : selection_)
            if (i.outline == last.outline) ++inLast;
        // After deleting points 2, 3 and 5 of an outline, 5 - (3 - 1) = 3 is the new index of old
        // point 6, the one after the gap. The result can lie past the end; UpdateAfterEdit brings
        // it back.
        cursor_ = CPointIndex(last.outline - vanished, last.point - (inLast - 1));
    } else if (stateIndex_ == 3) {
        cursor_ = last;
        CPunchPoint before, after;
        const bool hadBefore = GetPunchPoint(outlines, last, before);
        const bool hasAfter = GetPunchPoint(out, last, after);
        // If the point at the old index has changed, the insertion pushed the selected one up.
        // Selecting the last point 3 of a line puts the new point at 3, and the cursor follows to
        // 4.
        if (hadBefore != hasAfter ||
            (hadBefore && (!SamePosition(before, after) || before.attr != after.attr ||
                           before.tangentX != after.tangentX || before.tangentY != after.tangentY)))
            ++cursor_.point;
    }
    results = std::move(out);
    return err::SUCCESS;
}
