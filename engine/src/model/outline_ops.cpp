#include "model/outline.h"

// Offset building and division at a punch point: the geometry-backed outline operations.

EErrorCode COutline::OffsetPunchPoints(const std::vector<CPunchPoint>&, double, EOffsetDirection, bool,
                                       std::vector<CPunchPoint>&) {
    return err::FAIL;
}

EErrorCode COutline::BuildOffset(const std::vector<CPunchPoint>& points, const CSewingProperty& property,
                                 const CMachine& machine, const CMemorizedCodes* codes, bool closed, double distance,
                                 EOffsetDirection direction) {
    std::vector<CPunchPoint> offset;
    EErrorCode rc = OffsetPunchPoints(points, distance, direction, closed, offset);
    if (rc != err::SUCCESS) return rc;
    return Build(offset, property, machine, codes, closed);
}

EErrorCode COutline::DivideAtPunchPoint(const CMachine&, int, COutline&, COutline&) const { return err::DONE_NOTHING; }
