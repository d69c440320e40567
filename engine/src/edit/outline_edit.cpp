/*
 * Applies one edit, chosen by a state index, to the selected outlines of a list and builds a
 * complete new list from them. SetState and SetSelection prepare the edit, and Execute resolves a
 * centre or axis where the edit needs one, then routes to a method that walks the list. Most of
 * those methods hand each selected outline to the current state object, which works on a copy and
 * appends its results. The output list and the current outline index change only when the whole
 * edit succeeds. RecordEditStates comes afterwards, because it fits the index to the stored list
 * and drops the selection.
 */
#include "edit/outline_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "geometry/outline_geometry.h"
#include "history/program_history.h"
#include "model/settings.h"
#include "stitch/memorized_codes.h"
#include "stitch/outline_build.h"

namespace {

// Pi times 1/180: the rotate angle is held in degrees while RotateOutline is given radians, so 90
// becomes about 1.5708.
constexpr double kDegToRad = 3.141592653589793 * 0.005555555555555556;

// Collects the codes of an outline before it is rebuilt; the build functions receive them by
// pointer next to the new geometry, so the object must outlive that call.
CMemorizedCodes CodesOf(const COutline& outline) {
    CMemorizedCodes codes;
    codes.Memorize(outline);
    return codes;
}

// Builds the offset outline from the punch points, not from the needle points, and passes on
// whether the source is a closed polyline. The result is built in a local, so out keeps its old
// content when the build fails.
EErrorCode Offset(const COutline& outline, double distance, int direction, const CMachine& machine, COutline& out) {
    const CMemorizedCodes codes = CodesOf(outline);
    COutline built;
    const EErrorCode rc = BuildOffsetOutline(built, outline.punchPoints, outline.sewingProperty, machine, &codes,
                                             outline.subType == COutline::SUBTYPE_POLYLINE_CLOSE, distance,
                                             static_cast<EOffsetDirection>(direction));
    if (rc != err::SUCCESS) return rc;
    out = std::move(built);
    return err::SUCCESS;
}

}  // namespace

// ---------------------------------------------------------------- property

void COutlineEditProperty::Reset() {
    connectionType = settings::DefaultConnection();
    centerMode = CENTER_MASK_CENTER;
    rotateAngle = 0.0;
    numCopies = 1;
    mirrorAxis = X_AXIS;
    offsetDirection = INLEFT;
    offsetDistance = 40.0;
    scaleX = 1.0;
    scaleY = 1.0;
    // Clearing the whole struct first gives the fields not listed below their default values, so
    // nothing from an earlier edit survives a reset.
    lineType = CLineType{};
    lineType.dataType = 0;
    lineType.zigzagWidthLeft = 20;
    lineType.zigzagWidthRight = 20;
    lineType.zigzagNumStitch = 2;
    lineType.zigzagPitch = 40;
    lineType.runningPriority = 0;
    lineType.runningPitch = 40;
    backTack = CBackTack{0, 3, 0, 3};
    moveVector = CPoint(0, 0);
    center = COutlineEditCenter{};
    axisStart = CPoint(0, 0);
    axisEnd = CPoint(0, 0);
    sortType = SORT_FORWARD;
}

// ---------------------------------------------------------------- states

class COutlineEdit::CNoneState : public IState {
public:
    using IState::IState;
    // Success with nothing appended would make InPlace drop the outline. Execute therefore has to
    // return for index 0 and dispatch 1, 14 and 15, which also get this state, before it reaches
    // InPlace.
    EErrorCode ApplyToOutline(const COutline&, const COutlineEditProperty&, const CMachine&, COutlineList&) override {
        return err::SUCCESS;
    }
};

// Move and copy: the outline moved by the vector (the copy is placed by the execution path).
class COutlineEdit::CMoveState : public IState {
public:
    using IState::IState;
    EErrorCode ApplyToOutline(const COutline& outline, const COutlineEditProperty& p, const CMachine& machine,
                              COutlineList& results) override {
        COutline copy(outline);
        const EErrorCode rc = MoveOutline(copy, p.moveVector, machine);
        if (rc == err::SUCCESS) results.push_back(std::move(copy));
        return rc;
    }
};

class COutlineEdit::CRotateState : public IState {
public:
    using IState::IState;
    EErrorCode ApplyToOutline(const COutline& outline, const COutlineEditProperty& p, const CMachine& machine,
                              COutlineList& results) override {
        // An angle of exactly 0 reports DONE_NOTHING, which InPlace returns at once, so no new
        // list is produced for a rotation without effect. The test for infinity and NaN comes
        // before the angle reaches the trigonometry.
        if (p.rotateAngle == 0.0) return err::DONE_NOTHING;
        if (!std::isfinite(p.rotateAngle)) return err::FAIL_INVALID_ARG;
        COutline copy(outline);
        const EErrorCode rc = RotateOutline(copy, p.center.x, p.center.y, p.rotateAngle * kDegToRad, machine);
        if (rc == err::SUCCESS) results.push_back(std::move(copy));
        return rc;
    }
};

// Mirror-move and mirror-copy: the outline mirrored about the axis.
class COutlineEdit::CMirrorState : public IState {
public:
    using IState::IState;
    EErrorCode ApplyToOutline(const COutline& outline, const COutlineEditProperty& p, const CMachine& machine,
                              COutlineList& results) override {
        COutline copy(outline);
        const EErrorCode rc = MirrorOutline(copy, p.axisStart, p.axisEnd, machine);
        if (rc == err::SUCCESS) results.push_back(std::move(copy));
        return rc;
    }
};

// Replaces the outline by its offset version. A distance of 0 ends the edit as DONE_NOTHING,
// unlike the offset copy below, where 0 still yields copies.
class COutlineEdit::COffsetMoveState : public IState {
public:
    using IState::IState;
    EErrorCode ApplyToOutline(const COutline& outline, const COutlineEditProperty& p, const CMachine& machine,
                              COutlineList& results) override {
        if (p.offsetDistance == 0.0) return err::DONE_NOTHING;
        if (!std::isfinite(p.offsetDistance)) return err::FAIL_INVALID_ARG;
        COutline built;
        const EErrorCode rc = Offset(outline, p.offsetDistance, p.offsetDirection, machine, built);
        if (rc == err::SUCCESS) results.push_back(std::move(built));
        return rc;
    }
};

class COutlineEdit::COffsetCopyState : public IState {
public:
    using IState::IState;
    // Makes numCopies outlines at growing distances, each offset from the source and not from the
    // copy before it, so errors do not add up: a distance of 40 with 3 copies gives offsets of 40,
    // 80 and 120. Results may already hold some copies when a later one fails; the caller must
    // discard them on any code but SUCCESS.
    EErrorCode ApplyToOutline(const COutline& outline, const COutlineEditProperty& p, const CMachine& machine,
                              COutlineList& results) override {
        if (p.numCopies == 0) return err::DONE_NOTHING;
        if (p.numCopies < 0 || !std::isfinite(p.offsetDistance)) return err::FAIL_INVALID_ARG;
        // Copies beyond what any program may hold are refused before they are made.
        const double limit = std::trunc(static_cast<double>(machine.maxStitches) * 1.05);
        // This first test bounds the loop by the number of copies, before any is built. With
        // maxStitches 10000 the limit is 10500, so 10501 copies are refused here, whatever their
        // size.
        if (p.numCopies > limit) return err::FAIL_NUM_STITCH_OVER;
        double stitches = 0.0;
        for (int m = 1; m <= p.numCopies; ++m) {
            COutline built;
            if (p.offsetDistance == 0.0) {
                // Distance 0 skips the offset build and duplicates the outline as it stands.
                built = outline;
            } else {
                const EErrorCode rc = Offset(outline, m * p.offsetDistance, p.offsetDirection, machine, built);
                if (rc != err::SUCCESS) return rc;
            }
            // The running total covers the copies of this one source outline; it starts again at 0
            // for the next selected outline and does not count the stitches already in the list.
            stitches += static_cast<double>(built.GetNumStitch());
            if (stitches > limit) return err::FAIL_NUM_STITCH_OVER;
            results.push_back(std::move(built));
        }
        return err::SUCCESS;
    }
};

class COutlineEdit::CScaleState : public IState {
public:
    using IState::IState;
    EErrorCode ApplyToOutline(const COutline& outline, const COutlineEditProperty& p, const CMachine& machine,
                              COutlineList& results) override {
        // Both factors are checked before the copy is made, since one NaN or infinite factor would
        // spread into every scaled coordinate. The pitch limit handed to ScaleOutline is the
        // outline's own, while the machine is passed separately.
        if (!std::isfinite(p.scaleX) || !std::isfinite(p.scaleY)) return err::FAIL_INVALID_ARG;
        COutline copy(outline);
        const EErrorCode rc =
            ScaleOutline(copy, p.center.x, p.center.y, p.scaleX, p.scaleY, outline.sewingProperty.maxPitch, machine);
        if (rc == err::SUCCESS) results.push_back(std::move(copy));
        return rc;
    }
};

class COutlineEdit::CLineTypeState : public IState {
public:
    using IState::IState;
    EErrorCode ApplyToOutline(const COutline& outline, const COutlineEditProperty& p, const CMachine& machine,
                              COutlineList& results) override {
        const CLineType& t = p.lineType;
        // Data type 3 means "leave the type alone": the outline's own sewing type and zigzag
        // values stay, and the flag is passed on to ApplyLineType. The running priority and pitch
        // are still replaced in that case.
        const bool keep = t.dataType == 3;
        CSewingProperty s = outline.sewingProperty;
        if (!keep) {
            s.sewingDataType = t.dataType;
            s.zigzagWidthLeft = t.zigzagWidthLeft;
            s.zigzagWidthRight = t.zigzagWidthRight;
            s.zigzagNumStitch = t.zigzagNumStitch;
            s.zigzagPitch = t.zigzagPitch;
        }
        s.runningPriority = t.runningPriority;
        s.runningPitch = t.runningPitch;
        COutline copy(outline);
        const CMemorizedCodes codes = CodesOf(outline);
        const EErrorCode rc = ApplyLineType(copy, s, &codes, keep, machine);
        if (rc == err::SUCCESS) results.push_back(std::move(copy));
        return rc;
    }
};

class COutlineEdit::CBackTackState : public IState {
public:
    using IState::IState;
    EErrorCode ApplyToOutline(const COutline& outline, const COutlineEditProperty& p, const CMachine& machine,
                              COutlineList& results) override {
        // Starts from the outline's own sewing property so that only the four back-tack fields
        // change and pitch, line type and the rest carry over.
        CSewingProperty s = outline.sewingProperty;
        s.backTackEntryMode = p.backTack.backTackEntryMode;
        s.backTackEntryNumStitch = p.backTack.backTackEntryNumStitch;
        s.backTackExitMode = p.backTack.backTackExitMode;
        s.backTackExitNumStitch = p.backTack.backTackExitNumStitch;
        COutline copy(outline);
        const CMemorizedCodes codes = CodesOf(outline);
        const EErrorCode rc = ApplyBackTack(copy, s, &codes, machine);
        if (rc == err::SUCCESS) results.push_back(std::move(copy));
        return rc;
    }
};

class COutlineEdit::CSwapState : public IState {
public:
    using IState::IState;
    // Reverses the single outline. The order of neighbouring selected outlines is turned round by
    // ReversedRuns, which calls this state.
    EErrorCode ApplyToOutline(const COutline& outline, const COutlineEditProperty&, const CMachine&,
                              COutlineList& results) override {
        COutline copy(outline);
        const EErrorCode rc = copy.Reverse();
        if (rc == err::SUCCESS) results.push_back(std::move(copy));
        return rc;
    }
};

class COutlineEdit::CConnectionState : public IState {
public:
    using IState::IState;
    EErrorCode ApplyToOutline(const COutline& outline, const COutlineEditProperty& p, const CMachine&,
                              COutlineList& results) override {
        COutline copy(outline);
        copy.SetConnectionType(p.connectionType);
        results.push_back(std::move(copy));
        return err::SUCCESS;
    }
};

// ---------------------------------------------------------------- lifecycle

COutlineEdit::COutlineEdit() : state_(std::make_unique<CNoneState>(*this)) {}
COutlineEdit::~COutlineEdit() = default;

// Returns to the condition without a list: no edit chosen, and -1 for both the last and the
// current outline.
void COutlineEdit::Reset() {
    SetState(0);
    lastOutlineIndex_ = -1;
    currentOutline_ = -1;
    selection_.clear();
    property_.Reset();
}

// Starts on a list with the last outline current. An empty list gives Count() - 1 = -1 for both
// indices, the same "none" value that Reset uses.
void COutlineEdit::Begin(const COutlineList& outlines) {
    SetState(0);
    lastOutlineIndex_ = outlines.Count() - 1;
    currentOutline_ = lastOutlineIndex_;
    selection_.clear();
    property_.Reset();
}

void COutlineEdit::UpdateRange(const COutlineList& outlines) {
    lastOutlineIndex_ = outlines.Count() - 1;
    // The empty list needs its own branch, because std::clamp requires its lower bound not to
    // exceed the upper one and 0..-1 would break that.
    if (lastOutlineIndex_ < 0) currentOutline_ = -1;
    else currentOutline_ = std::clamp(currentOutline_, 0, lastOutlineIndex_);
    // The selected indices referred to the previous list and may now name other outlines, so they
    // are dropped rather than clamped.
    selection_.clear();
}

void COutlineEdit::SetCurrentOutline(int i) {
    // Without outlines the current index stays as it is; otherwise a value outside the range goes
    // to the nearest end.
    if (lastOutlineIndex_ < 0) return;
    currentOutline_ = std::clamp(i, 0, lastOutlineIndex_);
}

// Maps the edit index to the object that alters one outline. Move and copy share a state, as do
// mirror-move and mirror-copy, because they differ only in where Execute places the result.
// Indices 1, 14 and 15 fall to the default: delete, concatenate and reorder work on the list and
// need no state.
std::unique_ptr<COutlineEdit::IState> COutlineEdit::MakeState(int index) {
    switch (index) {
        case 2:
        case 3: return std::make_unique<CMoveState>(*this);
        case 4: return std::make_unique<CRotateState>(*this);
        case 5:
        case 6: return std::make_unique<CMirrorState>(*this);
        case 7: return std::make_unique<COffsetMoveState>(*this);
        case 8: return std::make_unique<COffsetCopyState>(*this);
        case 9: return std::make_unique<CScaleState>(*this);
        case 10: return std::make_unique<CLineTypeState>(*this);
        case 11: return std::make_unique<CBackTackState>(*this);
        case 12: return std::make_unique<CSwapState>(*this);
        case 13: return std::make_unique<CConnectionState>(*this);
        default: return std::make_unique<CNoneState>(*this);
    }
}

void COutlineEdit::SetState(int index) {
    // An index outside 0..15 is ignored and the former edit stays in force.
    if (index < 0 || index > 15) return;
    // The second condition makes sure a state object is created even when the index already
    // matches.
    if (index == stateIndex_ && state_) return;
    state_ = MakeState(index);
    stateIndex_ = index;
}

void COutlineEdit::SetSelection(const std::vector<int>& indices, const COutlineList& outlines) {
    // A list of another length means the stored range is out of date; it is renewed first, because
    // the filter below relies on lastOutlineIndex_.
    if (outlines.Count() - 1 != lastOutlineIndex_) {
        lastOutlineIndex_ = outlines.Count() - 1;
        if (lastOutlineIndex_ < 0) currentOutline_ = -1;
        else currentOutline_ = std::clamp(currentOutline_, 0, lastOutlineIndex_);
    }
    selection_.clear();
    for (int i : indices)
        if (i >= 0 && i <= lastOutlineIndex_) selection_.push_back(i);
    // The list walks compare the selection with a rising index through a single cursor, so it must
    // be ascending and free of duplicates. With 5 outlines, {3, 1, 9, 3} becomes {1, 3}: 9 is
    // filtered out and the second 3 erased. A duplicate left in would hold the cursor back and
    // hide the later entries.
    std::sort(selection_.begin(), selection_.end());
    selection_.erase(std::unique(selection_.begin(), selection_.end()), selection_.end());
}

void COutlineEdit::SetCenterPoint(const CPoint& p) {
    // In the other modes a given point is ignored, so it cannot replace a centre that belongs to
    // the mask or the origin.
    if (property_.centerMode != CENTER_SPECIFIED_POINT) return;
    property_.center = COutlineEditCenter{static_cast<double>(p.x), static_cast<double>(p.y)};
}

void COutlineEdit::SetAxisPoints(const CPoint& start, const CPoint& end) {
    property_.axisStart = start;
    property_.axisEnd = end;
}

void COutlineEdit::SetScale(double sx, double sy) {
    property_.scaleX = sx;
    property_.scaleY = sy;
}

// ---------------------------------------------------------------- reference geometry

CRect COutlineEdit::SelectionMask(const COutlineList& outlines) const {
    CRect mask;
    for (int i : selection_) {
        const CRect& m = outlines[static_cast<size_t>(i)].needlePointMask;
        // Outlines with an empty mask are left out of the union, so their rectangle cannot widen
        // the mask. When no selected outline has a mask, the result is a default CRect.
        if (!m.IsEmpty()) mask.Union(m);
    }
    return mask;
}

// Turns the centre mode into coordinates just before the edit runs, using the joint mask of the
// selection, so that several outlines rotate or scale about one common point. Modes other than the
// origin and 1..7 leave the stored centre untouched.
void COutlineEdit::ResolveCenter(const COutlineList& outlines) {
    const int mode = property_.centerMode;
    if (mode == CENTER_ORIGIN) {
        property_.center = COutlineEditCenter{};
        return;
    }
    if (mode < 1 || mode > 7) return;
    const CRect m = SelectionMask(outlines);
    const double l = m.left, t = m.top, r = m.right, b = m.bottom;
    // Halved as doubles to keep half units: left 10 and right 15 give 12.5.
    const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
    switch (mode) {
        case 1: property_.center = {cx, cy}; break;
        case 2: property_.center = {cx, t}; break;
        case 3: property_.center = {cx, b}; break;
        case 4: property_.center = {l, t}; break;
        case 5: property_.center = {l, b}; break;
        case 6: property_.center = {r, t}; break;
        default: property_.center = {r, b}; break;
    }
}

// Expresses the mirror axis as two points. They lie one unit either side of a reference point, so
// the axis has a direction even when the mask has no width or height. An axis value outside the
// handled ones keeps the points set through SetAxisPoints.
void COutlineEdit::ResolveAxis(const COutlineList& outlines) {
    const int axis = property_.mirrorAxis;
    if (axis == X_AXIS) {
        SetAxisPoints(CPoint(-1, 0), CPoint(1, 0));
        return;
    }
    if (axis == Y_AXIS) {
        SetAxisPoints(CPoint(0, -1), CPoint(0, 1));
        return;
    }
    if (axis < MASK_CENTER_HORIZONTAL || axis > MASK_RIGHT_EDGE) return;
    const CRect m = SelectionMask(outlines);
    // The sum is formed in 64 bits because two large int coordinates could overflow. Axis points
    // are integers, so the half is cut towards zero: 10 and 15 give 12, and -15 and -10 give -12.
    const int cx = static_cast<int>((static_cast<int64_t>(m.left) + m.right) / 2);
    const int cy = static_cast<int>((static_cast<int64_t>(m.top) + m.bottom) / 2);
    switch (axis) {
        case MASK_CENTER_HORIZONTAL: SetAxisPoints(CPoint(cx - 1, cy), CPoint(cx + 1, cy)); break;
        case MASK_CENTER_VERTICAL: SetAxisPoints(CPoint(cx, cy - 1), CPoint(cx, cy + 1)); break;
        case MASK_TOP_EDGE: SetAxisPoints(CPoint(cx - 1, m.top), CPoint(cx + 1, m.top)); break;
        case MASK_BOTTOM_EDGE: SetAxisPoints(CPoint(cx - 1, m.bottom), CPoint(cx + 1, m.bottom)); break;
        case MASK_LEFT_EDGE: SetAxisPoints(CPoint(m.left, cy - 1), CPoint(m.left, cy + 1)); break;
        default: SetAxisPoints(CPoint(m.right, cy - 1), CPoint(m.right, cy + 1)); break;
    }
}

// ---------------------------------------------------------------- execution

EErrorCode COutlineEdit::Execute(const COutlineList& outlines, const CMachine& machine, bool, COutlineList& out) {
    // The selection was taken from this list; guard anyway against a shorter one.
    selection_.erase(std::remove_if(selection_.begin(), selection_.end(), [&](int i) { return i >= outlines.Count(); }),
                     selection_.end());
    // From here on the selection has at least one entry, which the methods below rely on when they
    // call front() and back().
    if (stateIndex_ == 0 || selection_.empty()) return err::DONE_NOTHING;
    switch (stateIndex_) {
        case 1: return Delete(outlines, out);
        case 3: return AppendCopies(outlines, machine, out);
        case 6: ResolveAxis(outlines); return AppendCopies(outlines, machine, out);
        case 8: return CopiesAfterRuns(outlines, machine, out);
        case 12: return ReversedRuns(outlines, machine, out);
        case 14: return Concatenate(outlines, machine, out);
        case 15: return Reorder(outlines, out);
        // Centre and axis are resolved once, from the unedited list, before the first outline is
        // changed; resolving them per outline would give each its own reference.
        case 4:
        case 9: ResolveCenter(outlines); break;
        case 5: ResolveAxis(outlines); break;
        default: break;
    }
    return InPlace(outlines, machine, out);
}

// Copies the unselected outlines and skips the others, moving a cursor through the sorted
// selection in step with the index.
EErrorCode COutlineEdit::Delete(const COutlineList& outlines, COutlineList& out) {
    COutlineList result;
    size_t s = 0;
    for (int i = 0; i < outlines.Count(); ++i) {
        if (s < selection_.size() && selection_[s] == i) {
            ++s;
            continue;
        }
        result.AppendFrom(outlines, static_cast<size_t>(i));
    }
    // The index that the outline after the last deleted one takes in the new list. Deleting {2, 4}
    // from six outlines gives 4 - 2 + 1 = 3, where the old outline 5 now stands. If the last
    // outline was deleted, the value is one past the end until UpdateRange clamps it.
    currentOutline_ = selection_.back() - static_cast<int>(selection_.size()) + 1;
    out = std::move(result);
    return err::SUCCESS;
}

// Puts what the state produces in the place of each selected outline, so the others keep their
// order. Any code other than SUCCESS, DONE_NOTHING included, ends the edit for the whole selection
// with out unchanged.
EErrorCode COutlineEdit::InPlace(const COutlineList& outlines, const CMachine& machine, COutlineList& out) {
    COutlineList result;
    result.reserve(outlines.size());
    size_t s = 0;
    for (int i = 0; i < outlines.Count(); ++i) {
        if (s < selection_.size() && selection_[s] == i) {
            ++s;
            COutlineList produced;
            const EErrorCode rc =
                state_->ApplyToOutline(outlines[static_cast<size_t>(i)], property_, machine, produced);
            if (rc != err::SUCCESS) return rc;
            result.Append(produced);
        } else {
            result.AppendFrom(outlines, static_cast<size_t>(i));
        }
    }
    if (stateIndex_ == 2) currentOutline_ = selection_.front();
    out = std::move(result);
    return err::SUCCESS;
}

// Keeps the full list and adds the results at its end in ascending order of their sources. The
// state reads from outlines, not from result, so growing the result cannot disturb its input.
EErrorCode COutlineEdit::AppendCopies(const COutlineList& outlines, const CMachine& machine, COutlineList& out) {
    COutlineList result = outlines;
    for (int i : selection_) {
        COutlineList produced;
        const EErrorCode rc = state_->ApplyToOutline(outlines[static_cast<size_t>(i)], property_, machine, produced);
        if (rc != err::SUCCESS) return rc;
        result.Append(produced);
    }
    if (stateIndex_ == 3) currentOutline_ = selection_.front();
    out = std::move(result);
    return err::SUCCESS;
}

// Places copies behind the unbroken run of selected outlines they came from, grouped by copy
// number. With A and B selected, C not, and two copies, the result is A B A1 B1 A2 B2 C.
EErrorCode COutlineEdit::CopiesAfterRuns(const COutlineList& outlines, const CMachine& machine, COutlineList& out) {
    COutlineList result;
    std::vector<COutlineList> run;  // copies of each outline of the current run
    auto flush = [&]() {
        // The group count is the largest number of copies any outline of the run produced; an
        // outline with fewer is passed over in the later groups.
        size_t groups = 0;
        for (const auto& c : run) groups = std::max(groups, c.size());
        for (size_t m = 0; m < groups; ++m) {
            bool first = true;
            for (const auto& c : run) {
                if (m >= c.size()) continue;
                COutline copy(c[m]);
                // The leading copy of a group starts a new pass over the run and gets a feed
                // connection. The ones behind it keep the connection the state gave them.
                if (first) copy.SetConnectionType(CONNECT_FEED);
                first = false;
                result.push_back(std::move(copy));
            }
        }
        run.clear();
    };
    size_t s = 0;
    for (int i = 0; i < outlines.Count(); ++i) {
        const bool selected = s < selection_.size() && selection_[s] == i;
        // The run must be written before the unselected outline that ends it is appended,
        // otherwise the copies would land behind that outline.
        if (!selected && !run.empty()) flush();
        result.AppendFrom(outlines, static_cast<size_t>(i));
        if (!selected) continue;
        ++s;
        COutlineList produced;
        const EErrorCode rc = state_->ApplyToOutline(outlines[static_cast<size_t>(i)], property_, machine, produced);
        if (rc != err::SUCCESS) return rc;
        run.push_back(std::move(produced));
    }
    // A run that reaches the end of the list has no unselected outline to end it and is written
    // here.
    if (!run.empty()) flush();
    currentOutline_ = selection_.front();
    out = std::move(result);
    return err::SUCCESS;
}

// Reverses each run of neighbouring selected outlines as a path: the state reverses the single
// outlines and the flush appends them last to first. A B C becomes C' B' A', so the run is sewn
// backwards as a whole. Unselected outlines separate runs and keep their places.
EErrorCode COutlineEdit::ReversedRuns(const COutlineList& outlines, const CMachine& machine, COutlineList& out) {
    COutlineList result;
    COutlineList run;
    auto flush = [&]() {
        for (size_t k = run.size(); k-- > 0;) result.AppendFrom(run, k);
        run.clear();
    };
    size_t s = 0;
    for (int i = 0; i < outlines.Count(); ++i) {
        if (s < selection_.size() && selection_[s] == i) {
            ++s;
            const EErrorCode rc = state_->ApplyToOutline(outlines[static_cast<size_t>(i)], property_, machine, run);
            if (rc != err::SUCCESS) return rc;
            continue;
        }
        // With an empty run this does nothing, so it can stand before every unselected outline.
        flush();
        result.AppendFrom(outlines, static_cast<size_t>(i));
    }
    flush();
    out = std::move(result);
    return err::SUCCESS;
}

// Joins the selected outlines in list order, even when unselected ones lie between them, and puts
// the result where the first stood. Selecting {1, 3} of five gives 0, joined, 2, 4. A single
// selected outline is closed instead. The pointers in parts refer into outlines, which stays
// unchanged throughout.
EErrorCode COutlineEdit::Concatenate(const COutlineList& outlines, const CMachine& machine, COutlineList& out) {
    std::vector<const COutline*> parts;
    parts.reserve(selection_.size());
    for (int i : selection_) parts.push_back(&outlines[static_cast<size_t>(i)]);
    COutline joined;
    const EErrorCode rc = ConcatenateOutlines(parts, machine, joined);
    if (rc != err::SUCCESS) return rc;
    COutlineList result;
    const int first = selection_.front();
    size_t s = 0;
    for (int i = 0; i < outlines.Count(); ++i) {
        if (s < selection_.size() && selection_[s] == i) {
            ++s;
            if (i == first) result.push_back(joined);
            continue;
        }
        result.AppendFrom(outlines, static_cast<size_t>(i));
    }
    currentOutline_ = first;
    out = std::move(result);
    return err::SUCCESS;
}

EErrorCode COutlineEdit::Reorder(const COutlineList& outlines, COutlineList& out) {
    if (outlines.empty()) return err::DONE_NOTHING;
    std::vector<int> order;
    int position = 0;
    const EErrorCode rc = SortOrder(outlines.Count(), selection_, property_.sortType, order, position);
    if (rc != err::SUCCESS) return rc;
    // A selection already at its target gives the unchanged order 0, 1, 2 and so on; reporting
    // DONE_NOTHING then avoids handing back an equal list as an edit.
    bool identity = true;
    for (int i = 0; i < static_cast<int>(order.size()); ++i) identity = identity && order[i] == i;
    if (identity) return err::DONE_NOTHING;
    COutlineList result;
    result.reserve(order.size());
    for (int i : order) result.AppendFrom(outlines, static_cast<size_t>(i));
    currentOutline_ = position;
    out = std::move(result);
    return err::SUCCESS;
}

// The order matters: the first call uses the index as the edit left it, then UpdateRange clamps it
// to the list now held by data, and the second call records the clamped value. Data must therefore
// already hold the edited list.
void COutlineEdit::RecordEditStates(CProgramHistory& data, EStatus status) {
    data.SetPreviousEditState(status, CPointIndex(currentOutline_, 0), 1);
    UpdateRange(data.GetOutlines());
    data.SetEditState(status, CPointIndex(currentOutline_, 0), 1);
}

// ---------------------------------------------------------------- reordering

EErrorCode SortOrder(int count, const std::vector<int>& selection, int sortType, std::vector<int>& order,
                     int& position) {
    // Outputs are cleared first, so an early return leaves an empty order and position 0, not the
    // values of an earlier call.
    order.clear();
    position = 0;
    if (count <= 0 || selection.empty()) return err::DONE_NOTHING;
    std::vector<bool> selected(static_cast<size_t>(count), false);
    // The indices address the flags directly and must lie in 0..count-1. The cases below also take
    // front() as the smallest, so the selection must be sorted.
    for (int i : selection) selected[static_cast<size_t>(i)] = true;
    std::vector<int> rest;
    for (int i = 0; i < count; ++i)
        if (!selected[static_cast<size_t>(i)]) rest.push_back(i);
    size_t pos = 0;
    switch (sortType) {
        // Every outline before the first selected one is unselected, so front() is also the number
        // of them, and one less moves the block up by one. With six outlines and {2, 4} selected,
        // rest is {0, 1, 3, 5}, pos is 1 and the order becomes 0 2 4 1 3 5.
        case SORT_FORWARD: pos = static_cast<size_t>(std::max(selection.front() - 1, 0)); break;
        case SORT_BACKWARD: {
            // Moves the block behind the first unselected outline that follows its front, or to
            // the end when there is none. For {2, 4} of six that outline is 3, at k = 2, so pos is
            // 3 and the order becomes 0 1 3 2 4 5.
            pos = rest.size();
            for (size_t k = 0; k < rest.size(); ++k)
                if (rest[k] > selection.front()) {
                    pos = k + 1;
                    break;
                }
            break;
        }
        case SORT_TOP: pos = 0; break;
        case SORT_END: pos = rest.size(); break;
        default: return err::FAIL_INVALID_ARG;
    }
    pos = std::min(pos, rest.size());
    // The selected outlines go in as one block at pos, so gaps between them close while the order
    // within both groups is kept.
    order.assign(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(pos));
    order.insert(order.end(), selection.begin(), selection.end());
    order.insert(order.end(), rest.begin() + static_cast<std::ptrdiff_t>(pos), rest.end());
    position = sortType == SORT_END ? static_cast<int>(rest.size()) - 1 : static_cast<int>(pos);
    return err::SUCCESS;
}

// ---------------------------------------------------------------- concatenation

namespace {

// One outline closed: a polyline rebuilt as a closed outline, stitch data closed by a last step.
EErrorCode CloseOutline(const COutline& o, const CMachine& machine, COutline& out) {
    if (o.type == COutline::TYPE_OUTLINE) {
        if (o.subType == COutline::SUBTYPE_POLYLINE_CLOSE) return err::DONE_NOTHING;
        const CMemorizedCodes codes = CodesOf(o);
        COutline built;
        const EErrorCode rc = BuildOutline(built, o.punchPoints, o.sewingProperty, machine, &codes, true);
        if (rc != err::SUCCESS) return rc;
        out = std::move(built);
        return err::SUCCESS;
    }
    // With fewer than two needle points, or with the last on the first, there is no gap to close.
    if (o.needlePoints.size() < 2 || o.needlePoints.front().Position() == o.needlePoints.back().Position())
        return err::DONE_NOTHING;
    std::vector<CNeedlePoint> points = o.needlePoints;
    // Refers into o and not into points, whose storage may move when emplace_back grows it.
    const CNeedlePoint& first = o.needlePoints.front();
    // The closing step is sewn only when the gap is within the machine's largest pitch; a wider
    // one is crossed by a feed.
    const bool stitch = (first.Position() - points.back().Position()).IsWithin(machine.maxPitch);
    points.emplace_back(first.x, first.y, stitch ? CNeedlePoint::STITCH : CNeedlePoint::FEED);
    COutline built;
    const EErrorCode rc = built.BuildStitchOutline(points, o.sewingProperty, machine);
    if (rc != err::SUCCESS) return rc;
    out = std::move(built);
    return err::SUCCESS;
}

// Chains the punch points of open polylines and rebuilds one open outline with the sewing property
// of the first. Types are checked part by part as the loop reaches them; a mismatch returns before
// out is touched.
EErrorCode JoinPolylines(const std::vector<const COutline*>& parts, const CMachine& machine, COutline& out) {
    std::vector<CPunchPoint> joined;
    CMemorizedCodes codes;
    int offset = 0;
    for (size_t k = 0; k < parts.size(); ++k) {
        const COutline& o = *parts[k];
        if (o.type != COutline::TYPE_OUTLINE) return err::FAIL_DIFFERENT_OUTLINE_TYPE_CONCAT;
        if (o.subType != COutline::SUBTYPE_POLYLINE_OPEN) return err::FAIL_CLOSED_OUTLINE_CONCAT;
        for (size_t i = 0; i < o.punchPoints.size(); ++i) {
            const CPunchPoint& p = o.punchPoints[i];
            // Only the first point of a later part needs care, since it meets the end of the part
            // before.
            if (k > 0 && i == 0) {
                if (!joined.empty() && joined.back().Position() == p.Position()) {
                    // The joint already lies on the last joined point.
                    const bool splineNext = o.punchPoints.size() > 1 && o.punchPoints[1].attr == CPunchPoint::SPLINE;
                    if (splineNext) {
                        // The dropped joint may carry the tangent from which the next spline
                        // starts. If the last joined point is itself a spline point, its own
                        // tangent must stay, so the joint is added again without an attribute to
                        // hold the new one; otherwise the tangent is written onto the last point.
                        if (joined.back().attr == CPunchPoint::SPLINE) {
                            CPunchPoint again(p);
                            again.attr = CPunchPoint::ATTR_NONE;
                            joined.push_back(again);
                        } else {
                            joined.back().SetTangent(p.tangentX, p.tangentY);
                        }
                    }
                    continue;
                }
                CPunchPoint q(p);
                // With a gap between the parts, the starting point becomes a line point, which
                // bridges the gap with a straight segment.
                q.attr = CPunchPoint::LINE;
                joined.push_back(q);
                continue;
            }
            joined.push_back(p);
        }
        // Code positions are shifted by the needle points of the earlier parts: if the first has
        // 10, a code at index 3 of the second is stored at 13.
        for (const auto& np : o.needlePoints)
            for (const auto& c : np.codes) codes.Add(offset + np.needlePointIndex, c);
        offset += o.NumNeedlePoints();
    }
    codes.SetTotal(offset);
    COutline built;
    const EErrorCode rc = BuildOutline(built, joined, parts.front()->sewingProperty, machine, &codes, false);
    if (rc != err::SUCCESS) return rc;
    out = std::move(built);
    return err::SUCCESS;
}

// Joins outlines that consist of needle points without punch points, and builds the result with
// the sewing property of the first.
EErrorCode JoinStitchData(const std::vector<const COutline*>& parts, const CMachine& machine, COutline& out) {
    std::vector<CNeedlePoint> joined;
    for (size_t k = 0; k < parts.size(); ++k) {
        const COutline& o = *parts[k];
        if (o.type != COutline::TYPE_VIRTUAL) return err::FAIL_DIFFERENT_OUTLINE_TYPE_CONCAT;
        for (size_t i = 0; i < o.needlePoints.size(); ++i) {
            const CNeedlePoint& p = o.needlePoints[i];
            // A point on the same position as the last joined one is not repeated, but its codes
            // are merged so that they are not lost. This holds within a part as well as at a
            // joint.
            if (!joined.empty() && joined.back().Position() == p.Position()) {
                joined.back().MergeCodes(p);
                continue;
            }
            CNeedlePoint q(p);
            // The step into a later part did not exist before, so its kind is decided anew from
            // its length: a stitch within the machine's largest pitch, a feed beyond it.
            if (k > 0 && i == 0 && !joined.empty()) {
                const bool stitch = (q.Position() - joined.back().Position()).IsWithin(machine.maxPitch);
                q.attr = stitch ? CNeedlePoint::STITCH : CNeedlePoint::FEED;
            }
            joined.push_back(std::move(q));
        }
    }
    COutline built;
    const EErrorCode rc = built.BuildStitchOutline(joined, parts.front()->sewingProperty, machine);
    if (rc != err::SUCCESS) return rc;
    out = std::move(built);
    return err::SUCCESS;
}

}  // namespace

// Picks the method from the first part alone; the chosen one then rejects parts of another type,
// so mixed selections fail in either order. The pointers are dereferenced without a test and must
// not be null.
EErrorCode ConcatenateOutlines(const std::vector<const COutline*>& parts, const CMachine& machine, COutline& out) {
    if (parts.empty()) return err::DONE_NOTHING;
    if (parts.size() == 1) return CloseOutline(*parts.front(), machine, out);
    if (parts.front()->type == COutline::TYPE_OUTLINE) return JoinPolylines(parts, machine, out);
    return JoinStitchData(parts, machine, out);
}
