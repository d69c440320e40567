#include "edit/punch_point_edit.h"

#include <algorithm>

CPunchPointEdit::CPunchPointEdit() : state_(std::make_unique<CNoneState>(*this)) {}

void CPunchPointEdit::Reset() {
    stateIndex_ = 0;
    state_ = std::make_unique<CNoneState>(*this);
    position_ = CPointIndex();
    selection_.clear();
    pendingStep_ = false;
}

void CPunchPointEdit::Begin(const COutlineList& outlines) {
    Reset();
    UpdateRange(outlines);
}

void CPunchPointEdit::UpdateRange(const COutlineList& outlines) {
    if (outlines.empty()) position_ = CPointIndex();
    else if (position_.outline >= outlines.Count()) position_ = CPointIndex(outlines.Count() - 1, 0);
    selection_.clear();
}

void CPunchPointEdit::SetPosition(const COutlineList& outlines, const CPointIndex& position) {
    if (outlines.empty()) {
        position_ = CPointIndex();
        return;
    }
    position_ = position;
    if (position_.outline >= outlines.Count()) position_.outline = outlines.Count() - 1;
}

bool CPunchPointEdit::CursorPoint(const COutlineList& outlines, const CPoint& startPoint, CPoint& out) const {
    if (position_.outline < 0 || position_.outline >= outlines.Count()) {
        out.Set(startPoint.x, startPoint.y);
        return false;
    }
    return outlines[static_cast<size_t>(position_.outline)].GetStartPoint(out) == err::SUCCESS;
}

std::unique_ptr<CPunchPointEdit::IState> CPunchPointEdit::MakeState(int) { return std::make_unique<CNoneState>(*this); }

void CPunchPointEdit::SetState(int index) {
    if (index < 0 || index > 6 || index == stateIndex_) return;
    state_ = MakeState(index);
    stateIndex_ = index;
}

void CPunchPointEdit::SetSelection(const std::vector<CPointIndex>& refs, const COutlineList& outlines) {
    selection_.clear();
    for (const auto& r : refs)
        if (r.outline < outlines.Count() &&
            std::find(selection_.begin(), selection_.end(), r) == selection_.end())
            selection_.push_back(r);
    std::sort(selection_.begin(), selection_.end());
}

EErrorCode CPunchPointEdit::Execute(const COutlineList& outlines, const CMachine&, bool, COutlineList& out) {
    out = outlines;
    return err::DONE_NOTHING;
}
