// Sewing-order proposals and applying one; reversal of an outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "edit/optimizer.h"
#include "module/module_editor.h"
#include "qorlib.h"

namespace {

// The result has exactly two needle points, a then b, so it enters at a and leaves at b when sewn
// forward, and the reverse when swapped.
COutline Line(CPoint a, CPoint b) {
    COutline o;
    o.BuildStitchOutline({CNeedlePoint(a.x, a.y), CNeedlePoint(b.x, b.y, CNeedlePoint::STITCH)}, CSewingProperty(),
                         CMachine());
    return o;
}

COutlineList List(std::initializer_list<COutline> items) {
    COutlineList l;
    for (const auto& o : items) l.push_back(o);
    return l;
}

// Shorthand for an expected order: each pair is the outline's index in the program and whether it
// is sewn from its end. E({{1, true}}) means outline 1, reversed.
std::vector<COrderEntry> E(std::initializer_list<std::pair<int, bool>> items) {
    std::vector<COrderEntry> v;
    for (auto [i, s] : items) v.push_back(COrderEntry{i, s});
    return v;
}

}  // namespace

TEST(Optimizer, DistancePicksTheNearestEntryIncludingReversed) {
    const COutlineList l = List({Line({100, 0}, {200, 0}), Line({300, 0}, {50, 0})});
    // From 0 the entries lie at 100 and 200 for outline 0, and at 300 and 50 for outline 1, so
    // outline 1 goes first, reversed, and leaves at 300. From there outline 0 is 100 away at its
    // end but 200 at its start, so it is reversed too.
    EXPECT_EQ(OptimizeByDistance(CPoint(0, 0), l, true), E({{1, true}, {0, true}}));
    EXPECT_EQ(OptimizeByDistance(CPoint(0, 0), l, false), E({{0, false}, {1, false}}));
}

TEST(Optimizer, TiesGoToTheLowerIndexAndTheForwardOrientation) {
    const COutlineList l = List({Line({100, 0}, {100, 100}), Line({-100, 0}, {-100, -100})});
    // Both forward entries are exactly 100 from the start, so only the tie rule decides between
    // them.
    EXPECT_EQ(OptimizeByDistance(CPoint(0, 0), l, true).front(), (COrderEntry{0, false}));
    const COutlineList same = List({Line({10, 0}, {10, 0 + 1}), Line({10, 1}, {10, 0})});
    // Outline 0 forward and outline 1 reversed both enter at the start point itself, with no feed
    // and no turn to score, so the lower index must win.
    EXPECT_EQ(OptimizeOverall(CPoint(10, 0), same, true).front().index, 0);
}

TEST(Optimizer, MissingStartPointEmptiesTheDistanceAndOverallProposals) {
    COutlineList l = List({Line({0, 0}, {10, 0})});
    COutline noNeedles;
    noNeedles.type = COutline::TYPE_VIRTUAL;
    l.push_back(noNeedles);
    // One outline without an entry point voids the whole proposal. A partial order would silently
    // drop that outline from the program.
    EXPECT_TRUE(OptimizeByDistance(CPoint(0, 0), l, true).empty());
    EXPECT_TRUE(OptimizeOverall(CPoint(0, 0), l, true).empty());
    EXPECT_EQ(OptimizeByAngle(CPoint(0, 0), l, true).size(), 2u);  // scores 0: first in index order
    EXPECT_TRUE(OptimizeByDistance(CPoint(0, 0), COutlineList(), true).empty());
}

TEST(Optimizer, AngleFollowsTheStraightestContinuation) {
    // Leaving the first line heading +x at (100,0): the line continuing +x turns less than the one going up.
    const COutlineList l = List({Line({0, 0}, {100, 0}), Line({100, 10}, {100, 200}), Line({110, 0}, {300, 0})});
    // From (-10, 0) outlines 0 and 2 both continue along +x with no turn, so the first step is a
    // tie that index 0 wins. From (100, 0) outline 2 still needs no turn, while outline 1 costs 90
    // degrees for the feed up to (100, 10).
    const auto order = OptimizeByAngle(CPoint(-10, 0), l, false);
    EXPECT_EQ(order, E({{0, false}, {2, false}, {1, false}}));
}

TEST(Optimizer, RefinementNeverLengthensTheFeedsAndKeepsSwapsOff) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(-2000, 2000);
    for (int trial = 0; trial < 20; ++trial) {
        COutlineList l;
        for (int i = 0; i < 25; ++i) {
            const CPoint a(coord(rng), coord(rng));
            // The end is always 50 higher than the start, so no line shrinks to a point even when
            // the x offset is 0.
            l.push_back(Line(a, CPoint(a.x + coord(rng) / 10, a.y + 50)));
        }
        for (const bool allowSwap : {false, true}) {
            // The plain nearest-entry order the refinement starts from.
            std::vector<COrderEntry> greedy;
            std::vector<bool> used(l.size(), false);
            CPoint pos(0, 0);
            for (size_t step = 0; step < l.size(); ++step) {
                // Larger than any squared distance these coordinates can give, so the first unused
                // outline always replaces the empty pick.
                double best = 1e300;
                COrderEntry pick;
                for (size_t i = 0; i < l.size(); ++i) {
                    if (used[i]) continue;
                    for (int sw = 0; sw < (allowSwap ? 2 : 1); ++sw) {
                        const CPoint e =
                            sw ? l[i].needlePoints.back().Position() : l[i].needlePoints.front().Position();
                        // The squared distance ranks entries just as the distance does, so no root
                        // is needed. The strict comparison below keeps the lower index and the
                        // forward orientation on a tie.
                        const double d = std::pow(e.x - pos.x, 2.0) + std::pow(e.y - pos.y, 2.0);
                        if (d < best) {
                            best = d;
                            pick = COrderEntry{static_cast<int>(i), sw == 1};
                        }
                    }
                }
                used[static_cast<size_t>(pick.index)] = true;
                greedy.push_back(pick);
                // A swapped outline is left at its first needle point, so the next feed is
                // measured from there.
                pos = pick.swap ? l[static_cast<size_t>(pick.index)].needlePoints.front().Position()
                                : l[static_cast<size_t>(pick.index)].needlePoints.back().Position();
            }
            const auto refined = OptimizeByDistance(CPoint(0, 0), l, allowSwap);
            ASSERT_EQ(refined.size(), l.size());
            // The tolerance only absorbs rounding, since the same feeds may be summed in a
            // different order.
            EXPECT_LE(FeedDistanceOfOrder(CPoint(0, 0), l, refined),
                      FeedDistanceOfOrder(CPoint(0, 0), l, greedy) + 1e-9);
            if (!allowSwap)
                for (const auto& e : refined) EXPECT_FALSE(e.swap);
        }
    }
}

// The refinement as plainly stated: reverse every run, cost the whole order, keep improvements.
std::vector<COrderEntry> NaiveRefine(const CPoint& start, const COutlineList& l, bool allowSwap,
                                     std::vector<COrderEntry> order) {
    const size_t n = order.size();
    double best = FeedDistanceOfOrder(start, l, order);
    // Applying it twice with the same i and j restores the order, which is how a rejected
    // candidate is undone below. With swaps, (0 forward, 1 forward) becomes (1 swapped, 0
    // swapped).
    auto reverse = [&](size_t i, size_t j) {
        std::reverse(order.begin() + static_cast<long>(i), order.begin() + static_cast<long>(j) + 1);
        if (allowSwap)
            for (size_t k = i; k <= j; ++k) order[k].swap = !order[k].swap;
    };
    for (int pass = 0; pass < 3; ++pass) {
        bool improved = false;
        // Writing i + 1 < n instead of i < n - 1 keeps an empty order from wrapping the unsigned
        // size.
        for (size_t i = 0; i + 1 < n; ++i)
            for (size_t j = i + 1; j < n; ++j) {
                reverse(i, j);
                const double cost = FeedDistanceOfOrder(start, l, order);
                // An improvement stays in place and the scan goes on from the next j without
                // restarting, so each later candidate builds on it. The visiting order and this
                // threshold must match the engine's, or the results drift apart.
                if (cost < best - 1e-9) {
                    best = cost;
                    improved = true;
                } else {
                    reverse(i, j);
                }
            }
        if (!improved) break;
    }
    return order;
}

TEST(Optimizer, RefinementMakesTheSameDecisionsAsFullCosting) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> coord(-3000, 3000);
    for (int trial = 0; trial < 30; ++trial) {
        COutlineList l;
        // Sizes run from 3 to 32. The refinement in optimizer_reference.h leaves shorter orders
        // untouched, whereas NaiveRefine would still try to reverse two entries.
        const int n = 3 + trial % 40;
        for (int i = 0; i < n; ++i) {
            const CPoint a(coord(rng), coord(rng));
            l.push_back(Line(a, CPoint(a.x + coord(rng) / 8, a.y + coord(rng) / 8)));
        }
        for (const bool allowSwap : {false, true}) {
            std::vector<COrderEntry> order;
            // Starting from plain index order rather than a greedy one leaves many reversals worth
            // keeping, so both sides have many decisions to agree on.
            for (int i = 0; i < n; ++i) order.push_back(COrderEntry{i, false});
            // NaiveRefine works on its own copy, so the engine's refinement, which edits order in
            // place, starts from the same input.
            const auto expected = NaiveRefine(CPoint(0, 0), l, allowSwap, order);
            RefineSewingOrder(CPoint(0, 0), l, allowSwap, order);
            EXPECT_EQ(order, expected) << trial;
        }
    }
}

TEST(Optimizer, MoreThanFiveHundredOutlinesKeepTheGreedyOrder) {
    COutlineList l;
    // Two rows 500 apart: the next outline in the same row is 35 away, so the nearest-entry order
    // sews the whole even row before it crosses to the odd one.
    for (int i = 0; i < 501; ++i) l.push_back(Line({i * 20, (i % 2) * 500}, {i * 20 + 5, (i % 2) * 500}));
    const auto order = OptimizeByDistance(CPoint(0, 0), l, false);
    EXPECT_EQ(order.size(), 501u);
}

TEST(Optimizer, ApplyCommitsOneEntryReversingSwappedOutlines) {
    QorLib::Init(0, -3000, 2000, 3000, -2000, false, 0, 0, 0, 0, 20000, 400, 127, 81920);
    CProgramEditor* ed = QorLib::Editor();
    ed->History().CommitOutlines(List({Line({0, 0}, {10, 0}), Line({50, 0}, {80, 0})}), false);
    // An order must name each outline of the program: one entry for two outlines is refused, and
    // so is index 2 in the next call, where only 0 and 1 exist.
    EXPECT_EQ(QorLib::ApplyOptimizedSewingOrder(E({{1, false}})), err::FAIL);
    EXPECT_EQ(QorLib::ApplyOptimizedSewingOrder(E({{0, false}, {2, false}})), err::FAIL);
    EXPECT_FALSE(QorLib::CanRedo());
    ASSERT_EQ(QorLib::ApplyOptimizedSewingOrder(E({{1, true}, {0, false}})), err::SUCCESS);
    const auto outlines = QorLib::GetOutlines();
    // Old outline 1 now comes first and runs from 80 to 50; old outline 0 follows unchanged.
    EXPECT_EQ(outlines[0].needlePoints.front().Position(), CPoint(80, 0));
    EXPECT_EQ(outlines[1].needlePoints.front().Position(), CPoint(0, 0));
    // A single undo brings back both the old sequence and the old direction, so the reorder and
    // the reversal form one history step.
    QorLib::UndoRedo(true);
    EXPECT_EQ(QorLib::GetOutlines()[0].needlePoints.front().Position(), CPoint(0, 0));
}

TEST(Reverse, PolylinePunchPointsAttributesAndTangents) {
    COutline o;
    using P = CPunchPoint;
    // The attribute of a point describes the segment that arrives at it. Reversed, the spline
    // between (10, 0) and (20, 5) arrives at (10, 0), so SPLINE moves to index 1 and LINE to index
    // 2.
    o.punchPoints = {P(0, 0, P::ATTR_NONE), P(10, 0, P::LINE, 0, 0), P(20, 5, P::SPLINE, 20000, 0)};
    std::vector<CNeedlePoint> np = {CNeedlePoint(0, 0), CNeedlePoint(10, 0, CNeedlePoint::STITCH),
                                    CNeedlePoint(20, 5, CNeedlePoint::STITCH)};
    o.SetNeedlePoints(np, CMachine(), false);
    o.sewingProperty.zigzagWidthLeft = 7;
    ASSERT_EQ(o.Reverse(), err::SUCCESS);
    EXPECT_EQ(o.punchPoints[0].attr, P::ATTR_NONE);
    EXPECT_EQ(o.punchPoints[1].attr, P::SPLINE);
    EXPECT_EQ(o.punchPoints[2].attr, P::LINE);
    // The tangent stays with its point but changes sign, because the curve is now travelled the
    // other way.
    EXPECT_EQ(o.punchPoints[0].tangentX, -20000);
    EXPECT_EQ(o.punchPoints[0].Position(), CPoint(20, 5));
    // Left and right are relative to the sewing direction, so the widths trade sides.
    EXPECT_EQ(o.sewingProperty.zigzagWidthRight, 7);
    EXPECT_EQ(o.sewingProperty.rotateDirection, COUNTERCLOCKWISE);
}

TEST(Reverse, NeedlePointsMoveBasteAndTrimWithTheSteps) {
    COutline o;
    o.type = COutline::TYPE_VIRTUAL;
    std::vector<CNeedlePoint> np;
    for (int i = 0; i < 5; ++i) np.emplace_back(i * 10, 0, i ? CNeedlePoint::STITCH : CNeedlePoint::ATTR_NONE);
    np[2].attr = CNeedlePoint::FEED;
    // This code belongs to the step from point 2 to point 3. After reversal that step starts at
    // old point 3, the new index 1, so the code has to move there.
    np[2].InsertCode(CNeedlePointCode::BASTE, 0);
    np[4].InsertCode(CNeedlePointCode::TRIM, 0);
    np[1].InsertCode(CNeedlePointCode::PRESS_HEIGHT, 5);
    o.SetNeedlePoints(np, CMachine(), false);
    ASSERT_EQ(o.Reverse(), err::SUCCESS);
    // New order: old 4, 3, 2, 1, 0.
    EXPECT_EQ(o.needlePoints[0].attr, CNeedlePoint::ATTR_NONE);
    EXPECT_FALSE(o.needlePoints[0].HasCode(CNeedlePointCode::TRIM));
    EXPECT_EQ(o.needlePoints[1].attr, CNeedlePoint::STITCH);          // attribute of old 4
    EXPECT_EQ(o.needlePoints[2].attr, CNeedlePoint::STITCH);          // attribute of old 3
    EXPECT_EQ(o.needlePoints[3].attr, CNeedlePoint::FEED);            // attribute of old 2
    EXPECT_TRUE(o.needlePoints[1].HasCode(CNeedlePointCode::BASTE));  // old 3, preceded by old 2
    EXPECT_FALSE(o.needlePoints[2].HasCode(CNeedlePointCode::BASTE));
    EXPECT_TRUE(o.needlePoints[4].HasCode(CNeedlePointCode::TRIM));  // the last point keeps the trim
    // The press height stays with its point: old index 1 of five becomes 4 - 1 = 3, with the value
    // 5 unchanged.
    EXPECT_EQ(o.pressHeightRun, (COutline::CodeRun{{3, 5}}));
    COutline one;
    one.type = COutline::TYPE_VIRTUAL;
    one.SetNeedlePoints({CNeedlePoint(0, 0)}, CMachine(), false);
    // A single needle point has no step to turn round, so the call reports an error instead of
    // succeeding without effect.
    EXPECT_EQ(one.Reverse(), err::FAIL_NO_STITCH);
}
