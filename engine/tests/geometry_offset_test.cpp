#include <gtest/gtest.h>

#include <ostream>

#include "geometry/polyline_offset.h"

static void PrintTo(const CPunchPoint& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << " a" << static_cast<int>(p.attr) << " t" << p.tangentX << "," << p.tangentY
        << ")";
}

namespace {
using PPs = std::vector<CPunchPoint>;
constexpr auto NONE = CPunchPoint::ATTR_NONE;
constexpr auto LINE = CPunchPoint::LINE;
constexpr auto ARC = CPunchPoint::ARC;
constexpr auto SPLINE = CPunchPoint::SPLINE;

CPunchPoint P(int x, int y, EPunchPointAttr a, int tx = 0, int ty = 0) { return CPunchPoint(x, y, a, tx, ty); }
CPunchPoint S(int x, int y, int tx = 0, int ty = 0) { return CPunchPoint(x, y, SPLINE, tx, ty); }

// Positions and attributes, one per point.
void ExpectPoints(const PPs& got, const PPs& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].Position(), want[i].Position())
            << what << " point " << i << ": " << got[i].x << ", " << got[i].y;
        EXPECT_EQ(got[i].attr, want[i].attr) << what << " point " << i;
    }
}

PPs Offset(const PPs& in, double d, int side) {
    PPs out;
    EXPECT_EQ(OffsetPunchPolyline(in, d, side, out), err::SUCCESS);
    return out;
}
}  // namespace

// ---------------------------------------------------------------- segments and groups

TEST(PolylineSegments, NextSegmentByAttribute) {
    const PPs pts = {P(0, 0, NONE), P(10, 0, LINE), P(20, 10, ARC), P(30, 0, ARC),
                     S(40, 10),     S(50, 0),       P(60, 0, NONE), P(70, 0, LINE)};
    struct Case {
        int i;
        int next;
        size_t count;
    } cases[] = {
        {0, 1, 2},    // LINE
        {1, 3, 3},    // an arc pair
        {3, 5, 3},    // the spline run with its start
        {5, 6, 0},    // NONE: nothing, next point
        {6, -1, 2},   // the last segment
        {7, -1, 0},   // nothing follows
        {-1, -1, 0},  // before the start
    };
    for (const auto& c : cases) {
        PPs out;
        EXPECT_EQ(NextSegment(pts, c.i, out), c.next) << c.i;
        EXPECT_EQ(out.size(), c.count) << c.i;
    }
    PPs out;
    EXPECT_EQ(NextSegment({P(0, 0, NONE), P(10, 0, ARC), P(20, 0, LINE)}, 0, out), -1);  // a lone ARC point
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(NextSegment({P(0, 0, NONE), P(10, 0, CPunchPoint::CIRCLE)}, 0, out), -1);
}

TEST(PolylineSegments, SmoothGroupsEndAtCorners) {
    // Straight on, then a right angle, then a spline leaving in the same direction (the run's start
    // point carries the tangent).
    const PPs pts = {P(0, 0, NONE),       P(10, 0, LINE),     P(20, 0, LINE), P(20, 10, LINE, 0, 20000),
                     S(20, 30, 0, 20000), S(30, 40, 20000, 0)};
    PPs g;
    int next = CollectSmoothGroup(pts, kPi, 0, g);
    EXPECT_EQ(next, 2);
    ExpectPoints(g, {P(0, 0, NONE), P(10, 0, LINE), P(20, 0, LINE)}, "first group");
    next = CollectSmoothGroup(pts, kPi, next, g);
    EXPECT_EQ(next, -1);
    ASSERT_EQ(g.size(), 4u);
    EXPECT_EQ(g.back(), CPoint(30, 40));
    EXPECT_EQ(CollectSmoothGroup(pts, kPi, -1, g), -1);
    EXPECT_TRUE(g.empty());

    // With the running-angle threshold of 160 degrees a turn of 90 degrees splits, 170 does not.
    const PPs gentle = {P(0, 0, NONE), P(100, 0, LINE), P(198, 17, LINE)};
    EXPECT_EQ(CollectSmoothGroup(gentle, 160.0 * kPi / 180.0, 0, g), -1);
    EXPECT_EQ(g.size(), 3u);
    EXPECT_EQ(CollectSmoothGroup(gentle, kPi, 0, g), 1);
}

TEST(PolylineSegments, Directions) {
    EXPECT_NEAR(SegmentStartDirection({P(0, 0, NONE), P(0, 10, LINE)}), kHalfPi, 1e-12);
    EXPECT_NEAR(SegmentStartDirection({P(0, 0, NONE, 0, 0), S(10, 10)}), 0.0, 1e-12);  // no tangent
    EXPECT_NEAR(SegmentStartDirection({S(0, 0, 0, -20000), S(10, 10)}), 1.5 * kPi, 1e-12);
    EXPECT_NEAR(SegmentStartDirection({P(100, 0, NONE), P(0, 100, ARC), P(-100, 0, ARC)}), kHalfPi, 1e-9);
    EXPECT_EQ(SegmentStartDirection({P(0, 0, NONE)}), 0.0);
    EXPECT_NEAR(SegmentEndDirectionReversed({P(0, 0, NONE), P(10, 0, LINE)}), kPi, 1e-12);
    EXPECT_NEAR(SegmentEndDirectionReversed({P(100, 0, NONE), P(0, 100, ARC), P(-100, 0, ARC)}), kHalfPi, 1e-9);
    EXPECT_EQ(SegmentEndDirectionReversed({P(0, 0, NONE)}), 0.0);
}

// ---------------------------------------------------------------- whole offsets

TEST(PolylineOffset, CornersOfOpenLines) {
    // clang-format off
    struct Case {
        const char* name;
        PPs in;
        int side;
        PPs out;
    } cases[] = {
        // clang-format on
        {"left turn, inside",
         {P(0, 0, NONE), P(100, 0, LINE), P(100, 100, LINE)},
         INLEFT,
         {P(0, 10, NONE), P(90, 10, LINE), P(90, 100, LINE)}},
        {"left turn, outside",
         {P(0, 0, NONE), P(100, 0, LINE), P(100, 100, LINE)},
         OUTRIGHT,
         {P(0, -10, NONE), P(110, -10, LINE), P(110, 100, LINE)}},
        {"right turn, outside",
         {P(0, 0, NONE), P(100, 0, LINE), P(100, -100, LINE)},
         INLEFT,
         {P(0, 10, NONE), P(110, 10, LINE), P(110, -100, LINE)}},
    };
    for (const auto& c : cases) ExpectPoints(Offset(c.in, 10, c.side), c.out, c.name);
}

TEST(PolylineOffset, CollinearPointsWhetherOrNotGrouped) {
    const PPs in = {P(0, 0, NONE), P(30, 40, LINE), P(60, 80, LINE)};
    ExpectPoints(Offset(in, 50, INLEFT), {P(-40, 30, NONE), P(-10, 70, LINE), P(20, 110, LINE)}, "collinear");
}

TEST(PolylineOffset, ClosedSquareMeetsAtOneJoinPoint) {
    // Starting mid-edge and at a corner: the first and last offset points are the same join point.
    const PPs corner = {P(0, 0, NONE), P(100, 0, LINE), P(100, 100, LINE), P(0, 100, LINE), P(0, 0, LINE)};
    ExpectPoints(Offset(corner, 10, INLEFT),
                 {P(10, 10, NONE), P(90, 10, LINE), P(90, 90, LINE), P(10, 90, LINE), P(10, 10, LINE)}, "corner start");
    ExpectPoints(Offset(corner, 10, OUTRIGHT),
                 {P(-10, -10, NONE), P(110, -10, LINE), P(110, 110, LINE), P(-10, 110, LINE), P(-10, -10, LINE)},
                 "outside");
}

TEST(PolylineOffset, ArcsKeepTheirCircle) {
    // A counter-clockwise circle of two arcs: left is inwards.
    const PPs circle = {P(100, 0, NONE), P(0, 100, ARC), P(-100, 0, ARC), P(0, -100, ARC), P(100, 0, ARC)};
    ExpectPoints(Offset(circle, 10, INLEFT),
                 {P(90, 0, NONE), P(0, 90, ARC), P(-90, 0, ARC), P(0, -90, ARC), P(90, 0, ARC)}, "inwards");
    ExpectPoints(Offset(circle, 10, OUTRIGHT),
                 {P(110, 0, NONE), P(0, 110, ARC), P(-110, 0, ARC), P(0, -110, ARC), P(110, 0, ARC)}, "outwards");
}

TEST(PolylineOffset, LineAndArcCorners) {
    // Line at 45 degrees into a counter-clockwise semicircle: the line meets the inner circle.
    ExpectPoints(Offset({P(0, -100, NONE), P(100, 0, LINE), P(0, 100, ARC), P(-100, 0, ARC)}, 10, INLEFT),
                 {P(-7, -93, NONE), P(90, 4, LINE), P(0, 90, ARC), P(-90, 0, ARC)}, "line then arc");
    // The same path reversed: the outer circle is extended to the offset line.
    ExpectPoints(Offset({P(-100, 0, NONE), P(0, 100, ARC), P(100, 0, ARC), P(0, -100, LINE)}, 10, INLEFT),
                 {P(-110, 0, NONE), P(0, 110, ARC), P(110, -4, ARC), P(7, -107, LINE)}, "arc then line");
    // A straight line running smoothly into an arc needs no corner.
    ExpectPoints(Offset({P(-100, -100, NONE), P(-100, 0, LINE), P(0, 100, ARC), P(100, 0, ARC)}, 10, INLEFT),
                 {P(-110, -100, NONE), P(-110, 0, LINE), P(0, 110, ARC), P(110, 0, ARC)}, "smooth");
}

TEST(PolylineOffset, ArcArcCornersAndSeparateArcs) {
    // A counter-clockwise quarter circle turning into a clockwise arc: the offset circles cross twice and
    // the crossing that keeps both arcs wins.
    const PPs corner = {P(100, 0, NONE), P(71, 71, ARC), P(0, 100, ARC), P(-29, 29, ARC), P(-100, 0, ARC)};
    const PPs out = Offset(corner, 10, INLEFT);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0], CPoint(90, 0));
    EXPECT_EQ(out[2], CPoint(10, 90));
    EXPECT_EQ(out[2].attr, ARC);
    EXPECT_EQ(out[4], CPoint(-100, -10));

    // Two clockwise humps offset inwards: the circles stay apart and the second arc starts with a straight
    // link.
    const PPs humps = {P(-100, 0, NONE), P(0, 100, ARC), P(100, 0, ARC), P(250, 150, ARC), P(400, 0, ARC)};
    ExpectPoints(Offset(humps, 10, OUTRIGHT),
                 {P(-90, 0, NONE), P(0, 90, ARC), P(90, 0, ARC), P(110, 0, LINE), P(250, 140, ARC), P(390, 0, ARC)},
                 "separate");
}

TEST(PolylineOffset, SplineRunsAndTheirTangents) {
    const PPs run = {P(0, 0, NONE, 20000, 0), S(100, 0, 20000, 0), S(200, 0, 20000, 0)};
    const PPs out = Offset(run, 10, INLEFT);
    ExpectPoints(out, {P(0, 10, NONE), S(100, 10), S(200, 10)}, "straight spline");
    for (const auto& p : out) {
        EXPECT_EQ(p.tangentX, 20000);
        EXPECT_EQ(p.tangentY, 0);
    }

    // A spline ending in a corner before a line: the join lies on the spline's end tangent and keeps it.
    const PPs corner = {P(0, 0, NONE, 20000, 0), S(100, 0, 20000, 0), P(100, 100, LINE)};
    const PPs c = Offset(corner, 10, INLEFT);
    ExpectPoints(c, {P(0, 10, NONE), S(90, 10), P(90, 100, LINE)}, "spline corner");
    EXPECT_EQ(c[1].tangentX, 20000);
    EXPECT_EQ(c[1].tangentY, 0);

    // A spline closed by a NONE point on its end keeps that pair at the join.
    const PPs pair = {P(0, 0, NONE, 20000, 0), S(100, 0, 20000, 0), P(100, 0, NONE), P(100, 100, LINE)};
    ExpectPoints(Offset(pair, 10, INLEFT), {P(0, 10, NONE), S(90, 10), P(90, 10, NONE), P(90, 100, LINE)}, "pair");
}

TEST(PolylineOffset, JoinsFallBackWithoutDuplicates) {
    // A cusp between two parallel lines: the corner lines are parallel, the join is the midpoint.
    ExpectPoints(Offset({P(0, 0, NONE), P(100, 0, LINE), P(50, 0, LINE)}, 10, INLEFT),
                 {P(0, 10, NONE), P(100, 0, LINE), P(50, -10, LINE)}, "cusp");
    PPs out;
    EXPECT_EQ(OffsetPunchPolyline({}, 10, INLEFT, out), err::FAIL_NO_AVAILABLE_POINT);
    EXPECT_EQ(OffsetPunchPolyline({P(0, 0, NONE)}, 10, INLEFT, out), err::FAIL_NO_AVAILABLE_POINT);
    EXPECT_EQ(OffsetPunchPolyline({P(0, 0, NONE), P(10, 0, CPunchPoint::CIRCLE)}, 10, INLEFT, out),
              err::FAIL_NO_AVAILABLE_POINT);
}

// ---------------------------------------------------------------- side rule for closed outlines

TEST(ClosedOffsetSide, ClockwiseSimpleOutlinesSwap) {
    const PPs ccw = {P(0, 0, NONE), P(100, 0, LINE), P(100, 100, LINE), P(0, 100, LINE), P(0, 0, LINE)};
    const PPs cw = {P(0, 0, NONE), P(0, 100, LINE), P(100, 100, LINE), P(100, 0, LINE), P(0, 0, LINE)};
    const PPs cwOpenEnded = {P(0, 0, NONE), P(0, 100, LINE), P(100, 100, LINE), P(100, 0, LINE)};
    // A figure eight crosses itself; run clockwise overall, it keeps the side.
    const PPs eight = {P(0, 0, NONE), P(0, 100, LINE), P(100, 0, LINE), P(100, 100, LINE), P(0, 0, LINE)};
    EXPECT_EQ(PolylineOrientation(ccw), 1);
    EXPECT_EQ(PolylineOrientation(cw), -1);
    EXPECT_EQ(PolylineOrientation(cwOpenEnded), -1);
    EXPECT_TRUE(PolylineCrossesItself(eight));
    EXPECT_FALSE(PolylineCrossesItself(cw));
    struct Case {
        const PPs* pts;
        int side;
        int want;
    } cases[] = {{&ccw, INLEFT, INLEFT},  {&ccw, OUTRIGHT, OUTRIGHT},       {&cw, INLEFT, OUTRIGHT},
                 {&cw, OUTRIGHT, INLEFT}, {&cwOpenEnded, INLEFT, OUTRIGHT}, {&eight, INLEFT, INLEFT}};
    for (const auto& c : cases) EXPECT_EQ(ClosedOffsetSide(*c.pts, c.side), c.want);

    // With the swapped side the clockwise square's offset is the inner square too.
    ExpectPoints(Offset(cw, 10, ClosedOffsetSide(cw, INLEFT)),
                 {P(10, 10, NONE), P(10, 90, LINE), P(90, 90, LINE), P(90, 10, LINE), P(10, 10, LINE)}, "inner");
}
