// Outline editing: selection of outlines and the operations applied to them.
#pragma once

#include <memory>
#include <vector>

#include "model/codes.h"
#include "model/edit_params.h"
#include "model/machine.h"
#include "model/outline_list.h"
#include "model/types.h"

class COutlineEdit {
public:
    class IState {
    public:
        explicit IState(COutlineEdit& owner) : owner_(owner) {}
        virtual ~IState() = default;
        // Transforms a copy of one outline and appends the result(s).
        virtual EErrorCode ApplyToOutline(const COutline& outline, const CSewingProperty& property,
                                          const CMachine& machine, COutlineList& results) = 0;

    protected:
        COutlineEdit& owner_;
    };

    class CNoneState : public IState {
    public:
        using IState::IState;
        EErrorCode ApplyToOutline(const COutline&, const CSewingProperty&, const CMachine&, COutlineList&) override {
            return err::DONE_NOTHING;
        }
    };

    COutlineEdit();

    void Reset();
    void Begin(const COutlineList& outlines);
    void UpdateRange(const COutlineList& outlines);
    void SetCurrentOutline(int i);
    int GetCurrentOutline() const { return currentOutline_; }
    void SetState(int index);
    int GetStateIndex() const { return stateIndex_; }

    void SetSelection(const std::vector<int>& indices, const COutlineList& outlines);
    void ClearSelection() { selection_.clear(); }
    bool HasSelection() const { return !selection_.empty(); }
    const std::vector<int>& GetSelection() const { return selection_; }

    // Parameters of the operation about to run.
    struct Params {
        CPoint moveVector;
        double rotateAngle = 0.0;  // radians
        int centerMode = CENTER_ORIGIN;
        CPoint center;
        int mirrorAxis = 0;
        CPoint axisStart;
        CPoint axisEnd;
        int offsetDirection = 0;
        double offsetDistance = 0.0;
        int numCopies = 1;
        double scaleX = 1.0;
        double scaleY = 1.0;
        CLineType lineType;
        CBackTack backTack;
        int connectionType = 0;
        int sortType = 0;
    };
    Params& GetParams() { return params_; }

    // Runs the state over the selection; out receives the new list.
    EErrorCode Execute(const COutlineList& outlines, const CMachine& machine, bool confirmed, COutlineList& out);
    // After a successful commit: edit states of the previous and the new history entry.
    void RecordEditStates(class CProgramEditorData& data, EStatus status);

private:
    std::unique_ptr<IState> MakeState(int index);

    int stateIndex_ = 0;
    std::unique_ptr<IState> state_;
    int lastOutlineIndex_ = -1;
    int currentOutline_ = -1;
    std::vector<int> selection_;
    Params params_;
};
