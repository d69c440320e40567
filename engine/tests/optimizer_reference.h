// The sewing-order proposals as the plain greedy passes make them: every unused outline scored
// in each step, angles by acos. The reference that the engine's proposals must equal exactly.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "edit/optimizer.h"
#include "model/outline_list.h"

namespace optimizer_reference {

struct Vec {
    double x = 0;
    double y = 0;
};

inline Vec Diff(const CPoint& a, const CPoint& b) {  // a - b
    return Vec{static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y};
}

inline double Length(const Vec& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Angle between a and b given their lengths: acos of the normalised dot product, 0 for a zero vector.
inline double Angle(const Vec& a, double la, const Vec& b, double lb) {
    if (la == 0 || lb == 0) return 0.0;
    return std::acos(std::clamp((a.x * b.x + a.y * b.y) / (la * lb), -1.0, 1.0));
}

// What the greedy passes need of one outline, in both orientations.
struct Candidate {
    std::optional<CPoint> start;  // entry unswapped, exit swapped
    std::optional<CPoint> end;    // exit unswapped, entry swapped
    bool hasNeedles = false;
    CPoint first, last;      // first and last needle point
    Vec headStep, tailStep;  // second - first, secondLast - last ((0, 0) with one needle point)
    double headLength = 0, tailLength = 0;
    Vec lastStitch, firstStitchReversed;  // leaving direction forward / swapped
};

inline Candidate Describe(const COutline& o) {
    Candidate c;
    CPoint p;
    if (o.GetStartPoint(p) == err::SUCCESS) c.start = p;
    if (o.type == COutline::TYPE_OUTLINE) {
        if (!o.punchPoints.empty()) {
            const CPunchPoint& first = o.punchPoints.front();
            const bool closedShape = first.attr == CPunchPoint::CIRCLE || first.attr == CPunchPoint::CIRCLE3 ||
                                     first.attr == CPunchPoint::ELLIPSE;
            const CPunchPoint& e = closedShape ? first : o.punchPoints.back();
            c.end = CPoint(e.x, e.y);
        }
    } else if (!o.needlePoints.empty()) {
        c.end = o.needlePoints.back().Position();
    }
    const auto& np = o.needlePoints;
    const size_t n = np.size();
    c.hasNeedles = n > 0;
    if (n > 0) {
        c.first = np[0].Position();
        c.last = np[n - 1].Position();
    }
    if (n > 1) {
        c.headStep = Diff(np[1].Position(), np[0].Position());
        c.tailStep = Diff(np[n - 2].Position(), np[n - 1].Position());
        c.lastStitch = Diff(np[n - 1].Position(), np[n - 2].Position());
        c.firstStitchReversed = Diff(np[0].Position(), np[1].Position());
    }
    c.headLength = Length(c.headStep);
    c.tailLength = Length(c.tailStep);
    return c;
}

// Turning cost of entering the outline (forward at its start, or at its end when swapped)
// from pos with the incoming direction dir of length dirLength.
inline double TurnCost(const Candidate& c, const CPoint& pos, const Vec& dir, double dirLength, bool swapped) {
    if (!c.hasNeedles) return 0.0;
    const Vec in = Diff(swapped ? c.last : c.first, pos);
    const double inLength = Length(in);
    return Angle(dir, dirLength, in, inLength) +
           (swapped ? Angle(in, inLength, c.tailStep, c.tailLength) : Angle(in, inLength, c.headStep, c.headLength));
}

// Position and last stitch direction after sewing the outline in the given orientation.
inline void Leave(const Candidate& c, bool swapped, CPoint& pos, Vec& dir) {
    if (swapped) {
        if (c.start) pos = *c.start;
        dir = c.firstStitchReversed;
    } else {
        if (c.end) pos = *c.end;
        dir = c.lastStitch;
    }
}

enum class Strategy { Distance, Angle, Overall };

inline std::vector<COrderEntry> Greedy(const CPoint& startPoint, const COutlineList& outlines, bool allowSwap,
                                       Strategy s) {
    const size_t n = outlines.size();
    std::vector<Candidate> cands(n);
    for (size_t i = 0; i < n; ++i) cands[i] = Describe(outlines[i]);
    std::vector<bool> used(n, false);
    std::vector<COrderEntry> order;
    order.reserve(n);
    CPoint pos = startPoint;
    Vec dir{0, 0};
    for (size_t step = 0; step < n; ++step) {
        const double dirLength = Length(dir);
        double best = std::numeric_limits<double>::infinity();
        int bestIndex = -1;
        bool bestSwap = false;
        for (size_t i = 0; i < n; ++i) {
            if (used[i]) continue;
            const Candidate& c = cands[i];
            for (int sw = 0; sw < (allowSwap ? 2 : 1); ++sw) {
                const bool swapped = sw == 1;
                double score = 0;
                if (s == Strategy::Angle) {
                    score = TurnCost(c, pos, dir, dirLength, swapped);
                } else {
                    const std::optional<CPoint>& entry = swapped ? c.end : c.start;
                    if (!c.start || !entry) continue;
                    const Vec d = Diff(*entry, pos);
                    if (s == Strategy::Distance) {
                        score = d.x * d.x + d.y * d.y;
                    } else {
                        score = Length(d);
                        if (!(score < best)) continue;  // the turning cost only adds
                        score += 500.0 * TurnCost(c, pos, dir, dirLength, swapped);
                    }
                }
                if (score < best) {
                    best = score;
                    bestIndex = static_cast<int>(i);
                    bestSwap = swapped;
                }
            }
        }
        if (bestIndex < 0) return {};
        used[static_cast<size_t>(bestIndex)] = true;
        order.push_back(COrderEntry{bestIndex, bestSwap});
        Leave(cands[static_cast<size_t>(bestIndex)], bestSwap, pos, dir);
    }
    return order;
}

// Sum of the feed distances of an order from the start point; the largest double when an
// entry or exit point is missing.
inline double TotalCost(const CPoint& startPoint, const std::vector<Candidate>& cands,
                        const std::vector<COrderEntry>& order) {
    double total = 0;
    CPoint pos = startPoint;
    for (const COrderEntry& e : order) {
        const Candidate& c = cands[static_cast<size_t>(e.index)];
        const std::optional<CPoint>& entry = e.swap ? c.end : c.start;
        const std::optional<CPoint>& exit = e.swap ? c.start : c.end;
        if (!entry || !exit) return std::numeric_limits<double>::max();
        const Vec d = Diff(*entry, pos);
        total += Length(d);
        pos = *exit;
    }
    return total;
}

inline void ReverseRange(std::vector<COrderEntry>& order, size_t i, size_t j, bool flipSwap) {
    std::reverse(order.begin() + static_cast<long>(i), order.begin() + static_cast<long>(j) + 1);
    if (flipSwap)
        for (size_t k = i; k <= j; ++k) order[k].swap = !order[k].swap;
}

inline double Dist(const CPoint& a, const CPoint& b) { return Length(Diff(a, b)); }

// 2-opt over the order: for every pair i < j the run i..j is reversed (with inverted swaps when
// allowed) and kept when the total feed distance drops by more than 1e-9. The change of a
// reversal is estimated from the edges it touches; only a candidate whose estimate comes near an
// improvement is costed in full, so every decision is the one the full cost would make.
inline void Refine(const CPoint& startPoint, const COutlineList& outlines, bool allowSwap,
                   std::vector<COrderEntry>& order) {
    const size_t n = order.size();
    if (n < 3 || n > 500) return;
    std::vector<Candidate> cands(outlines.size());
    for (size_t i = 0; i < outlines.size(); ++i) cands[i] = Describe(outlines[i]);
    double best = TotalCost(startPoint, cands, order);
    if (best == std::numeric_limits<double>::max()) return;
    constexpr double kMargin = 1e-3;
    auto entryOf = [&](const COrderEntry& e) { return e.swap ? *cands[e.index].end : *cands[e.index].start; };
    auto exitOf = [&](const COrderEntry& e) { return e.swap ? *cands[e.index].start : *cands[e.index].end; };
    auto flippedEntry = [&](const COrderEntry& e) { return allowSwap ? exitOf(e) : entryOf(e); };
    auto flippedExit = [&](const COrderEntry& e) { return allowSwap ? entryOf(e) : exitOf(e); };
    for (int pass = 0; pass < 3; ++pass) {
        bool improved = false;
        for (size_t i = 0; i + 1 < n; ++i) {
            double innerOld = 0, innerNew = 0;  // edges inside the run i..j, before and after reversal
            size_t innerUpTo = i;               // the sums cover the run i..innerUpTo
            for (size_t j = i + 1; j < n; ++j) {
                if (innerUpTo + 1 != j) {  // the order changed: sum the run afresh
                    innerOld = innerNew = 0;
                    for (size_t k = i; k < j - 1; ++k) {
                        innerOld += Dist(entryOf(order[k + 1]), exitOf(order[k]));
                        innerNew += Dist(flippedEntry(order[k]), flippedExit(order[k + 1]));
                    }
                }
                innerOld += Dist(entryOf(order[j]), exitOf(order[j - 1]));
                innerNew += Dist(flippedEntry(order[j - 1]), flippedExit(order[j]));
                innerUpTo = j;
                const CPoint before = i == 0 ? startPoint : exitOf(order[i - 1]);
                double oldEdges = Dist(entryOf(order[i]), before) + innerOld;
                double newEdges = Dist(flippedEntry(order[j]), before) + innerNew;
                if (j + 1 < n) {
                    oldEdges += Dist(entryOf(order[j + 1]), exitOf(order[j]));
                    newEdges += Dist(entryOf(order[j + 1]), flippedExit(order[i]));
                }
                if (newEdges - oldEdges >= -1e-9 + kMargin) continue;
                ReverseRange(order, i, j, allowSwap);
                const double cost = TotalCost(startPoint, cands, order);
                if (cost < best - 1e-9) {
                    best = cost;
                    improved = true;
                    innerUpTo = static_cast<size_t>(-1);
                } else {
                    ReverseRange(order, i, j, allowSwap);
                }
            }
        }
        if (!improved) break;
    }
}

inline std::vector<COrderEntry> ByDistance(const CPoint& startPoint, const COutlineList& outlines, bool allowSwap) {
    std::vector<COrderEntry> order = Greedy(startPoint, outlines, allowSwap, Strategy::Distance);
    if (!order.empty()) Refine(startPoint, outlines, allowSwap, order);
    return order;
}
inline std::vector<COrderEntry> ByAngle(const CPoint& startPoint, const COutlineList& outlines, bool allowSwap) {
    return Greedy(startPoint, outlines, allowSwap, Strategy::Angle);
}
inline std::vector<COrderEntry> Overall(const CPoint& startPoint, const COutlineList& outlines, bool allowSwap) {
    return Greedy(startPoint, outlines, allowSwap, Strategy::Overall);
}

}  // namespace optimizer_reference
