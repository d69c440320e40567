/*
 * Pins down the plane geometry functions with small hand-computed cases: rounding to int, angles,
 * points, intersections, transforms and segment offsets. Each test builds its own inputs and
 * shares no state with the others, so their order does not matter. Functions that report through
 * an err code or a bool hand their geometry back through reference arguments, so a test asserts
 * success first and then reads the result. Failing calls are checked by their return value alone.
 * Several cases sit right at a limit, such as INT_MAX or the parallel threshold, and mark where
 * the behaviour changes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "geometry/plane.h"

namespace {
constexpr double kEps = 1e-9;

// Compares each axis separately, so the tolerance is a box around the expected point and not a
// distance. The checks do not abort the test, so both axes are reported when both are off.
void ExpectPointNear(const CPointD& p, double x, double y, double eps = kEps) {
    EXPECT_NEAR(p.x, x, eps);
    EXPECT_NEAR(p.y, y, eps);
}
}  // namespace

// ---------------------------------------------------------------- rounding

TEST(PlaneRounding, HalfAwayFromZeroThenSaturates) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // clang-format off
    struct Case {
        double in;
        int out;
    } cases[] = {
        // clang-format on
        {2.5, 3},
        {-2.5, -3},
        {2.4999, 2},
        {-0.5, -1},
        {0.49, 0},
        {1e20, INT_MAX},
        {-1e20, INT_MIN},
        {inf, INT_MAX},
        {-inf, INT_MIN},
        {nan, 0},
        {2147483647.4, INT_MAX},
        {2147483647.6, INT_MAX},
        {-2147483648.4, INT_MIN},
        {-2147483648.6, INT_MIN},
    };
    // Clamping has to come before the conversion to int, because converting an out-of-range double
    // or a NaN is undefined behaviour. 2147483647.6 would round to 2147483648, one above INT_MAX,
    // and so saturates; NaN has no nearest integer and maps to 0. The input is streamed so that a
    // failure names its row.
    for (const auto& c : cases) EXPECT_EQ(RoundCoord(c.in), c.out) << c.in;
}

TEST(PlaneRounding, TruncationAndSaturatedAddition) {
    EXPECT_EQ(TruncCoord(2.9), 2);
    // Cuts toward zero on both sides: -2.9 gives -2, where RoundCoord's rule would give -3.
    EXPECT_EQ(TruncCoord(-2.9), -2);
    EXPECT_EQ(TruncCoord(std::nan("")), 0);
    EXPECT_EQ(TruncCoord(3e9), INT_MAX);
    // Signed overflow is undefined in C++, so the sum has to stop at the limit instead of
    // wrapping.
    EXPECT_EQ(AddSaturated(INT_MAX, 1), INT_MAX);
    EXPECT_EQ(AddSaturated(INT_MIN, -1), INT_MIN);
    EXPECT_EQ(AddSaturated(-5, 3), -2);
    const CPoint p = RoundPoint(CPointD(-1.5, 1.5));
    EXPECT_EQ(p, CPoint(-2, 2));
}

// ---------------------------------------------------------------- angles

TEST(PlaneAngles, NormaliseKeepsTwoPiAndStopsOnNonFinite) {
    EXPECT_NEAR(NormalizeAngle(-kHalfPi), 1.5 * kPi, kEps);
    // A full turn comes back unchanged instead of being reduced to 0, so the result range includes
    // its upper end. The comparison is exact because no arithmetic may disturb the value.
    EXPECT_EQ(NormalizeAngle(kTwoPi), kTwoPi);
    EXPECT_NEAR(NormalizeAngle(5 * kPi), kPi, 1e-12);
    // 1e6 radians is about 159,155 turns; the wider tolerance leaves room for the rounding error
    // of removing that many.
    EXPECT_NEAR(NormalizeAngle(1e6), std::fmod(1e6, kTwoPi), 1e-6);
    EXPECT_EQ(NormalizeAngle(std::numeric_limits<double>::infinity()), 0.0);
    EXPECT_EQ(NormalizeAngle(std::nan("")), 0.0);
}

TEST(PlaneAngles, AngleAtAndFold) {
    EXPECT_NEAR(AngleAt(CPoint(0, 0), CPoint(1, 0), CPoint(2, 0)), kPi, kEps);  // straight on
    // The middle argument is the vertex, and the angle runs counterclockwise from the first arm to
    // the third. Swapping the arms therefore gives the rest of the full turn: pi/2 here, 1.5 pi in
    // the next check.
    EXPECT_NEAR(AngleAt(CPoint(1, 0), CPoint(0, 0), CPoint(0, 1)), kHalfPi, kEps);
    EXPECT_NEAR(AngleAt(CPoint(0, 1), CPoint(0, 0), CPoint(1, 0)), 1.5 * kPi, kEps);
    // Folding takes the smaller of the two angles between the arms: 2 pi - 1.5 pi = pi/2. Values
    // up to and including pi pass through untouched.
    EXPECT_NEAR(FoldAngle(1.5 * kPi), kHalfPi, kEps);
    EXPECT_EQ(FoldAngle(kPi), kPi);
    EXPECT_EQ(FoldAngle(1.0), 1.0);
    // Straight down is 1.5 pi, not the -pi/2 that atan2 would return.
    EXPECT_NEAR(Angle(CPoint(0, 0), CPoint(0, -5)), 1.5 * kPi, kEps);
}

// ---------------------------------------------------------------- points

TEST(PlanePoints, MidpointRotationPolarTowards) {
    ExpectPointNear(Midpoint(CPoint(1, 2), CPoint(2, 3)), 1.5, 2.5);
    // Adding two INT_MAX coordinates as int would overflow, so the sum has to be formed in double.
    ExpectPointNear(Midpoint(CPoint(INT_MAX, INT_MAX), CPoint(INT_MAX, INT_MAX)), INT_MAX, INT_MAX);
    const CPointD c(1, 1), p(3, 1);
    struct {
        int k;
        double x, y;
    } quarters[] = {{0, 3, 1}, {1, 1, 3}, {2, -1, 1}, {3, 1, -1}, {4, 3, 1}, {-1, 1, -1}};
    // The offset (2, 0) from the centre turns by k quarter turns counterclockwise, so k = 1 gives
    // (0, 2) and the point (1, 3). k wraps in both directions: 4 equals 0 and -1 equals 3. The
    // results are compared exactly, which leaves no room for sine and cosine rounding.
    for (const auto& q : quarters) {
        const CPointD r = RotateQuarter(c, p, q.k);
        EXPECT_EQ(r.x, q.x) << q.k;
        EXPECT_EQ(r.y, q.y) << q.k;
    }
    // The point comes first and the centre second, the reverse of RotateQuarter. (2, 0) turned by
    // pi about (1, 0) lands on (0, 0); with the arguments swapped it would be (3, 0).
    ExpectPointNear(RotateAbout(CPointD(2, 0), CPointD(1, 0), kPi), 0, 0);
    ExpectPointNear(Polar(CPointD(10, 10), 5, kHalfPi), 10, 15);
    // The distance is not limited by the target: (3, 4) is 5 away, yet a distance of 10 goes on to
    // 10 * (0.6, 0.8) = (6, 8).
    ExpectPointNear(PointTowards(CPointD(0, 0), CPointD(3, 4), 10), 6, 8);
    ExpectPointNear(PointTowards(CPointD(0, 0), CPointD(0.005, 0), 5), 0, 0);  // too close: stays
}

TEST(PlanePoints, ProjectionAndSegmentDistance) {
    bool inside = false;
    ExpectPointNear(Project(CPointD(0, 0), CPointD(10, 0), CPointD(5, 5), &inside), 5, 0);
    EXPECT_TRUE(inside);
    // The foot is taken on the infinite line and returned even when it lies past the end; the flag
    // alone tells whether it is within the segment.
    ExpectPointNear(Project(CPointD(0, 0), CPointD(10, 0), CPointD(15, 3), &inside), 15, 0);
    EXPECT_FALSE(inside);
    // A segment of length 0.05 is too short to give a direction, so its first point is returned.
    // The flag was left false by the call before, so the check below proves that it is written in
    // this case too.
    ExpectPointNear(Project(CPointD(2, 2), CPointD(2.05, 2), CPointD(9, 9), &inside), 2, 2);  // degenerate
    EXPECT_TRUE(inside);
    EXPECT_NEAR(DistanceToSegment(CPointD(0, 0), CPointD(10, 0), CPointD(5, 5)), 5.0, kEps);
    // The foot at x = 13 lies beyond the segment, so the distance is measured to (10, 0): sqrt(3*3
    // + 4*4) = 5, not the perpendicular 4.
    EXPECT_NEAR(DistanceToSegment(CPointD(0, 0), CPointD(10, 0), CPointD(13, 4)), 5.0, kEps);  // nearer end
}

// ---------------------------------------------------------------- lines and circles

TEST(PlaneIntersections, LinesAndTheParallelThreshold) {
    CPointD x;
    ASSERT_EQ(IntersectLines(CPointD(0, 0), CPointD(10, 0), CPointD(5, -5), CPointD(5, 5), x), err::SUCCESS);
    ExpectPointNear(x, 5, 0);
    // Direction determinant 0.009: reported parallel although the lines meet far away.
    EXPECT_EQ(IntersectLines(CPointD(0, 0), CPointD(10, 0), CPointD(0, 5), CPointD(10, 5.0009), x), err::FAIL_PARALLEL);
    // The determinant is now 10 * 0.0011 = 0.011 and the lines count as crossing, so the threshold
    // lies between 0.009 and 0.011.
    EXPECT_EQ(IntersectLines(CPointD(0, 0), CPointD(10, 0), CPointD(0, 5), CPointD(10, 5.0011), x), err::SUCCESS);
    // A line whose two points coincide has no direction; its determinant is 0 and it is reported
    // with the same code as parallel lines.
    EXPECT_EQ(IntersectLines(CPointD(0, 0), CPointD(0, 0), CPointD(0, 5), CPointD(10, 5), x), err::FAIL_PARALLEL);
}

TEST(PlaneIntersections, CircumcircleAndCollinearity) {
    CPointD c;
    double r = 0;
    // With the right angle at (0, 0), the centre is the midpoint of the hypotenuse, (5, 5), and
    // the radius half its length, sqrt(200) / 2 = sqrt(50).
    ASSERT_EQ(Circumcircle(CPointD(0, 0), CPointD(10, 0), CPointD(0, 10), c, r), err::SUCCESS);
    ExpectPointNear(c, 5, 5);
    EXPECT_NEAR(r, std::sqrt(50.0), kEps);
    EXPECT_EQ(Circumcircle(CPointD(0, 0), CPointD(5, 5), CPointD(10, 10), c, r), err::FAIL_PARALLEL);
    EXPECT_TRUE(IsCollinear(CPointD(0, 0), CPointD(5, 5), CPointD(10, 10)));
    EXPECT_FALSE(IsCollinear(CPointD(0, 0), CPointD(5, 5), CPointD(10, 11)));
}

TEST(PlaneIntersections, OrientationAboutACentre) {
    const CPointD c(0, 0);
    EXPECT_FALSE(IsClockwise(c, CPointD(1, 0), CPointD(0, 1), CPointD(-1, 0)));
    EXPECT_TRUE(IsClockwise(c, CPointD(-1, 0), CPointD(0, 1), CPointD(1, 0)));
    // The angles run 270, 0, 90 degrees. Comparing them as plain numbers would take the drop from
    // 270 to 0 for a clockwise move.
    EXPECT_FALSE(IsClockwise(c, CPointD(0, -1), CPointD(1, 0), CPointD(0, 1)));  // across angle 0
    CPoint a(-1, 0), d(1, 0);
    // A clockwise triple is put right by swapping its two end points in place; the return value
    // tells that a swap was made. The last call gets the swapped points and must leave them alone.
    EXPECT_TRUE(MakeCounterClockwise(c, a, CPoint(0, 1), d));
    EXPECT_EQ(a, CPoint(1, 0));
    EXPECT_EQ(d, CPoint(-1, 0));
    EXPECT_FALSE(MakeCounterClockwise(c, a, CPoint(0, 1), d));
}

TEST(PlaneIntersections, TwoCircles) {
    CPointD x1, x2;
    // The chord lies at x = 8 / 2 = 4 with half length sqrt(25 - 16) = 3. The first point is the
    // one on the left when looking from the first centre to the second.
    ASSERT_TRUE(IntersectCircles(CPointD(0, 0), 5, CPointD(8, 0), 5, x1, x2));
    ExpectPointNear(x1, 4, 3);
    ExpectPointNear(x2, 4, -3);
    EXPECT_FALSE(IntersectCircles(CPointD(0, 0), 5, CPointD(10, 0), 5, x1, x2));  // touching from outside
    EXPECT_FALSE(IntersectCircles(CPointD(0, 0), 10, CPointD(3, 0), 2, x1, x2));  // one inside the other
    EXPECT_FALSE(IntersectCircles(CPointD(0, 0), 5, CPointD(0, 0), 5, x1, x2));   // same circle
    // Touching inside counts as an intersection, unlike touching outside, and yields the same
    // point twice. The tolerance is wider because the half chord is the square root of a value
    // near zero, which magnifies rounding error.
    ASSERT_TRUE(IntersectCircles(CPointD(0, 0), 10, CPointD(3, 0), 7, x1, x2));   // touching inside
    ExpectPointNear(x1, 10, 0, 1e-6);
    ExpectPointNear(x2, 10, 0, 1e-6);
}

TEST(PlaneIntersections, SegmentCrossing) {
    // A crossing counts when it is interior to both segments, as at (5, 5) in the first check;
    // contact at an end point does not.
    const CLine base(CPointD(0, 0), CPointD(10, 10));
    EXPECT_TRUE(base.CrossesSegment(CLine(CPointD(0, 10), CPointD(10, 0))));
    EXPECT_FALSE(base.CrossesSegment(CLine(CPointD(10, 10), CPointD(20, 0))));  // shared end point
    EXPECT_FALSE(base.CrossesSegment(CLine(CPointD(5, 5), CPointD(10, 0))));    // touching
    EXPECT_FALSE(base.CrossesSegment(CLine(CPointD(2, 2), CPointD(20, 20))));   // collinear overlap
    EXPECT_FALSE(base.CrossesSegment(CLine(CPointD(20, 0), CPointD(30, 10))));  // apart
}

TEST(PlaneIntersections, LineAndCircleOrderTheirPoints) {
    CPointD x1, x2;
    // The centre is 3 from the line, so the half chord is sqrt(25 - 9) = 4 and the points lie at x
    // = 5 - 4 and 5 + 4.
    ASSERT_TRUE(CLine(CPointD(0, 0), CPointD(10, 0)).IntersectCircle(CPointD(5, 3), 5, x1, x2));
    ExpectPointNear(x1, 1, 0);
    ExpectPointNear(x2, 9, 0);
    ASSERT_TRUE(CLine(CPointD(10, 0), CPointD(0, 0)).IntersectCircle(CPointD(5, 3), 5, x1, x2));
    ExpectPointNear(x1, 1, 0);  // toward decreasing x whatever the line's direction
    ASSERT_TRUE(CLine(CPointD(2, 10), CPointD(2, -10)).IntersectCircle(CPointD(5, 0), 5, x1, x2));
    ExpectPointNear(x1, 2, -4);  // vertical: toward decreasing y
    ExpectPointNear(x2, 2, 4);
    EXPECT_FALSE(CLine(CPointD(0, 6), CPointD(10, 6)).IntersectCircle(CPointD(5, 0), 5, x1, x2));
    // The single point (3, 3) lies inside the circle, but a line without direction yields no
    // intersection.
    EXPECT_FALSE(CLine(CPointD(3, 3), CPointD(3, 3)).IntersectCircle(CPointD(3, 0), 5, x1, x2));
}

TEST(PlaneIntersections, PointOnSegmentAtDistance) {
    CPointD q;
    // The foot of (0, 3) is (0, 0) and the walk along the segment is sqrt(25 - 9) = 4. It goes
    // toward b, so reversing the segment in the next call moves the result from 4 to -4.
    ASSERT_EQ(PointOnSegmentAtDistance(CPointD(0, 3), CPointD(-10, 0), CPointD(10, 0), 5, q), err::SUCCESS);
    ExpectPointNear(q, 4, 0, 1e-9);
    ASSERT_EQ(PointOnSegmentAtDistance(CPointD(0, 3), CPointD(10, 0), CPointD(-10, 0), 5, q), err::SUCCESS);
    ExpectPointNear(q, -4, 0, 1e-9);  // beyond the foot toward b
    // The farthest point of the segment is 2 away, short of 5. In the next check the whole line is
    // 6 away, beyond 5.
    EXPECT_EQ(PointOnSegmentAtDistance(CPointD(0, 0), CPointD(1, 0), CPointD(2, 0), 5, q),
              err::FAIL_NO_AVAILABLE_POINT);
    EXPECT_EQ(PointOnSegmentAtDistance(CPointD(0, 0), CPointD(-10, 6), CPointD(10, 6), 5, q),
              err::FAIL_NO_AVAILABLE_POINT);
    ASSERT_EQ(PointOnSegmentAtDistance(CPointD(0, 0), CPointD(0, 0), CPointD(40, 0), 40, q), err::SUCCESS);
    // An upper bound instead of a tolerance: rounding may not push the point even slightly beyond
    // the requested distance.
    EXPECT_LE(Distance(q, CPointD(0, 0)), 40.0);
    // The foot on b: the walk toward b stays there instead of leaving the segment.
    ASSERT_EQ(PointOnSegmentAtDistance(CPointD(10, 3), CPointD(0, 0), CPointD(10, 0), 5, q), err::SUCCESS);
    // Walking 4 past the foot would end at (14, 0). The result is held at b, so SUCCESS here comes
    // with a distance of 3 and not 5.
    ExpectPointNear(q, 10, 0);
}

// ---------------------------------------------------------------- transforms

TEST(PlaneTransforms, ScaleRotateMirrorPoints) {
    CPoint p(11, 12);
    ScalePoint(CPointD(10, 10), 2, 3, p);
    EXPECT_EQ(p, CPoint(12, 16));
    p.Set(3, -3);
    ScalePoint(CPointD(0, 0), 0.5, 0.5, p);
    EXPECT_EQ(p, CPoint(2, -2));  // 1.5, -1.5 rounded away from zero
    p.Set(100, 0);
    RotatePoint(CPointD(0, 0), kHalfPi, p);
    EXPECT_EQ(p, CPoint(0, 100));
    p.Set(900, 50);
    // The two points both lie on the mirror axis; the second is not a direction. The axis is x =
    // 1000, so 900 becomes 2 * 1000 - 900 = 1100.
    MirrorPoint(CPointD(1000, 0), CPointD(1000, 1), p);
    EXPECT_EQ(p, CPoint(1100, 50));
    p.Set(3, 1);
    MirrorPoint(CPointD(0, 0), CPointD(5, 5), p);
    EXPECT_EQ(p, CPoint(1, 3));
}

TEST(PlaneTransforms, PunchPointTangentsFollow) {
    CPunchPoint pp(100, 0, CPunchPoint::SPLINE, 20000, 0);
    RotatePunchPoint(CPointD(0, 0), kHalfPi, pp);
    EXPECT_EQ(pp, CPoint(0, 100));
    EXPECT_EQ(pp.tangentX, 0);
    EXPECT_EQ(pp.tangentY, 20000);
    pp.SetTangent(20000, 0);
    // The tangent turns as a free vector: 20000 * cos(45 degrees) = 14142.1, stored as 14142.
    RotatePunchPoint(CPointD(0, 0), kPi / 4, pp);
    EXPECT_EQ(pp.tangentX, 14142);
    EXPECT_EQ(pp.tangentY, 14142);
    CPunchPoint none(5, 5);
    RotatePunchPoint(CPointD(0, 0), 1.0, none);
    EXPECT_FALSE(none.HasTangent());

    CPunchPoint m(900, 0, CPunchPoint::SPLINE, 0, 20000);
    // A tangent along the axis keeps its sign. The axis position must not enter into it, or the
    // offset of 1000 that moves the point would distort the tangent.
    MirrorPunchPoint(CPointD(1000, 0), CPointD(1000, 1), m);
    EXPECT_EQ(m, CPoint(1100, 0));
    EXPECT_EQ(m.tangentX, 0);
    EXPECT_EQ(m.tangentY, 20000);
    m.SetTangent(20000, 0);
    MirrorPunchPoint(CPointD(1000, 0), CPointD(1000, 1), m);
    EXPECT_EQ(m.tangentX, -20000);
    EXPECT_EQ(m.tangentY, 0);
    m.SetTangent(20000, 0);
    MirrorPunchPoint(CPointD(0, 0), CPointD(5, 5), m);
    EXPECT_EQ(m.tangentX, 0);
    EXPECT_EQ(m.tangentY, 20000);
}

TEST(PlaneTransforms, ReverseShiftsAttributesAndNegatesTangents) {
    // clang-format off
    const std::vector<CPunchPoint> in = {
        CPunchPoint(0, 0, CPunchPoint::ATTR_NONE, 1, 2), CPunchPoint(10, 0, CPunchPoint::LINE),
        CPunchPoint(20, 10, CPunchPoint::ARC), CPunchPoint(30, 0, CPunchPoint::ARC, -5, 7)};
    // clang-format on
    std::vector<CPunchPoint> out;
    ASSERT_EQ(ReversePunchPoints(in, out), err::SUCCESS);
    ASSERT_EQ(out.size(), 4u);
    // An attribute describes the stretch leading to its point, so reversal shifts it by one:
    // out[1] takes the ARC of in[3], out[3] the LINE of in[1], and the new first point has none.
    const EPunchPointAttr attrs[] = {CPunchPoint::ATTR_NONE, CPunchPoint::ARC, CPunchPoint::ARC, CPunchPoint::LINE};
    for (int i = 0; i < 4; ++i) {
        // Equality here looks past the attribute: out[0] has to equal in[3] although one is
        // ATTR_NONE and the other ARC.
        EXPECT_EQ(out[i], in[3 - i]) << i;
        EXPECT_EQ(out[i].attr, attrs[i]) << i;
    }
    // Tangents stay with their own point and change sign, since the path now passes it the other
    // way: (-5, 7) becomes (5, -7).
    EXPECT_EQ(out[0].tangentX, 5);
    EXPECT_EQ(out[0].tangentY, -7);
    EXPECT_EQ(out[3].tangentX, -1);
    EXPECT_EQ(out[3].tangentY, -2);

    std::vector<CPunchPoint> same = in;  // in place
    // Input and output are the same vector, so no element may be overwritten before it has been
    // read.
    ASSERT_EQ(ReversePunchPoints(same, same), err::SUCCESS);
    EXPECT_EQ(same[3].attr, CPunchPoint::LINE);
    EXPECT_EQ(same[0], CPoint(30, 0));

    std::vector<CPunchPoint> one = {CPunchPoint(1, 1)};
    EXPECT_EQ(ReversePunchPoints(one, out), err::FAIL_NO_AVAILABLE_POINT);
}

TEST(PlaneTransforms, ConsecutiveDuplicatesKeepTheFirst) {
    std::vector<CNeedlePoint> n = {CNeedlePoint(0, 0, CNeedlePoint::STITCH), CNeedlePoint(0, 0, CNeedlePoint::FEED),
                                   CNeedlePoint(5, 0, CNeedlePoint::STITCH), CNeedlePoint(0, 0, CNeedlePoint::STITCH),
                                   CNeedlePoint(0, 0, CNeedlePoint::STITCH)};
    n[0].InsertCode(CNeedlePointCode::TRIM, 1);
    n[1].InsertCode(CNeedlePointCode::SEWING_SPEED, 5);
    // Position alone decides, so the FEED point at (0, 0) goes although its attribute differs, and
    // its SEWING_SPEED code is lost with it instead of being merged. The later (0, 0) stays
    // because (5, 0) stands between.
    RemoveConsecutiveDuplicates(n);
    ASSERT_EQ(n.size(), 3u);
    EXPECT_EQ(n[0].attr, CNeedlePoint::STITCH);
    ASSERT_EQ(n[0].codes.size(), 1u);
    EXPECT_EQ(n[0].codes[0].id, CNeedlePointCode::TRIM);
    EXPECT_EQ(n[1], CPoint(5, 0));
    EXPECT_EQ(n[2], CPoint(0, 0));

    std::vector<CPoint> p = {CPoint(1, 1), CPoint(1, 1), CPoint(1, 1)};
    RemoveConsecutiveDuplicates(p);
    EXPECT_EQ(p.size(), 1u);
}

// ---------------------------------------------------------------- segment offsets

TEST(PlaneOffsets, SegmentAndLineRun) {
    const CLine l = OffsetSegment(CPointD(0, 0), CPointD(100, 0), 10, INLEFT);
    EXPECT_EQ(RoundPoint(l.a), CPoint(0, 10));
    EXPECT_EQ(RoundPoint(l.b), CPoint(100, 10));
    const CLine r = OffsetSegment(CPointD(0, 0), CPointD(100, 0), 10, OUTRIGHT);
    EXPECT_EQ(RoundPoint(r.a), CPoint(0, -10));
    EXPECT_EQ(RoundPoint(r.b), CPoint(100, -10));

    const std::vector<CPunchPoint> run = {CPunchPoint(0, 0), CPunchPoint(30, 40, CPunchPoint::LINE),
                                          CPunchPoint(60, 80, CPunchPoint::LINE)};
    std::vector<CPoint> out;
    // The run heads along (0.6, 0.8), whose left normal is (-0.8, 0.6). Times 50 this shifts each
    // point by (-40, 30).
    OffsetLineRun(run, 50, INLEFT, out);
    EXPECT_EQ(out, (std::vector<CPoint>{CPoint(-40, 30), CPoint(-10, 70), CPoint(20, 110)}));
    out.clear();
    // One point gives no direction to offset from. The vector was cleared first, so the check
    // shows that nothing is added.
    OffsetLineRun({CPunchPoint(0, 0)}, 50, INLEFT, out);
    EXPECT_TRUE(out.empty());
}
