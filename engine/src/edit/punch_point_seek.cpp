/*
 * Keeps a cursor and a sorted selection, both plain (outline, point) indices into an outline list
 * that the caller passes in. The indices do not follow changes of that list, so UpdateAfterEdit
 * has to run after an edit to bring the cursor back onto a real point and drop the selection. Next
 * and Previous do the stepping and also serve as the search for a replacement position.
 */
#include "edit/punch_point_seek.h"

#include <algorithm>

#include "model/outline.h"

namespace {
const COutline& At(const COutlineList& outlines, int o) { return outlines[static_cast<size_t>(o)]; }
int LastPoint(const COutlineList& outlines, int o) { return At(outlines, o).NumPunchPoints() - 1; }
}  // namespace

bool CPunchPointSeek::IsPunchOutline(const COutlineList& outlines, int o) {
    // The range test comes first, so callers can pass any index, even a negative one.
    if (o < 0 || o >= outlines.Count()) return false;
    const COutline& ol = At(outlines, o);
    return ol.type == COutline::TYPE_OUTLINE && !ol.punchPoints.empty();
}

void CPunchPointSeek::Reset() {
    cursor_ = CPointIndex();
    selection_.clear();
}

void CPunchPointSeek::Begin(const COutlineList& outlines) {
    Reset();
    for (int o = 0; o < outlines.Count(); ++o)
        if (IsPunchOutline(outlines, o)) {
            cursor_ = CPointIndex(o, 0);
            return;
        }
}

void CPunchPointSeek::SetSelection(const COutlineList& outlines, const std::vector<CPointIndex>& indices) {
    for (const CPointIndex& i : indices) {
        if (!IsPunchOutline(outlines, i.outline)) continue;
        // Adds to the existing selection. CPunchPointEdit::Execute walks it in one pass and
        // depends on this order.
        auto at = std::lower_bound(selection_.begin(), selection_.end(), i);
        if (at != selection_.end() && *at == i) continue;
        selection_.insert(at, i);
    }
}

bool CPunchPointSeek::Next(const COutlineList& outlines, const CPointIndex& from, CPointIndex& result) {
    const int o = from.outline;
    if (o < 0) return false;
    if (IsPunchOutline(outlines, o) && from.point < LastPoint(outlines, o)) {
        const bool ellipse = At(outlines, o).subType == COutline::SUBTYPE_ELLIPSE;
        // Point 1 of an ellipse is its centre and is stepped over: 0 goes to 2, and Previous goes
        // from 2 to 0.
        result = CPointIndex(o, from.point + (ellipse && from.point == 0 ? 2 : 1));
        return true;
    }
    for (int n = o + 1; n < outlines.Count(); ++n)
        if (IsPunchOutline(outlines, n)) {
            result = CPointIndex(n, 0);
            return true;
        }
    return false;
}

bool CPunchPointSeek::Previous(const COutlineList& outlines, const CPointIndex& from, CPointIndex& result) {
    const int o = from.outline;
    if (o < 0) return false;
    if (IsPunchOutline(outlines, o) && from.point > 0) {
        const bool ellipse = At(outlines, o).subType == COutline::SUBTYPE_ELLIPSE;
        result = CPointIndex(o, from.point - (ellipse && from.point == 2 ? 2 : 1));
        return true;
    }
    // The limit lets a position past the end of the list start its search at the last outline.
    for (int n = std::min(o, outlines.Count()) - 1; n >= 0; --n)
        if (IsPunchOutline(outlines, n)) {
            result = CPointIndex(n, LastPoint(outlines, n));
            return true;
        }
    return false;
}

// Past the end of the list, the cursor goes to the last point of the last punch outline; otherwise
// it goes to point 0 of the nearest one at or before o.
void CPunchPointSeek::SetCursorOutline(const COutlineList& outlines, int o) {
    if (outlines.empty() || o < 0) {
        cursor_ = CPointIndex();
        return;
    }
    const int last = outlines.Count() - 1;
    if (o > last) {
        CPointIndex r;
        if (IsPunchOutline(outlines, last)) cursor_ = CPointIndex(last, LastPoint(outlines, last));
        else cursor_ = Previous(outlines, CPointIndex(last, 0), r) ? r : CPointIndex();
        return;
    }
    for (int n = o; n >= 0; --n)
        if (IsPunchOutline(outlines, n)) {
            cursor_ = CPointIndex(n, 0);
            return;
        }
    cursor_ = CPointIndex();
}

void CPunchPointSeek::SetCursor(const COutlineList& outlines, int o, int p) {
    SetCursorOutline(outlines, o);
    if (IsPunchOutline(outlines, cursor_.outline))
        cursor_.point = std::clamp(p, 0, LastPoint(outlines, cursor_.outline));
}

void CPunchPointSeek::UpdateAfterEdit(const COutlineList& outlines) {
    selection_.clear();
    if (outlines.empty()) {
        cursor_ = CPointIndex();
        return;
    }
    if (cursor_.outline < 0) {
        Begin(outlines);
        return;
    }
    const CPointIndex c(std::min(cursor_.outline, outlines.Count() - 1), std::max(cursor_.point, 0));
    CPointIndex r;
    // An outline without punch points hands the cursor backwards first, then forwards.
    if (!IsPunchOutline(outlines, c.outline)) {
        if (Previous(outlines, c, r) || Next(outlines, c, r)) cursor_ = r;
        else cursor_ = CPointIndex();
        return;
    }
    const int last = LastPoint(outlines, c.outline);
    // With 5 points left and the cursor at 7, it goes to point 0 of the next punch outline, or to
    // point 4 if there is none.
    if (c.point > last) cursor_ = Next(outlines, c, r) ? r : CPointIndex(c.outline, last);
    else cursor_ = c;
}

bool CPunchPointSeek::GetPunchPoint(const COutlineList& outlines, const CPointIndex& index, CPunchPoint& result) {
    if (!IsPunchOutline(outlines, index.outline)) return false;
    const COutline& o = At(outlines, index.outline);
    if (index.point < 0 || index.point >= o.NumPunchPoints()) return false;
    result = o.punchPoints[static_cast<size_t>(index.point)];
    // The attribute tells how the segment ending in a point runs, and no segment of a polyline
    // ends in point 0.
    if (index.point == 0 && o.IsPolyline()) result.attr = CPunchPoint::ATTR_NONE;
    return true;
}

bool CPunchPointSeek::GetCursorPoint(const COutlineList& outlines, CPoint& point) const {
    CPunchPoint p;
    if (!GetPunchPoint(outlines, cursor_, p)) return false;
    point.Set(p.x, p.y);
    return true;
}
