// Needle-point editing: addressing, selection, the operations on needle points and codes.
#pragma once

#include <memory>
#include <vector>

#include "model/codes.h"
#include "model/machine.h"
#include "model/needle_point.h"
#include "model/outline_list.h"
#include "model/types.h"

class CNeedlePointEdit {
public:
    class IState {
    public:
        explicit IState(CNeedlePointEdit& owner) : owner_(owner) {}
        virtual ~IState() = default;

    protected:
        CNeedlePointEdit& owner_;
    };

    class CNoneState : public IState {
    public:
        using IState::IState;
    };

    CNeedlePointEdit();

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
        CPoint addPosition;
        int attr = 0;
        CNeedlePointCode code;
        bool deleteCode = false;
        int backTackIterations = 0;
        int backTackStitches = 0;
    };
    Params& GetParams() { return params_; }
    void SetCursor(const COutlineList& outlines, const CPointIndex& c) { SetPosition(outlines, c); }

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
