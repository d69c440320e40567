/*
 * Keeps program states as whole entries in a ring, where undo and redo only move current_ between
 * oldest_ and newest_. An edit that makes a new entry calls PushEntry first and then fills the
 * slot, either from its arguments or through CopyPrevious. Outline edits recount the stitches
 * afterwards and take the entry back with DropCurrentEntry when the total exceeds stitchCapacity_.
 * An entry that is not valid stands for no program, and the read-outs then answer defaults.
 */
#include "history/program_history.h"

#include <cmath>
#include <limits>

#include "stitch/program_needle_list.h"

namespace {
// Adds a margin of 5 percent, rounded toward zero: 30 gives 31. The limits are tested before the
// cast, because converting a double outside the int range is undefined.
int CapacityFor(int maxStitches) {
    const double c = std::trunc(static_cast<double>(maxStitches) * 1.05);
    if (c >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (c <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(c);
}

// An empty list answers (0, 0), which CommitOutlines compares with the start point like a real
// needle point.
CPoint FirstNeedlePointOfFirstOutline(const COutlineList& list) {
    CPoint p(0, 0);
    if (!list.empty()) list.front().GetFirstNeedlePoint(p);
    return p;
}
}  // namespace

CProgramHistory::CProgramHistory(const CPoint& defaultStartPoint, int maxStitches)
    : defaultStartPoint_(defaultStartPoint.x, defaultStartPoint.y), stitchCapacity_(CapacityFor(maxStitches)) {
    for (auto& e : entries_) ClearEntry(e);
}

void CProgramHistory::ClearEntry(Entry& e) const {
    e.valid = false;
    e.startPoint = defaultStartPoint_;
    e.outlines.clear();
    e.totalStitches = 0;
    e.endCode = 111;
    e.editState = CEditState{};
}

// The stitches of every outline, and one connection before each outline with needle points whose
// first needle point is not where the one before ended (the start point before the first); taken
// chunk by chunk from the list's needle runs.
int CProgramHistory::CountStitches(const COutlineList& list, const CPoint& startPoint) {
    CPoint prevEnd = startPoint;
    int total = 0;
    list.ForEachNeedleRun([&](const COutlineList::CNeedleRun& r) {
        total += r.stitches;
        if (!r.any) return;
        // With the start at (0,0), a run of 5 stitches from (10,0) to (50,0) and then one of 3
        // stitches from (50,0), both without joins, the total is 5 + 1 + 3 = 9: only the first run
        // needs a connection.
        if (r.first.x != prevEnd.x || r.first.y != prevEnd.y) ++total;
        total += r.joins;
        prevEnd = r.last;
    });
    return total;
}

void CProgramHistory::Recount(Entry& e) { e.totalStitches = CountStitches(e.outlines, e.startPoint); }

// ---------------------------------------------------------------- ring

void CProgramHistory::PushEntry() {
    // The new slot itself is not cleared and may hold an old state, so the caller has to clear or
    // overwrite every field.
    current_ = Next(current_);
    newest_ = current_;
    // The ring is full: its oldest entry is given up for the new one.
    if (newest_ == oldest_) {
        oldest_ = Next(oldest_);
    } else {
        // Clears the entries that could have been redone. In a ring of four slots with oldest 0,
        // current 1 and newest 3, slot 2 becomes the new entry and slot 3 is cleared.
        for (int i = Next(newest_); i != oldest_; i = Next(i)) ClearEntry(entries_[i]);
    }
    dirty_ = true;
}

// Call only right after PushEntry, when the slot before current_ is the state being edited. If
// that is not valid, the new entry stays cleared.
void CProgramHistory::CopyPrevious() {
    Entry& cur = Current();
    ClearEntry(cur);
    const Entry& prev = entries_[Prev(current_)];
    if (prev.valid) {
        cur.outlines = prev.outlines;
        cur.startPoint = prev.startPoint;
        cur.endCode = prev.endCode;
        cur.editState = prev.editState;
        cur.totalStitches = prev.totalStitches;
        cur.valid = true;
    }
}

// Takes back a push whose result was refused. Redo entries cleared by that push, or an oldest
// entry it gave up, do not return.
void CProgramHistory::DropCurrentEntry() {
    ClearEntry(Current());
    current_ = Prev(current_);
    newest_ = current_;
}

// ---------------------------------------------------------------- commits

EErrorCode CProgramHistory::CommitOutlines(const COutlineList& list, bool moveStartToBeginning) {
    const Entry& cur = Current();
    // Taken before PushEntry, because Current() means the new slot afterwards.
    const bool beforeValid = cur.valid;
    const CPoint beforeStart = cur.startPoint;
    const int beforeEndCode = cur.endCode;
    const bool startAtFirst = beforeStart == FirstNeedlePointOfFirstOutline(cur.outlines);
    PushEntry();
    Entry& e = Current();
    e.outlines = list;
    if (list.empty() && !beforeValid) {
        ClearEntry(e);
        return err::SUCCESS;
    }
    // A start point that sat on the first needle point moves along with it: if that point goes
    // from (10,0) to (30,0), so does the start. A start placed elsewhere stays, unless
    // moveStartToBeginning is set.
    const bool follow = moveStartToBeginning || !beforeValid || startAtFirst;
    if (follow) {
        if (!list.empty()) e.startPoint = FirstNeedlePointOfFirstOutline(list);
        else e.startPoint = beforeValid ? beforeStart : defaultStartPoint_;
    } else {
        e.startPoint = beforeStart;
    }
    e.valid = true;
    e.endCode = beforeEndCode;
    e.editState = CEditState{};
    Recount(e);
    if (e.totalStitches > stitchCapacity_) {
        DropCurrentEntry();
        return err::FAIL_NUM_STITCH_OVER;
    }
    return err::SUCCESS;
}

EErrorCode CProgramHistory::ReplaceOutlines(const COutlineList& list, const CPoint& startPoint) {
    const bool beforeValid = Current().valid;
    const int beforeEndCode = Current().endCode;
    PushEntry();
    Entry& e = Current();
    // Clearing comes before the copy, so list must not be the outline list of this slot.
    ClearEntry(e);
    e.outlines = list;
    e.startPoint = startPoint;
    if (list.empty() && !beforeValid) return err::SUCCESS;
    e.valid = true;
    e.endCode = beforeEndCode;
    Recount(e);
    if (e.totalStitches > stitchCapacity_) {
        DropCurrentEntry();
        return err::FAIL_NUM_STITCH_OVER;
    }
    return err::SUCCESS;
}

EErrorCode CProgramHistory::AppendOutlines(const COutlineList& list) {
    PushEntry();
    CopyPrevious();
    Entry& e = Current();
    const int before = e.outlines.Count();
    e.outlines.Append(list);
    e.valid = true;
    e.editState = CEditState{prgstatus::INPUT_NONE, CPointIndex(e.outlines.Count(), 0), 1};
    Recount(e);
    if (e.totalStitches > stitchCapacity_) {
        DropCurrentEntry();
        return err::FAIL_NUM_STITCH_OVER;
    }
    // Reached only once the append is accepted. With 2 outlines appended to 3, the new entry's
    // position is 5 and the previous one's is 3, the place where the append began.
    Entry& prev = entries_[Prev(current_)];
    prev.editState.cursorKind = 1;
    prev.editState.position = CPointIndex(before, 0);
    return err::SUCCESS;
}

// order[i] is the old index of the outline that goes to place i, so {2, 0, 1} turns A, B, C into
// C, A, B. Equal size, range and no repeats together prove a permutation; all is checked before
// the history changes.
EErrorCode CProgramHistory::ReorderOutlines(const std::vector<int>& order) {
    const Entry& cur = Current();
    if (!cur.valid || static_cast<int>(order.size()) != cur.outlines.Count()) return err::FAIL;
    std::vector<bool> seen(order.size(), false);
    COutlineList list;
    list.reserve(order.size());
    for (int index : order) {
        if (index < 0 || index >= cur.outlines.Count() || seen[index]) return err::FAIL;
        seen[index] = true;
        list.AppendFrom(cur.outlines, static_cast<size_t>(index));
    }
    return CommitOutlines(list, false);
}

// ---------------------------------------------------------------- program settings

void CProgramHistory::SetStartPoint(const CPoint& p, bool newEntry) {
    const CEditState startState{prgstatus::INPUT_START, CPointIndex(-1, 0), 0};
    if (newEntry) {
        // Marks the old entry too, so that an undo comes back to the start point state.
        Current().editState = startState;
        PushEntry();
        CopyPrevious();
    }
    Entry& e = Current();
    e.startPoint.Set(p.x, p.y);
    e.valid = true;
    e.editState = startState;
    // Moving the start can add or remove the connection before the first needle point.
    Recount(e);
}

EErrorCode CProgramHistory::SetStartPointToBeginning() {
    const Entry& e = Current();
    CPoint first;
    if (e.valid && !e.outlines.empty() && e.outlines.front().GetFirstNeedlePoint(first) == err::SUCCESS) {
        SetStartPoint(first, true);
        return err::SUCCESS;
    }
    return err::FAIL_NO_NEEDLEPOINT_IN_FIRST_OUTLINE;
}

void CProgramHistory::SetEndCode(int code, bool newEntry) {
    if (newEntry) {
        PushEntry();
        CopyPrevious();
    }
    // valid is not touched; CommitOutlines and ReplaceOutlines take the code over even from an
    // entry that is not valid.
    Current().endCode = code;
}

void CProgramHistory::DeleteAll() {
    if (!Current().valid) return;
    // Deleting is an entry of its own, so Undo brings the program back.
    PushEntry();
    ClearEntry(Current());
}

EErrorCode CProgramHistory::Undo() {
    if (current_ == oldest_) return err::FAIL_CANNOT_UNDO_REDO;
    current_ = Prev(current_);
    dirty_ = true;
    return err::SUCCESS;
}

EErrorCode CProgramHistory::Redo() {
    if (current_ == newest_) return err::FAIL_CANNOT_UNDO_REDO;
    current_ = Next(current_);
    dirty_ = true;
    return err::SUCCESS;
}

// ---------------------------------------------------------------- read-outs

CPoint CProgramHistory::GetStartPoint() const {
    const Entry& e = Current();
    return e.valid ? e.startPoint : defaultStartPoint_;
}

CPoint CProgramHistory::GetOutlineStartPoint(int index) const {
    const Entry& e = Current();
    if (!e.valid) return defaultStartPoint_;
    if (e.outlines.empty() || index < 0 || index >= e.outlines.Count()) return e.startPoint;
    // Preset, so that the program's start point is the answer if the outline sets none.
    CPoint p = e.startPoint;
    e.outlines[static_cast<size_t>(index)].GetStartPoint(p);
    return p;
}

int CProgramHistory::GetRemainingCapacity() const {
    const Entry& e = Current();
    const int remaining = e.valid ? stitchCapacity_ - e.totalStitches : stitchCapacity_;
    // The total can exceed the capacity, as SetStartPoint and SetStitchCapacity do not check it.
    return remaining < 0 ? 0 : remaining;
}

void CProgramHistory::SetStitchCapacity(int maxStitches) { stitchCapacity_ = CapacityFor(maxStitches); }

std::vector<CNeedlePoint> CProgramHistory::BuildNeedleList(int connectStep) const {
    std::vector<CNeedlePoint> list;
    const Entry& e = Current();
    if (!e.valid) return list;
    int count = 0;
    MakeProgramNeedlePoints(e.outlines, e.startPoint, connectStep, list, count);
    return list;
}

void CProgramHistory::BuildNeedleList(int connectStep, CNeedleListPieces& out) const {
    const Entry& e = Current();
    if (!e.valid) return;
    int count = 0;
    MakeProgramNeedlePoints(e.outlines, e.startPoint, connectStep, out, count);
}

void CProgramHistory::SetEditState(EStatus status, const CPointIndex& position, int kind) {
    Current().editState = CEditState{status, position, kind};
}

void CProgramHistory::SetPreviousEditState(EStatus status, const CPointIndex& position, int kind) {
    // Meant for use after a push, when this slot is the entry Undo returns to.
    entries_[Prev(current_)].editState = CEditState{status, position, kind};
}

CEditState CProgramHistory::GetEditState() const {
    const Entry& e = Current();
    return e.valid ? e.editState : CEditState{};
}

void CProgramHistory::SetComment(const std::string& text) {
    // The limit counts bytes, not characters; the text then also ends at its first NUL.
    comment_ = text.substr(0, std::min<size_t>(text.size(), kCommentBytes));
    const auto nul = comment_.find('\0');
    if (nul != std::string::npos) comment_.resize(nul);
}
