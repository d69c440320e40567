/*
 * Checks the curve functions on small figures whose results can be worked out by hand: tangents,
 * sampling, subdivision, bounds and offsets of splines, arcs, circles and ellipses, then
 * SamplePolyline and PunchPointBounds, which take whole point lists with mixed segments. Points
 * are built with the short helpers S, P and Ellipse, and results are compared as whole grid
 * points, so the expected values also fix the rounding. Tests share no state. Within a test an
 * output list is often used for several calls, so it is cleared where earlier points would disturb
 * the next check. y points up, which makes top the larger value in a rectangle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "geometry/curves.h"
#include "model/sewing_property.h"

// gtest finds this by the namespace of CPoint, so it has to stay outside the unnamed namespace
// below; static keeps it local to this file.
static void PrintTo(const CPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

namespace {
using Pts = std::vector<CPoint>;
using PPs = std::vector<CPunchPoint>;

// Tangents of (0, 0) stand for "no tangent", which several tests below depend on.
CPunchPoint S(int x, int y, int tx = 0, int ty = 0) { return CPunchPoint(x, y, CPunchPoint::SPLINE, tx, ty); }
CPunchPoint P(int x, int y, EPunchPointAttr a) { return CPunchPoint(x, y, a); }

// A failure is reported at the lines in here, so the message carries the point's position to tell
// the calls apart.
void ExpectTangent(const CPunchPoint& p, int tx, int ty) {
    EXPECT_EQ(p.tangentX, tx) << "at (" << p.x << ", " << p.y << ")";
    EXPECT_EQ(p.tangentY, ty) << "at (" << p.x << ", " << p.y << ")";
}

void ExpectRect(const CRect& r, int left, int top, int right, int bottom) {
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

// Chord lengths of a polyline.
std::vector<double> Chords(const Pts& pts) {
    // n points give n - 1 lengths; an empty list or a single point gives none.
    std::vector<double> c;
    for (size_t i = 1; i < pts.size(); ++i) c.push_back(Distance(pts[i - 1], pts[i]));
    return c;
}
}  // namespace

// ---------------------------------------------------------------- spline tangents

TEST(SplineTangents, GrowAsPointsAreEntered) {
    PPs pts;
    pts.push_back(S(0, 0));
    // Called after each added point, because the result depends on how many points there are at
    // that moment.
    UpdateSplineTangents(pts);
    pts.push_back(S(100, 0));
    UpdateSplineTangents(pts);
    ExpectTangent(pts[0], 0, 0);  // two points: none yet
    ExpectTangent(pts[1], 0, 0);

    pts.push_back(S(100, 100));
    UpdateSplineTangents(pts);  // all three, natural spline with a free start
    // With equal chords the natural spline starts with slope (1.25, -0.25), direction (5, -1) /
    // sqrt 26. Scaled to length 20000 that is (19611.6, -3922.3), cut to whole numbers. The end
    // mirrors it, and the middle slope (0.5, 0.5) gives 14142.
    ExpectTangent(pts[0], 19611, -3922);
    ExpectTangent(pts[1], 14142, 14142);
    ExpectTangent(pts[2], -3922, 19611);

    pts.push_back(S(0, 100));
    UpdateSplineTangents(pts);  // the fourth keeps the first two, fixes the last two
    ExpectTangent(pts[0], 19611, -3922);
    ExpectTangent(pts[1], 14142, 14142);
    // With the tangent of pts[1] held and the end free, the slopes come to about (-0.63, 0.66)
    // here and (-1.18, -0.33) at the last point; each is then scaled to length 20000.
    ExpectTangent(pts[2], -13869, 14409);
    ExpectTangent(pts[3], -19276, -5329);
}

TEST(SplineTangents, StraightLinesAndTheRunStart) {
    PPs h = {S(0, 0), S(100, 0), S(50, 0)};  // right, then back left
    UpdateSplineTangents(h);
    ExpectTangent(h[0], 20000, 0);
    // At the turning point the shorter chord weighs more: chords of 100 to the right and 50 to the
    // left give a slope of -1/3, so the tangent points left. Equal chords would cancel to 0.
    ExpectTangent(h[1], -20000, 0);
    ExpectTangent(h[2], -20000, 0);

    // Unequal spacing (100, then 200) must not show in the tangents: they carry direction alone,
    // at the fixed length 20000.
    PPs v = {S(0, 0), S(0, 100), S(0, 300)};
    UpdateSplineTangents(v);
    for (const auto& p : v) ExpectTangent(p, 0, 20000);

    // A run after a LINE point: the LINE point is the free start and gets a tangent too.
    PPs mixed = {P(-50, 0, CPunchPoint::ATTR_NONE), P(0, 0, CPunchPoint::LINE), S(100, 0), S(200, 0)};
    UpdateSplineTangents(mixed);
    // The point before the run's start takes no part and keeps its zero tangent.
    ExpectTangent(mixed[0], 0, 0);
    ExpectTangent(mixed[1], 20000, 0);
    ExpectTangent(mixed[3], 20000, 0);

    // A non-SPLINE last point only loses its tangent.
    PPs endLine = {S(0, 0, 1, 1), P(10, 0, CPunchPoint::LINE)};
    endLine[1].SetTangent(5, 5);
    UpdateSplineTangents(endLine);
    // The odd value (1, 1) shows that the point before the last isn't touched.
    ExpectTangent(endLine[0], 1, 1);
    ExpectTangent(endLine[1], 0, 0);

    // Coincident points leave the tangents as they are.
    PPs dup = {S(0, 0, 7, 7), S(0, 0, 7, 7), S(10, 10, 7, 7)};
    UpdateSplineTangents(dup);
    ExpectTangent(dup[2], 7, 7);

    PPs empty;
    UpdateSplineTangents(empty);
    EXPECT_TRUE(empty.empty());
}

// ---------------------------------------------------------------- spline segments

TEST(SplineSegments, CoefficientsAndLength) {
    // Without tangents x eases in and out as 100 (3t^2 - 2t^3). The speed is 0 at both ends and
    // 150 in the middle, so Simpson's rule gives (0 + 4 * 150 + 0) / 6 = 100.
    const CSplineCoefficients straight = SplineSegmentCoefficients(S(0, 0), S(100, 0));
    EXPECT_DOUBLE_EQ(SplineSegmentLength(straight), 100.0);
    EXPECT_DOUBLE_EQ(straight.PointAt(0.5).x, 50.0);

    // Tangents (0, 20000) and (0, -20000) over a chord of 100: y(t) = 100 t - 100 t^2.
    const CSplineCoefficients bump = SplineSegmentCoefficients(S(0, 0, 0, 20000), S(100, 0, 0, -20000));
    // A tangent of 20000 counts as a slope of one chord length, here 100 up at the start and 100
    // down at the end, which leaves no cubic term in y.
    EXPECT_DOUBLE_EQ(bump.ay, 0.0);
    EXPECT_DOUBLE_EQ(bump.by, -100.0);
    EXPECT_DOUBLE_EQ(bump.cy, 100.0);
    EXPECT_DOUBLE_EQ(bump.PointAt(0.5).y, 25.0);
    EXPECT_NEAR(SplineSegmentLength(bump), 800.0 / 6.0, 1e-9);  // (100 + 4 * 150 + 100) / 6
}

TEST(SplineSampling, FourSamplesPerShortSegment) {
    Pts out;
    ASSERT_EQ(SampleSplineRun({S(0, 0), S(100, 0), S(200, 0)}, 200, out), err::SUCCESS);
    // Samples lie at t = 0, 1/3, 2/3 and 1. The easing 3t^2 - 2t^3 turns 1/3 into 7/27 and 2/3
    // into 20/27, hence 26 and 74 and not 33 and 67. The joint at 100 appears once.
    EXPECT_EQ(out, (Pts{CPoint(0, 0), CPoint(26, 0), CPoint(74, 0), CPoint(100, 0), CPoint(126, 0), CPoint(174, 0),
                        CPoint(200, 0)}));

    out.clear();
    ASSERT_EQ(SampleSplineRun({S(0, 0), S(6, 0)}, 200, out), err::SUCCESS);
    // The samples are 0, 1.56, 4.44 and 6, rounded to 0, 2, 4 and 6. The end point stays although
    // it too is just 2 away from its neighbour.
    EXPECT_EQ(out, (Pts{CPoint(0, 0), CPoint(4, 0), CPoint(6, 0)}));  // (2, 0) is within 2 of the start

    out.clear();
    ASSERT_EQ(SampleSplineRun({S(0, 0), S(100, 0)}, 10, out), err::SUCCESS);
    // The count includes both ends, so 10 samples make 9 steps.
    EXPECT_EQ(out.size(), 10u);  // floor(100 / 10) samples
    EXPECT_EQ(out.front(), CPoint(0, 0));
    EXPECT_EQ(out.back(), CPoint(100, 0));
}

TEST(SplineSampling, AppendsWithoutRepeatingAndRefusesBadInput) {
    Pts out = {CPoint(0, 0)};
    ASSERT_EQ(SampleSplineRun({S(0, 0), S(100, 0)}, 200, out), err::SUCCESS);
    EXPECT_EQ(out.size(), 4u);  // the start point was already there

    out.clear();
    EXPECT_EQ(SampleSplineRun({S(0, 0), S(0, 0)}, 20, out), err::FAIL_INVALID_ARG);  // length 0
    EXPECT_EQ(SampleSplineRun({S(0, 0), S(10, 0)}, 0, out), err::FAIL_INVALID_ARG);
    EXPECT_EQ(SampleSplineRun({S(0, 0), S(10, 0)}, std::nan(""), out), err::FAIL_INVALID_ARG);
    // Asks for 1e11 samples, more than a 32-bit count can hold, so the limit has to be tested
    // before the number is narrowed.
    EXPECT_EQ(SampleSplineRun({S(0, 0), S(100000, 0)}, 1e-6, out), err::FAIL_NUM_STITCH_OVER);
    out.clear();
    // A single point has no segment: that is no error, but the point itself isn't written either.
    EXPECT_EQ(SampleSplineRun({S(5, 5)}, 20, out), err::SUCCESS);
    EXPECT_TRUE(out.empty());
}

TEST(SplineSubdivision, RefinementByLength) {
    struct Case {
        int length;
        // Up to 400 a segment stays whole; above that it is cut into pieces of at most 200. 401
        // needs 3 pieces, at 7/27 and 20/27 of the length; 800 needs 4, at t = 1/4, 1/2 and 3/4,
        // where the easing gives 125, 400 and 675.
        std::vector<int> xs;  // x of the inserted points
    } cases[] = {{400, {}}, {401, {104, 297}}, {800, {125, 400, 675}}};
    for (const auto& c : cases) {
        PPs out;
        RefineSplineRun({S(0, 0), S(c.length, 0)}, out);
        // The two ends of the run are part of the output.
        ASSERT_EQ(out.size(), c.xs.size() + 2) << c.length;
        for (size_t i = 0; i < c.xs.size(); ++i) {
            EXPECT_EQ(out[i + 1], CPoint(c.xs[i], 0)) << c.length;
            EXPECT_EQ(out[i + 1].attr, CPunchPoint::SPLINE);
            ExpectTangent(out[i + 1], 20000, 0);
        }
        EXPECT_EQ(out.back(), CPoint(c.length, 0));
    }
    // Only segments that end in a SPLINE point are refined.
    PPs out;
    RefineSplineRun({S(0, 0), P(1000, 0, CPunchPoint::LINE)}, out);
    EXPECT_EQ(out.size(), 2u);
}

TEST(SplineSubdivision, MidPointAndDegenerateSegments) {
    CPunchPoint mid;
    ASSERT_EQ(SplineMidPoint(S(0, 0, 0, 20000), S(100, 0, 0, -20000), mid), err::SUCCESS);
    EXPECT_EQ(mid, CPoint(50, 25));
    EXPECT_EQ(mid.attr, CPunchPoint::SPLINE);
    // At t = 0.5 the derivative is (150, 0), so the new tangent is level and gets the usual length
    // 20000.
    ExpectTangent(mid, 20000, 0);

    PPs out;
    EXPECT_EQ(SubdivideSplineSegment(S(3, 3), S(3, 3), false, out), err::FAIL_DUPLICATE_POINT);
    EXPECT_EQ(SubdivideSplineSegment(S(0, 0), S(1, 0), false, out), err::FAIL_DUPLICATE_POINT);  // rounds onto P1
    // Both refusals above must leave the output list as it was.
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(SplineMidPoint(S(0, 0), S(1, 0), mid), err::FAIL_DUPLICATE_POINT);
}

TEST(SplineBounds, CoverTheCurve) {
    CRect r;
    SplineSegmentBounds(S(0, 0), S(100, 0), r);
    ExpectRect(r, 0, 0, 100, 0);
    // A quadratic bulge (no cubic term in y) reaches y = 25.
    SplineSegmentBounds(S(0, 0, 0, 20000), S(100, 0, 0, -20000), r);
    ExpectRect(r, 0, 25, 100, 0);
    // An S curve: extrema at t = (3 -+ sqrt 3) / 6, y = +-9.62, truncated.
    SplineSegmentBounds(S(0, 0, 0, 20000), S(100, 0, 0, 20000), r);
    // Here y(t) = 200t^3 - 300t^2 + 100t. Cutting goes towards zero on both sides, so 9.62 becomes
    // 9 and -9.62 becomes -9.
    ExpectRect(r, 0, 9, 100, -9);
}

TEST(SplineOffset, MovesAlongTheTurnedTangent) {
    PPs left;
    OffsetSplineRun({S(0, 0, 20000, 0), S(100, 0, 20000, 0)}, 10, INLEFT, left);
    ASSERT_EQ(left.size(), 2u);
    // Heading along +x, left is +y.
    EXPECT_EQ(left[0], CPoint(0, 10));
    EXPECT_EQ(left[1], CPoint(100, 10));
    ExpectTangent(left[1], 20000, 0);
    PPs right;
    OffsetSplineRun({S(0, 0, 0, 10000), S(0, 100)}, 10, OUTRIGHT, right);
    // Heading along +y, right is +x. The tangent's length of 10000 doesn't change the distance
    // moved, which stays 10.
    EXPECT_EQ(right[0], CPoint(10, 0));
    ExpectTangent(right[0], 0, 20000);    // rescaled to 20000
    EXPECT_EQ(right[1], CPoint(0, 100));  // no tangent: stays
    EXPECT_EQ(right[1].attr, CPunchPoint::SPLINE);

    PPs refined;
    OffsetSplineRun({S(0, 0, 20000, 0), S(800, 0, 20000, 0)}, 10, INLEFT, refined);
    // The segment is refined into four pieces before it is moved. With full tangents at both ends
    // x is linear in t, so the pieces are even, unlike the 125, 400, 675 of a segment without
    // tangents.
    EXPECT_EQ(refined, (PPs{S(0, 10), S(200, 10), S(400, 10), S(600, 10), S(800, 10)}));
}

// ---------------------------------------------------------------- arcs

TEST(ArcSampling, EqualDivisionOfASemicircle) {
    // On radius 100 a chord of 40 spans 23.07 degrees. The half circle holds 7.8 of them; rounded
    // down to 7, each step is 25.71 degrees and each chord 44.5 long.
    const Pts expected = {CPoint(100, 0),  CPoint(90, 43),  CPoint(62, 78),  CPoint(22, 97),
                          CPoint(-22, 97), CPoint(-62, 78), CPoint(-90, 43), CPoint(-100, 0)};
    Pts ccw;
    ASSERT_EQ(SampleArc(CPoint(100, 0), CPoint(0, 100), CPoint(-100, 0), 40, PRI_POINT, kMaxCurvePoints, ccw),
              err::SUCCESS);
    EXPECT_EQ(ccw, expected);
    // Rounding moves each end of a chord by at most 0.71, so 1.5 covers both ends.
    for (double c : Chords(ccw)) EXPECT_GE(c, 40.0 - 1.5);  // equal chords, not shorter than the pitch

    // Given clockwise, it still runs from p0 to p2.
    Pts cw;
    ASSERT_EQ(SampleArc(CPoint(-100, 0), CPoint(0, 100), CPoint(100, 0), 40, PRI_POINT, kMaxCurvePoints, cw),
              err::SUCCESS);
    EXPECT_EQ(cw, Pts(expected.rbegin(), expected.rend()));
}

TEST(ArcSampling, FixedPitchEndsWithAShortChord) {
    Pts out;
    ASSERT_EQ(SampleArc(CPoint(100, 0), CPoint(0, 100), CPoint(-100, 0), 40, PRI_PITCH, kMaxCurvePoints, out),
              err::SUCCESS);
    // Steps of exactly 23.07 degrees: seven fit, reaching 161.5 degrees, and the remaining 18.5
    // degrees make a last chord of about 32.
    EXPECT_EQ(out, (Pts{CPoint(100, 0), CPoint(92, 39), CPoint(69, 72), CPoint(35, 93), CPoint(-4, 100),
                        CPoint(-43, 90), CPoint(-75, 66), CPoint(-95, 32), CPoint(-100, 0)}));
}

TEST(ArcSampling, DegenerateAndLimits) {
    Pts out;
    // Points on one line have no circle; the three points come back as given, without being
    // divided at the pitch of 4.
    ASSERT_EQ(SampleArc(CPoint(0, 0), CPoint(5, 0), CPoint(10, 0), 4, PRI_POINT, 10, out), err::SUCCESS);
    EXPECT_EQ(out, (Pts{CPoint(0, 0), CPoint(5, 0), CPoint(10, 0)}));  // collinear
    out.clear();
    // No chord of 21 exists in a circle of diameter 20, so the arc is answered by its two ends and
    // not by an error.
    ASSERT_EQ(SampleArc(CPoint(10, 0), CPoint(0, 10), CPoint(-10, 0), 21, PRI_POINT, 10, out), err::SUCCESS);
    EXPECT_EQ(out, (Pts{CPoint(10, 0), CPoint(-10, 0)}));  // pitch above the diameter
    out.clear();
    // The arc is about 314 long, so a pitch of 1 needs far more than the 100 points allowed. Both
    // modes have to notice this.
    EXPECT_EQ(SampleArc(CPoint(100, 0), CPoint(0, 100), CPoint(-100, 0), 1, PRI_POINT, 100, out),
              err::FAIL_NUM_STITCH_OVER);
    EXPECT_EQ(SampleArc(CPoint(100, 0), CPoint(0, 100), CPoint(-100, 0), 1, PRI_PITCH, 100, out),
              err::FAIL_NUM_STITCH_OVER);
    EXPECT_EQ(SampleArc(CPoint(100, 0), CPoint(0, 100), CPoint(-100, 0), 0, PRI_PITCH, 100, out),
              err::FAIL_INVALID_ARG);
    // A refused arc leaves no partial points behind.
    EXPECT_TRUE(out.empty());
    // A sweep shorter than one pitch in equal division: the two ends.
    ASSERT_EQ(SampleArc(CPoint(100, 0), CPoint(99, 14), CPoint(96, 28), 40, PRI_POINT, 10, out), err::SUCCESS);
    // The arc spans 16.3 degrees and a chord of 40 needs 23.1, so the rounded-down number of steps
    // would be 0.
    EXPECT_EQ(out, (Pts{CPoint(100, 0), CPoint(96, 28)}));
}

TEST(ArcGeometry, TangentAngles) {
    // clang-format off
    struct Case {
        CPoint p0, p1, p2;
        bool atStart;
        // The direction of travel in radians, counted from +x and not negative: straight down is
        // 1.5 pi, not -pi / 2.
        double angle;
    } cases[] = {
        // clang-format on
        {CPoint(100, 0), CPoint(0, 100), CPoint(-100, 0), true, kHalfPi},  // counter-clockwise
        {CPoint(100, 0), CPoint(0, 100), CPoint(-100, 0), false, 1.5 * kPi},
        {CPoint(-100, 0), CPoint(0, 100), CPoint(100, 0), true, kHalfPi},  // clockwise
        {CPoint(-100, 0), CPoint(0, 100), CPoint(100, 0), false, 1.5 * kPi},
        {CPoint(0, 0), CPoint(5, 5), CPoint(10, 10), true, kPi / 4},  // straight
    };
    for (const auto& c : cases) EXPECT_NEAR(ArcTangentAngle(c.p0, c.p1, c.p2, c.atStart), c.angle, 1e-9);
}

TEST(ArcGeometry, Bounds) {
    CRect r;
    // The box is that of the two ends plus those of the circle's four outermost points that the
    // arc passes.
    ArcBounds(CPoint(100, 0), CPoint(0, 100), CPoint(-100, 0), r);  // upper half
    ExpectRect(r, -100, 100, 100, 0);
    ArcBounds(CPoint(-100, 0), CPoint(0, -100), CPoint(100, 0), r);  // lower half
    ExpectRect(r, -100, 0, 100, -100);
    // Runs from 0 through 90 to 270 degrees, so the top and left extremes lie inside the arc while
    // right and bottom are its ends.
    ArcBounds(CPoint(100, 0), CPoint(0, 100), CPoint(0, -100), r);  // three quarters
    ExpectRect(r, -100, 100, 100, -100);
    ArcBounds(CPoint(0, -100), CPoint(0, 100), CPoint(100, 0), r);  // same, given clockwise
    ExpectRect(r, -100, 100, 100, -100);
    // The rounded middle point shifts the centre to about (0.98, 0.98), and the arc reaches x =
    // 100.005 just after its start. That must still come out as 100.
    ArcBounds(CPoint(100, 0), CPoint(71, 71), CPoint(0, 100), r);  // one quadrant: its ends
    ExpectRect(r, 0, 100, 100, 0);
    ArcBounds(CPoint(0, 0), CPoint(10, 5), CPoint(20, 10), r);  // collinear
    ExpectRect(r, 0, 10, 20, 0);
}

TEST(ArcGeometry, OffsetBySideAndSense) {
    struct Case {
        CPoint p0, p1, p2;
        double d;
        int side;
        // In circle mode an arc that collapses or is straight is an error, as the cases show;
        // otherwise its chord is moved sideways instead.
        bool circleMode;
        EErrorCode rc;
        // On failure these equal the input: OffsetArc must leave the points unchanged when it
        // refuses.
        CPoint q0, q1, q2;
    } cases[] = {
        // counter-clockwise: left is inwards
        {{100, 0}, {0, 100}, {-100, 0}, 10, INLEFT, false, err::SUCCESS, {90, 0}, {0, 90}, {-90, 0}},
        {{100, 0}, {0, 100}, {-100, 0}, 10, OUTRIGHT, false, err::SUCCESS, {110, 0}, {0, 110}, {-110, 0}},
        // clockwise: left is outwards
        {{-100, 0}, {0, 100}, {100, 0}, 10, INLEFT, false, err::SUCCESS, {-110, 0}, {0, 110}, {110, 0}},
        // circle mode: INLEFT always inwards
        {{-100, 0}, {0, 100}, {100, 0}, 10, INLEFT, true, err::SUCCESS, {-90, 0}, {0, 90}, {90, 0}},
        {{-100, 0}, {0, 100}, {100, 0}, 10, OUTRIGHT, true, err::SUCCESS, {-110, 0}, {0, 110}, {110, 0}},
        // the middle point is re-placed halfway along the arc
        {{100, 0}, {60, 80}, {-100, 0}, 10, OUTRIGHT, false, err::SUCCESS, {110, 0}, {0, 110}, {-110, 0}},
        // collapsing: offset as the chord (Angle pi + pi/2 points down)
        {{100, 0}, {0, 100}, {-100, 0}, 100, INLEFT, false, err::SUCCESS, {100, -100}, {0, -100}, {-100, -100}},
        {{100, 0}, {0, 100}, {-100, 0}, 100, INLEFT, true, err::FAIL_TOO_SMALL_OUTLINE, {100, 0}, {0, 100}, {-100, 0}},
        // collinear
        {{0, 0}, {50, 0}, {100, 0}, 10, INLEFT, false, err::SUCCESS, {0, 10}, {50, 10}, {100, 10}},
        {{0, 0}, {50, 0}, {100, 0}, 10, INLEFT, true, err::FAIL_TOO_SMALL_OUTLINE, {0, 0}, {50, 0}, {100, 0}},
    };
    for (const auto& c : cases) {
        // Copies, because OffsetArc writes its result over its arguments.
        CPoint p0 = c.p0, p1 = c.p1, p2 = c.p2;
        EXPECT_EQ(OffsetArc(c.d, c.side, c.circleMode, p0, p1, p2), c.rc);
        EXPECT_EQ(p0, c.q0);
        EXPECT_EQ(p1, c.q1);
        EXPECT_EQ(p2, c.q2);
    }
}

TEST(ArcGeometry, HalfPoints) {
    CPoint m1, m2;
    ASSERT_EQ(ArcHalfPoints(CPoint(100, 0), CPoint(0, 100), CPoint(-100, 0), m1, m2), err::SUCCESS);
    // The points lie at 45 and 135 degrees, 100 / sqrt 2 = 70.7 along each axis. Their order
    // follows the direction of travel, not the x axis.
    EXPECT_EQ(m1, CPoint(71, 71));
    EXPECT_EQ(m2, CPoint(-71, 71));
    ASSERT_EQ(ArcHalfPoints(CPoint(-100, 0), CPoint(0, -100), CPoint(100, 0), m1, m2), err::SUCCESS);
    EXPECT_EQ(m1, CPoint(-71, -71));
    EXPECT_EQ(m2, CPoint(71, -71));
    // A straight line is refused here, whereas SampleArc accepts it.
    EXPECT_EQ(ArcHalfPoints(CPoint(0, 0), CPoint(1, 1), CPoint(2, 2), m1, m2), err::FAIL_STRAIGHT);
}

// ---------------------------------------------------------------- circles

TEST(Circles, FromThreePoints) {
    PPs out;
    // Starts as a value that is neither direction, so the check below proves that the call set it.
    int orientation = -1;
    EXPECT_EQ(CircleFromThreePoints(
                  {P(100, 0, CPunchPoint::CIRCLE3), P(0, 100, CPunchPoint::CIRCLE3), P(-100, 0, CPunchPoint::CIRCLE3)},
                  out, orientation),
              CPunchPoint::CIRCLE);
    // The result is a pair: the first of the three points, then the centre.
    EXPECT_EQ(out, (PPs{P(100, 0, CPunchPoint::CIRCLE), P(0, 0, CPunchPoint::CIRCLE)}));
    EXPECT_EQ(out[0].attr, CPunchPoint::CIRCLE);
    EXPECT_EQ(out[1].attr, CPunchPoint::CIRCLE);
    EXPECT_EQ(orientation, COUNTERCLOCKWISE);

    PPs same = {P(-100, 0, CPunchPoint::CIRCLE3), P(0, 100, CPunchPoint::CIRCLE3), P(100, 0, CPunchPoint::CIRCLE3)};
    // Input and output are the same list, so the function has to be done with the three points
    // before it overwrites them.
    EXPECT_EQ(CircleFromThreePoints(same, same, orientation), CPunchPoint::CIRCLE);  // output over its input
    EXPECT_EQ(same, (PPs{P(-100, 0, CPunchPoint::CIRCLE), P(0, 0, CPunchPoint::CIRCLE)}));
    EXPECT_EQ(orientation, CLOCKWISE);

    CircleFromThreePoints({P(0, 0, CPunchPoint::CIRCLE3), P(1, 0, CPunchPoint::CIRCLE3), P(0, 1, CPunchPoint::CIRCLE3)},
                          out, orientation);
    EXPECT_EQ(out[1], CPoint(1, 1));  // centre (0.5, 0.5) rounded away from zero

    // 7 is a marker: when the points are collinear, the orientation must be left as it was.
    orientation = 7;
    EXPECT_EQ(CircleFromThreePoints(
                  {P(0, 0, CPunchPoint::CIRCLE3), P(5, 0, CPunchPoint::CIRCLE3), P(10, 0, CPunchPoint::CIRCLE3)}, out,
                  orientation),
              CPunchPoint::LINE);
    // ASSERT stops the test here, so the indexing below can't run past the end of a shorter list.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], CPoint(0, 0));
    EXPECT_EQ(out[1], CPoint(10, 0));
    EXPECT_EQ(out[1].attr, CPunchPoint::LINE);
    EXPECT_EQ(orientation, 7);

    // Fewer than three points can't fix a circle and give a line as well.
    EXPECT_EQ(CircleFromThreePoints({P(0, 0, CPunchPoint::CIRCLE3), P(5, 0, CPunchPoint::CIRCLE3)}, out, orientation),
              CPunchPoint::LINE);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].attr, CPunchPoint::LINE);
}

TEST(Circles, SamplingByMode) {
    const PPs circle = {P(100, 0, CPunchPoint::CIRCLE), P(0, 0, CPunchPoint::CIRCLE)};
    struct Case {
        int mode;
        bool ccw;
        CPoint first;
        // Distance from the last but one sample to the start point. Chords of 40 span 23.07
        // degrees, so a turn holds 15.6 of them: equal division makes 16 steps, fixed pitch takes
        // 15 full steps and closes with the remaining 13.9 degrees, a chord of 24.2.
        double lastChord;
    } cases[] = {
        {PRI_POINT, false, CPoint(92, -38), 39.0},  // 16 equal chords of 2r sin(pi / 16)
        {PRI_POINT, true, CPoint(92, 38), 39.0},
        {PRI_PITCH, false, CPoint(92, -39), 24.2},  // chords of the pitch, the last 24.2
    };
    for (const auto& c : cases) {
        Pts out;
        ASSERT_EQ(SampleCircle(circle, 40, c.mode, c.ccw, kMaxCurvePoints, out), err::SUCCESS);
        // 16 chords give 16 points, not 17, because the start point is written once, at the end.
        ASSERT_EQ(out.size(), 16u);
        EXPECT_EQ(out.front(), c.first);
        EXPECT_EQ(out.back(), CPoint(100, 0));  // the start point comes last
        EXPECT_NEAR(Distance(out[14], out[15]), c.lastChord, 0.7);
        // One unit above the pitch allows for the rounding of both points.
        for (size_t i = 1; i < out.size(); ++i) EXPECT_LE(Distance(out[i - 1], out[i]), 41.0);
    }
}

TEST(Circles, SamplingFailures) {
    Pts out;
    const PPs small = {P(10, 0, CPunchPoint::CIRCLE), P(0, 0, CPunchPoint::CIRCLE)};
    EXPECT_EQ(SampleCircle(small, 21, PRI_POINT, false, kMaxCurvePoints, out), err::FAIL_TOO_SMALL_OUTLINE);
    EXPECT_EQ(SampleCircle(small, 20, PRI_POINT, false, kMaxCurvePoints, out), err::SUCCESS);  // diameter = pitch
    out.clear();
    const PPs circle = {P(100, 0, CPunchPoint::CIRCLE), P(0, 0, CPunchPoint::CIRCLE)};
    // The circumference of about 628 at a pitch of 1 exceeds the limit of 100 points.
    EXPECT_EQ(SampleCircle(circle, 1, PRI_POINT, false, 100, out), err::FAIL_NUM_STITCH_OVER);
    EXPECT_EQ(SampleCircle(circle, 0, PRI_PITCH, false, 100, out), err::FAIL_INVALID_ARG);
    // A circle needs its centre as second point.
    EXPECT_EQ(SampleCircle({circle[0]}, 10, PRI_POINT, false, 100, out), err::FAIL_INVALID_ARG);
    EXPECT_TRUE(out.empty());
}

TEST(Circles, BoundsOffsetAndSemicircle) {
    CRect r;
    CircleBounds({P(103, 0, CPunchPoint::CIRCLE), P(3, 0, CPunchPoint::CIRCLE)}, r);
    ExpectRect(r, -97, 100, 103, -100);
    CircleBounds({P(1, 1, CPunchPoint::CIRCLE), P(0, 0, CPunchPoint::CIRCLE)}, r);
    ExpectRect(r, -1, 1, 1, -1);  // radius 1.414 truncated
    // Odd values that no circle would give, to show that a list without a centre leaves the
    // rectangle alone.
    CRect untouched(1, 2, 3, 0);
    CircleBounds({P(1, 1, CPunchPoint::CIRCLE)}, untouched);
    ExpectRect(untouched, 1, 2, 3, 0);

    struct Case {
        CPoint p;
        // Shrinking radius 100 by 90 leaves 10 and is accepted; by 91 it leaves 9 and is refused.
        double d;
        bool outward;
        EErrorCode rc;
        // The point moves along its own radius: (60, 80) at distance 100 goes to 110 and is scaled
        // by 1.1 to (66, 88). After a refusal it stays where it was.
        CPoint q;
    } cases[] = {
        {{100, 0}, 91, false, err::FAIL_TOO_SMALL_OUTLINE, {100, 0}},
        {{100, 0}, 90, false, err::SUCCESS, {10, 0}},
        {{100, 0}, 50, true, err::SUCCESS, {150, 0}},
        {{60, 80}, 10, true, err::SUCCESS, {66, 88}},
    };
    for (const auto& c : cases) {
        CPoint q = c.p;
        EXPECT_EQ(OffsetCircle(CPoint(0, 0), c.d, c.outward, q), c.rc);
        EXPECT_EQ(q, c.q);
    }

    CPoint m;
    SemicircleMiddle(CPoint(0, 0), CPoint(100, 0), CLOCKWISE, m);
    // The middle lies half a chord away from the chord's midpoint. With y up, going clockwise from
    // left to right passes over the top.
    EXPECT_EQ(m, CPoint(50, 50));
    SemicircleMiddle(CPoint(0, 0), CPoint(100, 0), COUNTERCLOCKWISE, m);
    EXPECT_EQ(m, CPoint(50, -50));
    SemicircleMiddle(CPoint(0, 0), CPoint(1, 0), CLOCKWISE, m);
    EXPECT_EQ(m, CPoint(1, 1));  // (0.5, 0.5) rounded away from zero
    // 5 is neither direction and is handled like COUNTERCLOCKWISE: (0.5, -0.5) is rounded to (1,
    // -1).
    SemicircleMiddle(CPoint(0, 0), CPoint(1, 0), 5, m);
    EXPECT_EQ(m, CPoint(1, -1));
}

// ---------------------------------------------------------------- ellipses

namespace {
// The order is end of the first axis, centre, end of the second axis. The centre stands in the
// middle here, whereas a circle has it last.
PPs Ellipse(CPoint a, CPoint c, CPoint b) {
    return {CPunchPoint(a, CPunchPoint::ELLIPSE), CPunchPoint(c, CPunchPoint::ELLIPSE),
            CPunchPoint(b, CPunchPoint::ELLIPSE)};
}
}  // namespace

TEST(Ellipses, ParametersAndCircumference) {
    CEllipseParameters e;
    ASSERT_EQ(EllipseParameters(Ellipse({100, 0}, {0, 0}, {0, 50}), e), err::SUCCESS);
    EXPECT_DOUBLE_EQ(e.a, 100);
    EXPECT_DOUBLE_EQ(e.b, 50);
    EXPECT_DOUBLE_EQ(e.thetaA, 0);
    EXPECT_NEAR(e.thetaB, kHalfPi, 1e-12);
    EXPECT_NEAR(EllipseCircumference(e), 484.4224, 1e-3);
    // Either axis of length zero is refused; the two calls test one axis each.
    EXPECT_EQ(EllipseParameters(Ellipse({0, 0}, {0, 0}, {0, 50}), e), err::FAIL_DUPLICATE_POINT);
    EXPECT_EQ(EllipseParameters(Ellipse({10, 0}, {0, 0}, {0, 0}), e), err::FAIL_DUPLICATE_POINT);

    CEllipseParameters round;
    round.a = round.b = 100;
    EXPECT_NEAR(EllipseCircumference(round), 200 * kPi, 1e-9);
    round.b = 1;  // a semi-axis of 1 or less
    EXPECT_EQ(EllipseCircumference(round), 0.0);
}

TEST(Ellipses, SamplingBothWays) {
    const PPs circle = Ellipse({100, 0}, {0, 0}, {0, 100});
    Pts ccw;
    // The circumference of 628 over a pitch of 100 gives 6 points. The start is among them twice,
    // first and last, which leaves 5 steps.
    ASSERT_EQ(SampleEllipse(circle, 100, true, ccw), err::SUCCESS);  // N = 6, steps of 72 degrees
    EXPECT_EQ(
        ccw, (Pts{CPoint(100, 0), CPoint(31, 95), CPoint(-81, 59), CPoint(-81, -59), CPoint(31, -95), CPoint(100, 0)}));
    Pts cw;
    ASSERT_EQ(SampleEllipse(circle, 100, false, cw), err::SUCCESS);
    EXPECT_EQ(
        cw, (Pts{CPoint(100, 0), CPoint(31, -95), CPoint(-81, -59), CPoint(-81, 59), CPoint(31, 95), CPoint(100, 0)}));

    // Turned by 90 degrees around (1000, 1000): starts at A, the second axis follows.
    Pts turned;
    ASSERT_EQ(SampleEllipse(Ellipse({1000, 1100}, {1000, 1000}, {950, 1000}), 100, true, turned), err::SUCCESS);
    // Sampling starts and ends at the first point given, wherever that lies on the ellipse.
    EXPECT_EQ(turned.front(), CPoint(1000, 1100));
    EXPECT_EQ(turned.back(), CPoint(1000, 1100));
    // The first axis is vertical here, so x may stray from the centre by no more than the second
    // semi-axis, 50.
    for (const CPoint& q : turned) EXPECT_LE(std::abs(q.x - 1000), 50);
}

TEST(Ellipses, FinePitchThinsWithoutLosingTheCurve) {
    Pts out;
    ASSERT_EQ(SampleEllipse(Ellipse({100, 0}, {0, 0}, {0, 100}), 1, true, out), err::SUCCESS);
    // A pitch of 1 asks for about 628 points, many of them neighbours on the grid. Thinning may
    // drop some, but may leave no gap above 5.
    ASSERT_GT(out.size(), 100u);
    for (size_t i = 1; i < out.size(); ++i) EXPECT_LE(Distance(out[i - 1], out[i]), 5.0);
    // The closing point has to survive the thinning.
    EXPECT_EQ(out.back(), CPoint(100, 0));
}

TEST(Ellipses, SamplingFailures) {
    Pts out;
    const PPs small = Ellipse({10, 0}, {0, 0}, {0, 10});  // circumference 62.8
    // 62.8 / 16 = 3.9 gives 3 points, which is too few; 62.8 / 15 = 4.2 gives 4, which is enough.
    EXPECT_EQ(SampleEllipse(small, 16, true, out), err::FAIL_TOO_SMALL_OUTLINE);
    EXPECT_EQ(SampleEllipse(small, 15, true, out), err::SUCCESS);
    out.clear();
    EXPECT_EQ(SampleEllipse(Ellipse({100, 0}, {0, 0}, {0, 1}), 1, true, out), err::FAIL_TOO_SMALL_OUTLINE);
    // EllipseParameters answers FAIL_DUPLICATE_POINT for these points, but SampleEllipse reports
    // plain FAIL. Callers can't tell the cause from it.
    EXPECT_EQ(SampleEllipse(Ellipse({0, 0}, {0, 0}, {0, 50}), 10, true, out), err::FAIL);
    EXPECT_EQ(SampleEllipse(small, 0, true, out), err::FAIL_INVALID_ARG);
    EXPECT_TRUE(out.empty());
    ASSERT_EQ(SampleEllipse({CPunchPoint(1, 2, CPunchPoint::ELLIPSE), CPunchPoint(3, 4, CPunchPoint::ELLIPSE)}, 10,
                            true, out),
              err::SUCCESS);
    EXPECT_EQ(out, (Pts{CPoint(1, 2), CPoint(3, 4)}));  // too few points: copied
}

TEST(Ellipses, BoundsAndOffset) {
    CRect r;
    EllipseBounds(Ellipse({100, 0}, {0, 0}, {0, 50}), r);
    ExpectRect(r, -100, 50, 100, -50);
    EllipseBounds(Ellipse({1060, 1080}, {1000, 1000}, {960, 1030}), r);  // first axis along (0.6, 0.8)
    // The semi-axis vectors are (60, 80) and (-40, 30). The half width is sqrt(60^2 + 40^2) = 72.1
    // and the half height sqrt(80^2 + 30^2) = 85.4.
    ExpectRect(r, 928, 1085, 1072, 915);
    EllipseBounds(Ellipse({5, 5}, {5, 5}, {9, -2}), r);  // bad parameters: the points
    ExpectRect(r, 5, 5, 9, -2);

    PPs out;
    ASSERT_EQ(OffsetEllipse(Ellipse({100, 0}, {0, 0}, {0, 50}), 10, true, out), err::SUCCESS);
    // Both semi-axes grow by the distance and the centre stays, so 100 and 50 become 110 and 60.
    EXPECT_EQ(out, (PPs{CPunchPoint(110, 0), CPunchPoint(0, 0), CPunchPoint(0, 60)}));
    for (const auto& p : out) EXPECT_EQ(p.attr, CPunchPoint::ELLIPSE);
    ASSERT_EQ(OffsetEllipse(Ellipse({100, 0}, {0, 0}, {0, 50}), 39, false, out), err::SUCCESS);
    EXPECT_EQ(out, (PPs{CPunchPoint(61, 0), CPunchPoint(0, 0), CPunchPoint(0, 11)}));
    // The shorter semi-axis decides: 50 - 39 = 11 was accepted above, 50 - 41 = 9 is not.
    EXPECT_EQ(OffsetEllipse(Ellipse({100, 0}, {0, 0}, {0, 50}), 41, false, out), err::FAIL_TOO_SMALL_OUTLINE);
    EXPECT_EQ(OffsetEllipse({CPunchPoint(1, 1), CPunchPoint(2, 2)}, 1, true, out), err::FAIL_INVALID_ARG);
}

// ---------------------------------------------------------------- whole outlines

TEST(PolylineSampling, WalksEachKindOfSegment) {
    // clang-format off
    struct Case {
        const char* name;
        // An arc takes two ARC points in a row, its middle and its end. An ATTR_NONE point starts
        // a new stretch and is still written to the output.
        PPs points;
        EErrorCode rc;
        Pts expected;
    } cases[] = {
        // clang-format on
        {"lines",
         {P(0, 0, CPunchPoint::ATTR_NONE), P(10, 0, CPunchPoint::LINE), P(10, 10, CPunchPoint::LINE)},
         err::SUCCESS,
         {CPoint(0, 0), CPoint(10, 0), CPoint(10, 10)}},
        {"line then arc repeats the junction",
         {P(200, 0, CPunchPoint::ATTR_NONE), P(100, 0, CPunchPoint::LINE), P(0, 100, CPunchPoint::ARC),
          P(-100, 0, CPunchPoint::ARC)},
         err::SUCCESS,
         {CPoint(200, 0), CPoint(100, 0), CPoint(100, 0), CPoint(-100, 0)}},
        {"lone arc point is straight",
         {P(0, 0, CPunchPoint::ATTR_NONE), P(10, 0, CPunchPoint::ARC)},
         err::SUCCESS,
         {CPoint(0, 0), CPoint(10, 0)}},
        {"spline run",
         {P(0, 0, CPunchPoint::ATTR_NONE), S(100, 0)},
         err::SUCCESS,
         {CPoint(0, 0), CPoint(26, 0), CPoint(74, 0), CPoint(100, 0)}},
        {"jump over a NONE point",
         {P(0, 0, CPunchPoint::ATTR_NONE), P(10, 0, CPunchPoint::LINE), P(20, 0, CPunchPoint::ATTR_NONE),
          P(30, 0, CPunchPoint::LINE)},
         err::SUCCESS,
         {CPoint(0, 0), CPoint(10, 0), CPoint(20, 0), CPoint(30, 0)}},
        {"circle point in a polyline",
         {P(0, 0, CPunchPoint::ATTR_NONE), P(10, 0, CPunchPoint::CIRCLE)},
         err::FAIL_INVALID_ARG,
         {}},
        {"spline failure is answered", {P(0, 0, CPunchPoint::ATTR_NONE), S(0, 0)}, err::FAIL_INVALID_ARG, {}},
    };
    for (const auto& c : cases) {
        Pts out;
        // A pitch of 1000 is longer than each figure here, so curves give their fewest points: an
        // arc its two ends, a spline segment its four samples. Expected lists stay short.
        EXPECT_EQ(SamplePolyline(c.points, 1000, PRI_POINT, kMaxCurvePoints, out), c.rc) << c.name;
        // After a failure only the code is checked; what the list then holds is left open.
        if (c.rc == err::SUCCESS) EXPECT_EQ(out, c.expected) << c.name;
    }
}

TEST(OutlineMask, BoundsPerShape) {
    // clang-format off
    struct Case {
        const char* name;
        // A tangent counts even on an ATTR_NONE point when a SPLINE point follows: the bulge in
        // the first case comes from it.
        PPs points;
        EErrorCode rc;
        // A three-point circle has the box of the whole circle. When its points are collinear the
        // middle one is ignored, so 0, 20, 10 gives a box from 0 to 10.
        CRect rect;
    } cases[] = {
        // clang-format on
        {"spline bulge",
         {CPunchPoint(0, 0, CPunchPoint::ATTR_NONE, 0, 20000), S(100, 0, 0, -20000)},
         err::SUCCESS,
         CRect(0, 25, 100, 0)},
        {"arc and line",
         {P(100, 0, CPunchPoint::ATTR_NONE), P(0, 100, CPunchPoint::ARC), P(-100, 0, CPunchPoint::ARC),
          P(-100, -50, CPunchPoint::LINE)},
         err::SUCCESS,
         CRect(-100, 100, 100, -50)},
        {"circle",
         {P(100, 0, CPunchPoint::CIRCLE), P(0, 0, CPunchPoint::CIRCLE)},
         err::SUCCESS,
         CRect(-100, 100, 100, -100)},
        {"three-point circle",
         {P(100, 0, CPunchPoint::CIRCLE3), P(0, 100, CPunchPoint::CIRCLE3), P(-100, 0, CPunchPoint::CIRCLE3)},
         err::SUCCESS,
         CRect(-100, 100, 100, -100)},
        {"collinear three-point circle: first and third point",
         {P(0, 0, CPunchPoint::CIRCLE3), P(20, 0, CPunchPoint::CIRCLE3), P(10, 0, CPunchPoint::CIRCLE3)},
         err::SUCCESS,
         CRect(0, 0, 10, 0)},
        {"ellipse", Ellipse({100, 0}, {0, 0}, {0, 50}), err::SUCCESS, CRect(-100, 50, 100, -50)},
        {"one point", {P(1, 1, CPunchPoint::LINE)}, err::FAIL, CRect()},
        {"unknown attribute",
         {P(1, 1, static_cast<EPunchPointAttr>(99)), P(2, 2, CPunchPoint::LINE)},
         err::FAIL,
         CRect()},
    };
    for (const auto& c : cases) {
        CRect r;
        EXPECT_EQ(PunchPointBounds(c.points, r), c.rc) << c.name;
        // The rectangle is compared only after success; what a failed call leaves in r isn't
        // checked.
        if (c.rc == err::SUCCESS)
            EXPECT_EQ(r, c.rect) << c.name << ": " << r.left << " " << r.top << " " << r.right << " " << r.bottom;
    }
}
