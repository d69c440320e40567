// Outline operations: status, selection, parameters, then the outline-edit commit; and the
// operations that work on a copy of the outline list and commit it directly.
#include <algorithm>

#include "editor/program_editor.h"
#include "geometry/outline_geometry.h"
#include "stitch/outline_build.h"

using namespace prgstatus;

// Shared tail for operations that need nothing but a selection. It does not switch the status
// itself, so the caller must have done that with the same status before calling.
EErrorCode CProgramEditor::RunOutlineEdit(EStatus status, const std::vector<int>& indices) {
    outlineEdit_->SetSelection(indices, history_->GetOutlines());
    return CommitOutlineEdit(status);
}

namespace {
// Switches to the operation's status; the outline edit then holds the operation's state.
void Enter(CProgramEditor& editor, EStatus status) {
    // The cursor is an output argument that ChangeStatus asks for; the operations here have no use
    // for the value and drop it.
    CPoint cursor;
    editor.ChangeStatus(status, CPoint(0, 0), cursor);
}
}  // namespace

// The pattern of the operations below: switch the status, select against the history's list, hand
// over parameters, commit. The list is fetched after the switch because the switch itself can
// change it, so the indices are applied to the list as it stands then.
EErrorCode CProgramEditor::DeleteOutlines(const std::vector<int>& indices) {
    Enter(*this, DELETE_OUTLINE);
    outlineEdit_->SetSelection(indices, history_->GetOutlines());
    return CommitOutlineEdit(DELETE_OUTLINE);
}

EErrorCode CProgramEditor::MoveOutlines(const std::vector<int>& indices, const CPoint& vector) {
    Enter(*this, MOVE_OUTLINE);
    outlineEdit_->SetSelection(indices, history_->GetOutlines());
    outlineEdit_->SetMoveVector(vector);
    return CommitOutlineEdit(MOVE_OUTLINE);
}

EErrorCode CProgramEditor::CopyOutlines(const std::vector<int>& indices, const CPoint& vector) {
    Enter(*this, COPY);
    outlineEdit_->SetSelection(indices, history_->GetOutlines());
    outlineEdit_->SetMoveVector(vector);
    return CommitOutlineEdit(COPY);
}

// The centre argument is handed on only for CENTER_SPECIFIED_POINT; with another mode it is
// ignored and callers may pass any point.
EErrorCode CProgramEditor::RotateOutlines(const std::vector<int>& indices, int centerMode, const CPoint& center,
                                          double degrees) {
    Enter(*this, ROTATE);
    outlineEdit_->SetSelection(indices, history_->GetOutlines());
    outlineEdit_->SetRotateAngle(degrees);
    outlineEdit_->SetCenterMode(centerMode);
    if (centerMode == CENTER_SPECIFIED_POINT) outlineEdit_->SetCenterPoint(center);
    return CommitOutlineEdit(ROTATE);
}

// The two axis points matter only for SPECIFIED_AXIS. For another axis they are not passed on, so
// their values have no effect.
EErrorCode CProgramEditor::MirrorMoveOutlines(const std::vector<int>& indices, int axis, const CPoint& start,
                                              const CPoint& end) {
    Enter(*this, MIRROR_MOVE);
    outlineEdit_->SetSelection(indices, history_->GetOutlines());
    outlineEdit_->SetMirrorAxis(axis);
    if (axis == SPECIFIED_AXIS) outlineEdit_->SetAxisPoints(start, end);
    return CommitOutlineEdit(MIRROR_MOVE);
}

EErrorCode CProgramEditor::MirrorCopyOutlines(const std::vector<int>& indices, int axis, const CPoint& start,
                                              const CPoint& end) {
    Enter(*this, MIRROR_COPY);
    outlineEdit_->SetSelection(indices, history_->GetOutlines());
    outlineEdit_->SetMirrorAxis(axis);
    if (axis == SPECIFIED_AXIS) outlineEdit_->SetAxisPoints(start, end);
    return CommitOutlineEdit(MIRROR_COPY);
}

EErrorCode CProgramEditor::OffsetMoveOutlines(const std::vector<int>& indices, int direction, double distance) {
    Enter(*this, OFFSET_MOVE);
    outlineEdit_->SetSelection(indices, history_->GetOutlines());
    outlineEdit_->SetOffsetDirection(direction);
    outlineEdit_->SetOffsetDistance(distance);
    return CommitOutlineEdit(OFFSET_MOVE);
}

EErrorCode CProgramEditor::OffsetCopyOutlines(const std::vector<int>& indices, int direction, double distance,
                                              int copies) {
    Enter(*this, OFFSET_COPY);
    outlineEdit_->SetSelection(indices, history_->GetOutlines());
    outlineEdit_->SetOffsetDirection(direction);
    outlineEdit_->SetOffsetDistance(distance);
    outlineEdit_->SetNumCopies(copies);
    return CommitOutlineEdit(OFFSET_COPY);
}

EErrorCode CProgramEditor::ScaleOutlines(const std::vector<int>& indices, double scaleX, double scaleY, int centerMode,
                                         const CPoint& center) {
    Enter(*this, SCALE);
    outlineEdit_->SetSelection(indices, history_->GetOutlines());
    outlineEdit_->SetScale(scaleX, scaleY);
    outlineEdit_->SetCenterMode(centerMode);
    if (centerMode == CENTER_SPECIFIED_POINT) outlineEdit_->SetCenterPoint(center);
    return CommitOutlineEdit(SCALE);
}

EErrorCode CProgramEditor::SetLineType(const std::vector<int>& indices, const CLineType& lineType) {
    Enter(*this, EDIT_LINE_TYPE);
    outlineEdit_->SetSelection(indices, history_->GetOutlines());
    outlineEdit_->SetLineType(lineType);
    return CommitOutlineEdit(EDIT_LINE_TYPE);
}

EErrorCode CProgramEditor::SetBackTack(const std::vector<int>& indices, const CBackTack& backTack) {
    Enter(*this, ADD_BACKTACK);
    outlineEdit_->SetSelection(indices, history_->GetOutlines());
    outlineEdit_->SetBackTack(backTack);
    return CommitOutlineEdit(ADD_BACKTACK);
}

EErrorCode CProgramEditor::SwapOutlines(const std::vector<int>& indices) {
    Enter(*this, SWAP_OUTLINE);
    // The status is named twice on purpose: Enter switches to it, and RunOutlineEdit commits under
    // it without switching.
    return RunOutlineEdit(SWAP_OUTLINE, indices);
}

EErrorCode CProgramEditor::ChangeConnection(const std::vector<int>& indices, int connection) {
    Enter(*this, EDIT_OUTLINE_CONNECTION);
    outlineEdit_->SetSelection(indices, history_->GetOutlines());
    outlineEdit_->SetConnectionType(connection);
    return CommitOutlineEdit(EDIT_OUTLINE_CONNECTION);
}

EErrorCode CProgramEditor::ConcatOutlines(const std::vector<int>& indices) {
    Enter(*this, CONCAT_OUTLINE);
    return RunOutlineEdit(CONCAT_OUTLINE, indices);
}

EErrorCode CProgramEditor::SortOutlines(const std::vector<int>& indices, int sortType) {
    Enter(*this, SORT_OUTLINE);
    outlineEdit_->SetSelection(indices, history_->GetOutlines());
    outlineEdit_->SetSortType(sortType);
    return CommitOutlineEdit(SORT_OUTLINE);
}

// ---------------------------------------------------------------- operations on copies of the list

EErrorCode CProgramEditor::CutOutlines(const std::vector<int>& indices) {
    // This early return leaves the clipboard as it was, so an empty selection does not lose an
    // earlier cut.
    if (indices.empty()) return err::DONE_NOTHING;
    const COutlineList& outlines = history_->GetOutlines();
    COutlineList copies;
    // Indices already copied, in order of first mention. The clipboard follows the caller's order,
    // not the list's: {3, 1, 3} puts outline 3 first and then outline 1.
    std::vector<int> taken;
    for (int i : indices) {
        if (i < 0 || i >= outlines.Count()) continue;
        // An outline listed twice is cut once.
        if (std::find(taken.begin(), taken.end(), i) != taken.end()) continue;
        taken.push_back(i);
        copies.AppendFrom(outlines, static_cast<size_t>(i));
    }
    // The clipboard is replaced before the emptiness test, so a selection made up of out-of-range
    // indices empties it and then returns DONE_NOTHING.
    clipboard_ = copies;
    if (clipboard_.empty()) return err::DONE_NOTHING;
    // The copies are already in the clipboard, so they stay available whatever the delete returns.
    // The deletion gets the caller's list as given, including repeated and out-of-range indices.
    return DeleteOutlines(indices);
}

// Appends moved copies of the clipboard's outlines to a copy of the list. The clipboard is not
// changed, so the same content can be pasted again, and the current status is kept.
EErrorCode CProgramEditor::PasteOutlines(const CPoint& vector) {
    if (clipboard_.empty()) return err::DONE_NOTHING;
    COutlineList result = history_->GetOutlines();
    for (const COutline& o : clipboard_) {
        // The move works on a copy because the vector is relative to where the outline was cut;
        // moving the clipboard entry itself would make repeated pastes drift.
        COutline copy(o);
        const EErrorCode rc = MoveOutline(copy, vector, *machine_);
        // Nothing has been committed yet, so one outline that cannot be moved abandons the whole
        // paste and leaves the history untouched.
        if (rc != err::SUCCESS) return rc;
        result.push_back(std::move(copy));
    }
    const EErrorCode rc = history_->CommitOutlines(result, false);
    if (rc != err::SUCCESS) return rc;
    // Runs after the commit because it reads the history, and uses the current status since a
    // paste does not enter one of its own.
    outlineEdit_->RecordEditStates(*history_, status_);
    return err::SUCCESS;
}

// Moves outline indices[k] by vectors[k] and commits all moves as one step. An index listed twice
// is moved twice, once by each of its vectors.
EErrorCode CProgramEditor::BatchMoveOutlines(const std::vector<int>& indices, const std::vector<CPoint>& vectors) {
    if (indices.empty() || vectors.empty() || indices.size() != vectors.size()) return err::FAIL_INVALID_ARG;
    COutlineList result = history_->GetOutlines();
    for (size_t k = 0; k < indices.size(); ++k) {
        const int i = indices[k];
        // A bad index fails the whole batch, where CutOutlines would skip it. The moves made so
        // far exist only in the local list and vanish with it.
        if (i < 0 || i >= result.Count()) return err::FAIL;
        const EErrorCode rc = MoveOutline(result.Mut(static_cast<size_t>(i)), vectors[k], *machine_);
        if (rc != err::SUCCESS) return rc;
    }
    const EErrorCode rc = history_->CommitOutlines(result, false);
    // The outline edit's range has to follow the committed list; after a failed commit the old
    // list still stands, so the range is left alone.
    if (rc == err::SUCCESS) outlineEdit_->UpdateRange(history_->GetOutlines());
    return rc;
}

EErrorCode CProgramEditor::ReorderOutlines(const std::vector<int>& order) {
    const EErrorCode rc = history_->ReorderOutlines(order);
    if (rc == err::SUCCESS) outlineEdit_->UpdateRange(history_->GetOutlines());
    return rc;
}

EErrorCode CProgramEditor::ConvertOutlinesToGuide(const std::vector<int>& indices) {
    // Tested before the status switch, so a call with nothing to do leaves the current status as
    // it is.
    if (history_->GetOutlines().empty() || indices.empty()) return err::DONE_NOTHING;
    // The status change comes first: leaving an input may complete it and change the list.
    Enter(*this, EDIT_LINE_TYPE);
    COutlineList result = history_->GetOutlines();
    for (int i : indices)
        if (i >= 0 && i < result.Count()) result.Mut(static_cast<size_t>(i)).ClearNeedlePoints();
    const EErrorCode rc = history_->CommitOutlines(result, false);
    if (rc == err::SUCCESS) outlineEdit_->UpdateRange(history_->GetOutlines());
    return rc;
}

namespace {
// The outline as a copy followed by ClearNeedlePoints leaves it, without copying the needle points
// only to drop them.
COutline WithoutNeedlePoints(const COutline& o) {
    // Fields are copied one by one, so a field of COutline that is not named here keeps its
    // default value. A new field that ClearNeedlePoints preserves must be added here too, or
    // regeneration loses it.
    COutline copy;
    copy.type = o.type;
    copy.subType = o.subType;
    copy.sewingProperty = o.sewingProperty;
    copy.punchPoints = o.punchPoints;
    copy.outlineMask = o.outlineMask;
    copy.handEdited = o.handEdited;
    return copy;
}

// Stitches for the listed outlines that qualify; changed tells whether any outline changed.
EErrorCode GenerateListed(const COutlineList& outlines, const std::vector<int>& indices, bool regenerate,
                          const CMachine& machine, COutlineList& result, bool& changed) {
    // Both outputs are reset on entry, which lets GenerateStitchesFor call this a second time with
    // the same variables.
    result = outlines;
    changed = false;
    // One flag per outline, so that an index listed twice is generated once.
    std::vector<bool> done(result.size(), false);
    for (int i : indices) {
        if (i < 0 || i >= result.Count()) continue;
        if (done[static_cast<size_t>(i)]) continue;
        done[static_cast<size_t>(i)] = true;
        const COutline& o = result[static_cast<size_t>(i)];
        // The mode decides who qualifies: regeneration takes objects of TYPE_OUTLINE whether or
        // not they have needle points, while conversion takes whatever has no needle points yet.
        if (regenerate ? o.type != COutline::TYPE_OUTLINE : !o.needlePoints.empty()) continue;
        COutline copy = regenerate ? WithoutNeedlePoints(o) : COutline(o);
        // A separate copy, so that the property passed in does not alias the outline that
        // ApplyLineType works on.
        const CSewingProperty property = copy.sewingProperty;
        const EErrorCode rc = ApplyLineType(copy, property, nullptr, false, machine);
        // Three outcomes: a failure ends the whole run, another result that is not SUCCESS leaves
        // this outline as it was, and SUCCESS stores the new one.
        if (err::IsFailure(rc)) return rc;
        if (rc != err::SUCCESS) continue;
        result.Set(static_cast<size_t>(i), std::move(copy));
        changed = true;
    }
    return err::SUCCESS;
}

// Converts guides (or regenerates outlines) and commits under EDIT_LINE_TYPE.
EErrorCode GenerateStitchesFor(CProgramEditor& editor, const std::vector<int>& indices, bool regenerate) {
    CProgramHistory& data = editor.History();
    if (data.GetOutlines().empty() || indices.empty()) return err::DONE_NOTHING;
    COutlineList result;
    bool changed = false;
    // The stitches are made before the status switch, so a failure, or a selection in which
    // nothing qualifies, returns without disturbing the current status.
    EErrorCode rc = GenerateListed(data.GetOutlines(), indices, regenerate, editor.Machine(), result, changed);
    if (rc != err::SUCCESS) return rc;
    if (!changed) return err::DONE_NOTHING;
    // The history position is remembered to detect whether the switch below adds or changes an
    // entry. If it stays equal, the result computed above is still valid and the costly generation
    // is not repeated.
    const int entry = data.CurrentIndex();
    Enter(editor, EDIT_LINE_TYPE);
    if (data.CurrentIndex() != entry) {
        // Leaving an input completed it: work on the list that now stands.
        rc = GenerateListed(data.GetOutlines(), indices, regenerate, editor.Machine(), result, changed);
        if (rc != err::SUCCESS) return rc;
        if (!changed) return err::DONE_NOTHING;
    }
    rc = data.CommitOutlines(result, false);
    if (rc == err::SUCCESS) editor.OutlineEdit().UpdateRange(data.GetOutlines());
    return rc;
}
}  // namespace

// The false flag selects conversion: outlines that already have needle points are passed over.
EErrorCode CProgramEditor::ConvertGuideToOutlines(const std::vector<int>& indices) {
    return GenerateStitchesFor(*this, indices, false);
}

EErrorCode CProgramEditor::RegenerateSewingPoints(const std::vector<int>& indices) {
    return GenerateStitchesFor(*this, indices, true);
}

// Only the number of entries is checked here, one per outline of the current list; the entries
// themselves go to the optimizer unchecked.
EErrorCode CProgramEditor::ApplyOptimizedSewingOrder(const std::vector<COrderEntry>& order) {
    if (static_cast<int>(order.size()) != history_->GetOutlines().Count()) return err::FAIL;
    return optimizer_->Apply(order);
}
