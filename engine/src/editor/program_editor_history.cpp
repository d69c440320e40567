// The program as the module reads and sets it: read-outs of the current history entry and the
// program settings.
#include <cmath>

#include "editor/program_editor.h"

// ---------------------------------------------------------------- read-outs

std::vector<COutline> CProgramEditor::GetOutlines() const {
    // Returns copies in which the needle points know their own address, so a caller can hand that
    // address back to an edit method. The third point of the second outline gets outlineIndex 1
    // and needlePointIndex 2. The indices are written to the copies, not to the history, and go
    // stale once an edit inserts or removes points.
    const COutlineList& list = history_->GetOutlines();
    std::vector<COutline> out;
    out.reserve(list.size());
    for (int i = 0; i < list.Count(); ++i) {
        out.push_back(list[static_cast<size_t>(i)]);
        for (int j = 0; j < out.back().NumNeedlePoints(); ++j) {
            out.back().needlePoints[j].outlineIndex = i;
            out.back().needlePoints[j].needlePointIndex = j;
        }
    }
    return out;
}

// Builds the list anew on each call, so keep the result in a local when looping over it by index.
std::vector<CNeedlePoint> CProgramEditor::GetNeedlePoints() const { return history_->BuildNeedleList(connectStep_); }

int CProgramEditor::GetEndCode() const { return history_->GetEndCode(); }
int CProgramEditor::GetTotalNumStitch() const { return history_->GetTotalNumStitch(); }
CPoint CProgramEditor::GetStartPoint() const { return history_->GetStartPoint(); }

std::optional<CImagePlacement> CProgramEditor::GetImage() const {
    const CImagePlacement& img = history_->GetImage();
    // An image counts as absent only when size and scale are all zero; one non-zero value is
    // enough to return it.
    if (img.width == 0 && img.height == 0 && img.scaleX == 0 && img.scaleY == 0) return std::nullopt;
    return img;
}

std::string CProgramEditor::GetComment() const { return history_->GetComment(); }
bool CProgramEditor::IsDirty() const { return history_->IsDirty(); }
bool CProgramEditor::HasSewingData() const { return history_->HasSewingData(); }
bool CProgramEditor::CanUndo() const { return history_->CanUndo(); }
bool CProgramEditor::CanRedo() const { return history_->CanRedo(); }

std::optional<CTangentInfo> CProgramEditor::GetPunchPointTangent(const CPointIndex& ref) const {
    const COutlineList& list = history_->GetOutlines();
    // The outline index is checked before it is used to reach the punch points. The start point's
    // outline of -1 therefore gives no tangent.
    if (ref.outline < 0 || ref.outline >= list.Count()) return std::nullopt;
    const COutline& o = list[static_cast<size_t>(ref.outline)];
    if (ref.point < 0 || ref.point >= o.NumPunchPoints()) return std::nullopt;
    const CPunchPoint& p = o.punchPoints[static_cast<size_t>(ref.point)];
    // The angle is in radians from -pi to pi: a tangent of (0, 5) gives pi / 2. Both parts are
    // passed because a quotient would lose the quadrant and fail for tangentX of 0.
    return CTangentInfo{p.tangentX, p.tangentY,
                        std::atan2(static_cast<double>(p.tangentY), static_cast<double>(p.tangentX))};
}

// ---------------------------------------------------------------- program settings

void CProgramEditor::SetStartPoint(const CPoint& p) { history_->SetStartPoint(p, true); }
EErrorCode CProgramEditor::SetStartPointToBeginning() { return history_->SetStartPointToBeginning(); }
// Passed on unmasked; the reduction to 16 bits happens when a file is saved or opened.
void CProgramEditor::SetEndCode(int code) { history_->SetEndCode(code, true); }
void CProgramEditor::SetComment(const std::string& text) { history_->SetComment(text); }
void CProgramEditor::SetImage(const CImagePlacement& image) { history_->SetImage(image); }
void CProgramEditor::SetClean() { history_->SetClean(); }
