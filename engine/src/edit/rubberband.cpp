#include "edit/rubberband.h"

CRubberband::CRubberband(bool autoStart) : autoStart_(autoStart) { Reset(); }

void CRubberband::Reset() {
    points_.clear();
    stateIndex_ = 0;
    state_ = std::make_unique<CNoneState>(*this);
    anchor_.Set(0, 0);
    anchorSet_ = false;
    rotateDirection_ = 0;
}

std::unique_ptr<CRubberband::IState> CRubberband::MakeState(int) { return std::make_unique<CNoneState>(*this); }

bool CRubberband::ChangeState(int index) {
    if (index == stateIndex_ || index < 0 || index > 12) return false;
    const bool withinPolyline = (stateIndex_ >= 1 && stateIndex_ <= 3) && (index >= 1 && index <= 3);
    if (!withinPolyline) {
        points_.clear();
        anchorSet_ = false;
        anchor_.Set(0, 0);
        rotateDirection_ = 0;
    }
    state_ = MakeState(index);
    stateIndex_ = index;
    return !withinPolyline;
}

void CRubberband::Begin(const CPoint& anchor) {
    if (anchorSet_) return;
    anchor_.Set(anchor.x, anchor.y);
    anchorSet_ = true;
    if (autoStart_) state_->AddPoint(anchor_, points_);
}

EErrorCode CRubberband::AddPoint(const CPoint& point) {
    if (stateIndex_ == 0) return err::SUCCESS;
    return state_->AddPoint(point, points_);
}

bool CRubberband::FinishPoints() { return points_.size() >= 2; }
