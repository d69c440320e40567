#include "edit/outline_edit.h"

#include <algorithm>

#include "editor/program_editor_data.h"

COutlineEdit::COutlineEdit() : state_(std::make_unique<CNoneState>(*this)) {}

void COutlineEdit::Reset() {
    stateIndex_ = 0;
    state_ = std::make_unique<CNoneState>(*this);
    lastOutlineIndex_ = -1;
    currentOutline_ = -1;
    selection_.clear();
}

void COutlineEdit::Begin(const COutlineList& outlines) {
    stateIndex_ = 0;
    state_ = std::make_unique<CNoneState>(*this);
    lastOutlineIndex_ = outlines.Count() - 1;
    currentOutline_ = lastOutlineIndex_;
    selection_.clear();
}

void COutlineEdit::UpdateRange(const COutlineList& outlines) {
    lastOutlineIndex_ = outlines.Count() - 1;
    if (lastOutlineIndex_ < 0) currentOutline_ = -1;
    else currentOutline_ = std::clamp(currentOutline_, 0, lastOutlineIndex_);
    selection_.clear();
}

void COutlineEdit::SetCurrentOutline(int i) {
    if (lastOutlineIndex_ < 0) return;
    currentOutline_ = std::clamp(i, 0, lastOutlineIndex_);
}

std::unique_ptr<COutlineEdit::IState> COutlineEdit::MakeState(int) { return std::make_unique<CNoneState>(*this); }

void COutlineEdit::SetState(int index) {
    if (index < 0 || index > 15) return;
    if (index == stateIndex_ && state_) return;
    state_ = MakeState(index);
    stateIndex_ = index;
}

void COutlineEdit::SetSelection(const std::vector<int>& indices, const COutlineList& outlines) {
    selection_.clear();
    for (int i : indices)
        if (i >= 0 && i < outlines.Count() && std::find(selection_.begin(), selection_.end(), i) == selection_.end())
            selection_.push_back(i);
    std::sort(selection_.begin(), selection_.end());
}

EErrorCode COutlineEdit::Execute(const COutlineList& outlines, const CMachine&, bool, COutlineList& out) {
    out = outlines;
    return err::DONE_NOTHING;
}

void COutlineEdit::RecordEditStates(CProgramEditorData& data, EStatus status) {
    data.SetEditState(status, CPointIndex(currentOutline_, 0), 1);
}
