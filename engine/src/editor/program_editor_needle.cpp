// Needle-point and code operations: status, selection, parameters, then the needle-point commit.
#include "editor/program_editor.h"

using namespace prgstatus;

namespace {
template <class Edit>
void Select(Edit& edit, const std::vector<CPointIndex>& refs, const COutlineList& outlines) {
    edit.SetSelection(refs, outlines);
}
}  // namespace

// ---------------------------------------------------------------- needle points

EErrorCode CProgramEditor::DeleteNeedlePoints(const std::vector<CPointIndex>& refs) {
    CPoint c;
    ChangeStatus(DELETE_NEEDLEPOINT, CPoint(0, 0), c);
    Select(*needlePointEdit_, refs, programData_->GetOutlines());
    return CommitNeedlePointEdit(DELETE_NEEDLEPOINT);
}

EErrorCode CProgramEditor::MoveNeedlePoints(const std::vector<CPointIndex>& refs, const CPoint& vector) {
    CPoint c;
    ChangeStatus(MOVE_NEEDLEPOINT, CPoint(0, 0), c);
    Select(*needlePointEdit_, refs, programData_->GetOutlines());
    needlePointEdit_->GetParams().moveVector = vector;
    return CommitNeedlePointEdit(MOVE_NEEDLEPOINT);
}

EErrorCode CProgramEditor::AddNeedlePoint(const CPointIndex& ref, const CPoint& position) {
    CPoint c;
    ChangeStatus(ADD_NEEDLEPOINT, CPoint(0, 0), c);
    Select(*needlePointEdit_, {ref}, programData_->GetOutlines());
    needlePointEdit_->GetParams().addPosition = position;
    return CommitNeedlePointEdit(ADD_NEEDLEPOINT);
}

EErrorCode CProgramEditor::ChangeNeedlePointsAttr(const std::vector<CPointIndex>& refs, int attr, bool baste) {
    std::vector<CPointIndex> kept;
    for (const auto& r : refs)
        if (r.point > 0) kept.push_back(r);
    if (kept.empty()) return err::FAIL;
    return ChangeNeedlePointAttrOf(kept, attr, baste);
}

EErrorCode CProgramEditor::ChangeNeedlePointAttr(const CPointIndex& ref, int attr, bool baste) {
    return ChangeNeedlePointAttrOf({ref}, attr, baste);
}

EErrorCode CProgramEditor::ChangeNeedlePointAttrOf(const std::vector<CPointIndex>& refs, int attr, bool baste) {
    CPoint c;
    ChangeStatus(CHANGE_NEEDLEPOINT_ATTR, CPoint(0, 0), c);
    Select(*needlePointEdit_, refs, programData_->GetOutlines());
    auto& prm = needlePointEdit_->GetParams();
    prm.attr = attr;
    prm.code = CNeedlePointCode(CNeedlePointCode::BASTE, 0);
    prm.deleteCode = !baste;
    return CommitNeedlePointEdit(CHANGE_NEEDLEPOINT_ATTR);
}

EErrorCode CProgramEditor::DivideNeedlePoint(const CPointIndex& ref) {
    CPoint c;
    ChangeStatus(DIVIDE_NEEDLEPOINT, CPoint(0, 0), c);
    Select(*needlePointEdit_, {ref}, programData_->GetOutlines());
    return CommitNeedlePointEdit(DIVIDE_NEEDLEPOINT);
}

EErrorCode CProgramEditor::SetBackTackOnNeedlePoint(const CPointIndex& ref, const CNeedleBackTack& backTack) {
    CPoint c;
    ChangeStatus(ADD_BACKTACK_AT_NEEDLEPOINT, CPoint(0, 0), c);
    Select(*needlePointEdit_, {ref}, programData_->GetOutlines());
    auto& prm = needlePointEdit_->GetParams();
    prm.backTackIterations = backTack.numBackTack;
    prm.backTackStitches = backTack.numBackTackStitch;
    return CommitNeedlePointEdit(ADD_BACKTACK_AT_NEEDLEPOINT);
}

EErrorCode CProgramEditor::EditCode(int outlineIndex, int needlePointIndex, const CNeedlePointCode& code, bool remove) {
    CPoint c;
    ChangeStatus(EDIT_CODE, CPoint(0, 0), c);
    if (status_ != EDIT_CODE) return err::FAIL;
    const COutlineList& outlines = programData_->GetOutlines();
    needlePointEdit_->ClearSelection();
    needlePointEdit_->Begin(outlines);
    needlePointEdit_->SetCursor(outlines, CPointIndex(outlineIndex, needlePointIndex));
    Select(*needlePointEdit_, {CPointIndex(outlineIndex, needlePointIndex)}, outlines);
    auto& prm = needlePointEdit_->GetParams();
    prm.code = code;
    prm.deleteCode = remove;
    return CommitNeedlePointEdit(EDIT_CODE);
}

EErrorCode CProgramEditor::SetCode(int outlineIndex, int needlePointIndex, int id, int data, int subData) {
    return EditCode(outlineIndex, needlePointIndex, CNeedlePointCode(static_cast<ECodeId>(id), data, subData), false);
}

EErrorCode CProgramEditor::DeleteCode(int outlineIndex, int needlePointIndex, int id, int subData) {
    return EditCode(outlineIndex, needlePointIndex, CNeedlePointCode(static_cast<ECodeId>(id), 0, subData), true);
}

