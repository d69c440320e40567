// Punch-point editing: addressing, selection and the operations on punch points.
#pragma once

#include <memory>
#include <vector>

#include "model/codes.h"
#include "model/machine.h"
#include "model/outline_list.h"
#include "model/types.h"

class CPunchPointEdit {
public:
    class IState {
    public:
        explicit IState(CPunchPointEdit& owner) : owner_(owner) {}
        virtual ~IState() = default;

    protected:
        CPunchPointEdit& owner_;
    };

    class CNoneState : public IState {
    public:
        using IState::IState;
    };

    CPunchPointEdit();

    void Reset();
    void Begin(const COutlineList& outlines);
    void UpdateRange(const COutlineList& outlines);
    void SetState(int index);
    int GetStateIndex() const { return stateIndex_; }

    const CPointIndex& GetPosition() const { return position_; }
    void SetPosition(const COutlineList& outlines, const CPointIndex& position);
    int GetCurrentOutline() const { return position_.outline; }
    // Position of the point at the cursor; false when there is none.
    bool CursorPoint(const COutlineList& outlines, const CPoint& startPoint, CPoint& out) const;

    void SetSelection(const std::vector<CPointIndex>& refs, const COutlineList& outlines);
    void ClearSelection() { selection_.clear(); }
    bool HasSelection() const { return !selection_.empty(); }
    const std::vector<CPointIndex>& GetSelection() const { return selection_; }
    bool HasPendingStep() const { return pendingStep_; }
    void ClearPendingStep() { pendingStep_ = false; }

    // Parameters of the operation about to run.
    struct Params {
        CPoint moveVector;
        int attr = 0;
        double angle = 0.0;
    };
    Params& GetParams() { return params_; }

    EErrorCode Execute(const COutlineList& outlines, const CMachine& machine, bool confirmed, COutlineList& out);

private:
    std::unique_ptr<IState> MakeState(int index);

    int stateIndex_ = 0;
    std::unique_ptr<IState> state_;
    CPointIndex position_;
    std::vector<CPointIndex> selection_;
    bool pendingStep_ = false;
    Params params_;
};
