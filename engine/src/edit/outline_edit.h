// Outline editing: selection of outlines and the operations applied to them.
#pragma once

#include <memory>
#include <vector>

#include "model/codes.h"
#include "model/edit_params.h"
#include "model/machine.h"
#include "model/outline_list.h"
#include "model/types.h"

class CProgramHistory;

// Mirror axis of the mirror operations.
enum EMirrorAxis : int {
    X_AXIS = 0,
    Y_AXIS = 1,
    MASK_CENTER_HORIZONTAL = 2,
    MASK_CENTER_VERTICAL = 3,
    MASK_TOP_EDGE = 4,
    MASK_BOTTOM_EDGE = 5,
    MASK_LEFT_EDGE = 6,
    MASK_RIGHT_EDGE = 7,
    SPECIFIED_AXIS = 8,
};

// A point with double coordinates (centre of a rotation or scaling).
struct COutlineEditCenter {
    double x = 0.0;
    double y = 0.0;
};

// Parameters of an outline operation; lengths in 0.05 mm.
struct COutlineEditProperty {
    int connectionType = 0;
    int centerMode = CENTER_MASK_CENTER;
    double rotateAngle = 0.0;  // degrees
    int numCopies = 1;
    int mirrorAxis = X_AXIS;
    int offsetDirection = 0;
    double offsetDistance = 40.0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    CLineType lineType;
    CBackTack backTack;
    CPoint moveVector;
    COutlineEditCenter center;
    CPoint axisStart;
    CPoint axisEnd;
    int sortType = SORT_FORWARD;

    COutlineEditProperty() { Reset(); }
    // The defaults, with the program-wide default connection.
    void Reset();
};

class COutlineEdit {
public:
    class IState {
    public:
        explicit IState(COutlineEdit& owner) : owner_(owner) {}
        virtual ~IState() = default;
        // Transforms a copy of one outline and appends the result(s).
        virtual EErrorCode ApplyToOutline(const COutline& outline, const COutlineEditProperty& property,
                                          const CMachine& machine, COutlineList& results) = 0;

    protected:
        COutlineEdit& owner_;
    };

    class CNoneState;
    class CMoveState;  // move and copy
    class CRotateState;
    class CMirrorState;  // mirror-move and mirror-copy
    class COffsetMoveState;
    class COffsetCopyState;
    class CScaleState;
    class CLineTypeState;
    class CBackTackState;
    class CSwapState;
    class CConnectionState;

    COutlineEdit();
    ~COutlineEdit();

    void Reset();
    void Begin(const COutlineList& outlines);
    void UpdateRange(const COutlineList& outlines);
    void SetCurrentOutline(int i);
    int GetCurrentOutline() const { return currentOutline_; }
    int GetLastOutlineIndex() const { return lastOutlineIndex_; }
    void SetState(int index);
    int GetStateIndex() const { return stateIndex_; }
    const IState& GetState() const { return *state_; }

    // Takes the indices that lie in the list, ascending and each once. The list also
    // refreshes the range, so that a list changed outside the outline edit is honoured.
    void SetSelection(const std::vector<int>& indices, const COutlineList& outlines);
    void ClearSelection() { selection_.clear(); }
    bool HasSelection() const { return !selection_.empty(); }
    const std::vector<int>& GetSelection() const { return selection_; }

    // Parameter setters.
    const COutlineEditProperty& GetProperty() const { return property_; }
    void SetMoveVector(const CPoint& v) { property_.moveVector = v; }
    void SetRotateAngle(double degrees) { property_.rotateAngle = degrees; }
    void SetCenterMode(int mode) { property_.centerMode = mode; }
    // Stored only while the centre mode is SPECIFIED_POINT.
    void SetCenterPoint(const CPoint& p);
    void SetMirrorAxis(int axis) { property_.mirrorAxis = axis; }
    void SetAxisPoints(const CPoint& start, const CPoint& end);
    void SetOffsetDirection(int direction) { property_.offsetDirection = direction; }
    void SetOffsetDistance(double distance) { property_.offsetDistance = distance; }
    void SetNumCopies(int n) { property_.numCopies = n; }
    void SetScale(double sx, double sy);
    void SetLineType(const CLineType& t) { property_.lineType = t; }
    void SetBackTack(const CBackTack& b) { property_.backTack = b; }
    void SetConnectionType(int c) { property_.connectionType = c; }
    void SetSortType(int t) { property_.sortType = t; }

    // Runs the operation of the current state index; out receives the complete new list.
    EErrorCode Execute(const COutlineList& outlines, const CMachine& machine, bool confirmed, COutlineList& out);
    // After a successful commit: the position before it in the previous entry, the range
    // updated to the new list, and the clamped position in the new entry.
    void RecordEditStates(CProgramHistory& data, EStatus status);

private:
    std::unique_ptr<IState> MakeState(int index);
    void ResolveCenter(const COutlineList& outlines);
    void ResolveAxis(const COutlineList& outlines);
    CRect SelectionMask(const COutlineList& outlines) const;

    EErrorCode Delete(const COutlineList& outlines, COutlineList& out);
    EErrorCode InPlace(const COutlineList& outlines, const CMachine& machine, COutlineList& out);
    EErrorCode AppendCopies(const COutlineList& outlines, const CMachine& machine, COutlineList& out);
    EErrorCode CopiesAfterRuns(const COutlineList& outlines, const CMachine& machine, COutlineList& out);
    EErrorCode ReversedRuns(const COutlineList& outlines, const CMachine& machine, COutlineList& out);
    EErrorCode Concatenate(const COutlineList& outlines, const CMachine& machine, COutlineList& out);
    EErrorCode Reorder(const COutlineList& outlines, COutlineList& out);

    int stateIndex_ = 0;
    std::unique_ptr<IState> state_;
    int lastOutlineIndex_ = -1;
    int currentOutline_ = -1;
    std::vector<int> selection_;
    COutlineEditProperty property_;
};

// Concatenation of outlines (in the given order) into one; used by CONCAT_OUTLINE.
EErrorCode ConcatenateOutlines(const std::vector<const COutline*>& outlines, const CMachine& machine, COutline& out);
// The new order of all indices for a SORT_OUTLINE, and the block position; FAIL_INVALID_ARG
// for an unknown sort type.
EErrorCode SortOrder(int count, const std::vector<int>& selection, int sortType, std::vector<int>& order,
                     int& position);
