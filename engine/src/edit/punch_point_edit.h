// Punch-point editing: delete, move, insert, attribute change, spline tangent, divide.
#pragma once

#include <memory>
#include <vector>

#include "edit/punch_point_seek.h"
#include "model/codes.h"
#include "model/machine.h"
#include "model/outline.h"
#include "model/outline_list.h"
#include "model/types.h"

struct CPunchPointEditProperty {
    CPoint moveVector;
    double splineAngle = 0.0;  // degrees
    int attribute = CPunchPoint::ATTR_NONE;
};

class CPunchPointEdit : public CPunchPointSeek {
public:
    class IState {
    public:
        explicit IState(CPunchPointEdit& owner) : owner_(owner) {}
        virtual ~IState() = default;
        // Appends the replacement of one outline (none, one or two outlines) to results.
        virtual EErrorCode ApplyToOutline(const COutline& outline, const CPunchPointEditProperty& property,
                                          const CMachine& machine, const std::vector<int>& pointIndices,
                                          std::vector<COutline>& results) = 0;

    protected:
        CPunchPointEdit& owner_;
    };

    class CNoneState;
    class CDeleteState;
    class CMoveState;
    class CAddState;
    class CSplineTangentState;
    class CChangeAttrState;
    class CDivideState;

    CPunchPointEdit();
    ~CPunchPointEdit() override;

    void Reset();
    void Begin(const COutlineList& outlines);
    void SetState(int index);
    int GetStateIndex() const { return stateIndex_; }

    void SetMoveVector(const CPoint& v) { property_.moveVector = v; }
    void SetSplineAngle(double degrees) { property_.splineAngle = degrees; }
    void SetAttribute(int attr) { property_.attribute = attr; }
    const CPunchPointEditProperty& GetProperty() const { return property_; }

    // Builds the new outline list from the selection; adjusts the cursor on success.
    EErrorCode Execute(const COutlineList& outlines, const CMachine& machine, COutlineList& results);

    // Names the editor uses.
    const CPointIndex& GetPosition() const { return cursor_; }
    int GetCurrentOutline() const { return cursor_.outline; }
    void SetPosition(const COutlineList& outlines, const CPointIndex& p) { SetCursor(outlines, p.outline, p.point); }
    void UpdateRange(const COutlineList& outlines) { UpdateAfterEdit(outlines); }
    // Cursor position; the start point and false when there is no cursor point.
    bool CursorPoint(const COutlineList& outlines, const CPoint& startPoint, CPoint& out) const;
    void SetSelection(const std::vector<CPointIndex>& refs, const COutlineList& outlines) {
        CPunchPointSeek::SetSelection(outlines, refs);
    }
    bool HasPendingStep() const { return false; }
    void ClearPendingStep() {}
    struct Params {
        CPoint& moveVector;
        int& attr;
        double& angle;
    };
    Params GetParams() { return Params{property_.moveVector, property_.attribute, property_.splineAngle}; }
    EErrorCode Execute(const COutlineList& outlines, const CMachine& machine, bool, COutlineList& out) {
        return Execute(outlines, machine, out);
    }

private:
    std::unique_ptr<IState> MakeState(int index);

    int stateIndex_ = 0;
    std::unique_ptr<IState> state_;
    CPunchPointEditProperty property_;
};

// Rebuilds an outline from new punch points with its sewing property, closed exactly when it was
// a closed polyline, its codes carried over by relative position.
EErrorCode RebuildOutline(const COutline& outline, const std::vector<CPunchPoint>& points, const CMachine& machine,
                          COutline& result);
