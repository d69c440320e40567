// Sewing-order optimiser: proposes outline orders by feed distance, turning angle or both,
// and applies a chosen order as one history entry.
#pragma once

#include <vector>

#include "model/codes.h"
#include "model/edit_params.h"
#include "model/outline_list.h"
#include "model/types.h"

class CProgramHistory;

// Proposals: one entry per outline, or empty when some outline could not be placed.
std::vector<COrderEntry> OptimizeByDistance(const CPoint& startPoint, const COutlineList& outlines, bool allowSwap);
std::vector<COrderEntry> OptimizeByAngle(const CPoint& startPoint, const COutlineList& outlines, bool allowSwap);
std::vector<COrderEntry> OptimizeOverall(const CPoint& startPoint, const COutlineList& outlines, bool allowSwap);

// Sum of the feed distances of an order from the start point (the largest double when an
// entry or exit point is missing).
double FeedDistanceOfOrder(const CPoint& startPoint, const COutlineList& outlines,
                           const std::vector<COrderEntry>& order);

// Improves an order by reversing runs of it (up to 3 passes; 3..500 entries).
void RefineSewingOrder(const CPoint& startPoint, const COutlineList& outlines, bool allowSwap,
                       std::vector<COrderEntry>& order);

class CSewingOrderOptimizer {
public:
    explicit CSewingOrderOptimizer(CProgramHistory& data) : data_(data) {}

    // Builds the list in the order of the entries (swapped outlines reversed) and commits it.
    EErrorCode Apply(const std::vector<COrderEntry>& order);

private:
    CProgramHistory& data_;
};
