#include "edit/optimizer.h"

#include "editor/program_editor_data.h"

namespace {
std::vector<COrderEntry> Identity(const COutlineList& outlines) {
    std::vector<COrderEntry> order(outlines.size());
    for (size_t i = 0; i < order.size(); ++i) order[i].index = static_cast<int>(i);
    return order;
}
}  // namespace

std::vector<COrderEntry> CSewingOrderOptimizer::ByDistance(const COutlineList& outlines, const CPoint&, bool) {
    return Identity(outlines);
}
std::vector<COrderEntry> CSewingOrderOptimizer::ByAngle(const COutlineList& outlines, const CPoint&, bool) {
    return Identity(outlines);
}
std::vector<COrderEntry> CSewingOrderOptimizer::Overall(const COutlineList& outlines, const CPoint&, bool) {
    return Identity(outlines);
}

EErrorCode CSewingOrderOptimizer::Apply(const std::vector<COrderEntry>& order) {
    if (static_cast<int>(order.size()) != data_.GetOutlines().Count()) return err::FAIL;
    return err::DONE_NOTHING;
}
