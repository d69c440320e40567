// Shape input: what each rubber-band state makes of the points it is given, the attribute
// normalisation before an outline is built, and the state changes between inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "edit/rubberband.h"

namespace {

using A = CPunchPoint::EPunchPointAttr;
// Short names keep the tables below readable as one line for each case.
constexpr A NONE = CPunchPoint::ATTR_NONE;
constexpr A L = CPunchPoint::LINE;
constexpr A S = CPunchPoint::SPLINE;
constexpr A R = CPunchPoint::ARC;
constexpr A C = CPunchPoint::CIRCLE;
constexpr A C3 = CPunchPoint::CIRCLE3;
constexpr A E = CPunchPoint::ELLIPSE;

// Holds what the tables compare. Tangents are left out and checked in the spline test.
struct P {
    int x, y;
    A attr;
};

// One input sequence for one state. The codes match the input one for one, while expected is the
// stored list after the last point.
struct AddCase {
    std::string name;
    int state;
    // Only the semicircle cases depend on this. Zero is clockwise and any other value
    // counter-clockwise: from (0, 0) to (100, 0) the middle is (50, 50) for 0 and (50, -50) for 1
    // or 5.
    int rotate;
    std::vector<CPoint> input;
    std::vector<EErrorCode> codes;
    // Stored points can differ from the entered ones in order and position. A circle by radius is
    // entered centre first but stored rim first, and a circle by diameter from (0, 0) to (101, -3)
    // stores the centre (50.5, -1.5) as (51, -2), rounding halves away from zero.
    std::vector<P> expected;
};

std::vector<P> Dump(const std::vector<CPunchPoint>& pts) {
    std::vector<P> out;
    for (const auto& p : pts) out.push_back({p.x, p.y, p.attr});
    return out;
}

// Used for the failure message, where attributes appear as their numeric values.
std::string Show(const std::vector<P>& pts) {
    std::string s;
    for (const auto& p : pts)
        s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ":" + std::to_string(p.attr) + ")";
    return s;
}

bool Same(const std::vector<P>& a, const std::vector<P>& b) {
    // Has to come first, because the loop indexes both lists by the size of the first.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].attr != b[i].attr) return false;
    return true;
}

class RubberbandAddPoint : public ::testing::TestWithParam<AddCase> {};

TEST_P(RubberbandAddPoint, BuildsTheShapeEncoding) {
    const AddCase& c = GetParam();
    // Without auto start, so the stored points come from AddPoint alone.
    CRubberband rb(false);
    rb.ChangeState(c.state);
    // Must follow ChangeState, which sets the direction back to 0 when it starts another shape.
    rb.SetRotateDirection(c.rotate);
    // Stops the case on a table row of uneven length, since the loop below reads codes at each
    // input index.
    ASSERT_EQ(c.input.size(), c.codes.size());
    for (size_t i = 0; i < c.input.size(); ++i) EXPECT_EQ(rb.AddPoint(c.input[i]), c.codes[i]) << "point " << i;
    EXPECT_TRUE(Same(Dump(rb.GetPoints()), c.expected)) << Show(Dump(rb.GetPoints())) << " vs " << Show(c.expected);
}

// Also returned for input that is quietly ignored, such as a rectangle's repeated second point, or
// a third point on its base line that gives no height. The next point is then tried again.
const EErrorCode OK = err::SUCCESS;
// For open-ended shapes this answers a repeated last point, which is not stored, and further
// points are still accepted. For shapes with a fixed number of points it comes with the last one
// and again for any extra, which is ignored. A rectangle's height is the distance to the base
// segment: for (130, 40) the nearer end is (100, 0), so hypot(30, 40) = 50.
const EErrorCode DONE = err::COMPLETE;
// The point is not stored and the shape stays unfinished. Plain FAIL covers a semicircle whose
// rounded middle falls on an end: from (-3, -3) to (-3, -2) counter-clockwise it is (-2.5, -2.5),
// which rounds to (-3, -3).
const EErrorCode DUP = err::FAIL_DUPLICATE_POINT;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    States, RubberbandAddPoint,
    ::testing::Values(
        AddCase{"NoInput", 0, 0, {{1, 2}, {3, 4}}, {OK, OK}, {}},
        AddCase{"LineRepeatCompletesAndIsNotStored", 1, 0, {{0, 0}, {10, 0}, {10, 0}, {20, 5}}, {OK, OK, DONE, OK},
                {{0, 0, L}, {10, 0, L}, {20, 5, L}}},
        AddCase{"ArcPointsAllArc", 2, 0, {{0, 0}, {10, 10}, {20, 0}}, {OK, OK, OK}, {{0, 0, R}, {10, 10, R}, {20, 0, R}}},
        AddCase{"StitchRepeat", 10, 0, {{5, 5}, {5, 5}, {9, 9}}, {OK, DONE, OK}, {{5, 5, L}, {9, 9, L}}},
        AddCase{"FeedAndBasteAsStitch", 12, 0, {{5, 5}, {6, 6}}, {OK, OK}, {{5, 5, L}, {6, 6, L}}},
        AddCase{"RectangleAbove", 4, 0, {{0, 0}, {100, 0}, {50, 40}}, {OK, OK, DONE},
                {{0, 0, L}, {100, 0, L}, {100, 40, L}, {0, 40, L}, {0, 0, L}}},
        AddCase{"RectangleBelow", 4, 0, {{0, 0}, {100, 0}, {50, -40}}, {OK, OK, DONE},
                {{0, 0, L}, {100, 0, L}, {100, -40, L}, {0, -40, L}, {0, 0, L}}},
        // Third point beyond the segment: the distance is to the nearer end.
        AddCase{"RectangleBeyondTheEnd", 4, 0, {{0, 0}, {100, 0}, {130, 40}}, {OK, OK, DONE},
                {{0, 0, L}, {100, 0, L}, {100, 50, L}, {0, 50, L}, {0, 0, L}}},
        AddCase{"RectangleSlanted", 4, 0, {{0, 0}, {100, 100}, {0, 100}}, {OK, OK, DONE},
                {{0, 0, L}, {100, 100, L}, {50, 150, L}, {-50, 50, L}, {0, 0, L}}},
        AddCase{"RectangleCollinearThirdIsRetried", 4, 0, {{0, 0}, {100, 0}, {50, 0}, {50, 40}}, {OK, OK, OK, DONE},
                {{0, 0, L}, {100, 0, L}, {100, 40, L}, {0, 40, L}, {0, 0, L}}},
        AddCase{"RectangleRepeatedSecondIgnored", 4, 0, {{0, 0}, {0, 0}, {100, 0}}, {OK, OK, OK},
                {{0, 0, L}, {100, 0, L}}},
        AddCase{"RectangleCompleteIgnoresMore", 4, 0, {{0, 0}, {100, 0}, {50, 40}, {7, 7}}, {OK, OK, DONE, DONE},
                {{0, 0, L}, {100, 0, L}, {100, 40, L}, {0, 40, L}, {0, 0, L}}},
        AddCase{"CircleRadiusCentreFirst", 5, 0, {{10, 20}, {40, 20}}, {OK, DONE}, {{40, 20, C}, {10, 20, C}}},
        AddCase{"CircleRadiusDuplicate", 5, 0, {{10, 20}, {10, 20}}, {OK, DUP}, {{10, 20, C}}},
        AddCase{"CircleRadiusCompleteIgnoresMore", 5, 0, {{10, 20}, {40, 20}, {1, 1}}, {OK, DONE, DONE},
                {{40, 20, C}, {10, 20, C}}},
        AddCase{"CircleDiameterRoundsTheCentre", 6, 0, {{0, 0}, {101, -3}}, {OK, DONE}, {{0, 0, C}, {51, -2, C}}},
        AddCase{"CircleDiameterDuplicate", 6, 0, {{4, 4}, {4, 4}}, {OK, DUP}, {{4, 4, C}}},
        AddCase{"CircleThree", 7, 0, {{0, 0}, {10, 10}, {20, 0}, {30, 0}}, {OK, OK, DONE, DONE},
                {{0, 0, C3}, {10, 10, C3}, {20, 0, C3}}},
        AddCase{"CircleThreeDuplicate", 7, 0, {{0, 0}, {10, 10}, {10, 10}}, {OK, OK, DUP}, {{0, 0, C3}, {10, 10, C3}}},
        // Only the last point is compared.
        AddCase{"CircleThreeRepeatsFirst", 7, 0, {{0, 0}, {10, 10}, {0, 0}}, {OK, OK, DONE},
                {{0, 0, C3}, {10, 10, C3}, {0, 0, C3}}},
        AddCase{"SemicircleClockwise", 8, 0, {{0, 0}, {100, 0}}, {OK, DONE}, {{0, 0, R}, {50, 50, R}, {100, 0, R}}},
        AddCase{"SemicircleCounterClockwise", 8, 1, {{0, 0}, {100, 0}}, {OK, DONE},
                {{0, 0, R}, {50, -50, R}, {100, 0, R}}},
        AddCase{"SemicircleAnyOtherDirectionCounts", 8, 5, {{0, 0}, {100, 0}}, {OK, DONE},
                {{0, 0, R}, {50, -50, R}, {100, 0, R}}},
        AddCase{"SemicircleTinyRoundsAway", 8, 0, {{0, 0}, {1, 0}}, {OK, DONE}, {{0, 0, R}, {1, 1, R}, {1, 0, R}}},
        AddCase{"SemicircleMiddleOnTheStart", 8, 1, {{-3, -3}, {-3, -2}}, {OK, err::FAIL}, {{-3, -3, R}}},
        AddCase{"SemicircleDuplicate", 8, 0, {{3, 3}, {3, 3}}, {OK, DUP}, {{3, 3, R}}},
        AddCase{"Ellipse", 9, 0, {{0, 0}, {200, 0}, {30, -50}}, {OK, OK, DONE}, {{0, 0, E}, {100, 0, E}, {100, 50, E}}},
        AddCase{"EllipseSecondAxisAlwaysLeft", 9, 0, {{0, 0}, {0, 200}, {-30, 100}}, {OK, OK, DONE},
                {{0, 0, E}, {0, 100, E}, {-30, 100, E}}},
        AddCase{"EllipseDuplicate", 9, 0, {{0, 0}, {200, 0}, {200, 0}}, {OK, OK, DUP}, {{0, 0, E}, {200, 0, E}}},
        AddCase{"EllipseCompleteIgnoresMore", 9, 0, {{0, 0}, {200, 0}, {30, -50}, {100, 50}}, {OK, OK, DONE, DONE},
                {{0, 0, E}, {100, 0, E}, {100, 50, E}}}),
    [](const auto& info) { return info.param.name; });
// clang-format on

TEST(RubberbandSpline, KeepsTangentsWhileEntering) {
    CRubberband rb(false);
    rb.ChangeState(3);
    EXPECT_EQ(rb.AddPoint({0, 0}), OK);
    EXPECT_EQ(rb.AddPoint({100, 100}), OK);
    EXPECT_EQ(rb.AddPoint({200, 0}), OK);
    // The repeat ends the input without being stored, so three points remain.
    EXPECT_EQ(rb.AddPoint({200, 0}), DONE);
    const auto& pts = rb.GetPoints();
    ASSERT_EQ(pts.size(), 3u);
    for (const auto& p : pts) EXPECT_EQ(p.attr, S);
    // The middle of a symmetric arch runs level, to the right.
    EXPECT_EQ(pts[1].tangentX, 20000);
    // The neighbours (0, 0) and (200, 0) are at the same height, so the tangent between them has
    // no vertical part.
    EXPECT_EQ(pts[1].tangentY, 0);
    // The components are whole numbers, so the length can miss 20000 slightly.
    for (const auto& p : pts) EXPECT_NEAR(std::hypot(p.tangentX, p.tangentY), 20000.0, 2.0);
}

// ---------------------------------------------------------------- FinishPoints

struct FinishCase {
    std::string name;
    // Attributes before the call, one for each point. The number of points does not change, so
    // both lists have the same length.
    std::vector<A> in;
    // After the first point, arc points are used up in pairs of middle and end. Four give a start,
    // one full arc and a leftover that turns into a line, and five give two arcs. A spline point
    // with no spline neighbour becomes a line, and circle and ellipse marks survive only with the
    // exact number of points.
    std::vector<A> out;
};

class RubberbandFinish : public ::testing::TestWithParam<FinishCase> {};

TEST_P(RubberbandFinish, NormalisesAttributes) {
    const FinishCase& c = GetParam();
    CRubberband rb(false);
    // A reference to the stored points, so they can be filled in directly, including combinations
    // that no single state would produce.
    auto& pts = rb.GetPoints();
    for (size_t i = 0; i < c.in.size(); ++i)
        pts.emplace_back(static_cast<int>(i) * 10, static_cast<int>(i % 2) * 10, c.in[i]);
    // Checked with ASSERT, because the attributes are meaningful only if the points were accepted.
    ASSERT_TRUE(rb.FinishPoints());
    std::vector<A> got;
    for (const auto& p : rb.GetPoints()) got.push_back(p.attr);
    EXPECT_EQ(got, c.out);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Walk, RubberbandFinish,
    ::testing::Values(FinishCase{"FiveArcPointsTwoArcs", {R, R, R, R, R}, {L, R, R, R, R}},
                      FinishCase{"FourArcPointsLoseTheLast", {R, R, R, R}, {L, R, R, L}},
                      FinishCase{"ThreeSplinesStay", {S, S, S}, {S, S, S}},
                      FinishCase{"TwoSplines", {S, S}, {S, L}}, FinishCase{"TwoArcs", {R, R}, {R, L}},
                      FinishCase{"TwoCircle3", {C3, C3}, {C3, L}}, FinishCase{"CircleStays", {C, C}, {C, C}},
                      FinishCase{"LoneSplineInside", {L, S, L}, {L, L, L}},
                      FinishCase{"SplineRunInside", {L, S, S, L}, {L, S, S, L}},
                      FinishCase{"LoneSplineAtTheEnd", {L, L, S}, {L, L, L}},
                      FinishCase{"LoneSplineBeforeArc", {L, S, R, R, L}, {L, L, R, R, L}},
                      FinishCase{"EllipseStays", {E, E, E}, {E, E, E}},
                      FinishCase{"Circle3Stays", {C3, C3, C3}, {C3, C3, C3}},
                      FinishCase{"BrokenCircle3", {C3, C3, L}, {L, L, L}},
                      FinishCase{"CircleBeyondTwoPoints", {C, C, C}, {L, L, L}},
                      FinishCase{"SemicircleIsAnArcPolyline", {R, R, R}, {L, R, R}},
                      FinishCase{"MixedPolyline", {NONE, L, R, R, S, S}, {NONE, L, R, R, S, S}}),
    [](const auto& info) { return info.param.name; });
// clang-format on

TEST(RubberbandFinish, RefusesFewerThanTwoPoints) {
    CRubberband rb(false);
    EXPECT_FALSE(rb.FinishPoints());
    rb.GetPoints().emplace_back(0, 0, R);
    // One point is refused as well, and the next check shows that its attribute was not touched by
    // the failed call.
    EXPECT_FALSE(rb.FinishPoints());
    EXPECT_EQ(rb.GetPoints().front().attr, R);
}

// ---------------------------------------------------------------- state changes

TEST(RubberbandState, ChangeWithinThePolylineFamilyKeepsThePoints) {
    CRubberband rb(false);
    // True means that the input starts afresh, false that the points entered so far are kept.
    EXPECT_TRUE(rb.ChangeState(1));
    rb.SetRotateDirection(1);
    // Sets the anchor only, as auto start is off. It does not count among the three points
    // expected below.
    rb.Begin({5, 5});
    rb.AddPoint({0, 0});
    rb.AddPoint({10, 0});
    // Line to spline stays in the same family, so points, anchor and direction survive even though
    // the state is a new one.
    EXPECT_FALSE(rb.ChangeState(3));
    EXPECT_EQ(rb.GetStateIndex(), 3);
    EXPECT_TRUE(rb.IsAnchorSet());
    EXPECT_EQ(rb.GetAnchor(), CPoint(5, 5));
    EXPECT_EQ(rb.GetRotateDirection(), 1);
    rb.AddPoint({20, 10});
    ASSERT_EQ(rb.GetPoints().size(), 3u);
    EXPECT_EQ(rb.GetPoints()[0].attr, L);
    EXPECT_EQ(rb.GetPoints()[1].attr, L);
    // The new state applies to points added from now on. The first two keep the attribute they
    // were entered with.
    EXPECT_EQ(rb.GetPoints()[2].attr, S);
}

TEST(RubberbandState, ChangeToAnotherShapeStartsAfresh) {
    CRubberband rb(false);
    rb.ChangeState(1);
    rb.SetRotateDirection(1);
    rb.Begin({5, 5});
    rb.AddPoint({0, 0});
    // A rectangle also stores line points, but it needs its own fixed sequence of input, so it
    // cannot take over a started polyline.
    EXPECT_TRUE(rb.ChangeState(4));
    EXPECT_EQ(rb.GetStateIndex(), 4);
    EXPECT_TRUE(rb.GetPoints().empty());
    EXPECT_FALSE(rb.IsAnchorSet());
    EXPECT_EQ(rb.GetRotateDirection(), 0);
    // Checks the state object too, as the index alone would not show that it was replaced.
    EXPECT_NE(dynamic_cast<const CRubberband::CRectState*>(&rb.GetState()), nullptr);
}

TEST(RubberbandState, SameOrInvalidIndexChangesNothing) {
    CRubberband rb(false);
    rb.ChangeState(5);
    rb.AddPoint({1, 1});
    // The current index, and the values just below and just above the valid range 0 to 12. False
    // is also returned for a change within the polyline family, so the index and the points are
    // checked as well.
    for (int index : {5, -1, 13}) {
        EXPECT_FALSE(rb.ChangeState(index));
        EXPECT_EQ(rb.GetStateIndex(), 5);
        EXPECT_EQ(rb.GetPoints().size(), 1u);
    }
}

TEST(RubberbandState, EachIndexGetsItsStateClass) {
    CRubberband rb(false);
    // Index 0 comes last so that it is reached by a real change from 12 and not by asking for a
    // state that may already be set.
    const std::vector<int> order = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0};
    for (int index : order) {
        rb.ChangeState(index);
        // Fetched anew in each round, because a change of state can replace the object.
        const CRubberband::IState* s = &rb.GetState();
        bool ok = false;
        switch (index) {
            // The cast gives null for any other class, which becomes false.
            case 1: ok = dynamic_cast<const CRubberband::CLineState*>(s); break;
            case 2: ok = dynamic_cast<const CRubberband::CArcState*>(s); break;
            case 3: ok = dynamic_cast<const CRubberband::CSplineState*>(s); break;
            case 4: ok = dynamic_cast<const CRubberband::CRectState*>(s); break;
            case 5: ok = dynamic_cast<const CRubberband::CCircleRadiusState*>(s); break;
            case 6: ok = dynamic_cast<const CRubberband::CCircleDiameterState*>(s); break;
            case 7: ok = dynamic_cast<const CRubberband::CCircle3pointState*>(s); break;
            case 8: ok = dynamic_cast<const CRubberband::CSemiCircleState*>(s); break;
            case 9: ok = dynamic_cast<const CRubberband::CEllipseState*>(s); break;
            case 10:
            case 11:
            // Three indices share one class, so the class alone does not tell them apart.
            case 12: ok = dynamic_cast<const CRubberband::CStitchState*>(s); break;
            default: ok = dynamic_cast<const CRubberband::CNoneState*>(s); break;
        }
        EXPECT_TRUE(ok) << "index " << index;
    }
}

TEST(RubberbandBegin, AutoStartFeedsTheAnchorOnce) {
    CRubberband rb(true);
    rb.ChangeState(5);
    rb.Begin({100, 100});
    // The second call has to be ignored completely: it neither moves the anchor nor feeds another
    // point.
    rb.Begin({7, 7});
    EXPECT_EQ(rb.GetAnchor(), CPoint(100, 100));
    ASSERT_EQ(rb.GetPoints().size(), 1u);
    // The anchor already counts as the centre, so one more point completes the circle.
    EXPECT_EQ(rb.AddPoint({130, 100}), DONE);
    ASSERT_EQ(rb.GetPoints().size(), 2u);
    // Stored as rim first and centre second, so the anchor ends up at index 1.
    EXPECT_EQ(rb.GetPoints()[0].Position(), CPoint(130, 100));
    EXPECT_EQ(rb.GetPoints()[1].Position(), CPoint(100, 100));
    // Goes back to state 0 and clears the anchor, which then reads (0, 0). IsAnchorSet() is needed
    // to tell this from a real anchor at the origin.
    rb.Reset();
    EXPECT_EQ(rb.GetStateIndex(), 0);
    EXPECT_FALSE(rb.IsAnchorSet());
    EXPECT_EQ(rb.GetAnchor(), CPoint(0, 0));
}

TEST(RubberbandBegin, WithoutAutoStartOnlyTheAnchorIsKept) {
    CRubberband rb(false);
    rb.ChangeState(1);
    rb.Begin({100, 100});
    EXPECT_TRUE(rb.IsAnchorSet());
    // The first point has to be added explicitly in this mode.
    EXPECT_TRUE(rb.GetPoints().empty());
}

}  // namespace
