/*
 * Fills and edits the punch points and needle points of an outline and holds data derived from the
 * needle points beside them: their numbers, a bounding mask, and two runs of (index, data) pairs
 * for PRESS_HEIGHT and OPTION_OUT3. BuildStitchOutline hands its points to SetNeedlePoints, which
 * sets up all of these in one pass. AddCode and DeleteCode then change a point and its run
 * together, whereas the mask needs a call of UpdateNeedlePointMask after points are appended or
 * moved. Start and end come from the punch points for TYPE_OUTLINE and from the needle points
 * otherwise.
 */
#include "model/outline.h"

#include <algorithm>
#include <cmath>

void COutline::Clear() { *this = COutline(); }

// ---------------------------------------------------------------- stitch data

EErrorCode COutline::BuildStitchOutline(const std::vector<CNeedlePoint>& points, const CSewingProperty& property,
                                        const CMachine& machine) {
    type = TYPE_VIRTUAL;
    // Of property, just the pitch limit and the connection type are taken over; the rest is left
    // as Reset sets it.
    sewingProperty.Reset();
    sewingProperty.maxPitch = property.maxPitch;
    sewingProperty.connectionType = property.connectionType;
    ClearPunchPoints();
    return SetNeedlePoints(points, machine, machine.checkInRange);
}

// ---------------------------------------------------------------- punch points

EErrorCode COutline::SetPunchPoints(const std::vector<CPunchPoint>& points, const CMachine& machine, bool rangeCheck) {
    punchPoints.clear();
    // One place more than the input, for the closing point that may be added below.
    punchPoints.reserve(points.size() + 1);
    for (const auto& p : points) {
        if (rangeCheck && !machine.IsInRange(CPoint(p.x, p.y))) return err::FAIL_PUNCHPOINT_OUT_OF_RANGE;
        if (!punchPoints.empty()) {
            const CPunchPoint& last = punchPoints.back();
            // Neighbours at the same position are refused, except for an ATTR_NONE point right
            // after a SPLINE point.
            if (last.x == p.x && last.y == p.y &&
                !(last.attr == CPunchPoint::SPLINE && p.attr == CPunchPoint::ATTR_NONE))
                return err::FAIL_DUPLICATE_POINT;
        }
        punchPoints.push_back(p);
    }
    if (subType == SUBTYPE_POLYLINE_OPEN || subType == SUBTYPE_POLYLINE_CLOSE) {
        if (!punchPoints.empty()) punchPoints.front().attr = CPunchPoint::ATTR_NONE;
    }
    // A closed polyline is stored with its first point repeated at the end: (0,0), (10,0), (10,10)
    // gains a fourth point (0,0) with attribute LINE. If the input already ends at its start,
    // nothing is added.
    if (subType == SUBTYPE_POLYLINE_CLOSE && punchPoints.size() > 1) {
        const CPunchPoint& first = punchPoints.front();
        const CPunchPoint& last = punchPoints.back();
        if (last.x != first.x || last.y != first.y) {
            CPunchPoint closing = first;
            closing.attr = CPunchPoint::LINE;
            punchPoints.push_back(closing);
        }
    }
    return err::SUCCESS;
}

// A negative index stands for the last punch point, here and in SetPunchPointTangent.
EErrorCode COutline::SetPunchPointAttr(int index, EPunchPointAttr attr) {
    if (punchPoints.empty()) return err::FAIL;
    if (index < 0) index = NumPunchPoints() - 1;
    if (index >= NumPunchPoints()) return err::FAIL;
    punchPoints[index].attr = attr;
    return err::SUCCESS;
}

EErrorCode COutline::SetPunchPointTangent(int index, int tx, int ty) {
    if (punchPoints.empty()) return err::FAIL;
    if (index < 0) index = NumPunchPoints() - 1;
    if (index >= NumPunchPoints()) return err::FAIL;
    punchPoints[index].SetTangent(tx, ty);
    return err::SUCCESS;
}

// ---------------------------------------------------------------- needle points

EErrorCode COutline::SetNeedlePoints(const std::vector<CNeedlePoint>& points, const CMachine& machine,
                                     bool rangeCheck) {
    // The copy is made before the other overload clears needlePoints, so points may be this
    // outline's own list.
    std::vector<CNeedlePoint> copy(points);
    return SetNeedlePoints(std::move(copy), machine, rangeCheck);
}

EErrorCode COutline::SetNeedlePoints(std::vector<CNeedlePoint>&& points, const CMachine& machine, bool rangeCheck) {
    ClearNeedlePoints();
    if (points.empty()) return err::SUCCESS;
    size_t keep = points.size();
    EErrorCode rc = err::SUCCESS;
    if (rangeCheck) {
        for (size_t i = 0; i < points.size(); ++i) {
            if (!machine.IsInRange(CPoint(points[i].x, points[i].y))) {
                // The points before the first one out of range are kept: with index 3 outside, 0
                // to 2 remain, numbered and with their code runs, but the mask stays cleared and
                // the failure is returned.
                keep = i;
                rc = err::FAIL_NEEDLEPOINT_OUT_OF_RANGE;
                break;
            }
        }
    }
    points.resize(keep);
    needlePoints = std::move(points);
    // The bounding rectangle is tracked inline: this loop runs for every regenerated needle point.
    int left = 0, top = 0, right = 0, bottom = 0;
    for (int i = 0; i < NumNeedlePoints(); ++i) {
        CNeedlePoint& np = needlePoints[i];
        np.needlePointIndex = i;
        if (i == 0) {
            left = right = np.x;
            top = bottom = np.y;
        } else {
            left = std::min(left, np.x);
            right = std::max(right, np.x);
            bottom = std::min(bottom, np.y);
            top = std::max(top, np.y);
        }
        for (const auto& c : np.codes) {
            // i rises, so appending leaves each run sorted by index, as the binary search in
            // RecordCodeRun needs.
            if (c.id == CNeedlePointCode::PRESS_HEIGHT) pressHeightRun.emplace_back(i, c.data);
            else if (c.id == CNeedlePointCode::OPTION_OUT3) optionOut3Run.emplace_back(i, c.data);
        }
    }
    if (rc != err::SUCCESS) return rc;
    needlePointMask.Set(left, top, right, bottom);
    return err::SUCCESS;
}

// Extends the list without touching needlePointMask. The first point has no move arriving at it,
// hence its ATTR_NONE whatever p carries.
void COutline::AppendNeedlePoint(const CNeedlePoint& p) {
    needlePoints.push_back(p);
    CNeedlePoint& np = needlePoints.back();
    const int index = NumNeedlePoints() - 1;
    np.needlePointIndex = index;
    if (index == 0) np.attr = CNeedlePoint::ATTR_NONE;
    for (const auto& c : np.codes) RecordCodeRun(c.id, index, c.data);
}

EErrorCode COutline::SetNeedlePointAttr(int index, ENeedlePointAttr attr) {
    if (index == 0) return err::FAIL_IS_START_POINT;
    if (needlePoints.empty()) return err::FAIL;
    if (index < 0) index = NumNeedlePoints() - 1;
    // Tested for 0 a second time because -1 on a list of one point resolves to 0.
    if (index >= NumNeedlePoints() || index == 0) return err::FAIL;
    CNeedlePoint& np = needlePoints[index];
    if (attr == CNeedlePoint::STITCH) {
        // A stitch is bound by the pitch limit, a feed is not: if the step from the point before
        // exceeds maxPitch, the point is left unchanged.
        if (!(np.Position() - needlePoints[index - 1].Position()).IsWithin(sewingProperty.maxPitch))
            return err::FAIL_PITCH_OVER;
        np.attr = CNeedlePoint::STITCH;
        np.DeleteCode(CNeedlePointCode::BASTE);
        return err::SUCCESS;
    }
    if (attr == CNeedlePoint::FEED) {
        np.attr = CNeedlePoint::FEED;
        return err::SUCCESS;
    }
    return err::FAIL_INVALID_ARG;
}

EErrorCode COutline::ReplaceNeedlePoint(int index, const CNeedlePoint& p) {
    if (needlePoints.empty()) return err::FAIL;
    if (index < 0) index = NumNeedlePoints() - 1;
    if (index >= NumNeedlePoints()) return err::FAIL;
    needlePoints[index] = p;
    for (const auto& c : p.codes) RecordCodeRun(c.id, index, c.data);
    return err::SUCCESS;
}

EErrorCode COutline::SetNeedlePointPosition(int index, const CPoint& p) {
    // Unlike in ReplaceNeedlePoint, a negative index does not mean the last point here.
    if (index < 0 || index >= NumNeedlePoints()) return err::DONE_NOTHING;
    needlePoints[index].Set(p.x, p.y);
    return err::SUCCESS;
}

EErrorCode COutline::DeleteFirstNeedlePoint() {
    if (needlePoints.size() <= 2) return err::DONE_NOTHING;
    needlePoints.erase(needlePoints.begin());
    needlePoints.front().attr = CNeedlePoint::ATTR_NONE;
    for (int i = 0; i < NumNeedlePoints(); ++i) needlePoints[i].needlePointIndex = i;
    // The remaining points have moved down by one, so the indices in the runs are one too high
    // until rebuilt.
    RebuildCodeRun(CNeedlePointCode::PRESS_HEIGHT);
    RebuildCodeRun(CNeedlePointCode::OPTION_OUT3);
    return err::SUCCESS;
}

void COutline::ClearNeedlePoints() {
    needlePoints.clear();
    needlePointMask.Clear();
    pressHeightRun.clear();
    optionOut3Run.clear();
}

// ---------------------------------------------------------------- codes

COutline::CodeRun* COutline::RunFor(ECodeId id) {
    if (id == CNeedlePointCode::PRESS_HEIGHT) return &pressHeightRun;
    if (id == CNeedlePointCode::OPTION_OUT3) return &optionOut3Run;
    // Null tells the callers that no run is kept for this id, and they return without effect.
    return nullptr;
}

// Keeps one pair per index, in index order. With (2, 50) and (7, 80) in the run, index 5 goes in
// between them, while index 7 overwrites the 80.
void COutline::RecordCodeRun(ECodeId id, int index, int data) {
    CodeRun* run = RunFor(id);
    if (!run) return;
    auto it = std::lower_bound(run->begin(), run->end(), index,
                               [](const std::pair<int, int>& e, int i) { return e.first < i; });
    if (it != run->end() && it->first == index) it->second = data;
    else run->insert(it, {index, data});
}

void COutline::EraseCodeRun(ECodeId id, int index) {
    CodeRun* run = RunFor(id);
    if (!run) return;
    run->erase(std::remove_if(run->begin(), run->end(), [&](const std::pair<int, int>& e) { return e.first == index; }),
               run->end());
}

EErrorCode COutline::AddCode(int index, const CNeedlePointCode& code) {
    if (needlePoints.empty()) return err::FAIL;
    if (index < 0) index = NumNeedlePoints() - 1;
    if (index >= NumNeedlePoints()) return err::FAIL;
    needlePoints[index].InsertCode(code);
    RecordCodeRun(code.id, index, code.data);
    return err::SUCCESS;
}

EErrorCode COutline::DeleteCode(int index, ECodeId id, int subData) {
    if (needlePoints.empty()) return err::FAIL;
    if (index < 0) index = NumNeedlePoints() - 1;
    if (index >= NumNeedlePoints()) return err::FAIL;
    // TRIGGER needs subData to pick one of several codes; for other ids it is ignored.
    if (id == CNeedlePointCode::TRIGGER) needlePoints[index].DeleteCode(id, subData);
    else needlePoints[index].DeleteCode(id);
    EraseCodeRun(id, index);
    return err::SUCCESS;
}

void COutline::RebuildCodeRun(ECodeId id) {
    CodeRun* run = RunFor(id);
    if (!run) return;
    run->clear();
    for (int i = 0; i < NumNeedlePoints(); ++i)
        if (const CNeedlePointCode* c = needlePoints[i].GetCode(id)) run->emplace_back(i, c->data);
}

bool COutline::HasNonBasteCodes() const {
    return std::any_of(needlePoints.begin(), needlePoints.end(),
                       [](const CNeedlePoint& p) { return p.HasNonBasteCode(); });
}

// ---------------------------------------------------------------- masks

EErrorCode COutline::UpdateNeedlePointMask(const CMachine& machine) {
    needlePointMask.Clear();
    // Built in a local rectangle, so that a failure leaves the mask cleared rather than covering
    // part of the points.
    CRect r;
    for (const auto& p : needlePoints) {
        if (machine.checkInRange && !machine.IsInRange(CPoint(p.x, p.y))) return err::FAIL_NEEDLEPOINT_OUT_OF_RANGE;
        r.Union(CPoint(p.x, p.y));
    }
    needlePointMask = r;
    return err::SUCCESS;
}

// ---------------------------------------------------------------- ends

EErrorCode COutline::GetStartPoint(CPoint& out) const {
    if (type == TYPE_OUTLINE) {
        // The first punch point has to exist and carry a valid attribute; on failure out is not
        // written.
        if (punchPoints.empty() || !IsValidPunchPointAttr(punchPoints.front().attr)) return err::FAIL;
        out.Set(punchPoints.front().x, punchPoints.front().y);
        return err::SUCCESS;
    }
    return GetFirstNeedlePoint(out);
}

EErrorCode COutline::GetEndPoint(CPoint& out) const {
    if (type == TYPE_OUTLINE) {
        if (punchPoints.empty()) return err::FAIL;
        // Circles and ellipses end where they begin, so their end is the first punch point and not
        // the last one stored.
        const CPunchPoint& p = (subType == SUBTYPE_CIRCLE || subType == SUBTYPE_CIRCLE3 || subType == SUBTYPE_ELLIPSE)
                                   ? punchPoints.front()
                                   : punchPoints.back();
        out.Set(p.x, p.y);
        return err::SUCCESS;
    }
    return GetLastNeedlePoint(out);
}

EErrorCode COutline::GetFirstNeedlePoint(CPoint& out) const {
    if (needlePoints.empty()) return err::FAIL;
    out.Set(needlePoints.front().x, needlePoints.front().y);
    return err::SUCCESS;
}

EErrorCode COutline::GetLastNeedlePoint(CPoint& out) const {
    if (needlePoints.empty()) return err::FAIL;
    out.Set(needlePoints.back().x, needlePoints.back().y);
    return err::SUCCESS;
}

// ---------------------------------------------------------------- turn angles

namespace {
// Angle between two directions, 0 to pi, without a sign for left or right. A zero-length vector
// has no direction and counts as no turn.
double AngleBetween(double ax, double ay, double bx, double by) {
    const double la = std::hypot(ax, ay);
    const double lb = std::hypot(bx, by);
    if (la == 0 || lb == 0) return 0.0;
    // Rounding can push the quotient for parallel vectors slightly past 1, where acos returns NaN.
    const double c = std::clamp((ax * bx + ay * by) / (la * lb), -1.0, 1.0);
    return std::acos(c);
}

// Sum of two turns: from dir into the move from p to first, and from there into the move to
// second. With p (0,0), dir (1,0), first (10,0) and second (10,10) it is 0 + pi/2. Without second,
// the first turn alone counts.
double TurnAngle(const CPoint& p, const CPoint& dir, const CNeedlePoint* first, const CNeedlePoint* second) {
    const double fx = static_cast<double>(first->x) - p.x;
    const double fy = static_cast<double>(first->y) - p.y;
    double a = AngleBetween(dir.x, dir.y, fx, fy);
    if (second)
        a += AngleBetween(fx, fy, static_cast<double>(second->x) - first->x, static_cast<double>(second->y) - first->y);
    return a;
}
}  // namespace

double COutline::EntryTurnAngle(const CPoint& p, const CPoint& dir) const {
    if (needlePoints.empty()) return 0.0;
    return TurnAngle(p, dir, &needlePoints[0], needlePoints.size() > 1 ? &needlePoints[1] : nullptr);
}

double COutline::ExitTurnAngle(const CPoint& p, const CPoint& dir) const {
    if (needlePoints.empty()) return 0.0;
    const size_t n = needlePoints.size();
    // The counterpart of EntryTurnAngle for the other end: the points are taken backwards, the
    // last one first and its predecessor second.
    return TurnAngle(p, dir, &needlePoints[n - 1], n > 1 ? &needlePoints[n - 2] : nullptr);
}
