// Division of an outline at one of its needle points.
#include "model/outline.h"

// Only an inner point divides: with 5 needle points and k = 2 the parts get points 0 to 2 and 2 to
// 4. The outputs are assigned after both builds succeed, so a failure leaves them unchanged.
EErrorCode COutline::DivideAtNeedlePoint(const CMachine& machine, int k, COutline& first, COutline& second) const {
    const int count = NumNeedlePoints();
    if (count < 2 || k <= 0 || k >= count - 1) return err::DONE_NOTHING;
    std::vector<CNeedlePoint> head(needlePoints.begin(), needlePoints.begin() + k + 1);
    std::vector<CNeedlePoint> tail(needlePoints.begin() + k, needlePoints.end());
    // Point k keeps its attribute and codes in the first part only, so no code occurs twice.
    tail.front().attr = CNeedlePoint::ATTR_NONE;
    tail.front().ClearCodes();
    COutline a;
    EErrorCode rc = a.BuildStitchOutline(head, sewingProperty, machine);
    if (rc != err::SUCCESS) return rc;
    COutline b;
    rc = b.BuildStitchOutline(tail, sewingProperty, machine);
    if (rc != err::SUCCESS) return rc;
    first = std::move(a);
    second = std::move(b);
    return err::SUCCESS;
}
