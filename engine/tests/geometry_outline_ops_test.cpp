// Outline operations backed by the geometry: offsets of every shape and division at a punch point.
#include <gtest/gtest.h>

#include <algorithm>

#include "geometry/polyline_offset.h"
#include "model/outline.h"
#include "stitch/outline_build.h"

namespace {
using PPs = std::vector<CPunchPoint>;
constexpr auto NONE = CPunchPoint::ATTR_NONE;
constexpr auto LINE = CPunchPoint::LINE;
constexpr auto ARC = CPunchPoint::ARC;
constexpr auto SPLINE = CPunchPoint::SPLINE;
constexpr auto CIRCLE = CPunchPoint::CIRCLE;
constexpr auto CIRCLE3 = CPunchPoint::CIRCLE3;
constexpr auto ELLIPSE = CPunchPoint::ELLIPSE;

// Leaves out the tangent arguments, so the spline points in this file are built without explicit
// tangents.
CPunchPoint P(int x, int y, EPunchPointAttr a) { return CPunchPoint(x, y, a); }

// Compares position and attribute but not tangents. The size assertion returns from this helper on
// a mismatch, which keeps the loop from indexing past the end of got; the calling test itself
// carries on.
void ExpectPoints(const PPs& got, const PPs& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].Position(), want[i].Position())
            << what << " point " << i << ": " << got[i].x << ", " << got[i].y;
        EXPECT_EQ(got[i].attr, want[i].attr) << what << " point " << i;
    }
}

// Runs up the left side first, so with y pointing up it is clockwise and the left of travel lies
// outside the square. The last point repeats the first. Tests rely on both facts: the winding
// decides which side INLEFT gives, and the repeated point is carried into the expected results.
const PPs kCwSquare = {P(0, 0, NONE), P(0, 100, LINE), P(100, 100, LINE), P(100, 0, LINE), P(0, 0, LINE)};

// Uses EXPECT because gtest's ASSERT macros need a function returning void. A failed build is
// therefore reported, but the outline is still returned and the calling test goes on with it. The
// build uses a default CMachine, whatever machine the test later passes to the division.
COutline Built(const PPs& points, bool closed) {
    COutline o;
    EXPECT_EQ(BuildOutline(o, points, CSewingProperty(), CMachine(), nullptr, closed), err::SUCCESS);
    return o;
}
}  // namespace

// ---------------------------------------------------------------- offsets

TEST(OutlineOffset, EachShapeByItsFirstAttribute) {
    // clang-format off
    struct Case {
        const char* name;
        // The first point's attribute selects the shape. For an ellipse the middle point is the
        // centre and stays put while the two axis ends move: offsetting by 10 inwards turns (100,
        // 0) into (90, 0) and (0, 50) into (0, 40). For a two-point circle the second point is the
        // centre, and the rim point moves along its radius: (60, 80) at radius 100 becomes (66,
        // 88) at radius 110.
        PPs in;
        // The distances bracket the smallest accepted result. A circle of radius 100 offset
        // inwards by 90 leaves 10 and succeeds, while 91 leaves 9 and fails. The ellipse is
        // limited by its shorter half axis: 50 - 41 = 9 fails although the longer one would still
        // be 59.
        double d;
        // For circles and ellipses INLEFT means towards the centre, whatever the order of the
        // points. For an open polyline it means left of travel.
        EOffsetDirection dir;
        // Matters for the polyline rows. The same clockwise square offset with INLEFT shrinks to
        // 10..90 when closed and grows to -10..110 when open. A closed input that lacks the
        // repeated end point gets it in the result, so four points go in and five come out.
        bool closed;
        // Separates a wrong number of points for the shape (FAIL_INVALID_ARG) from a shape that
        // has no usable size, which includes three collinear points given as a circle.
        EErrorCode rc;
        PPs out;
    } cases[] = {
        // clang-format on
        {"too few points", {P(0, 0, LINE)}, 10, INLEFT, false, err::FAIL_NO_AVAILABLE_POINT, {}},
        {"ellipse inwards",
         {P(100, 0, ELLIPSE), P(0, 0, ELLIPSE), P(0, 50, ELLIPSE)},
         10,
         INLEFT,
         false,
         err::SUCCESS,
         {P(90, 0, ELLIPSE), P(0, 0, ELLIPSE), P(0, 40, ELLIPSE)}},
        {"ellipse outwards",
         {P(100, 0, ELLIPSE), P(0, 0, ELLIPSE), P(0, 50, ELLIPSE)},
         10,
         OUTRIGHT,
         false,
         err::SUCCESS,
         {P(110, 0, ELLIPSE), P(0, 0, ELLIPSE), P(0, 60, ELLIPSE)}},
        {"ellipse too small",
         {P(100, 0, ELLIPSE), P(0, 0, ELLIPSE), P(0, 50, ELLIPSE)},
         41,
         INLEFT,
         false,
         err::FAIL_TOO_SMALL_OUTLINE,
         {}},
        {"ellipse of two points", {P(100, 0, ELLIPSE), P(0, 0, ELLIPSE)}, 10, INLEFT, false, err::FAIL_INVALID_ARG, {}},
        {"three-point circle, counter-clockwise",
         {P(100, 0, CIRCLE3), P(0, 100, CIRCLE3), P(-100, 0, CIRCLE3)},
         10,
         INLEFT,
         false,
         err::SUCCESS,
         {P(90, 0, CIRCLE3), P(0, 90, CIRCLE3), P(-90, 0, CIRCLE3)}},
        {"three-point circle, clockwise: INLEFT is still inwards",
         {P(-100, 0, CIRCLE3), P(0, 100, CIRCLE3), P(100, 0, CIRCLE3)},
         10,
         INLEFT,
         false,
         err::SUCCESS,
         {P(-90, 0, CIRCLE3), P(0, 90, CIRCLE3), P(90, 0, CIRCLE3)}},
        {"three-point circle outwards",
         {P(-100, 0, CIRCLE3), P(0, 100, CIRCLE3), P(100, 0, CIRCLE3)},
         10,
         OUTRIGHT,
         false,
         err::SUCCESS,
         {P(-110, 0, CIRCLE3), P(0, 110, CIRCLE3), P(110, 0, CIRCLE3)}},
        {"three-point circle of two points",
         {P(-100, 0, CIRCLE3), P(0, 100, CIRCLE3)},
         10,
         INLEFT,
         false,
         err::FAIL_INVALID_ARG,
         {}},
        {"collinear three-point circle",
         {P(0, 0, CIRCLE3), P(50, 0, CIRCLE3), P(100, 0, CIRCLE3)},
         10,
         INLEFT,
         false,
         err::FAIL_TOO_SMALL_OUTLINE,
         {}},
        {"circle inwards",
         {P(100, 0, CIRCLE), P(0, 0, CIRCLE)},
         90,
         INLEFT,
         false,
         err::SUCCESS,
         {P(10, 0, CIRCLE), P(0, 0, CIRCLE)}},
        {"circle too small", {P(100, 0, CIRCLE), P(0, 0, CIRCLE)}, 91, INLEFT, false, err::FAIL_TOO_SMALL_OUTLINE, {}},
        {"circle outwards",
         {P(60, 80, CIRCLE), P(0, 0, CIRCLE)},
         10,
         OUTRIGHT,
         false,
         err::SUCCESS,
         {P(66, 88, CIRCLE), P(0, 0, CIRCLE)}},
        {"clockwise square, closed: inside",
         kCwSquare,
         10,
         INLEFT,
         true,
         err::SUCCESS,
         {P(10, 10, NONE), P(10, 90, LINE), P(90, 90, LINE), P(90, 10, LINE), P(10, 10, LINE)}},
        {"clockwise square, open: left of travel",
         kCwSquare,
         10,
         INLEFT,
         false,
         err::SUCCESS,
         {P(-10, -10, NONE), P(-10, 110, LINE), P(110, 110, LINE), P(110, -10, LINE), P(-10, -10, LINE)}},
        {"closed square given open-ended",
         {P(0, 0, NONE), P(0, 100, LINE), P(100, 100, LINE), P(100, 0, LINE)},
         10,
         INLEFT,
         true,
         err::SUCCESS,
         {P(10, 10, NONE), P(10, 90, LINE), P(90, 90, LINE), P(90, 10, LINE), P(10, 10, LINE)}},
    };
    for (const auto& c : cases) {
        // Starts with a leftover point, so a successful offset that appended instead of replacing
        // would fail the size check.
        PPs out = {P(7, 7, LINE)};
        EXPECT_EQ(OffsetPunchPoints(c.in, c.d, c.dir, c.closed, out), c.rc) << c.name;
        // After a failure the content of out is left unchecked, so these rows promise nothing
        // about it.
        if (c.rc == err::SUCCESS) ExpectPoints(out, c.out, c.name);
    }
}

TEST(OutlineOffset, BuildOffsetMakesTheOffsetOutline) {
    COutline o;
    ASSERT_EQ(BuildOffsetOutline(o, kCwSquare, CSewingProperty(), CMachine(), nullptr, true, 10, INLEFT), err::SUCCESS);
    EXPECT_EQ(o.type, COutline::TYPE_OUTLINE);
    EXPECT_EQ(o.subType, COutline::SUBTYPE_POLYLINE_CLOSE);
    ExpectPoints(o.punchPoints, {P(10, 10, NONE), P(10, 90, LINE), P(90, 90, LINE), P(90, 10, LINE), P(10, 10, LINE)},
                 "inner square");
    // The rectangle is given as left, top, right, bottom with top as the larger y, hence 10, 90,
    // 90, 10 for a square spanning 10 to 90 on both axes.
    EXPECT_EQ(o.outlineMask, CRect(10, 90, 90, 10));
    EXPECT_FALSE(o.needlePoints.empty());

    COutline c;
    ASSERT_EQ(BuildOffsetOutline(c, {P(100, 0, CIRCLE), P(0, 0, CIRCLE)}, CSewingProperty(), CMachine(), nullptr, false,
                                 10, OUTRIGHT),
              err::SUCCESS);
    EXPECT_EQ(c.subType, COutline::SUBTYPE_CIRCLE);
    // The mask must cover the whole circle of radius 100 + 10 = 110. The two punch points alone
    // would span just 0 to 110 in x and have no height.
    EXPECT_EQ(c.outlineMask, CRect(-110, 110, 110, -110));

    COutline failed;
    // Taking 95 from radius 100 leaves 5, below the accepted size, so the offset's error code must
    // come back through the build.
    EXPECT_EQ(BuildOffsetOutline(failed, {P(100, 0, CIRCLE), P(0, 0, CIRCLE)}, CSewingProperty(), CMachine(), nullptr,
                                 false, 95, INLEFT),
              err::FAIL_TOO_SMALL_OUTLINE);
    EXPECT_TRUE(failed.punchPoints.empty());
}

// ---------------------------------------------------------------- division at a punch point

TEST(OutlineDivide, DoesNothingOutsideAPolylineInterior) {
    // With three points, index 1 is the single interior one; 0 and 2 are the ends and -1 is out of
    // range.
    const COutline line = Built({P(0, 0, NONE), P(100, 0, LINE), P(100, 100, LINE)}, false);
    const COutline circle = Built({P(100, 0, CIRCLE), P(0, 0, CIRCLE)}, false);
    // Built from needle points instead of punch points, so index 1 names a stitch in the middle
    // but no point of a polyline to divide at.
    COutline virt;
    ASSERT_EQ(virt.BuildStitchOutline({CNeedlePoint(0, 0), CNeedlePoint(10, 0, CNeedlePoint::STITCH),
                                       CNeedlePoint(20, 0, CNeedlePoint::STITCH)},
                                      CSewingProperty(), CMachine()),
              err::SUCCESS);
    COutline a, b;
    EXPECT_EQ(DivideAtPunchPoint(line, CMachine(), 0, a, b), err::DONE_NOTHING);
    EXPECT_EQ(DivideAtPunchPoint(line, CMachine(), 2, a, b), err::DONE_NOTHING);
    EXPECT_EQ(DivideAtPunchPoint(line, CMachine(), -1, a, b), err::DONE_NOTHING);
    EXPECT_EQ(DivideAtPunchPoint(circle, CMachine(), 1, a, b), err::DONE_NOTHING);
    EXPECT_EQ(DivideAtPunchPoint(virt, CMachine(), 1, a, b), err::DONE_NOTHING);
}

TEST(OutlineDivide, SplitsIntoTwoOpenPolylines) {
    // clang-format off
    struct Case {
        const char* name;
        PPs in;
        bool closed;
        // Index into in of the dividing point. Dividing at a spline's end (2) or at the NONE point
        // on the same position (3) must give identical parts, with neither a doubled point nor a
        // one-point piece.
        int k;
        // Both parts contain the dividing point, and the second restarts there with attribute
        // NONE. When k is the middle point of an arc, each half needs a new middle point of its
        // own: on the radius 100 circle, halfway between (100, 0) and (0, 100) is 70.7 on each
        // axis, rounded to (71, 71).
        PPs first, second;
    } cases[] = {
        // clang-format on
        {"lines",
         {P(0, 0, NONE), P(100, 0, LINE), P(100, 100, LINE), P(200, 100, LINE)},
         false,
         1,
         {P(0, 0, NONE), P(100, 0, LINE)},
         {P(100, 0, NONE), P(100, 100, LINE), P(200, 100, LINE)}},
        {"closed square",
         kCwSquare,
         true,
         2,
         {P(0, 0, NONE), P(0, 100, LINE), P(100, 100, LINE)},
         {P(100, 100, NONE), P(100, 0, LINE), P(0, 0, LINE)}},
        {"on-arc point: the arc is halved",
         {P(100, 0, NONE), P(0, 100, ARC), P(-100, 0, ARC), P(-100, -100, LINE)},
         false,
         1,
         {P(100, 0, NONE), P(71, 71, ARC), P(0, 100, ARC)},
         {P(0, 100, NONE), P(-71, 71, ARC), P(-100, 0, ARC), P(-100, -100, LINE)}},
        {"end of an arc",
         {P(100, 0, NONE), P(0, 100, ARC), P(-100, 0, ARC), P(-100, -100, LINE)},
         false,
         2,
         {P(100, 0, NONE), P(0, 100, ARC), P(-100, 0, ARC)},
         {P(-100, 0, NONE), P(-100, -100, LINE)}},
        {"second arc of a pair of arcs",
         {P(100, 0, NONE), P(0, 100, ARC), P(-100, 0, ARC), P(0, -100, ARC), P(100, 0, ARC), P(200, 0, LINE)},
         false,
         3,
         {P(100, 0, NONE), P(0, 100, ARC), P(-100, 0, ARC), P(-71, -71, ARC), P(0, -100, ARC)},
         {P(0, -100, NONE), P(71, -71, ARC), P(100, 0, ARC), P(200, 0, LINE)}},
        {"spline end before its NONE point",
         {P(0, 0, NONE), P(100, 0, SPLINE), P(200, 0, SPLINE), P(200, 0, NONE), P(200, 100, LINE)},
         false,
         2,
         {P(0, 0, NONE), P(100, 0, SPLINE), P(200, 0, SPLINE)},
         {P(200, 0, NONE), P(200, 100, LINE)}},
        {"at the NONE point after a spline",
         {P(0, 0, NONE), P(100, 0, SPLINE), P(200, 0, SPLINE), P(200, 0, NONE), P(200, 100, LINE)},
         false,
         3,
         {P(0, 0, NONE), P(100, 0, SPLINE), P(200, 0, SPLINE)},
         {P(200, 0, NONE), P(200, 100, LINE)}},
    };
    for (const auto& c : cases) {
        const COutline o = Built(c.in, c.closed);
        COutline a, b;
        ASSERT_EQ(DivideAtPunchPoint(o, CMachine(), c.k, a, b), err::SUCCESS) << c.name;
        ExpectPoints(a.punchPoints, c.first, c.name);
        ExpectPoints(b.punchPoints, c.second, c.name);
        // Holds for the closed square too: once cut, neither part is a closed shape any more.
        EXPECT_EQ(a.subType, COutline::SUBTYPE_POLYLINE_OPEN) << c.name;
        EXPECT_EQ(b.subType, COutline::SUBTYPE_POLYLINE_OPEN) << c.name;
        EXPECT_FALSE(a.needlePoints.empty()) << c.name;
        EXPECT_FALSE(b.needlePoints.empty()) << c.name;
        // The source carries no codes here, so the division alone must not mark a part as edited
        // by hand.
        EXPECT_FALSE(a.handEdited || b.handEdited) << c.name;
    }
}

TEST(OutlineDivide, CodesFollowOverBothParts) {
    COutline o = Built({P(0, 0, NONE), P(100, 0, LINE), P(100, 100, LINE), P(200, 100, LINE)}, false);
    ASSERT_EQ(o.AddCode(0, CNeedlePointCode::TRIM, 1), err::SUCCESS);
    // Index -1 addresses the last needle point, so the two codes sit at opposite ends of the
    // outline.
    ASSERT_EQ(o.AddCode(-1, CNeedlePointCode::PRESS_HEIGHT, 9), err::SUCCESS);
    COutline a, b;
    ASSERT_EQ(DivideAtPunchPoint(o, CMachine(), 1, a, b), err::SUCCESS);
    // These must stop the test, since front() on an empty container is undefined.
    ASSERT_FALSE(a.needlePoints.empty());
    ASSERT_FALSE(b.needlePoints.empty());
    // The first code stays at the start; the last goes to the second part by relative position over
    // both parts' needle points together.
    EXPECT_TRUE(a.needlePoints.front().HasCode(CNeedlePointCode::TRIM));
    EXPECT_TRUE(a.pressHeightRun.empty());
    // Guards the [0] accesses below.
    ASSERT_EQ(b.pressHeightRun.size(), 1u);
    const int c1 = a.NumNeedlePoints(), c = c1 + b.NumNeedlePoints();
    // The code of the old last point is at the last old position: it goes to the last point.
    EXPECT_EQ(b.pressHeightRun[0].first, c - 1 - c1);
    EXPECT_TRUE(b.needlePoints[b.pressHeightRun[0].first].HasCode(CNeedlePointCode::PRESS_HEIGHT));
    EXPECT_TRUE(a.handEdited);
    EXPECT_TRUE(b.handEdited);

    // Only the part that receives a code is marked.
    COutline only = Built({P(0, 0, NONE), P(100, 0, LINE), P(100, 100, LINE), P(200, 100, LINE)}, false);
    ASSERT_EQ(only.AddCode(0, CNeedlePointCode::TRIM, 1), err::SUCCESS);
    // Reuses a and b, which the division above left marked, so this also checks that b's flag is
    // cleared and not carried over.
    ASSERT_EQ(DivideAtPunchPoint(only, CMachine(), 1, a, b), err::SUCCESS);
    EXPECT_TRUE(a.handEdited);
    EXPECT_FALSE(b.handEdited);
}

TEST(OutlineDivide, FailuresAreAnsweredAndLeaveTheOutputs) {
    // A straight "arc" cannot be halved.
    const COutline straight = Built({P(0, 0, NONE), P(50, 0, ARC), P(100, 0, ARC)}, false);
    COutline a, b;
    // A marker value set beforehand, to show that a failed division does not touch the output.
    a.type = COutline::TYPE_VIRTUAL;
    EXPECT_EQ(DivideAtPunchPoint(straight, CMachine(), 1, a, b), err::FAIL_STRAIGHT);
    EXPECT_EQ(a.type, COutline::TYPE_VIRTUAL);

    // A part outside the sewing area fails the build when the range check is on.
    CMachine small;
    // Built accepts this outline because it uses its own default machine. The limits apply when
    // small is passed to the division: the first part ends at x = 100 and fits within 200, the
    // second reaches 500 and does not.
    const COutline wide = Built({P(0, 0, NONE), P(100, 0, LINE), P(500, 0, LINE)}, false);
    small.SetSewingArea(-200, 200, 200, -200);
    small.SetCheckInRange(true);
    EXPECT_EQ(DivideAtPunchPoint(wide, small, 1, a, b), err::FAIL_PUNCHPOINT_OUT_OF_RANGE);
}
