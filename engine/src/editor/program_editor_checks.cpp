// Program checks: close needle points, close punch points, short stitches, code search.
#include <cmath>
#include <cstdint>

#include "editor/program_editor.h"

// Searches the program for stitches and punch points that are spaced too closely or carry a given
// code, and returns the hits without changing the program. The punch-point search reads the
// outlines; the others work on the list GetNeedlePoints builds, so they see the program in sewing
// order. An absolute threshold is compared as squared integers, while the ratio check makes two
// passes, averaging per outline first and judging second. An empty program gives an empty result.
std::vector<CPoint> CProgramEditor::GetSmallPitchPoints(int threshold) const {
    std::vector<CPoint> out;
    if (!history_->HasData()) return out;
    const std::vector<CNeedlePoint> list = GetNeedlePoints();
    // Squaring in 64 bits matters: a 32-bit int overflows above 46340.
    const int64_t t2 = static_cast<int64_t>(threshold) * threshold;
    for (size_t i = 1; i < list.size(); ++i) {
        const int64_t dx = static_cast<int64_t>(list[i].x) - list[i - 1].x;
        const int64_t dy = static_cast<int64_t>(list[i].y) - list[i - 1].y;
        const int64_t d2 = dx * dx + dy * dy;
        // Coincident points (d2 of 0) are skipped. With threshold 10, a step of (6, 8) gives 100
        // and passes, while (6, 7) gives 85 and reports the earlier point.
        if (d2 > 0 && d2 < t2) out.emplace_back(list[i - 1].x, list[i - 1].y);
    }
    return out;
}

std::vector<CPoint> CProgramEditor::GetNearbyPunchPoints(int threshold) const {
    std::vector<CPoint> out;
    if (threshold <= 0 || !history_->HasData()) return out;
    const int64_t t2 = static_cast<int64_t>(threshold) * threshold;
    for (const COutline& o : history_->GetOutlines()) {
        const auto& pts = o.punchPoints;
        // Written as i + 1 < size so an empty list does not wrap the unsigned bound. Pairs never
        // span two outlines.
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            const int64_t dx = static_cast<int64_t>(pts[i + 1].x) - pts[i].x;
            const int64_t dy = static_cast<int64_t>(pts[i + 1].y) - pts[i].y;
            const int64_t d2 = dx * dx + dy * dy;
            if (d2 > 0 && d2 < t2) out.emplace_back(pts[i].x, pts[i].y);
        }
    }
    return out;
}

std::vector<CPoint> CProgramEditor::GetDeviatedPitchPoints(double ratio) const {
    std::vector<CPoint> out;
    if (!history_->HasData()) return out;
    const std::vector<CNeedlePoint> list = GetNeedlePoints();
    const int n = history_->GetOutlines().Count();
    if (list.size() < 2 || n == 0) return out;
    std::vector<double> pitch(list.size(), -1.0);  // -1: excluded
    std::vector<double> sum(static_cast<size_t>(n), 0.0);
    std::vector<int> count(static_cast<size_t>(n), 0);
    for (size_t i = 1; i < list.size(); ++i) {
        const CNeedlePoint& p = list[i];
        // Feeds and points outside the outline range keep pitch -1, so they neither shift an
        // average nor get reported.
        if (p.attr == CNeedlePoint::FEED || p.outlineIndex < 0 || p.outlineIndex >= n) continue;
        const double d = std::hypot(static_cast<double>(p.x) - list[i - 1].x, static_cast<double>(p.y) - list[i - 1].y);
        pitch[i] = d;
        sum[static_cast<size_t>(p.outlineIndex)] += d;
        ++count[static_cast<size_t>(p.outlineIndex)];
    }
    for (size_t i = 1; i < list.size(); ++i) {
        if (pitch[i] < 0) continue;
        const size_t k = static_cast<size_t>(list[i].outlineIndex);
        if (count[k] == 0) continue;
        // Pitches 30, 30, 30 and 10 average 25; with ratio 0.5 the limit is 12.5, so the 10 is
        // reported, by its end point.
        const double limit = sum[k] / count[k] * ratio;
        if (pitch[i] < limit) out.emplace_back(list[i].x, list[i].y);
    }
    return out;
}

std::vector<CNeedlePoint> CProgramEditor::FindCodes(int codeId) const {
    std::vector<CNeedlePoint> out;
    if (!history_->HasData()) return out;
    for (const CNeedlePoint& p : GetNeedlePoints())
        if (p.HasCode(static_cast<ECodeId>(codeId))) out.push_back(p);
    return out;
}
