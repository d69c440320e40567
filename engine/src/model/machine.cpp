/*
 * Pulls a coordinate that lies outside the sewing area to the edge it passed, x and y separately,
 * with bottom as the lower y limit.
 */
#include "model/machine.h"

bool CMachine::Clamp(CPoint& p) const {
    bool changed = false;
    if (p.x < sewingArea.left) {
        p.x = sewingArea.left;
        changed = true;
    } else if (p.x > sewingArea.right) {
        p.x = sewingArea.right;
        changed = true;
    }
    if (p.y < sewingArea.bottom) {
        p.y = sewingArea.bottom;
        changed = true;
    } else if (p.y > sewingArea.top) {
        p.y = sewingArea.top;
        changed = true;
    }
    return changed;
}
