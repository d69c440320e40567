/*
 * Builds and grows rectangles with top as the larger y, whatever order the corners come in.
 */
#include "model/types.h"

#include <algorithm>

void CRect::Set(const CPoint& a, const CPoint& b) {
    left = std::min(a.x, b.x);
    right = std::max(a.x, b.x);
    top = std::max(a.y, b.y);
    bottom = std::min(a.y, b.y);
}

void CRect::Union(const CRect& r) {
    if (r.IsEmpty()) return;
    // The corner values of an empty rectangle are placeholders; merging them would pull the result
    // towards the origin.
    if (IsEmpty()) {
        *this = r;
        return;
    }
    left = std::min(left, r.left);
    top = std::max(top, r.top);
    right = std::max(right, r.right);
    bottom = std::min(bottom, r.bottom);
}

void CRect::Union(const CPoint& p) {
    // One point gives a rectangle of width and height 0, which does not count as empty.
    if (IsEmpty()) {
        left = right = p.x;
        top = bottom = p.y;
        return;
    }
    left = std::min(left, p.x);
    top = std::max(top, p.y);
    right = std::max(right, p.x);
    bottom = std::min(bottom, p.y);
}
