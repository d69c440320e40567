// The sewing-order proposals equal, entry for entry, those of the plain greedy passes that score
// every unused outline in each step (optimizer_reference.h): on the benchmark program and on random
// programs full of ties, missing ends, single needle points and outlines without needle points.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "edit/entry_tree.h"
#include "edit/optimizer.h"
#include "optimizer_reference.h"

namespace {

// The program of engine/bench/bench_optimizer.cpp: n outlines of ten needle points of the same shape.
COutlineList BenchmarkProgram(int n) {
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> pos(-3000, 3000);
    COutlineList list;
    for (int i = 0; i < n; ++i) {
        std::vector<CNeedlePoint> np;
        const int x = pos(rng), y = pos(rng) * 2 / 3;
        for (int k = 0; k < 10; ++k)
            np.emplace_back(x + k * 20, y + (k % 2) * 15, k ? CNeedlePoint::STITCH : CNeedlePoint::ATTR_NONE);
        COutline o;
        o.BuildStitchOutline(np, CSewingProperty(), CMachine());
        list.push_back(std::move(o));
    }
    return list;
}

// Outlines of every kind the optimiser distinguishes, on a grid coarse enough for many exact ties
// of distance and of direction.
COutlineList RandomProgram(std::mt19937& rng, int n, int grid, bool withMissingEnds) {
    std::uniform_int_distribution<int> cell(-20, 20);
    std::uniform_int_distribution<int> kind(0, withMissingEnds ? 9 : 7);
    std::uniform_int_distribution<int> small(-3, 3);
    std::uniform_int_distribution<int> count(2, 12);
    auto at = [&] { return CPoint(cell(rng) * grid, cell(rng) * grid); };
    COutlineList list;
    for (int i = 0; i < n; ++i) {
        COutline o;
        const int k = kind(rng);
        CPoint p = at();
        std::vector<CNeedlePoint> needles;
        const int m = k == 0 ? 1 : count(rng);
        const CPoint step(small(rng) * 10, small(rng) * 10);  // often shared, sometimes zero
        for (int j = 0; j < m; ++j) {
            needles.emplace_back(p.x + j * step.x + (j == m - 1 ? small(rng) : 0), p.y + j * step.y,
                                 j ? CNeedlePoint::STITCH : CNeedlePoint::ATTR_NONE);
        }
        if (k <= 3) {  // stitch data
            o.type = COutline::TYPE_VIRTUAL;
            o.needlePoints = needles;
        } else if (k <= 7) {  // punch points, needle points near them, sometimes a closed shape
            o.type = COutline::TYPE_OUTLINE;
            const CPunchPoint::EPunchPointAttr first =
                k == 4 ? CPunchPoint::CIRCLE : (k == 5 ? CPunchPoint::ELLIPSE : CPunchPoint::ATTR_NONE);
            o.punchPoints.emplace_back(p.x + small(rng), p.y, first);
            o.punchPoints.emplace_back(at().x, p.y + grid, CPunchPoint::LINE);
            o.needlePoints = needles;
        } else if (k == 8) {  // a guide: punch points, no needle points
            o.type = COutline::TYPE_OUTLINE;
            o.punchPoints.emplace_back(p.x, p.y, CPunchPoint::ATTR_NONE);
            o.punchPoints.emplace_back(p.x + grid, p.y, CPunchPoint::LINE);
        } else {  // stitch data without needle points: no start point at all
            o.type = COutline::TYPE_VIRTUAL;
        }
        list.push_back(std::move(o));
    }
    return list;
}

void ExpectSameProposals(const CPoint& start, const COutlineList& list, bool allowSwap, const std::string& what) {
    EXPECT_EQ(OptimizeByDistance(start, list, allowSwap), optimizer_reference::ByDistance(start, list, allowSwap))
        << what << " distance";
    EXPECT_EQ(OptimizeByAngle(start, list, allowSwap), optimizer_reference::ByAngle(start, list, allowSwap))
        << what << " angle";
    EXPECT_EQ(OptimizeOverall(start, list, allowSwap), optimizer_reference::Overall(start, list, allowSwap))
        << what << " overall";
}

TEST(OptimizerReference, BenchmarkProgramOf5000Outlines) {
    const COutlineList list = BenchmarkProgram(5000);
    ExpectSameProposals(CPoint(0, 0), list, true, "5000, swaps");
}

TEST(OptimizerReference, BenchmarkProgramWithoutSwapsAndFromAnotherStart) {
    const COutlineList list = BenchmarkProgram(1200);
    ExpectSameProposals(CPoint(0, 0), list, false, "1200");
    ExpectSameProposals(CPoint(2900, -1900), list, true, "1200 from a corner");
}

TEST(OptimizerReference, RandomProgramsOfEveryKindOfOutline) {
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> startCell(-25, 25);
    const int sizes[] = {0, 1, 2, 3, 5, 9, 17, 40, 120, 499, 501, 900};
    for (int size : sizes) {
        for (int grid : {1, 10, 97, 5000000}) {
            for (bool withMissingEnds : {false, true}) {
                const COutlineList list = RandomProgram(rng, size, grid, withMissingEnds);
                const CPoint start(startCell(rng) * grid, startCell(rng) * grid);
                for (bool allowSwap : {false, true}) {
                    ExpectSameProposals(start, list, allowSwap,
                                        std::to_string(size) + " outlines, grid " + std::to_string(grid) +
                                            (withMissingEnds ? ", missing ends" : "") + (allowSwap ? ", swaps" : ""));
                }
            }
        }
    }
}

// The pruning bounds rely on this error bound of the approximate directions of box corners.
TEST(OptimizerReference, ApproximateDirectionsStayWithinTheirErrorBound) {
    double worst = 0;
    auto check = [&](double y, double x) {
        const double e = order_index::Separation(order_index::ApproxDirection(y, x), std::atan2(y, x));
        worst = std::max(worst, e);
    };
    for (int i = 0; i < 400000; ++i) {
        const double a = -order_index::kPi + 2 * order_index::kPi * i / 400000.0;
        check(std::sin(a), std::cos(a));
    }
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> c(-2000000000, 2000000000);
    for (int i = 0; i < 200000; ++i) check(c(rng), c(rng));
    for (int k : {1, 2, 3, 1000, 2000000000}) {
        check(k, 1);
        check(1, k);
        check(-k, -1);
        check(0, -k);
        check(-k, 0);
    }
    EXPECT_LE(worst, order_index::kDirectionError);
    EXPECT_EQ(order_index::ApproxDirection(0, 0), 0.0);
}

}  // namespace
