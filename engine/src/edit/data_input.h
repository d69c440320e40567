// Data input: turns completed inputs into outlines and places them in the program.
#pragma once

#include "model/codes.h"
#include "model/machine.h"
#include "model/outline_list.h"
#include "model/sewing_property.h"
#include "model/types.h"

enum ESplitAutoInsert : int { SPLIT_NONE = 0, SPLIT_NEEDLE_UP = 1, SPLIT_NEEDLE_DOWN = 2 };
enum EAppendMethod : int { APPEND_TO_END = 0, APPEND_TO_BEGIN = 1, APPEND_INSERT = 2 };
enum ECursorMoveMethod : int { MOVE_FREELY = 0, SNAP_TO_NEEDLE_POINT = 1 };
enum EInsertMode : int { INSERT_NONE = 0, INSERT_OUTLINE = 1, INSERT_PUNCH_POINT = 2, INSERT_NEEDLE_POINT = 3 };
enum ESeamMethod : int { SINGLE_SEAM = 0, MULTIPLE_SEAM = 1, OFFSET_SEAM = 2 };
enum EOffsetSeamMode : int { OFFSET_SAME_DIRECTION = 0, OFFSET_ROUND_TRIP = 1, OFFSET_ROUND_TRIP_CONNECT = 2 };

struct CDataInputProperty {
    int splitAutoInsert = SPLIT_NONE;
    int appendMethod = APPEND_INSERT;
    int cursorMoveMethod = MOVE_FREELY;
    int insertMode = INSERT_OUTLINE;
    int seamMethod = SINGLE_SEAM;
    int offsetDirection = 0;
    double offsetWidth = 20.0;
    int offsetCount = 1;
    int offsetMethod = OFFSET_SAME_DIRECTION;

    void Set(int index, int value);
};

class CDataInput {
public:
    explicit CDataInput(const CMachine& machine);

    CSewingProperty& GetSewingProperty() { return sewingProperty_; }
    const CSewingProperty& GetSewingProperty() const { return sewingProperty_; }
    CDataInputProperty& GetProperty() { return property_; }
    const CDataInputProperty& GetProperty() const { return property_; }
    void SetSewingProperty(int index, int value) { sewingProperty_.Set(index, value); }
    void SetProperty(int index, int value) { property_.Set(index, value); }

    void SetCursor(int outline, int point) { SetCursor(CPointIndex(outline, point)); }
    void SetCursor(const CPointIndex& c) {
        previousCursor_ = cursor_;
        cursor_ = c;
    }
    void SetCursorPoint(int point) { SetCursor(CPointIndex(cursor_.outline, point)); }
    void RestoreCursor() { cursor_ = previousCursor_; }
    void ResetCursor() { cursor_ = previousCursor_ = CPointIndex(0, 0); }
    const CPointIndex& GetCursor() const { return cursor_; }
    const CPointIndex& GetPreviousCursor() const { return previousCursor_; }

    CPointIndex InsertionCursor(const COutlineList& outlines) const;
    CPointIndex SnapCursor(const COutlineList& outlines) const;
    CPoint NextInputAnchor(const COutlineList& outlines, const CPoint& programStartPoint) const;
    EErrorCode InsertOutlines(const COutlineList& current, const COutlineList& added, const CMachine& machine,
                              bool confirmed, COutlineList& out, CPointIndex& recordedCursor, int& cursorKind);
    EErrorCode MakeOffsetSeam(const COutline& outline, const CMachine& machine, COutlineList& out) const;
    EErrorCode MakeMultipleSeam(const COutline& outline, const CMachine& machine, COutlineList& out) const;

private:
    // Seams apply only where every new outline is placed.
    bool SeamsApply() const;
    EErrorCode InsertAtPoint(const COutlineList& current, const COutline& added, const CMachine& machine,
                             bool confirmed, COutlineList& out, CPointIndex& recordedCursor, int& cursorKind);
    EErrorCode InsertInsidePolyline(const COutline& o, const COutline& added, const CMachine& machine, bool confirmed,
                                    int co, int cp, COutlineList& list, CPointIndex& next, int& kind, int& mode) const;
    EErrorCode InsertInsideNeedlePoints(const COutline& o, const COutline& added, const CMachine& machine, int co,
                                        int cp, COutlineList& list, CPointIndex& next) const;

    CSewingProperty sewingProperty_;
    CDataInputProperty property_;
    CPointIndex cursor_{0, 0};
    CPointIndex previousCursor_{0, 0};
};
