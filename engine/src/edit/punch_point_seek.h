// Addressing of punch points: the punch-point cursor and the selection an edit acts on.
#pragma once

#include <vector>

#include "model/outline_list.h"
#include "model/types.h"

class CPunchPointSeek {
public:
    CPunchPointSeek() = default;
    virtual ~CPunchPointSeek() = default;

    // An outline of TYPE_OUTLINE with at least one punch point.
    static bool IsPunchOutline(const COutlineList& outlines, int o);

    void Reset();
    void Begin(const COutlineList& outlines);

    // Inserts each index at its place in ascending order; indices outside the program or on
    // outlines without punch points are ignored, duplicates kept once.
    void SetSelection(const COutlineList& outlines, const std::vector<CPointIndex>& indices);
    void ClearSelection() { selection_.clear(); }
    bool HasSelection() const { return !selection_.empty(); }
    const std::vector<CPointIndex>& GetSelection() const { return selection_; }

    const CPointIndex& GetCursor() const { return cursor_; }
    int GetCursorOutline() const { return cursor_.outline; }
    void SetCursorOutline(const COutlineList& outlines, int outlineIndex);
    void SetCursor(const COutlineList& outlines, int outlineIndex, int pointIndex);

    static bool Next(const COutlineList& outlines, const CPointIndex& from, CPointIndex& result);
    static bool Previous(const COutlineList& outlines, const CPointIndex& from, CPointIndex& result);

    // Brings the cursor back onto an existing punch point and clears the selection.
    void UpdateAfterEdit(const COutlineList& outlines);

    // Copy of the addressed punch point; point 0 of a polyline reports ATTR_NONE.
    static bool GetPunchPoint(const COutlineList& outlines, const CPointIndex& index, CPunchPoint& result);
    bool GetCursorPoint(const COutlineList& outlines, CPoint& point) const;

protected:
    CPointIndex cursor_;
    std::vector<CPointIndex> selection_;
};
