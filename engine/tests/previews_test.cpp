// Shape previews of the module: sampled curves and offsets without an editor.
#include <gtest/gtest.h>

#include <ostream>

#include "geometry/plane.h"
#include "qorlib.h"

static void PrintTo(const CPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

namespace {
using Pts = std::vector<CPoint>;
using QorLib::CPreviewPoint;

CPreviewPoint V(int x, int y, int attr = 0) {
    CPreviewPoint p;
    p.x = x;
    p.y = y;
    p.attr = attr;
    return p;
}
CPreviewPoint T(int x, int y, int tx, int ty, int attr = 0) {
    CPreviewPoint p = V(x, y, attr);
    p.hasTangent = true;
    p.tangentX = tx;
    p.tangentY = ty;
    return p;
}
constexpr int NONE = CPunchPoint::ATTR_NONE;
constexpr int LINE = CPunchPoint::LINE;
constexpr int SPLINE = CPunchPoint::SPLINE;
}  // namespace

// The previews need no editor: none of these tests calls Init.

TEST(PreviewSpline, SampledAsEnteredWithAutomaticTangents) {
    EXPECT_EQ(QorLib::PlotSpline({V(0, 0), V(100, 0)}, 200), (Pts{{0, 0}, {26, 0}, {74, 0}, {100, 0}}));
    EXPECT_TRUE(QorLib::PlotSpline({}, 20).empty());
    EXPECT_TRUE(QorLib::PlotSpline({V(5, 5)}, 20).empty());
    EXPECT_TRUE(QorLib::PlotSpline({V(0, 0), V(50, 0), V(50, 0), V(100, 0)}, 20).empty());  // equal neighbours
    EXPECT_TRUE(QorLib::PlotSpline({V(0, 0), V(100, 0)}, 0).empty());

    // A bend: the curve runs through every point in order and leaves the chords.
    const Pts out = QorLib::PlotSpline({V(0, 0), V(100, 0), V(100, 100), V(0, 100)}, 10);
    ASSERT_GT(out.size(), 20u);
    EXPECT_EQ(out.front(), CPoint(0, 0));
    EXPECT_EQ(out.back(), CPoint(0, 100));
    size_t next = 1;
    const CPoint through[] = {{100, 0}, {100, 100}};
    for (size_t i = 0; i < out.size() && next < 3; ++i)
        if (out[i] == through[next - 1]) ++next;
    EXPECT_EQ(next, 3u);
    int maxX = 0;
    for (const CPoint& p : out) maxX = std::max(maxX, p.x);
    EXPECT_GT(maxX, 105);  // the automatic tangents swing out beyond the corner points
}

TEST(PreviewSpline, GivenTangentsTakePrecedence) {
    EXPECT_TRUE(QorLib::PlotSplineWithTangent({T(0, 0, 0, 20000)}, 20).empty());
    // y(t) = 100 t - 100 t^2: 25 above the chord at the middle.
    EXPECT_EQ(QorLib::PlotSplineWithTangent({T(0, 0, 0, 20000), T(100, 0, 0, -20000)}, 200),
              (Pts{{0, 0}, {26, 22}, {74, 22}, {100, 0}}));
    const Pts fine = QorLib::PlotSplineWithTangent({T(0, 0, 0, 20000), T(100, 0, 0, -20000)}, 4);
    int top = 0;
    for (const CPoint& p : fine) top = std::max(top, p.y);
    EXPECT_EQ(top, 25);
    // Without given tangents the two-point spline stays straight.
    EXPECT_EQ(QorLib::PlotSplineWithTangent({V(0, 0), V(100, 0)}, 200), (Pts{{0, 0}, {26, 0}, {74, 0}, {100, 0}}));
    // A segment that cannot be sampled is skipped; the junctions are not repeated.
    EXPECT_EQ(QorLib::PlotSplineWithTangent({V(0, 0), V(100, 0), V(100, 0), V(200, 0)}, 200),
              (Pts{{0, 0}, {26, 0}, {74, 0}, {100, 0}, {126, 0}, {174, 0}, {200, 0}}));
}

TEST(PreviewOffsetPolyline, ClosedOutlinesOffsetInwards) {
    const std::vector<CPreviewPoint> cw = {V(0, 0, NONE), V(0, 100, LINE), V(100, 100, LINE), V(100, 0, LINE),
                                           V(0, 0, LINE)};
    const std::vector<CPreviewPoint> ccw = {V(0, 0, NONE), V(100, 0, LINE), V(100, 100, LINE), V(0, 100, LINE),
                                            V(0, 0, LINE)};
    EXPECT_EQ(QorLib::PlotOffsetPolyline(cw, 10, INLEFT, true, 20),
              (Pts{{10, 10}, {10, 90}, {90, 90}, {90, 10}, {10, 10}}));
    EXPECT_EQ(QorLib::PlotOffsetPolyline(ccw, 10, INLEFT, true, 20),
              (Pts{{10, 10}, {90, 10}, {90, 90}, {10, 90}, {10, 10}}));
    // Open: the side is the side of travel.
    EXPECT_EQ(QorLib::PlotOffsetPolyline(cw, 10, INLEFT, false, 20),
              (Pts{{-10, -10}, {-10, 110}, {110, 110}, {110, -10}, {-10, -10}}));
    EXPECT_TRUE(QorLib::PlotOffsetPolyline({V(0, 0, NONE)}, 10, INLEFT, false, 20).empty());
    EXPECT_TRUE(
        QorLib::PlotOffsetPolyline({V(0, 0, NONE), V(10, 0, CPunchPoint::CIRCLE)}, 10, INLEFT, false, 20).empty());
}

TEST(PreviewOffsetPolyline, SplinesTakeTheirGivenTangents) {
    // Automatic tangents of a straight run lie along it: the offset is the parallel line.
    const Pts automatic =
        QorLib::PlotOffsetPolyline({V(0, 0, NONE), V(100, 0, SPLINE), V(200, 0, SPLINE)}, 10, INLEFT, false, 1000);
    ASSERT_FALSE(automatic.empty());
    for (const CPoint& p : automatic) EXPECT_EQ(p.y, 10);
    // A given tangent turns the end of the offset spline.
    const Pts given = QorLib::PlotOffsetPolyline({V(0, 0, NONE), V(100, 0, SPLINE), T(200, 0, 0, 20000, SPLINE)}, 10,
                                                 INLEFT, false, 1000);
    ASSERT_FALSE(given.empty());
    EXPECT_EQ(given.front(), CPoint(0, 10));
    EXPECT_EQ(given.back(), CPoint(190, 0));
    EXPECT_EQ(
        QorLib::PlotOffsetPolyline({V(0, 0, NONE), V(100, 0, SPLINE), V(100, 0, SPLINE)}, 10, INLEFT, false, 20).size(),
        0u);
}

TEST(PreviewOffsetCircle, ClockwiseAtTheFixedPitch) {
    const Pts out = QorLib::PlotOffsetCircle({V(100, 0), V(0, 0)}, 10, OUTRIGHT, 40);
    // Radius 110, steps of 2 asin(40 / 220): 18 points, the circle point last.
    ASSERT_EQ(out.size(), 18u);
    EXPECT_EQ(out.back(), CPoint(110, 0));
    EXPECT_LT(out.front().y, 0);  // one step clockwise from the circle point
    for (size_t i = 0; i + 2 < out.size(); ++i) EXPECT_NEAR(Distance(out[i], out[i + 1]), 40.0, 1.0);
    EXPECT_LT(Distance(out[16], out[17]), 40.0);  // the last chord is shorter
    EXPECT_TRUE(QorLib::PlotOffsetCircle({V(100, 0), V(0, 0)}, 95, INLEFT, 40).empty());
    EXPECT_TRUE(QorLib::PlotOffsetCircle({V(100, 0)}, 10, INLEFT, 40).empty());
    EXPECT_TRUE(QorLib::PlotOffsetCircle({V(100, 0), V(0, 0)}, 10, INLEFT, 500).empty());  // pitch above the diameter
    EXPECT_EQ(QorLib::PlotOffsetCircle({V(100, 0), V(0, 0)}, 90, INLEFT, 20).back(), CPoint(10, 0));
}

TEST(PreviewOffsetCircle, ThreePointCircleFollowsItsOrientation) {
    const Pts ccw = QorLib::PlotOffsetCircle3({V(100, 0), V(0, 100), V(-100, 0)}, 10, INLEFT, 40);
    ASSERT_FALSE(ccw.empty());
    EXPECT_EQ(ccw.back(), CPoint(90, 0));
    EXPECT_GT(ccw.front().y, 0);
    const Pts cw = QorLib::PlotOffsetCircle3({V(100, 0), V(0, -100), V(-100, 0)}, 10, OUTRIGHT, 40);
    ASSERT_FALSE(cw.empty());
    EXPECT_EQ(cw.back(), CPoint(110, 0));
    EXPECT_LT(cw.front().y, 0);
    EXPECT_TRUE(QorLib::PlotOffsetCircle3({V(0, 0), V(50, 0), V(100, 0)}, 10, INLEFT, 40).empty());
    EXPECT_TRUE(QorLib::PlotOffsetCircle3({V(100, 0), V(0, 100)}, 10, INLEFT, 40).empty());
}

TEST(PreviewOffsetEllipse, StepsWithAClosingPoint) {
    const Pts coarse = {{110, 0}, {78, 42}, {0, 60}, {-78, 42}, {-110, 0}, {-78, -42}, {0, -60}, {78, -42}, {110, 0}};
    // A pitch beyond the circumference still gives 8 steps and the closing point.
    EXPECT_EQ(QorLib::PlotOffsetEllipse({V(100, 0), V(0, 0), V(0, 50)}, 10, OUTRIGHT, 1e6), coarse);
    EXPECT_EQ(QorLib::PlotOffsetEllipse({V(100, 0), V(0, 0), V(0, 50)}, 10, OUTRIGHT, -5), coarse);
    // Always counter-clockwise, whatever the side of the second axis end.
    EXPECT_EQ(QorLib::PlotOffsetEllipse({V(100, 0), V(0, 0), V(0, -50)}, 10, OUTRIGHT, 1e6), coarse);

    const Pts fine = QorLib::PlotOffsetEllipse({V(1100, 1000), V(1000, 1000), V(1000, 1050)}, 0, INLEFT, 10);
    // Circumference 484.4: 48 steps and the closing point, all kept.
    ASSERT_EQ(fine.size(), 49u);
    EXPECT_EQ(fine.front(), CPoint(1100, 1000));
    EXPECT_EQ(fine.back(), CPoint(1100, 1000));

    EXPECT_TRUE(QorLib::PlotOffsetEllipse({V(100, 0), V(0, 0), V(0, 50)}, 41, INLEFT, 10).empty());
    EXPECT_TRUE(QorLib::PlotOffsetEllipse({V(100, 0), V(0, 0)}, 10, OUTRIGHT, 10).empty());
    EXPECT_TRUE(QorLib::PlotOffsetEllipse({V(100, 0), V(0, 0), V(0, 50)}, 10, OUTRIGHT, 0).empty());
}
