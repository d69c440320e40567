/*
 * Keeps an outline's codes as parallel arrays of old positions and codes, so that they can be set
 * back after its needle points are made anew. Memorize must run before the old points go, since it
 * also records their number; PlaceOn then scales each position to the new point count. Next and
 * PlaceOn share one read cursor. A separate function estimates the sewing time of a finished list.
 */
#include "stitch/memorized_codes.h"

#include <algorithm>
#include <cmath>

#include "model/outline.h"

void CMemorizedCodes::Clear() {
    positions_.clear();
    codes_.clear();
    total_ = 0;
    cursor_ = -1;
}

void CMemorizedCodes::Add(int position, const CNeedlePointCode& code) {
    positions_.push_back(position);
    codes_.push_back(code);
}

int CMemorizedCodes::Next(CNeedlePointCode& out) {
    ++cursor_;
    if (cursor_ < 0 || cursor_ >= static_cast<int>(codes_.size())) return -1;
    out = codes_[cursor_];
    return positions_[cursor_];
}

void CMemorizedCodes::Memorize(const COutline& outline) {
    Clear();
    total_ = outline.NumNeedlePoints();
    for (const auto& np : outline.needlePoints)
        for (const auto& c : np.codes) Add(np.needlePointIndex, c);
}

int CMemorizedCodes::TargetIndex(int p, int c) const {
    // The last old point stays the last (an end code must not slide off the end when the list grows).
    if (p >= total_ - 1) return c - 1;
    // The 0.5 is added before the division, so this truncates and does not round to nearest: with
    // total_ 10 and c 25, position 3 gives 75.5 / 10 = 7.55 and lands on 7.
    const double v = std::trunc((static_cast<double>(c) * p + 0.5) / total_);
    return static_cast<int>(std::min(v, static_cast<double>(c - 1)));
}

int CMemorizedCodes::PlaceOn(COutline& outline) {
    const int c = outline.NumNeedlePoints();
    if (codes_.empty() || total_ < 1 || c < 1) return 0;
    int placed = 0;
    cursor_ = -1;
    CNeedlePointCode code;
    int p;
    while ((p = Next(code)) != -1) {
        const int index = TargetIndex(p, c);
        if (index < 0 || index >= c) continue;
        outline.AddCode(index, code);
        outline.handEdited = true;
        ++placed;
    }
    return placed;
}

double EstimateSewingTime(const std::vector<CNeedlePoint>& list, double sewingSpeed, double feedSpeed,
                          double trimTime) {
    if (sewingSpeed <= 0 || feedSpeed <= 0 || trimTime < 0) return -1.0;
    if (list.size() < 2) return 0.0;
    double time = 0.0;
    for (size_t i = 1; i < list.size(); ++i) {
        const CNeedlePoint& a = list[i - 1];
        const CNeedlePoint& b = list[i];
        if (b.attr == CNeedlePoint::STITCH) {
            // sewingSpeed counts stitches per minute: at 600 a stitch takes 0.1 s, whatever its
            // length.
            time += 60.0 / sewingSpeed;
        } else if (b.attr == CNeedlePoint::FEED) {
            const double dx = static_cast<double>(b.x) - a.x;
            const double dy = static_cast<double>(b.y) - a.y;
            const double mm = std::sqrt(dx * dx + dy * dy) * 0.05;
            if (mm > 0) time += mm / feedSpeed;
        }
        if (const CNeedlePointCode* trim = b.GetCode(CNeedlePointCode::TRIM)) {
            if (trim->data == 0 || trim->data == 1) time += trimTime;
        }
    }
    return time;
}
