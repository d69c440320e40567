#include "edit/entry_tree.h"

#include <algorithm>
#include <cmath>

namespace order_index {

namespace {
constexpr int kLeafSize = 8;
}

CEntryTree::CEntryTree(std::vector<CEntry> entries, int keys)
    : entries_(std::move(entries)), alive_(entries_.size(), 1), slotOfKey_(static_cast<size_t>(keys), -1) {
    if (entries_.empty()) return;
    nodes_.reserve(entries_.size() / (kLeafSize / 2) + 1);
    Build(0, static_cast<int>(entries_.size()));
    for (size_t i = 0; i < entries_.size(); ++i) slotOfKey_[static_cast<size_t>(entries_[i].key)] = static_cast<int>(i);
}

int CEntryTree::Build(int lo, int hi) {
    const int n = static_cast<int>(nodes_.size());
    nodes_.emplace_back();
    CNode node;
    node.lo = lo;
    node.hi = hi;
    node.alive = hi - lo;
    const CEntry& f = entries_[static_cast<size_t>(lo)];
    node.box = CBox{f.x, f.y, f.x, f.y};
    node.turnBox = CBox{f.tx, f.ty, f.tx, f.ty};
    for (int i = lo; i < hi; ++i) {
        const CEntry& e = entries_[static_cast<size_t>(i)];
        node.box = CBox{std::min(node.box.minX, e.x), std::min(node.box.minY, e.y), std::max(node.box.maxX, e.x),
                        std::max(node.box.maxY, e.y)};
        node.turnBox = CBox{std::min(node.turnBox.minX, e.tx), std::min(node.turnBox.minY, e.ty),
                            std::max(node.turnBox.maxX, e.tx), std::max(node.turnBox.maxY, e.ty)};
    }
    if (hi - lo <= kLeafSize) {
        for (int i = lo; i < hi; ++i) {
            const CEntry& e = entries_[static_cast<size_t>(i)];
            if (!e.needles) node.costFree = true;
            if (e.turnFree) node.turnFree = true;
            else node.steps = CArc::Cover(node.steps, CArc::Of(e.step));
        }
    } else {
        const bool alongX = node.box.maxX - node.box.minX >= node.box.maxY - node.box.minY;
        const int mid = lo + (hi - lo) / 2;
        std::nth_element(entries_.begin() + lo, entries_.begin() + mid, entries_.begin() + hi,
                         [alongX](const CEntry& a, const CEntry& b) {
                             if (alongX) return a.x < b.x || (a.x == b.x && a.key < b.key);
                             return a.y < b.y || (a.y == b.y && a.key < b.key);
                         });
        node.left = Build(lo, mid);
        node.right = Build(mid, hi);
        const CNode& l = nodes_[static_cast<size_t>(node.left)];
        const CNode& r = nodes_[static_cast<size_t>(node.right)];
        node.turnFree = l.turnFree || r.turnFree;
        node.costFree = l.costFree || r.costFree;
        node.steps = CArc::Cover(l.steps, r.steps);
    }
    nodes_[static_cast<size_t>(n)] = node;
    return n;
}

void CEntryTree::Remove(int key) {
    if (key < 0 || static_cast<size_t>(key) >= slotOfKey_.size()) return;
    const int slot = slotOfKey_[static_cast<size_t>(key)];
    if (slot < 0 || !alive_[static_cast<size_t>(slot)]) return;
    alive_[static_cast<size_t>(slot)] = 0;
    int n = 0;
    for (;;) {
        CNode& node = nodes_[static_cast<size_t>(n)];
        --node.alive;
        if (node.left < 0) break;
        n = slot < nodes_[static_cast<size_t>(node.left)].hi ? node.left : node.right;
    }
}

}  // namespace order_index
