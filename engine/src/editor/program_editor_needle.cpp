// Needle-point and code operations: status, selection, parameters, then the needle-point commit.
#include <cstdint>
#include <limits>

#include "editor/program_editor.h"

using namespace prgstatus;

namespace {
// Edits needle points and their codes through the shared needle-point editor. An operation changes
// the status first, then selects its points against the current outlines, sets its parameters and
// ends in CommitNeedlePointEdit. The selection and parameters live in the editor between these
// steps, so the order matters. Code edits are stricter than the rest: they check the code's values
// and the address, and clear the selection when they refuse.
template <class Edit>
void Select(Edit& edit, const std::vector<CPointIndex>& refs, const COutlineList& outlines) {
    edit.SetSelection(refs, outlines);
}

// Takes an int so that the value is tested before any narrowing: 32767 passes, 40000 does not.
bool FitsInt16(int v) { return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max(); }

// The sum must already be 64 bits wide when it gets here, so callers widen one operand before
// adding.
bool FitsInt32(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// An address that names an existing needle point (not the start point).
bool IsNeedlePoint(const COutlineList& outlines, int outline, int point) {
    // The outline tests come first because the last condition indexes the list with that number.
    return outline >= 0 && outline < outlines.Count() && point >= 0 &&
           point < outlines[static_cast<size_t>(outline)].NumNeedlePoints();
}
}  // namespace

// ---------------------------------------------------------------- needle points

EErrorCode CProgramEditor::DeleteNeedlePoints(const std::vector<CPointIndex>& refs) {
    CPoint c;
    ChangeStatus(DELETE_NEEDLEPOINT, CPoint(0, 0), c);
    Select(*needlePointEdit_, refs, history_->GetOutlines());
    return CommitNeedlePointEdit(DELETE_NEEDLEPOINT);
}

EErrorCode CProgramEditor::MoveNeedlePoints(const std::vector<CPointIndex>& refs, const CPoint& vector) {
    CPoint c;
    ChangeStatus(MOVE_NEEDLEPOINT, CPoint(0, 0), c);
    Select(*needlePointEdit_, refs, history_->GetOutlines());
    needlePointEdit_->SetMoveVector(vector);
    const auto& sel = needlePointEdit_->GetSelection();
    // An outline of -1 stands for the start point. Only the front entry is looked at, so this
    // relies on the start point being first in the selection.
    if (!sel.empty() && sel.front().outline == -1) {
        // The start point moves with the selection; it must stay representable.
        const CPoint start = history_->GetStartPoint();
        // A start x of 2147483000 moved by 1000 gives 2147484000, above the int32 limit of
        // 2147483647, so the move is refused before anything is committed.
        if (!FitsInt32(static_cast<int64_t>(start.x) + vector.x) ||
            !FitsInt32(static_cast<int64_t>(start.y) + vector.y)) {
            // Cleared so that the refused points do not stay selected for a later commit.
            needlePointEdit_->ClearSelection();
            return err::FAIL_NEEDLEPOINT_OUT_OF_RANGE;
        }
    }
    return CommitNeedlePointEdit(MOVE_NEEDLEPOINT);
}

EErrorCode CProgramEditor::AddNeedlePoint(const CPointIndex& ref, const CPoint& position) {
    CPoint c;
    ChangeStatus(ADD_NEEDLEPOINT, CPoint(0, 0), c);
    Select(*needlePointEdit_, {ref}, history_->GetOutlines());
    needlePointEdit_->SetAddPosition(position);
    return CommitNeedlePointEdit(ADD_NEEDLEPOINT);
}

EErrorCode CProgramEditor::ChangeNeedlePointsAttr(const std::vector<CPointIndex>& refs, int attr, bool baste) {
    std::vector<CPointIndex> kept;
    // Drops the first point of an outline, index 0, and changes the rest. If nothing remains, the
    // method fails before the status changes.
    for (const auto& r : refs)
        if (r.point > 0) kept.push_back(r);
    if (kept.empty()) return err::FAIL;
    return ChangeNeedlePointAttrOf(kept, attr, baste);
}

EErrorCode CProgramEditor::ChangeNeedlePointAttr(const CPointIndex& ref, int attr, bool baste) {
    // Unlike the list version, a single reference is passed on unfiltered, even with point 0.
    return ChangeNeedlePointAttrOf({ref}, attr, baste);
}

EErrorCode CProgramEditor::ChangeNeedlePointAttrOf(const std::vector<CPointIndex>& refs, int attr, bool baste) {
    CPoint c;
    ChangeStatus(CHANGE_NEEDLEPOINT_ATTR, CPoint(0, 0), c);
    Select(*needlePointEdit_, refs, history_->GetOutlines());
    needlePointEdit_->SetAttr(attr);
    // The second argument means remove. So baste true adds the BASTE code, and baste false takes
    // it off along with the attribute change.
    needlePointEdit_->SetCode(CNeedlePointCode(CNeedlePointCode::BASTE, 0), !baste);
    return CommitNeedlePointEdit(CHANGE_NEEDLEPOINT_ATTR);
}

EErrorCode CProgramEditor::DivideNeedlePoint(const CPointIndex& ref) {
    CPoint c;
    ChangeStatus(DIVIDE_NEEDLEPOINT, CPoint(0, 0), c);
    Select(*needlePointEdit_, {ref}, history_->GetOutlines());
    return CommitNeedlePointEdit(DIVIDE_NEEDLEPOINT);
}

EErrorCode CProgramEditor::SetBackTackOnNeedlePoint(const CPointIndex& ref, const CNeedleBackTack& backTack) {
    CPoint c;
    ChangeStatus(ADD_BACKTACK_AT_NEEDLEPOINT, CPoint(0, 0), c);
    Select(*needlePointEdit_, {ref}, history_->GetOutlines());
    needlePointEdit_->SetBackTack(backTack.numBackTack, backTack.numBackTackStitch);
    return CommitNeedlePointEdit(ADD_BACKTACK_AT_NEEDLEPOINT);
}

EErrorCode CProgramEditor::EditCode(int outlineIndex, int needlePointIndex, const CNeedlePointCode& code, bool remove) {
    CPoint c;
    ChangeStatus(EDIT_CODE, CPoint(0, 0), c);
    // The requested status may not have been taken on, and the edit must not go on in another one.
    if (status_ != EDIT_CODE) return err::FAIL;
    const COutlineList& outlines = history_->GetOutlines();
    // Comes before the address check, so a refused address does not leave an earlier selection
    // behind.
    needlePointEdit_->ClearSelection();
    // A code goes exactly where it was asked for, or nowhere.
    if (!IsNeedlePoint(outlines, outlineIndex, needlePointIndex)) return err::FAIL;
    needlePointEdit_->Begin(outlines);
    // The cursor is placed first because SelectCursor selects the point under it. That limits the
    // edit to the one address checked above.
    needlePointEdit_->SetCursor(outlines, CPointIndex(outlineIndex, needlePointIndex));
    needlePointEdit_->SelectCursor(outlines);
    needlePointEdit_->SetCode(code, remove);
    return CommitNeedlePointEdit(EDIT_CODE);
}

EErrorCode CProgramEditor::SetCode(int outlineIndex, int needlePointIndex, int id, int data, int subData) {
    // Both ends of the id range are excluded, and the checks run before the cast to ECodeId.
    if (id <= CNeedlePointCode::CODE_NONE || id >= CNeedlePointCode::__NUM_CODE || !FitsInt16(data) ||
        !FitsInt16(subData)) {
        CPoint c;
        // Bad arguments go through the same status change and clearing as EditCode, so the editor
        // is left as after a bad address; only the error code differs.
        ChangeStatus(EDIT_CODE, CPoint(0, 0), c);
        needlePointEdit_->ClearSelection();
        return err::FAIL_INVALID_ARG;
    }
    return EditCode(outlineIndex, needlePointIndex, CNeedlePointCode(static_cast<ECodeId>(id), data, subData), false);
}

EErrorCode CProgramEditor::DeleteCode(int outlineIndex, int needlePointIndex, int id, int subData) {
    // No data value is taken or checked here: the code to remove is described by id and subData,
    // with data passed as 0.
    if (id <= CNeedlePointCode::CODE_NONE || id >= CNeedlePointCode::__NUM_CODE || !FitsInt16(subData)) {
        CPoint c;
        ChangeStatus(EDIT_CODE, CPoint(0, 0), c);
        needlePointEdit_->ClearSelection();
        return err::FAIL_INVALID_ARG;
    }
    return EditCode(outlineIndex, needlePointIndex, CNeedlePointCode(static_cast<ECodeId>(id), 0, subData), true);
}
