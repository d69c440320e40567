// Punch-point operations: status, selection, parameters, then the punch-point commit.
#include "editor/program_editor.h"

using namespace prgstatus;

namespace {
// Only the edit's type is deduced; the refs parameter has a fixed type, which is what lets callers
// pass {ref} as a one-element selection.
template <class Edit>
void Select(Edit& edit, const std::vector<CPointIndex>& refs, const COutlineList& outlines) {
    edit.SetSelection(refs, outlines);
}
}  // namespace

// ---------------------------------------------------------------- punch points

EErrorCode CProgramEditor::DeletePunchPoints(const std::vector<CPointIndex>& refs) {
    CPoint c;
    // The status switch comes before GetOutlines is called, so the references are selected against
    // the list that stands after the switch. The other operations below keep this order.
    ChangeStatus(DELETE_PUNCHPOINT, CPoint(0, 0), c);
    Select(*punchPointEdit_, refs, history_->GetOutlines());
    return CommitPunchPointEdit(DELETE_PUNCHPOINT);
}

EErrorCode CProgramEditor::MovePunchPoints(const std::vector<CPointIndex>& refs, const CPoint& vector) {
    CPoint c;
    ChangeStatus(MOVE_PUNCHPOINT, CPoint(0, 0), c);
    Select(*punchPointEdit_, refs, history_->GetOutlines());
    // Parameters are written between the selection and the commit, because the commit is the step
    // that acts on them.
    punchPointEdit_->GetParams().moveVector = vector;
    return CommitPunchPointEdit(MOVE_PUNCHPOINT);
}

EErrorCode CProgramEditor::AddPunchPoint(const CPointIndex& ref) {
    CPoint c;
    ChangeStatus(ADD_PUNCHPOINT, CPoint(0, 0), c);
    // Adding works on a single reference, wrapped here into a one-element list so that it shares
    // the path of the multi-point operations.
    Select(*punchPointEdit_, {ref}, history_->GetOutlines());
    return CommitPunchPointEdit(ADD_PUNCHPOINT);
}

EErrorCode CProgramEditor::DividePunchPoint(const CPointIndex& ref) {
    CPoint c;
    ChangeStatus(DIVIDE_PUNCHPOINT, CPoint(0, 0), c);
    Select(*punchPointEdit_, {ref}, history_->GetOutlines());
    return CommitPunchPointEdit(DIVIDE_PUNCHPOINT);
}

EErrorCode CProgramEditor::ChangePunchPointsAttr(const std::vector<CPointIndex>& refs, int attr) {
    CPoint c;
    ChangeStatus(CHANGE_PUNCHPOINT_ATTR, CPoint(0, 0), c);
    Select(*punchPointEdit_, refs, history_->GetOutlines());
    punchPointEdit_->GetParams().attr = attr;
    return CommitPunchPointEdit(CHANGE_PUNCHPOINT_ATTR);
}

EErrorCode CProgramEditor::ChangePunchPointSplineAttr(const CPointIndex& ref, double degrees) {
    CPoint c;
    ChangeStatus(EDIT_SPLINE_TANGENT, CPoint(0, 0), c);
    Select(*punchPointEdit_, {ref}, history_->GetOutlines());
    // The angle is handed over in degrees, unconverted.
    punchPointEdit_->GetParams().angle = degrees;
    return CommitPunchPointEdit(EDIT_SPLINE_TANGENT);
}
