// Needle-point editing: addressing, selection, the operations on needle points and codes.
#pragma once

#include <memory>
#include <vector>

#include "model/codes.h"
#include "model/machine.h"
#include "model/needle_point.h"
#include "model/outline_list.h"
#include "model/types.h"

// A cursor and a sorted selection of needle-point addresses over an outline list.
// Outline index -1 addresses the program's start point, always as (-1, 0).
class CNeedlePointSeek {
public:
    CNeedlePointSeek() = default;
    virtual ~CNeedlePointSeek() = default;

    // Cursor on the start point, selection cleared.
    void ResetToStart(const COutlineList& outlines);
    // Cursor moved onto an existing needle point (or the start point) of a changed list; selection cleared.
    void Revalidate(const COutlineList& outlines);
    // Cursor on the first needle point of the nearest outline at or before o that has needle points.
    void SetOutline(const COutlineList& outlines, int o);
    // Point index of the cursor within its outline, clamped.
    void SetPoint(const COutlineList& outlines, int p);
    void SetIndex(const COutlineList& outlines, const CPointIndex& address);

    // The address that follows `address` in sewing order; false when there is none.
    static bool NextIndex(const COutlineList& outlines, const CPointIndex& address, CPointIndex& next);
    // The needle point at an address (a copy); the start point as an ATTR_NONE point; false outside the lists.
    static bool NeedlePointAt(const COutlineList& outlines, const CPoint& startPoint, const CPointIndex& address,
                              CNeedlePoint& out);
    bool CurrentPosition(const COutlineList& outlines, const CPoint& startPoint, CPoint& out) const;

    void SelectCursor(const COutlineList& outlines);
    void Select(const COutlineList& outlines, const std::vector<CPointIndex>& addresses);
    void ClearSelection() { selection_.clear(); }
    bool HasSelection() const { return !selection_.empty(); }
    const std::vector<CPointIndex>& GetSelection() const { return selection_; }

    // PRESS_HEIGHT or OPTION_OUT3 state in force at the cursor; 0 for other ids, the start point or outside.
    int CodeState(const COutlineList& outlines, int codeId) const;

    const CPointIndex& GetCursor() const { return cursor_; }
    bool AtStart() const { return atStart_; }
    bool AtEnd() const { return atEnd_; }

protected:
    void Insert(const COutlineList& outlines, const CPointIndex& address);

    CPointIndex cursor_;
    std::vector<CPointIndex> selection_;
    bool atStart_ = false;
    bool atEnd_ = false;
};

// Parameters of the pending needle-point edit.
class CNeedlePointEditProperty {
public:
    virtual ~CNeedlePointEditProperty() = default;

    int backTackIterations = 1;
    int backTackStitches = 3;
    CPoint moveVector;
    CPoint addPosition;
    int attr = 0;  // ENeedlePointAttr
    CNeedlePointCode code;
    bool deleteCode = false;
};

class CNeedlePointEdit : public CNeedlePointSeek {
public:
    using Params = CNeedlePointEditProperty;

    class IState {
    public:
        explicit IState(CNeedlePointEdit& owner) : owner_(owner) {}
        virtual ~IState() = default;
        // Appends the replacement of `outline` (zero, one or two outlines) to `out`.
        virtual EErrorCode ApplyToOutline(const COutline& outline, const CNeedlePointEditProperty& property,
                                          const CMachine& machine, const std::vector<int>& indices,
                                          COutlineList& out) = 0;

    protected:
        CNeedlePointEdit& owner_;
    };

#define QOR_NEEDLE_STATE(Name)                                                                       \
    class Name : public IState {                                                                     \
    public:                                                                                          \
        using IState::IState;                                                                        \
        EErrorCode ApplyToOutline(const COutline& outline, const CNeedlePointEditProperty& property, \
                                  const CMachine& machine, const std::vector<int>& indices,          \
                                  COutlineList& out) override;                                       \
    }
    QOR_NEEDLE_STATE(CNoneState);
    QOR_NEEDLE_STATE(CDeleteState);
    QOR_NEEDLE_STATE(CMoveState);
    QOR_NEEDLE_STATE(CAddState);
    QOR_NEEDLE_STATE(CChangeAttrState);
    QOR_NEEDLE_STATE(CDivideState);
    QOR_NEEDLE_STATE(CBackTackState);
    QOR_NEEDLE_STATE(CCodeState);
#undef QOR_NEEDLE_STATE

    // State numbers (editing status minus 40).
    enum EState : int {
        STATE_NONE = 0,
        STATE_DELETE = 1,
        STATE_MOVE = 2,
        STATE_ADD = 3,
        STATE_CHANGE_ATTR = 4,
        STATE_DIVIDE = 5,
        STATE_BACK_TACK = 6,
        STATE_CODE = 7,
        STATE_END_CODE = 8,
    };

    CNeedlePointEdit();

    // Cursor on the start point, selection cleared; the state stays.
    void Reset();
    void Begin(const COutlineList& outlines) { ResetToStart(outlines); }
    void UpdateRange(const COutlineList& outlines) { Revalidate(outlines); }
    // A new state object for a different number; the selection is kept only for delete and move.
    void SetState(int number);
    int GetStateIndex() const { return stateNumber_; }

    const CPointIndex& GetPosition() const { return cursor_; }
    void SetPosition(const COutlineList& outlines, const CPointIndex& position) { SetIndex(outlines, position); }
    void SetCursor(const COutlineList& outlines, const CPointIndex& c) { SetIndex(outlines, c); }
    int GetCurrentOutline() const { return cursor_.outline; }
    // Position of the needle point at the cursor (the start point for (-1, 0)); false when there is none.
    bool CursorPoint(const COutlineList& outlines, const CPoint& startPoint, CPoint& out) const;

    // The selection becomes the given addresses.
    void SetSelection(const std::vector<CPointIndex>& refs, const COutlineList& outlines);
    // Needle-point edits have no step that waits for a second call.
    bool HasPendingStep() const { return false; }
    void ClearPendingStep() {}

    Params& GetParams() { return property_; }
    const Params& GetParams() const { return property_; }
    void SetMoveVector(const CPoint& v) { property_.moveVector = v; }
    void SetAddPosition(const CPoint& p) { property_.addPosition = p; }
    void SetAttr(int attr) { property_.attr = attr; }
    void SetCode(const CNeedlePointCode& code, bool remove) {
        property_.code = code;
        property_.deleteCode = remove;
    }
    void SetBackTack(int iterations, int stitches) {
        property_.backTackIterations = iterations;
        property_.backTackStitches = stitches;
    }

    // Runs the current state over the selection and builds the new outline list.
    EErrorCode Apply(const COutlineList& outlines, const CMachine& machine, COutlineList& out);
    EErrorCode Execute(const COutlineList& outlines, const CMachine& machine, bool /*confirmed*/, COutlineList& out) {
        return Apply(outlines, machine, out);
    }

private:
    std::unique_ptr<IState> MakeState(int number);

    int stateNumber_ = STATE_NONE;
    CNeedlePointEditProperty property_;
    std::unique_ptr<IState> state_;
};

// Second cursor of the same kind, for the measure and confirm statuses.
class CConfirm : public CNeedlePointSeek {};

// Appends q to a needle-point list: a FEED when the move from the last point exceeds `limit`
// in x or in y; merged into the last point (codes) when it lies on it.
void AppendWithJoin(std::vector<CNeedlePoint>& list, const CNeedlePoint& q, int limit);
