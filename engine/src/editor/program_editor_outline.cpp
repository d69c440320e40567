// Outline operations: status, selection, parameters, then the outline-edit commit.
#include <cmath>

#include "editor/program_editor.h"

using namespace prgstatus;

namespace {
constexpr double kDegToRad = 3.141592653589793 * 0.005555555555555556;
}

EErrorCode CProgramEditor::RunOutlineEdit(EStatus status, const std::vector<int>& indices) {
    outlineEdit_->SetSelection(indices, programData_->GetOutlines());
    return CommitOutlineEdit(status);
}

#define BEGIN_OUTLINE_OP(status)         \
    CPoint cursor;                        \
    ChangeStatus(status, CPoint(0, 0), cursor); \
    COutlineEdit::Params& prm = outlineEdit_->GetParams(); \
    (void)prm

EErrorCode CProgramEditor::DeleteOutlines(const std::vector<int>& indices) {
    BEGIN_OUTLINE_OP(DELETE_OUTLINE);
    return RunOutlineEdit(DELETE_OUTLINE, indices);
}

EErrorCode CProgramEditor::MoveOutlines(const std::vector<int>& indices, const CPoint& vector) {
    BEGIN_OUTLINE_OP(MOVE_OUTLINE);
    prm.moveVector = vector;
    return RunOutlineEdit(MOVE_OUTLINE, indices);
}

EErrorCode CProgramEditor::CopyOutlines(const std::vector<int>& indices, const CPoint& vector) {
    BEGIN_OUTLINE_OP(COPY);
    prm.moveVector = vector;
    return RunOutlineEdit(COPY, indices);
}

EErrorCode CProgramEditor::RotateOutlines(const std::vector<int>& indices, int centerMode, const CPoint& center,
                                          double degrees) {
    BEGIN_OUTLINE_OP(ROTATE);
    prm.rotateAngle = degrees * kDegToRad;
    prm.centerMode = centerMode;
    if (centerMode == CENTER_SPECIFIED_POINT) prm.center = center;
    return RunOutlineEdit(ROTATE, indices);
}

EErrorCode CProgramEditor::MirrorMoveOutlines(const std::vector<int>& indices, int axis, const CPoint& start,
                                              const CPoint& end) {
    BEGIN_OUTLINE_OP(MIRROR_MOVE);
    prm.mirrorAxis = axis;
    if (axis == 8) {
        prm.axisStart = start;
        prm.axisEnd = end;
    }
    return RunOutlineEdit(MIRROR_MOVE, indices);
}

EErrorCode CProgramEditor::MirrorCopyOutlines(const std::vector<int>& indices, int axis, const CPoint& start,
                                              const CPoint& end) {
    BEGIN_OUTLINE_OP(MIRROR_COPY);
    prm.mirrorAxis = axis;
    if (axis == 8) {
        prm.axisStart = start;
        prm.axisEnd = end;
    }
    return RunOutlineEdit(MIRROR_COPY, indices);
}

EErrorCode CProgramEditor::OffsetMoveOutlines(const std::vector<int>& indices, int direction, double distance) {
    BEGIN_OUTLINE_OP(OFFSET_MOVE);
    prm.offsetDirection = direction;
    prm.offsetDistance = distance;
    return RunOutlineEdit(OFFSET_MOVE, indices);
}

EErrorCode CProgramEditor::OffsetCopyOutlines(const std::vector<int>& indices, int direction, double distance,
                                              int copies) {
    BEGIN_OUTLINE_OP(OFFSET_COPY);
    prm.offsetDirection = direction;
    prm.offsetDistance = distance;
    prm.numCopies = copies;
    return RunOutlineEdit(OFFSET_COPY, indices);
}

EErrorCode CProgramEditor::ScaleOutlines(const std::vector<int>& indices, double scaleX, double scaleY, int centerMode,
                                         const CPoint& center) {
    BEGIN_OUTLINE_OP(SCALE);
    prm.scaleX = scaleX;
    prm.scaleY = scaleY;
    prm.centerMode = centerMode;
    if (centerMode == CENTER_SPECIFIED_POINT) prm.center = center;
    return RunOutlineEdit(SCALE, indices);
}

EErrorCode CProgramEditor::SetLineType(const std::vector<int>& indices, const CLineType& lineType) {
    BEGIN_OUTLINE_OP(EDIT_LINE_TYPE);
    prm.lineType = lineType;
    return RunOutlineEdit(EDIT_LINE_TYPE, indices);
}

EErrorCode CProgramEditor::SetBackTack(const std::vector<int>& indices, const CBackTack& backTack) {
    BEGIN_OUTLINE_OP(ADD_BACKTACK);
    prm.backTack = backTack;
    return RunOutlineEdit(ADD_BACKTACK, indices);
}

EErrorCode CProgramEditor::SwapOutlines(const std::vector<int>& indices) {
    BEGIN_OUTLINE_OP(SWAP_OUTLINE);
    return RunOutlineEdit(SWAP_OUTLINE, indices);
}

EErrorCode CProgramEditor::ChangeConnection(const std::vector<int>& indices, int connection) {
    BEGIN_OUTLINE_OP(EDIT_OUTLINE_CONNECTION);
    prm.connectionType = connection;
    return RunOutlineEdit(EDIT_OUTLINE_CONNECTION, indices);
}

EErrorCode CProgramEditor::ConcatOutlines(const std::vector<int>& indices) {
    BEGIN_OUTLINE_OP(CONCAT_OUTLINE);
    return RunOutlineEdit(CONCAT_OUTLINE, indices);
}

EErrorCode CProgramEditor::SortOutlines(const std::vector<int>& indices, int sortType) {
    BEGIN_OUTLINE_OP(SORT_OUTLINE);
    prm.sortType = sortType;
    return RunOutlineEdit(SORT_OUTLINE, indices);
}

#undef BEGIN_OUTLINE_OP

// Operations on copies of the list, committed directly.

EErrorCode CProgramEditor::CutOutlines(const std::vector<int>& indices) {
    const COutlineList& outlines = programData_->GetOutlines();
    COutlineList copies;
    for (int i : indices)
        if (i >= 0 && i < outlines.Count()) copies.AppendFrom(outlines, static_cast<size_t>(i));
    if (copies.empty()) return err::DONE_NOTHING;
    clipboard_ = copies;
    return DeleteOutlines(indices);
}

EErrorCode CProgramEditor::PasteOutlines(const CPoint&) { return err::DONE_NOTHING; }

EErrorCode CProgramEditor::BatchMoveOutlines(const std::vector<int>& indices, const std::vector<CPoint>& vectors) {
    if (indices.size() != vectors.size()) return err::FAIL_INVALID_ARG;
    return err::DONE_NOTHING;
}

EErrorCode CProgramEditor::ReorderOutlines(const std::vector<int>& order) { return programData_->ReorderOutlines(order); }

EErrorCode CProgramEditor::ConvertOutlinesToGuide(const std::vector<int>&) { return err::DONE_NOTHING; }
EErrorCode CProgramEditor::ConvertGuideToOutlines(const std::vector<int>&) { return err::DONE_NOTHING; }
EErrorCode CProgramEditor::RegenerateSewingPoints(const std::vector<int>&) { return err::DONE_NOTHING; }

EErrorCode CProgramEditor::ApplyOptimizedSewingOrder(const std::vector<COrderEntry>& order) {
    return optimizer_->Apply(order);
}
