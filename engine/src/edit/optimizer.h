// Sewing-order optimiser: proposes outline orders and applies one.
#pragma once

#include <vector>

#include "model/codes.h"
#include "model/outline_list.h"
#include "model/types.h"

class CProgramEditorData;

struct COrderEntry {
    int index = 0;
    bool swap = false;
};

class CSewingOrderOptimizer {
public:
    explicit CSewingOrderOptimizer(CProgramEditorData& data) : data_(data) {}

    // Proposals from a start point and a copy of the outline list.
    static std::vector<COrderEntry> ByDistance(const COutlineList& outlines, const CPoint& start, bool allowSwap);
    static std::vector<COrderEntry> ByAngle(const COutlineList& outlines, const CPoint& start, bool allowSwap);
    static std::vector<COrderEntry> Overall(const COutlineList& outlines, const CPoint& start, bool allowSwap);

    // Applies an order to the program as one history entry.
    EErrorCode Apply(const std::vector<COrderEntry>& order);

private:
    CProgramEditorData& data_;
};
