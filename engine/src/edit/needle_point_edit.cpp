/*
 * Turns a cursor and a selection of needle points into edits of an outline list, leaving the list
 * it is given unchanged. Insert keeps the selection sorted and free of duplicates; Apply groups it
 * by outline and hands each affected outline to the current state object, which appends its
 * replacement, while the other outlines are carried over. States that rebuild a point list do so
 * through AppendWithJoin or InsertBackTackAt and finish in AppendCopyWith. Set the state before
 * the selection, because SetState clears the selection for most states; the parameters in
 * property_ are read only when Apply runs.
 */
#include "edit/needle_point_edit.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "stitch/back_tack.h"

namespace {

// The one form in which the start point is stored. Insert compares against it with !=, so a start
// address with another point index must not get into the selection.
const CPointIndex kStart(-1, 0);

// Accepts any outline number, including -1 for the start point, so callers can test a cursor
// without a range check of their own.
bool HasNeedles(const COutlineList& outlines, int o) {
    return o >= 0 && o < outlines.Count() && outlines[static_cast<size_t>(o)].NumNeedlePoints() > 0;
}

// Gives -1 for an outline without needle points and does not check o, so HasNeedles must have held
// for o first.
int LastNeedle(const COutlineList& outlines, int o) { return outlines[static_cast<size_t>(o)].NumNeedlePoints() - 1; }

// Tests each axis by itself, not the length of the move: with limit 100, a move of (80, 80) does
// not exceed it and (101, 0) does, while exactly 100 still fits. The differences and the negated
// limit are 64-bit, so coordinates at opposite ends of the int range cannot overflow.
bool Exceeds(const CPoint& a, const CPoint& b, int limit) {
    const int64_t dx = static_cast<int64_t>(b.x) - a.x;
    const int64_t dy = static_cast<int64_t>(b.y) - a.y;
    return dx > limit || dx < -static_cast<int64_t>(limit) || dy > limit || dy < -static_cast<int64_t>(limit);
}

bool ValidIndex(const COutline& outline, int i) { return i >= 0 && i < outline.NumNeedlePoints(); }

// The finished replacement: a copy of `outline` with `points`, marked as edited by hand.
EErrorCode AppendCopyWith(const COutline& outline, std::vector<CNeedlePoint>&& points, const CMachine& machine,
                          COutlineList& out) {
    // Copying first carries over everything else the outline holds. out is touched only after
    // SetNeedlePoints succeeds, so a refused edit leaves no partial outline behind.
    COutline copy(outline);
    const EErrorCode rc = copy.SetNeedlePoints(std::move(points), machine, machine.checkInRange);
    if (rc != err::SUCCESS) return rc;
    copy.handEdited = true;
    out.push_back(std::move(copy));
    return err::SUCCESS;
}

}  // namespace

// Works on neighbours as they end up in the new list, which is why delete, move and add pass every
// point through it and not just the edited ones. It only ever raises an attribute to FEED; a short
// move keeps the attribute q came with, even if that is FEED.
void AppendWithJoin(std::vector<CNeedlePoint>& list, const CNeedlePoint& q, int limit) {
    if (list.empty()) {
        list.push_back(q);
        return;
    }
    CNeedlePoint& last = list.back();
    if (last.x == q.x && last.y == q.y) {
        last.MergeCodes(q);
        return;
    }
    // Measured before push_back, which may reallocate the list and leave the reference last
    // dangling.
    const bool feed = Exceeds(last, q, limit);
    list.push_back(q);
    if (feed) list.back().attr = CNeedlePoint::FEED;
}

// ---------------------------------------------------------------- addressing

void CNeedlePointSeek::ResetToStart(const COutlineList& outlines) {
    cursor_ = kStart;
    selection_.clear();
    atStart_ = true;
    atEnd_ = outlines.empty();
}

// Call this after the outline list has changed, since old addresses may no longer exist. A cursor
// at (5, 9) in a list that now has 3 outlines, the last with 4 needle points, becomes (2, 3).
void CNeedlePointSeek::Revalidate(const COutlineList& outlines) {
    selection_.clear();
    if (outlines.empty() || cursor_.outline < 0) {
        cursor_ = kStart;
        return;
    }
    int o = std::min(cursor_.outline, outlines.Count() - 1);
    // Outlines without needle points cannot hold the cursor, so it steps back to the last needle
    // point of the nearest earlier outline that has some, or to the start point if there is none.
    if (!HasNeedles(outlines, o)) {
        while (o >= 0 && !HasNeedles(outlines, o)) --o;
        cursor_ = o < 0 ? kStart : CPointIndex(o, LastNeedle(outlines, o));
        return;
    }
    cursor_ = CPointIndex(o, std::clamp(cursor_.point, 0, LastNeedle(outlines, o)));
}

void CNeedlePointSeek::SetOutline(const COutlineList& outlines, int o) {
    if (o < 0 || outlines.empty()) {
        cursor_ = kStart;
        atStart_ = true;
    } else if (o >= outlines.Count()) {
        // A number past the end puts the cursor on the very last needle point, unlike a number
        // inside the list, which goes to the first point of its outline.
        int k = outlines.Count() - 1;
        while (k >= 0 && !HasNeedles(outlines, k)) --k;
        cursor_ = k < 0 ? kStart : CPointIndex(k, LastNeedle(outlines, k));
        atStart_ = k < 0;
    } else {
        int k = o;
        while (k >= 0 && !HasNeedles(outlines, k)) --k;
        cursor_ = k < 0 ? kStart : CPointIndex(k, 0);
        atStart_ = k < 0;
    }
    // next is discarded; only the question whether anything follows the cursor matters here.
    CPointIndex next;
    atEnd_ = !NextIndex(outlines, cursor_, next);
}

void CNeedlePointSeek::SetPoint(const COutlineList& outlines, int p) {
    // On the start point this does nothing, because HasNeedles is false for outline -1.
    if (!HasNeedles(outlines, cursor_.outline)) return;
    cursor_.point = std::clamp(p, 0, LastNeedle(outlines, cursor_.outline));
    CPointIndex next;
    atEnd_ = !NextIndex(outlines, cursor_, next);
}

void CNeedlePointSeek::SetIndex(const COutlineList& outlines, const CPointIndex& address) {
    SetOutline(outlines, address.outline);
    // After an outline number past the end, the cursor is on the last needle point and atEnd_ is
    // true. Applying the point index then would pull it back: address (9, 0) in a list of 3
    // outlines would land on the first point of the last outline instead of its last point.
    if (!atEnd_) SetPoint(outlines, address.point);
}

bool CNeedlePointSeek::NextIndex(const COutlineList& outlines, const CPointIndex& address, CPointIndex& next) {
    if (address.outline >= 0 && HasNeedles(outlines, address.outline) && address.point >= 0 &&
        address.point < LastNeedle(outlines, address.outline)) {
        next = CPointIndex(address.outline, address.point + 1);
        return true;
    }
    // Reached from the last point of an outline or from the start point, where -1 + 1 makes the
    // search begin at outline 0. Outlines without needle points are skipped, and next is left
    // untouched when nothing follows.
    for (int k = std::max(address.outline + 1, 0); k < outlines.Count(); ++k) {
        if (HasNeedles(outlines, k)) {
            next = CPointIndex(k, 0);
            return true;
        }
    }
    return false;
}

bool CNeedlePointSeek::NeedlePointAt(const COutlineList& outlines, const CPoint& startPoint, const CPointIndex& address,
                                     CNeedlePoint& out) {
    if (address.outline == -1) {
        out = CNeedlePoint(startPoint.x, startPoint.y, CNeedlePoint::ATTR_NONE);
        return true;
    }
    if (address.outline < 0 || address.outline >= outlines.Count()) return false;
    const COutline& o = outlines[static_cast<size_t>(address.outline)];
    if (!ValidIndex(o, address.point)) return false;
    out = o.needlePoints[static_cast<size_t>(address.point)];
    // The first needle point of an outline is reported without an attribute whatever is stored for
    // it. This changes the copy in out only.
    if (address.point == 0) out.attr = CNeedlePoint::ATTR_NONE;
    return true;
}

bool CNeedlePointSeek::CurrentPosition(const COutlineList& outlines, const CPoint& startPoint, CPoint& out) const {
    CNeedlePoint np;
    if (!NeedlePointAt(outlines, startPoint, cursor_, np)) return false;
    out.Set(np.x, np.y);
    return true;
}

// Keeps the selection ascending and without duplicates. CDeleteState and CMoveState depend on
// this, as they walk the points and the selected indices side by side in one pass. The point index
// is not checked here, only the outline number, so the states check it against the outline.
void CNeedlePointSeek::Insert(const COutlineList& outlines, const CPointIndex& address) {
    if (address.outline == -1) {
        if (selection_.empty() || selection_.front() != kStart) selection_.insert(selection_.begin(), kStart);
        return;
    }
    if (address.outline < 0 || address.outline >= outlines.Count()) return;
    const auto it = std::lower_bound(selection_.begin(), selection_.end(), address);
    if (it == selection_.end() || *it != address) selection_.insert(it, address);
}

void CNeedlePointSeek::SelectCursor(const COutlineList& outlines) { Insert(outlines, cursor_); }

void CNeedlePointSeek::Select(const COutlineList& outlines, const std::vector<CPointIndex>& addresses) {
    for (const auto& a : addresses) Insert(outlines, a);
}

int CNeedlePointSeek::CodeState(const COutlineList& outlines, int codeId) const {
    if (codeId != CNeedlePointCode::PRESS_HEIGHT && codeId != CNeedlePointCode::OPTION_OUT3) return 0;
    if (cursor_.outline < 0 || cursor_.outline >= outlines.Count()) return 0;
    const bool press = codeId == CNeedlePointCode::PRESS_HEIGHT;
    const auto runOf = [&](int k) -> const COutline::CodeRun& {
        const COutline& o = outlines[static_cast<size_t>(k)];
        return press ? o.pressHeightRun : o.optionOut3Run;
    };
    if (press) {
        // A press height stays in force until the next one, so the latest entry at or before the
        // cursor decides. The backward search relies on the run being in ascending point order; if
        // this outline has no such entry, the last entry of the nearest earlier outline that has
        // any counts.
        const COutline::CodeRun& own = runOf(cursor_.outline);
        for (auto it = own.rbegin(); it != own.rend(); ++it)
            if (it->first <= cursor_.point) return it->second;
        for (int k = cursor_.outline - 1; k >= 0; --k)
            if (!runOf(k).empty()) return runOf(k).back().second;
        return 0;
    }
    // These entries toggle bits instead of replacing the state, so every entry from the first
    // outline up to the cursor has to be combined. With value 1 in outline 0 and value 3 at point
    // 4 of outline 1, the state is 1 at cursor (1, 2) and 1 ^ 3 = 2 at (1, 6).
    int state = 0;
    for (int k = 0; k < cursor_.outline; ++k)
        for (const auto& e : runOf(k)) state ^= e.second;
    for (const auto& e : runOf(cursor_.outline))
        if (e.first <= cursor_.point) state ^= e.second;
    return state & 7;
}

// ---------------------------------------------------------------- edit object

CNeedlePointEdit::CNeedlePointEdit() : state_(std::make_unique<CNoneState>(*this)) {}

// Unlike ResetToStart, this needs no outline list and clears both position flags.
void CNeedlePointEdit::Reset() {
    cursor_ = kStart;
    selection_.clear();
    atStart_ = false;
    atEnd_ = false;
}

std::unique_ptr<CNeedlePointEdit::IState> CNeedlePointEdit::MakeState(int number) {
    switch (number) {
        case STATE_DELETE: return std::make_unique<CDeleteState>(*this);
        case STATE_MOVE: return std::make_unique<CMoveState>(*this);
        case STATE_ADD: return std::make_unique<CAddState>(*this);
        case STATE_CHANGE_ATTR: return std::make_unique<CChangeAttrState>(*this);
        case STATE_DIVIDE: return std::make_unique<CDivideState>(*this);
        case STATE_BACK_TACK: return std::make_unique<CBackTackState>(*this);
        case STATE_CODE: return std::make_unique<CCodeState>(*this);
        // STATE_NONE and STATE_END_CODE both end up here, with a state that changes nothing.
        default: return std::make_unique<CNoneState>(*this);
    }
}

void CNeedlePointEdit::SetState(int number) {
    if (number < STATE_NONE || number > STATE_END_CODE) number = STATE_NONE;
    // Setting the same number again returns before anything is cleared, so the selection survives
    // even in states that otherwise drop it.
    if (number == stateNumber_) return;
    state_ = MakeState(number);
    stateNumber_ = number;
    if (number != STATE_DELETE && number != STATE_MOVE) selection_.clear();
}

// out is filled in either case: when the cursor addresses no needle point, it receives the start
// point and the result is false.
bool CNeedlePointEdit::CursorPoint(const COutlineList& outlines, const CPoint& startPoint, CPoint& out) const {
    if (CurrentPosition(outlines, startPoint, out)) return true;
    out.Set(startPoint.x, startPoint.y);
    return false;
}

void CNeedlePointEdit::SetSelection(const std::vector<CPointIndex>& refs, const COutlineList& outlines) {
    selection_.clear();
    Select(outlines, refs);
}

// out is emptied at once and filled only at the end, so it is empty after a failure or
// DONE_NOTHING. A failure on one outline abandons the whole edit, including outlines already
// replaced.
EErrorCode CNeedlePointEdit::Apply(const COutlineList& outlines, const CMachine& machine, COutlineList& out) {
    out.clear();
    if (outlines.empty() || selection_.empty()) return err::DONE_NOTHING;

    bool startSelected = false;
    // One list of point indices per outline, ascending because selection_ is sorted. The selection
    // (-1, 0), (0, 2), (2, 1), (2, 4) gives {2}, {}, {1, 4} and sets startSelected. The outline
    // numbers are used as indices unchecked, so the selection must have been made on this same
    // list.
    std::vector<std::vector<int>> indices(outlines.size());
    for (const auto& a : selection_) {
        if (a.outline == -1) startSelected = true;
        else indices[static_cast<size_t>(a.outline)].push_back(a.point);
    }

    COutlineList result;
    result.reserve(outlines.size() + 1);
    EErrorCode answer = err::DONE_NOTHING;
    bool changed = false;
    for (size_t k = 0; k < outlines.size(); ++k) {
        if (indices[k].empty()) {
            result.AppendFrom(outlines, k);
            continue;
        }
        COutlineList part;
        const EErrorCode rc = state_->ApplyToOutline(outlines[k], property_, machine, indices[k], part);
        if (err::IsFailure(rc)) return rc;
        if (rc == err::DONE_NOTHING) {
            // Nothing to do on this outline: it stays as it was.
            result.AppendFrom(outlines, k);
            continue;
        }
        // part may be empty, when a delete removes the outline, or hold two outlines after a
        // divide. Either way the numbers of all later outlines shift.
        result.Append(part);
        changed = true;
        answer = rc;
    }

    // From here the cursor is an address in the new list, while selection_ still holds addresses
    // in the old one.
    if (stateNumber_ == STATE_DELETE && changed) {
        const CPointIndex& last = selection_.back();
        const int removed = outlines.Count() - result.Count();
        if (last.outline >= 0) {
            const int inOutline = static_cast<int>(indices[static_cast<size_t>(last.outline)].size());
            // Outlines that a delete removes lie at or before the last selected one, so the
            // outline number drops by their count. The point drops by the selected points before
            // the last one: deleting points 2, 3 and 4 gives 4 - 2 = 2, the index that point 5
            // takes over if no points merge.
            cursor_ = CPointIndex(last.outline - removed, last.point - (inOutline - 1));
            if (cursor_.outline < 0) cursor_ = kStart;
        }
    } else if (stateNumber_ == STATE_ADD && changed) {
        // The new point follows the selected one, so the cursor moves onto it.
        cursor_ = CPointIndex(selection_.back().outline, selection_.back().point + 1);
    }

    // The start point is not part of the outline list and is not altered here; these answers tell
    // the caller that it was included. They also return the list when no outline changed.
    if (startSelected && stateNumber_ == STATE_DELETE) answer = err::SUCCESS_DELETE_START_POINT;
    else if (startSelected && stateNumber_ == STATE_MOVE) answer = err::SUCCESS_MOVE_START_POINT;
    else if (!changed) return err::DONE_NOTHING;
    out = std::move(result);
    return answer;
}

// ---------------------------------------------------------------- states

EErrorCode CNeedlePointEdit::CNoneState::ApplyToOutline(const COutline&, const CNeedlePointEditProperty&,
                                                        const CMachine&, const std::vector<int>&, COutlineList&) {
    return err::DONE_NOTHING;
}

EErrorCode CNeedlePointEdit::CDeleteState::ApplyToOutline(const COutline& outline, const CNeedlePointEditProperty&,
                                                          const CMachine& machine, const std::vector<int>& indices,
                                                          COutlineList& out) {
    if (indices.empty()) return err::DONE_NOTHING;
    // Checked before the walk, because an index that never matches would hold s in place and the
    // indices after it would be ignored.
    for (int i : indices)
        if (!ValidIndex(outline, i)) return err::FAIL;
    std::vector<CNeedlePoint> kept;
    kept.reserve(outline.needlePoints.size());
    size_t s = 0;
    for (int i = 0; i < outline.NumNeedlePoints(); ++i) {
        if (s < indices.size() && indices[s] == i) {
            ++s;
            continue;
        }
        // With points 2 and 3 deleted, point 4 is joined to point 1: it becomes a FEED if that gap
        // exceeds maxPitch, or merges if both lie on the same spot. Such merging can also shorten
        // kept.
        AppendWithJoin(kept, outline.needlePoints[static_cast<size_t>(i)], machine.maxPitch);
    }
    // SUCCESS with nothing appended to out is how Apply learns that the outline goes away, as
    // opposed to DONE_NOTHING, which keeps it.
    if (kept.size() <= 1) return err::SUCCESS;  // the outline is removed
    return AppendCopyWith(outline, std::move(kept), machine, out);
}

EErrorCode CNeedlePointEdit::CMoveState::ApplyToOutline(const COutline& outline,
                                                        const CNeedlePointEditProperty& property,
                                                        const CMachine& machine, const std::vector<int>& indices,
                                                        COutlineList& out) {
    if (indices.empty()) return err::DONE_NOTHING;
    for (int i : indices)
        if (!ValidIndex(outline, i)) return err::FAIL;
    std::vector<CNeedlePoint> moved;
    moved.reserve(outline.needlePoints.size());
    size_t s = 0;
    for (int i = 0; i < outline.NumNeedlePoints(); ++i) {
        CNeedlePoint q = outline.needlePoints[static_cast<size_t>(i)];
        if (s < indices.size() && indices[s] == i) {
            ++s;
            // Added in 64 bits so that a sum outside the int range is refused instead of
            // overflowing.
            const int64_t x = static_cast<int64_t>(q.x) + property.moveVector.x;
            const int64_t y = static_cast<int64_t>(q.y) + property.moveVector.y;
            constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
            if (x < lo || x > hi || y < lo || y > hi) return err::FAIL_NEEDLEPOINT_OUT_OF_RANGE;
            q.Set(static_cast<int>(x), static_cast<int>(y));
        }
        // Unmoved points go through the join too, since the move to the point after a shifted one
        // changes length as well.
        AppendWithJoin(moved, q, machine.maxPitch);
    }
    return AppendCopyWith(outline, std::move(moved), machine, out);
}

EErrorCode CNeedlePointEdit::CAddState::ApplyToOutline(const COutline& outline,
                                                       const CNeedlePointEditProperty& property,
                                                       const CMachine& machine, const std::vector<int>& indices,
                                                       COutlineList& out) {
    if (indices.size() != 1) return err::DONE_NOTHING;
    const int i = indices.front();
    if (!ValidIndex(outline, i)) return err::FAIL;
    const auto& pts = outline.needlePoints;
    const CNeedlePoint& at = pts[static_cast<size_t>(i)];
    const CNeedlePoint* after = i + 1 < outline.NumNeedlePoints() ? &pts[static_cast<size_t>(i + 1)] : nullptr;

    CNeedlePoint added(property.addPosition.x, property.addPosition.y, CNeedlePoint::STITCH);
    // The new point goes in after the selected one. If the selected point is a FEED, or is a first
    // point without attribute followed by a FEED, the new point becomes a FEED too and takes over
    // a BASTE code, so the feed is not broken by a stitch.
    if (at.attr == CNeedlePoint::ATTR_NONE && after && after->attr == CNeedlePoint::FEED) {
        added.attr = CNeedlePoint::FEED;
        if (after->HasCode(CNeedlePointCode::BASTE)) added.InsertCode(CNeedlePointCode::BASTE, 0);
    } else if (at.attr == CNeedlePoint::FEED) {
        added.attr = CNeedlePoint::FEED;
        if (at.HasCode(CNeedlePointCode::BASTE)) added.InsertCode(CNeedlePointCode::BASTE, 0);
    }
    // AppendWithJoin would merge a point lying on a neighbour, leaving no new point for Apply to
    // put the cursor on.
    if (added.Position() == at.Position() || (after && added.Position() == after->Position()))
        return err::FAIL_DUPLICATE_POINT;

    std::vector<CNeedlePoint> list;
    list.reserve(pts.size() + 1);
    for (int k = 0; k < outline.NumNeedlePoints(); ++k) {
        AppendWithJoin(list, pts[static_cast<size_t>(k)], machine.maxPitch);
        if (k == i) AppendWithJoin(list, added, machine.maxPitch);
    }
    return AppendCopyWith(outline, std::move(list), machine, out);
}

EErrorCode CNeedlePointEdit::CChangeAttrState::ApplyToOutline(const COutline& outline,
                                                              const CNeedlePointEditProperty& property, const CMachine&,
                                                              const std::vector<int>& indices, COutlineList& out) {
    // All changes go to a copy, so an error at a later index discards those already made at
    // earlier ones.
    COutline copy(outline);
    bool any = false;
    for (int i : indices) {
        if (i <= 0) continue;  // a first needle point keeps its attribute
        EErrorCode rc = copy.SetNeedlePointAttr(i, static_cast<ENeedlePointAttr>(property.attr));
        if (rc != err::SUCCESS) return rc;
        rc = property.deleteCode ? copy.DeleteCode(i, property.code.id, property.code.subData)
                                 : copy.AddCode(i, property.code);
        if (rc != err::SUCCESS) return rc;
        any = true;
    }
    // Reached when the first needle point was the only one selected.
    if (!any) return err::DONE_NOTHING;
    copy.handEdited = true;
    out.push_back(std::move(copy));
    return err::SUCCESS;
}

EErrorCode CNeedlePointEdit::CDivideState::ApplyToOutline(const COutline& outline, const CNeedlePointEditProperty&,
                                                          const CMachine& machine, const std::vector<int>& indices,
                                                          COutlineList& out) {
    // Dividing needs one unambiguous point; with several selected in the outline, it stays whole.
    if (indices.size() != 1) return err::DONE_NOTHING;
    COutline first, second;
    const EErrorCode rc = outline.DivideAtNeedlePoint(machine, indices.front(), first, second);
    if (rc != err::SUCCESS) return rc;
    first.handEdited = true;
    second.handEdited = true;
    out.push_back(std::move(first));
    out.push_back(std::move(second));
    return err::SUCCESS;
}

EErrorCode CNeedlePointEdit::CBackTackState::ApplyToOutline(const COutline& outline,
                                                            const CNeedlePointEditProperty& property,
                                                            const CMachine& machine, const std::vector<int>& indices,
                                                            COutlineList& out) {
    if (indices.size() != 1) return err::DONE_NOTHING;
    const int t = property.backTackIterations, s = property.backTackStitches;
    if (t < 0 || s < 0) return err::FAIL_INVALID_ARG;
    const int i = indices.front();
    // A back tack that could never fit into a program is refused before it is built.
    if (ValidIndex(outline, i)) {
        // The tack cannot reach back past the first needle point, so it spans at most i stitches,
        // and each iteration counts as 2 * k points. With 100 points, t = 2 and s = 3, the total
        // is 112 at i = 10 but 104 at i = 1.
        const int64_t k = std::min(s, i);
        const int64_t total = outline.NumNeedlePoints() + static_cast<int64_t>(t) * 2 * k;
        // Allows 5 percent over maxStitches plus one: a maximum of 1000 gives a limit of 1051.
        const int64_t limit = static_cast<int64_t>(static_cast<double>(machine.maxStitches) * 1.05) + 1;
        if (total > limit) return err::FAIL_NUM_STITCH_OVER;
    }
    std::vector<CNeedlePoint> points(outline.needlePoints);
    const EErrorCode rc = InsertBackTackAt(t, s, i, machine.maxPitch, points);
    if (rc != err::SUCCESS) return rc;
    return AppendCopyWith(outline, std::move(points), machine, out);
}

EErrorCode CNeedlePointEdit::CCodeState::ApplyToOutline(const COutline& outline,
                                                        const CNeedlePointEditProperty& property, const CMachine&,
                                                        const std::vector<int>& indices, COutlineList& out) {
    if (indices.size() != 1) return err::DONE_NOTHING;
    const int i = indices.front();
    if (!ValidIndex(outline, i)) return err::FAIL;
    COutline copy(outline);
    EErrorCode rc;
    if (property.deleteCode) {
        rc = copy.DeleteCode(i, property.code.id, property.code.subData);
    } else {
        // Only adding a TRIM at the first needle point is refused; the delete branch above has no
        // such check.
        if (property.code.id == CNeedlePointCode::TRIM && i == 0) return err::FAIL;
        rc = copy.AddCode(i, property.code);
    }
    if (rc != err::SUCCESS) return rc;
    copy.handEdited = true;
    out.push_back(std::move(copy));
    return err::SUCCESS;
}
