// A k-d tree over the entry points of the sewing-order optimiser's candidates (an outline entered
// forward or reversed), from which candidates are removed as they are placed. A search walks the
// tree and passes over every branch that its Prune rejects, nearer branches first.
#pragma once

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace order_index {

constexpr double kPi = 3.14159265358979323846;

// x brought into 0..2pi (x within a few turns of it).
inline double Turn(double x) {
    while (x < 0) x += 2 * kPi;
    while (x > 2 * kPi) x -= 2 * kPi;
    return x;
}

// Smallest angle between two directions given as angles (radians, 0..pi).
inline double Separation(double a, double b) {
    const double d = Turn(std::fabs(a - b));
    return d > kPi ? 2 * kPi - d : d;
}

// The directions from `from` counter-clockwise through `width`; empty, or every direction.
struct CArc {
    double from = 0;
    double width = 0;
    bool empty = true;
    bool all = false;

    static CArc Of(double angle) { return CArc{angle, 0, false, false}; }
    bool Contains(double a) const {
        if (all) return true;
        if (empty) return false;
        return Turn(a - from) <= width;
    }
    // Smallest angle from the direction a to the arc (0 inside it).
    double From(double a) const {
        if (all || Contains(a)) return 0;
        if (empty) return kPi;
        const double s = Separation(a, from);
        const double e = Separation(a, from + width);
        return s < e ? s : e;
    }
    // Smallest angle between a direction of a and one of b (0 when they meet).
    static double Between(const CArc& a, const CArc& b) {
        if (a.all || b.all) return 0;
        if (a.empty || b.empty) return kPi;
        if (a.Contains(b.from) || b.Contains(a.from)) return 0;
        const double aEnd = a.from + a.width, bEnd = b.from + b.width;
        return std::fmin(std::fmin(Separation(a.from, bEnd), Separation(aEnd, b.from)),
                         std::fmin(Separation(a.from, b.from), Separation(aEnd, bEnd)));
    }
    // An arc covering both.
    static CArc Cover(const CArc& a, const CArc& b) {
        if (a.empty) return b;
        if (b.empty) return a;
        if (a.all || b.all) return CArc{0, 2 * kPi, false, true};
        const double fromA = std::fmax(a.width, Turn(b.from - a.from) + b.width);
        const double fromB = std::fmax(b.width, Turn(a.from - b.from) + a.width);
        CArc c = fromA <= fromB ? CArc{a.from, fromA, false, false} : CArc{b.from, fromB, false, false};
        if (c.width >= 2 * kPi) c.all = true;
        return c;
    }
};

// One candidate: where it is placed in the tree (x, y), the point its turning cost is measured
// from (tx, ty), its first stitch and its key (2 x outline index + reversed).
// The direction of (x, y) in radians, within kDirectionError of atan2 (a polynomial, Abramowitz
// and Stegun 4.4.49); 0 for (0, 0).
constexpr double kDirectionError = 2e-5;
inline double ApproxDirection(double y, double x) {
    const double ax = std::fabs(x), ay = std::fabs(y);
    if (ax == 0 && ay == 0) return 0;
    const bool steep = ay > ax;
    const double t = steep ? ax / ay : ay / ax;
    const double t2 = t * t;
    double r = t * (0.9998660 + t2 * (-0.3302995 + t2 * (0.1801410 + t2 * (-0.0851330 + t2 * 0.0208351))));
    if (steep) r = kPi / 2 - r;
    if (x < 0) r = kPi - r;
    return y < 0 ? -r : r;
}

struct CEntry {
    double x = 0, y = 0;
    double tx = 0, ty = 0;
    double stepX = 0, stepY = 0, stepLength = 0;  // the first stitch
    double step = 0;                              // its direction (radians)
    bool needles = false;                         // the outline has needle points (else its turns cost nothing)
    bool turnFree = false;                        // no needle points or no first stitch: no turn after entering
    int key = 0;
};

struct CBox {
    double minX, minY, maxX, maxY;
    bool Contains(double x, double y) const { return x >= minX && x <= maxX && y >= minY && y <= maxY; }
    // Squared distance from (x, y) to the box, never more than to any point in it.
    double DistanceSquared(double x, double y) const {
        const double dx = x < minX ? minX - x : (x > maxX ? x - maxX : 0.0);
        const double dy = y < minY ? minY - y : (y > maxY ? y - maxY : 0.0);
        return dx * dx + dy * dy;
    }
};

struct CNode {
    CBox box;                   // of the entries
    CBox turnBox;               // of the points turning costs are measured from
    CArc steps;                 // covers the first-stitch directions
    bool turnFree = false;      // some entry has no first stitch
    bool costFree = false;      // some entry has no needle points: its turns cost nothing
    int lo = 0, hi = 0;         // entries lo..hi-1
    int left = -1, right = -1;  // children; -1 for a leaf
    int alive = 0;
};

class CEntryTree {
public:
    CEntryTree(std::vector<CEntry> entries, int keys);

    void Remove(int key);
    bool Empty() const { return nodes_.empty() || nodes_[0].alive == 0; }
    // The node holding every entry (only when not Empty).
    const CNode& Root() const { return nodes_[0]; }

    // s.Bound(node): a lower bound on the score of its entries; s.Limit(): nodes bounded above it
    // are passed over; s.Take(entry): an entry that is still in the tree. Lower bounds first.
    template <class Search>
    void Find(Search& s) const {
        if (!Empty() && !(s.Bound(nodes_[0]) > s.Limit())) Visit(0, s);
    }
    // Every entry still in the tree, in the tree's order, to s.TakeAgainst (for a search that no
    // bound can prune).
    template <class Search>
    void TakeAll(Search& s) const {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (alive_[i]) s.TakeAgainst(entries_[i]);
    }

private:
    int Build(int lo, int hi);

    template <class Search>
    void Visit(int n, Search& s) const {
        const CNode& node = nodes_[static_cast<size_t>(n)];
        if (node.left < 0) {
            for (int i = node.lo; i < node.hi; ++i)
                if (alive_[static_cast<size_t>(i)]) s.Take(entries_[static_cast<size_t>(i)]);
            return;
        }
        int a = node.left, b = node.right;
        const CNode& na = nodes_[static_cast<size_t>(a)];
        const CNode& nb = nodes_[static_cast<size_t>(b)];
        constexpr double kNone = std::numeric_limits<double>::infinity();
        double ba = na.alive ? s.Bound(na) : kNone;
        double bb = nb.alive ? s.Bound(nb) : kNone;
        if (bb < ba) {
            std::swap(a, b);
            std::swap(ba, bb);
        }
        if (ba != kNone && !(ba > s.Limit())) Visit(a, s);
        if (bb != kNone && !(bb > s.Limit())) Visit(b, s);
    }

    std::vector<CEntry> entries_;
    std::vector<char> alive_;
    std::vector<int> slotOfKey_;  // key -> index in entries_, -1 when absent
    std::vector<CNode> nodes_;
};

}  // namespace order_index
