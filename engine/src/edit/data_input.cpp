#include "edit/data_input.h"

#include <algorithm>
#include <utility>

#include "geometry/outline_geometry.h"
#include "stitch/memorized_codes.h"
#include "stitch/outline_build.h"

void CDataInputProperty::Set(int index, int value) {
    switch (index) {
        case 0: splitAutoInsert = value; break;
        case 1: appendMethod = value; break;
        case 2: cursorMoveMethod = value; break;
        case 3: insertMode = value; break;
        case 4: seamMethod = value; break;
        case 5: offsetDirection = value; break;
        case 6: offsetWidth = static_cast<double>(value); break;
        case 7: offsetCount = value; break;
        case 8: offsetMethod = value; break;
        default: break;
    }
}

namespace {

int LastNeedleIndex(const COutline& o) { return std::max(o.NumNeedlePoints() - 1, 0); }

// End of the outline before index, or the program's start point before the first outline
// (and wherever an outline has no end to offer).
CPoint EndBefore(const COutlineList& outlines, int index, const CPoint& programStartPoint) {
    if (index <= 0 || index > outlines.Count()) return programStartPoint;
    CPoint p;
    if (outlines[index - 1].GetEndPoint(p) != err::SUCCESS) return programStartPoint;
    return p;
}

COutline WithConnection(const COutline& o, int connection) {
    COutline copy(o);
    copy.SetConnectionType(connection);
    return copy;
}

// Outline co replaced by its parts before and after the inserted one (a part of fewer than two
// needle points left out); answers the inserted outline's index.
int PlaceBetween(COutlineList& list, int co, bool hasFirst, COutline& first, const COutline& inserted, bool hasSecond,
                 COutline& second) {
    list.erase(static_cast<size_t>(co));
    int at = co;
    if (hasFirst && first.NumNeedlePoints() > 1) list.insert(static_cast<size_t>(at++), std::move(first));
    const int placed = at;
    list.insert(static_cast<size_t>(at++), inserted);
    if (hasSecond && second.NumNeedlePoints() > 1) list.insert(static_cast<size_t>(at), std::move(second));
    return placed;
}

}  // namespace

CDataInput::CDataInput(const CMachine& machine) { sewingProperty_.maxPitch = machine.maxPitch; }

bool CDataInput::SeamsApply() const {
    const bool inserting = property_.appendMethod != APPEND_TO_END && property_.appendMethod != APPEND_TO_BEGIN;
    return !inserting || property_.insertMode == INSERT_OUTLINE;
}

CPointIndex CDataInput::InsertionCursor(const COutlineList& outlines) const {
    switch (property_.appendMethod) {
        case APPEND_TO_END: return CPointIndex(outlines.Count(), 0);
        case APPEND_TO_BEGIN: return CPointIndex(0, 0);
        default: return cursor_;
    }
}

CPointIndex CDataInput::SnapCursor(const COutlineList& outlines) const {
    if (outlines.empty()) return CPointIndex(-1, 0);
    switch (property_.appendMethod) {
        case APPEND_TO_END: return CPointIndex(outlines.Count() - 1, outlines.back().NumNeedlePoints() - 1);
        case APPEND_TO_BEGIN: return CPointIndex(0, 0);
        default: break;
    }
    if (property_.insertMode == INSERT_OUTLINE || property_.insertMode == INSERT_PUNCH_POINT)
        return CPointIndex(cursor_.outline, 0);
    return cursor_;
}

// ---------------------------------------------------------------- anchor of the next input

CPoint CDataInput::NextInputAnchor(const COutlineList& outlines, const CPoint& programStartPoint) const {
    const CPointIndex c = InsertionCursor(outlines);
    if (outlines.empty() || c.outline < 0) return programStartPoint;
    if (c.outline >= outlines.Count()) {
        CPoint p;
        return outlines.back().GetEndPoint(p) == err::SUCCESS ? p : programStartPoint;
    }
    const COutline& o = outlines[c.outline];
    const CPoint previousEnd = EndBefore(outlines, c.outline, programStartPoint);
    if (property_.insertMode == INSERT_OUTLINE) return previousEnd;
    if (property_.insertMode == INSERT_PUNCH_POINT) {
        if (!o.IsPolyline()) {
            CPoint p;
            return o.GetEndPoint(p) == err::SUCCESS ? p : previousEnd;
        }
        // An empty outline has no punch point to start from.
        if (c.point < 0 || o.punchPoints.empty()) return previousEnd;
        if (c.point < o.NumPunchPoints()) return o.punchPoints[c.point].Position();
        return o.punchPoints.back().Position();
    }
    if (o.needlePoints.empty() || c.point < 0) return previousEnd;
    if (c.point < o.NumNeedlePoints()) return o.needlePoints[c.point].Position();
    return o.needlePoints.back().Position();
}

// ---------------------------------------------------------------- placement

EErrorCode CDataInput::InsertOutlines(const COutlineList& current, const COutlineList& added, const CMachine& machine,
                                      bool confirmed, COutlineList& out, CPointIndex& recordedCursor, int& cursorKind) {
    if (added.empty()) return err::DONE_NOTHING;
    switch (property_.appendMethod) {
        case APPEND_TO_END: {
            COutlineList list = current;
            list.Append(added);
            recordedCursor = CPointIndex(added.Count(), 0);
            cursorKind = INSERT_OUTLINE;
            SetCursor(list.Count(), 0);
            out = std::move(list);
            return err::SUCCESS;
        }
        case APPEND_TO_BEGIN: {
            COutlineList list = added;
            list.Append(current);
            recordedCursor = CPointIndex(0, 0);
            cursorKind = INSERT_OUTLINE;
            SetCursor(0, 0);
            out = std::move(list);
            return err::SUCCESS;
        }
        default: break;
    }
    if (property_.insertMode == INSERT_OUTLINE) {
        int p = std::max(cursor_.outline, 0);
        if (p > current.Count()) p = current.Count();
        COutlineList list = current;
        list.insert(static_cast<size_t>(p), added);
        recordedCursor = cursor_;
        cursorKind = INSERT_OUTLINE;
        SetCursor(p + added.Count(), 0);
        out = std::move(list);
        return err::SUCCESS;
    }
    return InsertAtPoint(current, added.front(), machine, confirmed, out, recordedCursor, cursorKind);
}

// The new outline at the cursor's punch or needle point: first into an empty program, before the
// first outline, after the last one, before or after the cursor's outline, or inside it.
EErrorCode CDataInput::InsertAtPoint(const COutlineList& current, const COutline& n, const CMachine& machine,
                                     bool confirmed, COutlineList& out, CPointIndex& recordedCursor, int& cursorKind) {
    const bool atPunchPoint = property_.insertMode == INSERT_PUNCH_POINT;
    const int co = cursor_.outline;
    const int cp = cursor_.point;
    COutlineList list = current;
    CPointIndex next;
    int kind = INSERT_NEEDLE_POINT;
    int mode = INSERT_NEEDLE_POINT;  // the insert mode after a punch-point insertion
    CPointIndex recorded = cursor_;

    if (current.empty()) {
        list.push_back(n);
        recorded = CPointIndex(0, 0);
        next = CPointIndex(0, LastNeedleIndex(n));
    } else if (co < 0) {
        list.insert(0, n);
        next = CPointIndex(0, LastNeedleIndex(n));
    } else if (co >= current.Count()) {
        list.push_back(WithConnection(n, CONNECT_STITCH));
        next = CPointIndex(list.Count() - 1, LastNeedleIndex(n));
    } else {
        const COutline& o = current[co];
        const bool atEnd =
            atPunchPoint ? !o.IsPolyline() || cp >= o.NumPunchPoints() - 1 : cp >= o.NumNeedlePoints() - 1;
        if (cp < 0) {
            list.insert(static_cast<size_t>(co), WithConnection(n, CONNECT_STITCH));
            next = CPointIndex(atPunchPoint ? co : co + 1, -1);
        } else if (atEnd) {
            list.insert(static_cast<size_t>(co) + 1, WithConnection(n, CONNECT_STITCH));
            next = CPointIndex(co + 1, LastNeedleIndex(n));
        } else {
            const EErrorCode rc = atPunchPoint
                                      ? InsertInsidePolyline(o, n, machine, confirmed, co, cp, list, next, kind, mode)
                                      : InsertInsideNeedlePoints(o, n, machine, co, cp, list, next);
            if (rc != err::SUCCESS) return rc;
        }
    }
    recordedCursor = recorded;
    cursorKind = kind;
    if (atPunchPoint) property_.insertMode = mode;
    SetCursor(next);
    out = std::move(list);
    return err::SUCCESS;
}

// Inside a polyline: divided at the punch point, the new shape put between the parts (a polyline
// joined with them into one outline).
EErrorCode CDataInput::InsertInsidePolyline(const COutline& o, const COutline& n, const CMachine& machine,
                                            bool confirmed, int co, int cp, COutlineList& list, CPointIndex& next,
                                            int& kind, int& mode) const {
    if (confirmed && o.handEdited) return err::CONFIRM_REMAKE_STITCH;
    COutline a, b;
    bool hasA = true, hasB = true;
    EErrorCode rc = DivideAtPunchPoint(o, machine, cp, a, b);
    if (rc == err::DONE_NOTHING) {
        if (cp == 0) {
            CPoint start;
            hasA = false;
            if (n.GetStartPoint(start) == err::SUCCESS && start != o.punchPoints.front().Position()) {
                std::vector<CPunchPoint> line{CPunchPoint(o.punchPoints.front().Position(), CPunchPoint::ATTR_NONE),
                                              CPunchPoint(start, CPunchPoint::LINE)};
                hasA = BuildOutline(a, line, o.sewingProperty, machine, nullptr, false) == err::SUCCESS;
            }
            b = o;
        } else {
            a = o;
            hasB = false;
        }
    } else if (rc != err::SUCCESS) {
        return rc;
    }
    if (n.IsPolyline()) {
        std::vector<CPunchPoint> merged;
        if (hasA) merged = a.punchPoints;
        for (size_t j = 0; j < n.punchPoints.size(); ++j) {
            CPunchPoint p = n.punchPoints[j];
            if (j == 0) {
                if (!merged.empty() && merged.back().Position() == p.Position()) continue;
                p.attr = CPunchPoint::LINE;
            }
            merged.push_back(p);
        }
        const int newLast = static_cast<int>(merged.size()) - 1;
        if (hasB) {
            bool secondWasArc = false;
            for (size_t j = 1; j < b.punchPoints.size(); ++j) {
                CPunchPoint p = b.punchPoints[j];
                if (j == 1) {
                    secondWasArc = p.attr == CPunchPoint::ARC;
                    if (!merged.empty() && merged.back().Position() == p.Position()) continue;
                    if (secondWasArc) p.attr = CPunchPoint::LINE;
                } else if (j == 2 && secondWasArc) {
                    // The arc that ran through the division point is broken: its end becomes straight.
                    p.attr = CPunchPoint::LINE;
                }
                merged.push_back(p);
            }
        }
        const int countA = hasA ? a.NumNeedlePoints() : 0;
        const int countN = n.NumNeedlePoints();
        const int countB = hasB ? b.NumNeedlePoints() : 0;
        CMemorizedCodes codes;
        if (hasA)
            for (const auto& np : a.needlePoints)
                for (const auto& c : np.codes) codes.Add(np.needlePointIndex, c);
        if (hasB)
            for (const auto& np : b.needlePoints)
                for (const auto& c : np.codes) codes.Add(countA + countN + np.needlePointIndex, c);
        codes.SetTotal(countA + countN + countB);
        COutline joined;
        rc = BuildOutline(joined, merged, o.sewingProperty, machine, &codes, o.IsClosedPolyline());
        if (rc != err::SUCCESS) return rc;
        list.Set(static_cast<size_t>(co), std::move(joined));
        kind = INSERT_PUNCH_POINT;
        mode = INSERT_PUNCH_POINT;
        next = CPointIndex(co, newLast);
    } else {
        kind = INSERT_PUNCH_POINT;
        next = CPointIndex(PlaceBetween(list, co, hasA, a, n, hasB, b), LastNeedleIndex(n));
    }
    return err::SUCCESS;
}

// Inside an outline's needle points: stitch data divided at the needle point with a new shape sewn in
// between, or the new needle points inserted after it.
EErrorCode CDataInput::InsertInsideNeedlePoints(const COutline& o, const COutline& n, const CMachine& machine, int co,
                                                int cp, COutlineList& list, CPointIndex& next) const {
    if (o.type == COutline::TYPE_VIRTUAL && n.type == COutline::TYPE_OUTLINE) {
        COutline a, c;
        bool hasA = true, hasC = true;
        EErrorCode rc = o.DivideAtNeedlePoint(machine, cp, a, c);
        if (rc == err::DONE_NOTHING) {
            if (cp == 0) {
                CPoint start;
                hasA = false;
                const CPoint first = o.needlePoints.front().Position();
                if (n.GetStartPoint(start) == err::SUCCESS && start != first) {
                    const bool stitch = (start - first).IsWithin(o.sewingProperty.maxPitch);
                    std::vector<CNeedlePoint> pts{
                        CNeedlePoint(first.x, first.y, CNeedlePoint::ATTR_NONE),
                        CNeedlePoint(start.x, start.y, stitch ? CNeedlePoint::STITCH : CNeedlePoint::FEED)};
                    hasA = a.BuildStitchOutline(pts, o.sewingProperty, machine) == err::SUCCESS;
                }
                c = o;
            } else {
                a = o;
                hasC = false;
            }
        } else if (rc != err::SUCCESS) {
            return rc;
        }
        if (hasC && !c.needlePoints.empty()) {
            CPoint end;
            rc = n.GetEndPoint(end);
            if (rc != err::SUCCESS) return rc;
            c.SetNeedlePointPosition(0, end);
            if (c.NumNeedlePoints() >= 2 && c.needlePoints[1].Position() == end) {
                if (c.NumNeedlePoints() > 2) {
                    c.DeleteFirstNeedlePoint();
                    rc = ValidateNeedlePoints(c, machine);
                    if (rc != err::SUCCESS) return rc;
                } else {
                    hasC = false;
                }
            } else {
                if (c.NumNeedlePoints() >= 2 && c.needlePoints[1].attr == CNeedlePoint::STITCH &&
                    !(c.needlePoints[1].Position() - end).IsWithin(o.sewingProperty.maxPitch))
                    c.SetNeedlePointAttr(1, CNeedlePoint::FEED);
                rc = ValidateNeedlePoints(c, machine);
                if (rc != err::SUCCESS) return rc;
            }
        }
        next = CPointIndex(PlaceBetween(list, co, hasA, a, WithConnection(n, CONNECT_STITCH), hasC, c),
                           LastNeedleIndex(n));
        return err::SUCCESS;
    }
    COutline copy(o);
    int count = 0;
    const EErrorCode rc = InsertNeedlePoints(copy, n.needlePoints, machine, cp, count);
    if (rc != err::SUCCESS) return rc;
    list.Set(static_cast<size_t>(co), std::move(copy));
    next = CPointIndex(co, cp + count);
    return err::SUCCESS;
}

// ---------------------------------------------------------------- seams

EErrorCode CDataInput::MakeOffsetSeam(const COutline& outline, const CMachine& machine, COutlineList& out) const {
    out.clear();
    if (property_.offsetWidth == 0.0 || !SeamsApply()) {
        out.push_back(outline);
        return err::SUCCESS;
    }
    COutline offset;
    const EErrorCode rc = BuildOffsetOutline(offset, outline.punchPoints, outline.sewingProperty, machine, nullptr,
                                             outline.IsClosedPolyline(), property_.offsetWidth,
                                             static_cast<EOffsetDirection>(property_.offsetDirection));
    if (rc != err::SUCCESS) return rc;
    out.push_back(std::move(offset));
    return err::SUCCESS;
}

EErrorCode CDataInput::MakeMultipleSeam(const COutline& outline, const CMachine& machine, COutlineList& out) const {
    out.clear();
    if (property_.offsetCount <= 0 || !SeamsApply()) {
        out.push_back(outline);
        return err::SUCCESS;
    }
    const int method = property_.offsetMethod;
    const bool roundTrip = method == OFFSET_ROUND_TRIP || method == OFFSET_ROUND_TRIP_CONNECT;
    const bool openPolyline = outline.IsPolyline() && !outline.IsClosedPolyline();
    const bool joinOpen = method == OFFSET_ROUND_TRIP_CONNECT && openPolyline;
    COutlineList list;
    COutline joined;
    if (joinOpen) joined = outline;
    else list.push_back(outline);

    for (int i = 0; i < property_.offsetCount; ++i) {
        COutline copy;
        EErrorCode rc = err::SUCCESS;
        if (property_.offsetWidth == 0.0) {
            copy = outline;
        } else {
            rc = BuildOffsetOutline(copy, outline.punchPoints, outline.sewingProperty, machine, nullptr,
                                    outline.IsClosedPolyline(), property_.offsetWidth * (i + 1),
                                    static_cast<EOffsetDirection>(property_.offsetDirection));
            if (rc != err::SUCCESS) return rc;
        }
        if (roundTrip && i % 2 == 0) {
            rc = copy.Reverse();
            if (rc != err::SUCCESS) return rc;
        }
        if (joinOpen) {
            if (!copy.punchPoints.empty()) copy.punchPoints.front().attr = CPunchPoint::LINE;
            joined.punchPoints.insert(joined.punchPoints.end(), copy.punchPoints.begin(), copy.punchPoints.end());
        } else if (method == OFFSET_ROUND_TRIP_CONNECT) {
            // A running connector from the end of the previous seam to the start of this one.
            const COutline& last = list.back();
            if (last.needlePoints.empty() || copy.needlePoints.empty()) return err::FAIL_NO_AVAILABLE_POINT;
            const CPoint from = last.needlePoints.back().Position();
            const CPoint to = copy.needlePoints.front().Position();
            if (from == to) return err::DONE_NOTHING;
            CSewingProperty property = last.sewingProperty;
            property.connectionType = CONNECT_RUNNING;
            COutline connector;
            rc =
                BuildOutline(connector, {CPunchPoint(from, CPunchPoint::ATTR_NONE), CPunchPoint(to, CPunchPoint::LINE)},
                             property, machine, nullptr, false);
            if (rc != err::SUCCESS) return rc;
            list.push_back(std::move(connector));
            copy.SetConnectionType(CONNECT_RUNNING);
            list.push_back(std::move(copy));
        } else {
            list.push_back(std::move(copy));
        }
    }
    if (joinOpen) {
        COutline rebuilt;
        const EErrorCode rc = BuildOutline(rebuilt, joined.punchPoints, joined.sewingProperty, machine, nullptr, false);
        if (rc != err::SUCCESS) return rc;
        list.push_back(std::move(rebuilt));
    }
    out = std::move(list);
    return err::SUCCESS;
}
