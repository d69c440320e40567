#include "edit/optimizer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "edit/entry_tree.h"
#include "history/program_history.h"

namespace {

struct Vec {
    double x = 0;
    double y = 0;
};

Vec Diff(const CPoint& a, const CPoint& b) {  // a - b
    return Vec{static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y};
}

double Length(const Vec& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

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

Candidate Describe(const COutline& o) {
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

// Position and last stitch direction after sewing the outline in the given orientation.
void Leave(const Candidate& c, bool swapped, CPoint& pos, Vec& dir) {
    if (swapped) {
        if (c.start) pos = *c.start;
        dir = c.firstStitchReversed;
    } else {
        if (c.end) pos = *c.end;
        dir = c.lastStitch;
    }
}

// ---------------------------------------------------------------- the greedy passes
//
// Each step places the candidate (an unused outline, forward or reversed) of the lowest score, ties
// going to the lower outline index and then to the forward orientation: the lowest (score, key)
// with key = 2 x index + reversed. Every candidate that could win is scored exactly as a scan of
// all unused outlines would score it, in the same floating-point operations, so the orders are the
// ones such a scan makes; k-d trees of the entry points pass over branches whose candidates are
// bound to score higher than the best so far, and a turning cost is taken through acos only where
// a comparison of cosines cannot rule it out.

using order_index::CArc;
using order_index::CBox;
using order_index::CEntry;
using order_index::CEntryTree;
using order_index::CNode;
using order_index::kPi;

// Bounds on angles are loosened by this (radians): an acos of a rounded cosine can be some 1e-8
// off the angle near 0.
constexpr double kAngleSlack = 1e-6;

// First-stitch directions are sorted into this many trees for the turning costs.
constexpr int kDirectionBins = 16;

enum class Strategy { Distance, Angle, Overall };

struct CBest {
    double score = std::numeric_limits<double>::infinity();
    int key = std::numeric_limits<int>::max();
    bool Beats(double s, int k) const { return s < score || (s == score && k < key); }
};

// The cosines of the two angles of a turning cost, before their acos (1 for an angle that is 0 for
// want of a direction).
struct CTurn {
    double c1 = 1, c2 = 1;
    bool zero1 = true, zero2 = true;
    Vec in;
    double inLength = 0;
};

CTurn TurnCosines(const CEntry& e, const CPoint& pos, const Vec& dir, double dirLength) {
    CTurn t;
    t.in = Vec{e.tx - pos.x, e.ty - pos.y};
    t.inLength = Length(t.in);
    const Vec step{e.stepX, e.stepY};
    const double stepLength = e.stepLength;
    if (dirLength != 0 && t.inLength != 0) {
        t.c1 = std::clamp((dir.x * t.in.x + dir.y * t.in.y) / (dirLength * t.inLength), -1.0, 1.0);
        t.zero1 = false;
    }
    if (t.inLength != 0 && stepLength != 0) {
        // A first stitch exactly against dir gives exactly the negated cosine.
        if (step.x == -dir.x && step.y == -dir.y && stepLength == dirLength && !t.zero1) t.c2 = -t.c1;
        else t.c2 = std::clamp((t.in.x * step.x + t.in.y * step.y) / (t.inLength * stepLength), -1.0, 1.0);
        t.zero2 = false;
    }
    return t;
}

// The turning cost from its cosines: angle(dir, in) + angle(in, step), with in = first - pos and
// step = second - first (reversed: last - pos and secondLast - last), each angle the acos of the
// normalised dot product clamped to -1..1, 0 when a vector has length 0; an outline without needle
// points costs 0 (the caller's case).
double TurnFromCosines(const CTurn& t) { return (t.zero1 ? 0.0 : std::acos(t.c1)) + (t.zero2 ? 0.0 : std::acos(t.c2)); }

// A test that a turning cost exceeds a limit L (0..2pi), decided on the cosines: true only when the
// cost that acos would give is certainly above L. The sum a1 + a2 of the two angles lies below pi
// exactly when c1 + c2 > 0, and cos(a1 + a2) = c1 c2 - s1 s2, falling on 0..pi and rising on pi..2pi.
class CTurnLimit {
public:
    void Set(double limit) {
        limit_ = limit;
        usable_ = limit >= 0 && limit < 2 * kPi - 1e-5;
        if (usable_) cosLimit_ = std::cos(limit + 1e-12);
    }
    bool Exceeded(const CTurn& t) const {
        if (!usable_) return false;
        const double sum = t.c1 + t.c2;
        if (limit_ < kPi - 1e-5) {
            // Near sum 0 the angles are within 1.5e-6 of pi: above the limit.
            if (sum <= 1e-12) return true;
            return CosSum(t) < cosLimit_ - 1e-12;
        }
        // The angles are above pi + |sum| when sum < 0.
        if (sum >= -1e-12) return false;
        if (limit_ + 1e-12 < kPi) return true;
        return CosSum(t) > cosLimit_ + 1e-12;
    }

private:
    static double CosSum(const CTurn& t) {
        const double s1 = std::sqrt(std::max(0.0, (1 - t.c1) * (1 + t.c1)));
        const double s2 = std::sqrt(std::max(0.0, (1 - t.c2) * (1 + t.c2)));
        return t.c1 * t.c2 - s1 * s2;
    }

    double limit_ = 0;
    bool usable_ = false;
    double cosLimit_ = 0;
};

// What a step knows of the position and the incoming direction.
struct CStep {
    CPoint pos;
    Vec dir;
    double dirLength = 0;
    double dirAngle = 0;
};

// How far the node's first stitches turn from dir (0 when unknown).
double StepTurn(const CNode& node, const CStep& st) {
    return node.turnFree || st.dirLength == 0 ? 0.0 : node.steps.From(st.dirAngle);
}

// The node's first stitches all point exactly against dir.
bool AgainstDir(const CNode& node, const CStep& st) {
    return !node.turnFree && !node.costFree && !node.steps.empty && !node.steps.all && node.steps.width == 0 &&
           st.dirLength != 0 && order_index::Separation(st.dirAngle, node.steps.from) >= kPi - 1e-12;
}

// A lower bound on the turning cost of every entry of the node. With Phi the directions from pos
// into the node's box and Sigma its first stitches, a cost angle(dir, in) + angle(in, step) is at
// least angle(dir, Phi) + angle(Phi, Sigma), and at least angle(dir, Sigma) (triangle inequality).
// The directions of the box's corners are approximate: the bound is loosened for them and for the
// acos of rounded cosines.
double TurnBound(const CNode& node, const CStep& st) {
    if (node.costFree) return 0;
    const CBox& b = node.turnBox;
    if (b.Contains(st.pos.x, st.pos.y)) return 0;  // an entry at pos turns nothing
    const double xs[4] = {b.minX - st.pos.x, b.maxX - st.pos.x, b.minX - st.pos.x, b.maxX - st.pos.x};
    const double ys[4] = {b.minY - st.pos.y, b.minY - st.pos.y, b.maxY - st.pos.y, b.maxY - st.pos.y};
    // The box does not hold pos: its directions make an arc of less than pi through its corners.
    // An arc close to pi cannot be told from its complement with approximate directions.
    const double a0 = order_index::ApproxDirection(ys[0], xs[0]);
    double lo = 0, hi = 0;
    for (int k = 1; k < 4; ++k) {
        double off = order_index::ApproxDirection(ys[k], xs[k]) - a0;
        if (off > kPi) off -= 2 * kPi;
        else if (off < -kPi) off += 2 * kPi;
        lo = std::min(lo, off);
        hi = std::max(hi, off);
    }
    if (hi - lo > kPi - 1e-3) return 0;
    const CArc phi{a0 + lo, hi - lo, false, false};
    const double fromDir = st.dirLength != 0 ? phi.From(st.dirAngle) : 0.0;
    double bound = fromDir;
    if (!node.turnFree) bound = std::max(fromDir + CArc::Between(phi, node.steps), StepTurn(node, st));
    return std::max(0.0, bound - 4 * order_index::kDirectionError - kAngleSlack);
}

// The same for one entry, from the direction of its first stitch alone.
double TurnBound(const CEntry& e, const CStep& st) {
    if (e.turnFree || st.dirLength == 0 || (e.tx == st.pos.x && e.ty == st.pos.y)) return 0;
    return std::max(0.0, order_index::Separation(st.dirAngle, e.step) - kAngleSlack);
}

class CDistanceSearch {
public:
    CDistanceSearch(const CStep& st, CBest& best) : st_(st), best_(best) {}
    double Bound(const CNode& n) const { return n.box.DistanceSquared(st_.pos.x, st_.pos.y); }
    double Limit() const { return best_.score; }
    void Take(const CEntry& e) {
        const Vec d{e.x - st_.pos.x, e.y - st_.pos.y};
        const double score = d.x * d.x + d.y * d.y;
        if (best_.Beats(score, e.key)) {
            best_.score = score;
            best_.key = e.key;
        }
    }

private:
    const CStep& st_;
    CBest& best_;
};

class CAngleSearch {
public:
    CAngleSearch(const CStep& st, CBest& best) : st_(st), best_(best) { limit_.Set(best_.score); }
    double Bound(const CNode& n) const { return TurnBound(n, st_); }
    double Limit() const { return best_.score; }
    void Take(const CEntry& e) {
        double score = 0;
        if (e.needles) {
            const CTurn t = TurnCosines(e, st_.pos, st_.dir, st_.dirLength);
            if (limit_.Exceeded(t)) return;
            score = TurnFromCosines(t);
        }
        if (best_.Beats(score, e.key)) {
            best_.score = score;
            best_.key = e.key;
            limit_.Set(score);
        }
    }

    // Take for an entry whose first stitch may point exactly against dir: then its two cosines
    // are exact negatives and its cost is acos(c) + acos(-c), pi apart from rounding.
    void TakeAgainst(const CEntry& e) {
        if (!e.needles || e.stepX != -st_.dir.x || e.stepY != -st_.dir.y || e.stepLength != st_.dirLength ||
            st_.dirLength == 0) {
            Take(e);
            return;
        }
        const Vec in{e.tx - st_.pos.x, e.ty - st_.pos.y};
        const double inLength = Length(in);
        double score = 0;
        if (inLength != 0) {
            const double c = std::clamp((st_.dir.x * in.x + st_.dir.y * in.y) / (st_.dirLength * inLength), -1.0, 1.0);
            score = std::acos(c) + std::acos(-c);
        }
        if (best_.Beats(score, e.key)) {
            best_.score = score;
            best_.key = e.key;
            limit_.Set(score);
        }
    }

private:
    const CStep& st_;
    CBest& best_;
    CTurnLimit limit_;
};

class COverallSearch {
public:
    COverallSearch(const CStep& st, CBest& best) : st_(st), best_(best) {}
    double Bound(const CNode& n) const {
        const double distance = std::sqrt(n.box.DistanceSquared(st_.pos.x, st_.pos.y));
        if (distance > Limit()) return distance;
        return distance + 500.0 * TurnBound(n, st_);
    }
    // The best score with room for the rounding of a sum.
    double Limit() const { return best_.score * (1 + 1e-12) + 1e-9; }
    void Take(const CEntry& e) {
        const Vec d{e.x - st_.pos.x, e.y - st_.pos.y};
        double score = Length(d);
        if (score > best_.score) return;  // the turning cost only adds
        if (e.needles) {
            if (score + 500.0 * TurnBound(e, st_) > Limit()) return;
            const CTurn t = TurnCosines(e, st_.pos, st_.dir, st_.dirLength);
            const double room = (best_.score - score) / 500.0;
            if (room < kPi) {
                CTurnLimit limit;
                limit.Set(room + 1e-9 * (1 + best_.score / 500.0));
                if (limit.Exceeded(t)) return;
            }
            score += 500.0 * TurnFromCosines(t);
        }
        if (best_.Beats(score, e.key)) {
            best_.score = score;
            best_.key = e.key;
        }
    }

private:
    const CStep& st_;
    CBest& best_;
};

double DirectionOf(const Vec& v) { return std::atan2(v.y, v.x); }

std::vector<COrderEntry> Greedy(const CPoint& startPoint, const COutlineList& outlines, bool allowSwap, Strategy s) {
    const size_t n = outlines.size();
    std::vector<Candidate> cands(n);
    for (size_t i = 0; i < n; ++i) cands[i] = Describe(outlines[i]);

    // The entries: for distance and overall the outlines with a start point (reversed: when they
    // have an end point too), placed at their entry; for the turning angle every outline with
    // needle points, placed at its first (reversed: last) needle point, while the outlines without
    // needle points score 0 by angle and wait in index order. For the turning costs the entries
    // are sorted by the direction of their first stitch into trees of their own (and one for those
    // without), so that the stitches of a tree's branch point alike and bound the turn; the
    // distances need one tree.
    const int bins = s == Strategy::Distance ? 1 : kDirectionBins + 1;
    std::vector<std::vector<CEntry>> binned(static_cast<size_t>(bins));
    std::vector<int> turnFreeOutlines;
    for (size_t i = 0; i < n; ++i) {
        const Candidate& c = cands[i];
        for (int sw = 0; sw < (allowSwap ? 2 : 1); ++sw) {
            const bool swapped = sw == 1;
            CEntry e;
            e.key = static_cast<int>(2 * i) + sw;
            const CPoint& turnAt = swapped ? c.last : c.first;
            e.tx = turnAt.x;
            e.ty = turnAt.y;
            const Vec& step = swapped ? c.tailStep : c.headStep;
            e.stepX = step.x;
            e.stepY = step.y;
            e.stepLength = swapped ? c.tailLength : c.headLength;
            e.needles = c.hasNeedles;
            e.turnFree = !c.hasNeedles || e.stepLength == 0;
            if (!e.turnFree) e.step = DirectionOf(step);
            if (s == Strategy::Angle) {
                if (!c.hasNeedles) {
                    if (!swapped) turnFreeOutlines.push_back(static_cast<int>(i));
                    continue;
                }
                e.x = e.tx;
                e.y = e.ty;
            } else {
                const std::optional<CPoint>& entry = swapped ? c.end : c.start;
                if (!c.start || !entry) continue;
                e.x = entry->x;
                e.y = entry->y;
                if (!c.hasNeedles) {  // no turning point: measured as 0 wherever it is
                    e.tx = e.x;
                    e.ty = e.y;
                }
            }
            int bin = 0;
            if (bins > 1) {
                bin = e.turnFree ? kDirectionBins
                                 : std::clamp(static_cast<int>((e.step + kPi) / (2 * kPi) * kDirectionBins), 0,
                                              kDirectionBins - 1);
            }
            binned[static_cast<size_t>(bin)].push_back(e);
        }
    }
    std::vector<CEntryTree> trees;
    std::vector<int> treeOfKey(2 * n, -1);
    for (auto& list : binned) {
        if (list.empty()) continue;
        for (const CEntry& e : list) treeOfKey[static_cast<size_t>(e.key)] = static_cast<int>(trees.size());
        trees.emplace_back(std::move(list), static_cast<int>(2 * n));
    }
    std::vector<std::pair<double, int>> visitOrder(trees.size());
    size_t nextTurnFree = 0;
    std::vector<bool> used(n, false);

    std::vector<COrderEntry> order;
    order.reserve(n);
    CStep st;
    st.pos = startPoint;
    for (size_t step = 0; step < n; ++step) {
        st.dirLength = Length(st.dir);
        if (st.dirLength != 0) st.dirAngle = DirectionOf(st.dir);
        CBest best;
        // The trees whose first stitches turn least from dir first: what they find rules out much
        // of the others.
        for (size_t t = 0; t < trees.size(); ++t)
            visitOrder[t] = {trees[t].Empty() ? 0.0 : StepTurn(trees[t].Root(), st), static_cast<int>(t)};
        if (s != Strategy::Distance) std::sort(visitOrder.begin(), visitOrder.end());
        if (s == Strategy::Distance) {
            CDistanceSearch search(st, best);
            for (const auto& [turn, t] : visitOrder) trees[static_cast<size_t>(t)].Find(search);
        } else if (s == Strategy::Angle) {
            while (nextTurnFree < turnFreeOutlines.size() && used[static_cast<size_t>(turnFreeOutlines[nextTurnFree])])
                ++nextTurnFree;
            if (nextTurnFree < turnFreeOutlines.size()) {
                best.score = 0;
                best.key = 2 * turnFreeOutlines[nextTurnFree];
            }
            CAngleSearch search(st, best);
            for (const auto& [turn, t] : visitOrder) {
                const CEntryTree& tree = trees[static_cast<size_t>(t)];
                // All first stitches of the tree point exactly against dir: every entry turns by
                // pi (apart from rounding) and no branch can be passed over once pi is reached.
                if (!tree.Empty() && best.score >= kPi - 1e-3 && AgainstDir(tree.Root(), st)) tree.TakeAll(search);
                else tree.Find(search);
            }
        } else {
            COverallSearch search(st, best);
            for (const auto& [turn, t] : visitOrder) trees[static_cast<size_t>(t)].Find(search);
        }
        if (best.key == std::numeric_limits<int>::max()) return {};
        const int index = best.key >> 1;
        const bool swapped = (best.key & 1) != 0;
        used[static_cast<size_t>(index)] = true;
        for (int key : {2 * index, 2 * index + 1}) {
            const int t = treeOfKey[static_cast<size_t>(key)];
            if (t >= 0) trees[static_cast<size_t>(t)].Remove(key);
        }
        order.push_back(COrderEntry{index, swapped});
        Leave(cands[static_cast<size_t>(index)], swapped, st.pos, st.dir);
    }
    return order;
}

// Sum of the feed distances of an order from the start point; the largest double when an
// entry or exit point is missing.
double TotalCost(const CPoint& startPoint, const std::vector<Candidate>& cands, const std::vector<COrderEntry>& order) {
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

void ReverseRange(std::vector<COrderEntry>& order, size_t i, size_t j, bool flipSwap) {
    std::reverse(order.begin() + static_cast<long>(i), order.begin() + static_cast<long>(j) + 1);
    if (flipSwap)
        for (size_t k = i; k <= j; ++k) order[k].swap = !order[k].swap;
}

double Dist(const CPoint& a, const CPoint& b) { return Length(Diff(a, b)); }

// 2-opt over the order: for every pair i < j the run i..j is reversed (with inverted swaps when
// allowed) and kept when the total feed distance drops by more than 1e-9. The change of a
// reversal is estimated from the edges it touches; only a candidate whose estimate comes near an
// improvement is costed in full, so every decision is the one the full cost would make.
void Refine(const CPoint& startPoint, const COutlineList& outlines, bool allowSwap, std::vector<COrderEntry>& order) {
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

}  // namespace

double FeedDistanceOfOrder(const CPoint& startPoint, const COutlineList& outlines,
                           const std::vector<COrderEntry>& order) {
    std::vector<Candidate> cands(outlines.size());
    for (size_t i = 0; i < outlines.size(); ++i) cands[i] = Describe(outlines[i]);
    return TotalCost(startPoint, cands, order);
}

std::vector<COrderEntry> OptimizeByDistance(const CPoint& startPoint, const COutlineList& outlines, bool allowSwap) {
    std::vector<COrderEntry> order = Greedy(startPoint, outlines, allowSwap, Strategy::Distance);
    if (!order.empty()) Refine(startPoint, outlines, allowSwap, order);
    return order;
}

void RefineSewingOrder(const CPoint& startPoint, const COutlineList& outlines, bool allowSwap,
                       std::vector<COrderEntry>& order) {
    Refine(startPoint, outlines, allowSwap, order);
}

std::vector<COrderEntry> OptimizeByAngle(const CPoint& startPoint, const COutlineList& outlines, bool allowSwap) {
    return Greedy(startPoint, outlines, allowSwap, Strategy::Angle);
}

std::vector<COrderEntry> OptimizeOverall(const CPoint& startPoint, const COutlineList& outlines, bool allowSwap) {
    return Greedy(startPoint, outlines, allowSwap, Strategy::Overall);
}

EErrorCode CSewingOrderOptimizer::Apply(const std::vector<COrderEntry>& order) {
    const COutlineList& current = data_.GetOutlines();
    if (current.empty() || order.size() != current.size()) return err::FAIL;
    COutlineList list;
    list.reserve(order.size());
    for (const COrderEntry& e : order) {
        if (e.index < 0 || e.index >= current.Count()) return err::FAIL;
        if (e.swap) {
            COutline copy = current[static_cast<size_t>(e.index)];
            copy.Reverse();
            list.push_back(std::move(copy));
        } else {
            list.AppendFrom(current, static_cast<size_t>(e.index));
        }
    }
    return data_.CommitOutlines(list, false);
}
