#include "stitch/program_needle_list.h"

// Feed connections only; the full connection rules replace this.
EErrorCode MakeProgramNeedlePoints(const COutlineList& outlines, const CPoint& start, int, std::vector<CNeedlePoint>& out,
                                   int& count) {
    out.clear();
    count = 0;
    if (outlines.empty()) {
        count = -1;
        return err::DONE_NOTHING;
    }
    out.emplace_back(start.x, start.y, CNeedlePoint::ATTR_NONE);
    for (int i = 0; i < outlines.Count(); ++i) {
        const COutline& o = outlines[i];
        for (int j = 0; j < o.NumNeedlePoints(); ++j) {
            CNeedlePoint p(o.needlePoints[j]);
            p.outlineIndex = i;
            p.needlePointIndex = j;
            if (j == 0) p.attr = CNeedlePoint::FEED;
            if (p.attr == CNeedlePoint::STITCH) ++count;
            out.push_back(std::move(p));
        }
    }
    if (!out.back().HasCode(CNeedlePointCode::TRIM)) out.back().InsertCode(CNeedlePointCode::TRIM, 0);
    if (!out.back().HasCode(CNeedlePointCode::END)) out.back().InsertCode(CNeedlePointCode::END, 0);
    return err::SUCCESS;
}

EErrorCode RunningConnection(const CPoint&, const CPoint& b, const CSewingProperty&, std::vector<CNeedlePoint>& out) {
    out.emplace_back(b.x, b.y, CNeedlePoint::FEED);
    return err::FAIL;
}

EErrorCode StitchesToOutlines(const std::vector<CNeedlePoint>&, const CMachine&, COutlineList& out) {
    out.clear();
    return err::FAIL;
}
