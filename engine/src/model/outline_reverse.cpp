// Reversal of an outline's sewing direction.
#include <algorithm>

#include "model/outline.h"

EErrorCode COutline::Reverse() {
    if (type == TYPE_OUTLINE) {
        if (subType == SUBTYPE_POLYLINE_OPEN || subType == SUBTYPE_POLYLINE_CLOSE) {
            if (punchPoints.size() < 2) return err::FAIL_NO_AVAILABLE_POINT;
            // The points are overwritten from the front while they are read from the back, hence
            // the copy.
            const std::vector<CPunchPoint> old = punchPoints;
            const size_t n = old.size();
            for (size_t i = 0; i < n; ++i) {
                const CPunchPoint& src = old[n - 1 - i];
                // An attribute describes the step that arrives at its point, so it moves by one on
                // reversal: of three points A, B, C the new order C, B, A takes no attribute, that
                // of C and that of B. Tangents change sign with the direction.
                CPunchPoint p(src.x, src.y, i == 0 ? CPunchPoint::ATTR_NONE : old[n - i].attr, -src.tangentX,
                              -src.tangentY);
                punchPoints[i] = p;
            }
        } else if (subType == SUBTYPE_CIRCLE3) {
            // Exchanging the last two points runs the circle the other way from the same start
            // point.
            if (punchPoints.size() >= 3) std::swap(punchPoints[1], punchPoints[2]);
        }
        sewingProperty.Reverse();
    }
    // By now the punch points and property of a TYPE_OUTLINE are reversed, also when there are too
    // few needle points to go on.
    if (needlePoints.size() < 2) return err::FAIL_NO_STITCH;
    const std::vector<CNeedlePoint> old = needlePoints;
    const size_t n = old.size();
    auto carries = [](const CNeedlePoint& p, ECodeId id) { return p.HasCode(id); };
    for (size_t i = 0; i < n; ++i) {
        const CNeedlePoint& src = old[n - 1 - i];
        CNeedlePoint p(src);
        p.attr = i == 0 ? CNeedlePoint::ATTR_NONE : old[n - i].attr;
        // Other codes travel with their point; these two are taken off and assigned anew below.
        p.DeleteCode(CNeedlePointCode::BASTE);
        p.DeleteCode(CNeedlePointCode::TRIM);
        if (i == n - 1) {
            // The former first point keeps its own BASTE and TRIM; a TRIM of the former last point joins it.
            if (carries(src, CNeedlePointCode::BASTE)) p.InsertCode(CNeedlePointCode::BASTE, 0);
            if (carries(src, CNeedlePointCode::TRIM) || carries(old[n - 1], CNeedlePointCode::TRIM))
                p.InsertCode(*(carries(src, CNeedlePointCode::TRIM) ? src.GetCode(CNeedlePointCode::TRIM)
                                                                    : old[n - 1].GetCode(CNeedlePointCode::TRIM)));
        } else if (i > 0) {
            // The step that arrived here came from the point that preceded it before the reversal.
            const CNeedlePoint& preceding = old[n - 2 - i];
            if (carries(preceding, CNeedlePointCode::BASTE)) p.InsertCode(CNeedlePointCode::BASTE, 0);
            if (carries(preceding, CNeedlePointCode::TRIM)) p.InsertCode(CNeedlePointCode::TRIM, 0);
        }
        // The copy still carries its old index, so it is renumbered to its new place.
        p.needlePointIndex = static_cast<int>(i);
        needlePoints[i] = p;
        needlePoints[i].needlePointIndex = static_cast<int>(i);
    }
    // Both runs store needle-point indexes, which the reversal has changed.
    RebuildCodeRun(CNeedlePointCode::PRESS_HEIGHT);
    RebuildCodeRun(CNeedlePointCode::OPTION_OUT3);
    return err::SUCCESS;
}
