// Value classes of the program: rectangles, codes, sewing properties, outlines.
#include <gtest/gtest.h>

#include "geometry/outline_geometry.h"
#include "model/outline.h"
#include "model/outline_list.h"
#include "model/settings.h"
#include "stitch/memorized_codes.h"

namespace {

// STITCH is the default, so the tests spell out an attribute just for start points and feeds.
CNeedlePoint Np(int x, int y, ENeedlePointAttr a = CNeedlePoint::STITCH) { return CNeedlePoint(x, y, a); }

// Returns the values in stored order, so comparing the result checks the sorting as well as the
// contents.
std::vector<int> TriggerSubData(const CNeedlePoint& p) {
    std::vector<int> out;
    for (const auto& c : p.codes)
        if (c.id == CNeedlePointCode::TRIGGER) out.push_back(c.subData);
    return out;
}

}  // namespace

TEST(Rect, UnionCentreAndContainment) {
    CRect r(100, 200, 200, 100);
    // An empty rectangle adds nothing; treating it as a box at the origin would pull the left and
    // bottom edges to 0.
    r.Union(CRect());
    EXPECT_EQ(r, CRect(100, 200, 200, 100));

    CRect empty;
    EXPECT_TRUE(empty.IsEmpty());
    // The first point replaces the empty state. The box then has no width or height but is no
    // longer empty, so emptiness is not a matter of size.
    empty.Union(CPoint(7, -3));
    EXPECT_EQ(empty, CRect(7, -3, 7, -3));
    EXPECT_FALSE(empty.IsEmpty());

    CRect other;
    other.Union(CRect(0, 10, 10, 0));
    EXPECT_EQ(other, CRect(0, 10, 10, 0));
    // Arguments run left, top, right, bottom with y growing upward, so (-5, 20) lowers the left
    // edge and raises the top.
    other.Union(CPoint(-5, 20));
    EXPECT_EQ(other, CRect(-5, 20, 10, 0));

    EXPECT_EQ(CRect(-3, 0, 0, 0).Center().x, -1);  // truncation toward zero
    EXPECT_DOUBLE_EQ(CRect(-3, 0, 0, 0).CenterX(), -1.5);
    EXPECT_TRUE(other.Contains(CPoint(-5, 0)));  // edges included
    EXPECT_FALSE(other.Contains(CPoint(-6, 0)));
    EXPECT_TRUE(other.Contains(CRect(0, 20, 10, 0)));
    CRect two;
    // The corners may come in any order: the smaller x becomes the left edge and the larger y the
    // top.
    two.Set(CPoint(5, 1), CPoint(-2, 9));
    EXPECT_EQ(two, CRect(-2, 9, 5, 1));
}

TEST(Point, MoveLimitIsPerAxis) {
    // Both axes are at the limit and pass, although the straight distance is about 180.
    EXPECT_TRUE(CPoint(127, -127).IsWithin(127));
    EXPECT_FALSE(CPoint(128, 0).IsWithin(127));
    EXPECT_FALSE(CPoint(0, -128).IsWithin(127));
}

TEST(NeedlePointCodes, KeptSortedWithTriggersBySubData) {
    CNeedlePoint p;
    p.InsertCode(CNeedlePointCode(CNeedlePointCode::TRIGGER, 5, 1));
    p.InsertCode(CNeedlePointCode(CNeedlePointCode::TRIGGER, 5, 3));
    p.InsertCode(CNeedlePointCode(CNeedlePointCode::TENSION, 40));
    p.InsertCode(CNeedlePointCode(CNeedlePointCode::END, 0));
    p.InsertCode(CNeedlePointCode(CNeedlePointCode::TRIGGER, 6, 2));
    // The trigger with subData 2 went in last but sits between 1 and 3. Different subData values
    // live side by side on one point.
    EXPECT_EQ(TriggerSubData(p), (std::vector<int>{1, 2, 3}));
    // A second TENSION overwrites the first instead of being added: the count stays 5 and the
    // value becomes 55.
    p.InsertCode(CNeedlePointCode(CNeedlePointCode::TENSION, 55));
    ASSERT_EQ(p.codes.size(), 5u);
    EXPECT_EQ(p.codes[0], CNeedlePointCode(CNeedlePointCode::TENSION, 55));
    EXPECT_EQ(p.codes.back().id, CNeedlePointCode::END);
    // For triggers the subData is part of the key, so this replaces the one with subData 3. It
    // stays at index 3, after TENSION and triggers 1 and 2.
    p.InsertCode(CNeedlePointCode(CNeedlePointCode::TRIGGER, 9, 3));
    EXPECT_EQ(p.codes[3], CNeedlePointCode(CNeedlePointCode::TRIGGER, 9, 3));

    EXPECT_TRUE(p.DeleteCode(CNeedlePointCode::TRIGGER, 2));
    EXPECT_EQ(TriggerSubData(p), (std::vector<int>{1, 3}));
    EXPECT_FALSE(p.DeleteCode(CNeedlePointCode::SPLIT));

    p.InsertCode(CNeedlePointCode(CNeedlePointCode::BASTE, 4));
    EXPECT_TRUE(p.HasNonBasteCode());
    p.ClearCodesButBaste();
    ASSERT_EQ(p.codes.size(), 1u);
    // BASTE went in with data 4 and is expected back with data 0.
    EXPECT_EQ(p.codes[0], CNeedlePointCode(CNeedlePointCode::BASTE, 0));
    EXPECT_FALSE(p.HasNonBasteCode());
}

TEST(NeedlePoint, AssignmentKeepsOwnIndices) {
    CNeedlePoint a(1, 2, CNeedlePoint::FEED);
    a.InsertCode(CNeedlePointCode::TRIM, 0);
    a.needlePointIndex = 4;
    a.outlineIndex = 2;
    CNeedlePoint b;
    b.needlePointIndex = 9;
    b.outlineIndex = 7;
    // Assignment copies position, attribute and codes but leaves the two indices, which belong to
    // the place a point occupies. They are set to 9 and 7 beforehand so that a copied 4 or 2 would
    // show.
    b = a;
    EXPECT_EQ(b.Position(), CPoint(1, 2));
    EXPECT_EQ(b.attr, CNeedlePoint::FEED);
    EXPECT_TRUE(b.HasCode(CNeedlePointCode::TRIM));
    EXPECT_EQ(b.needlePointIndex, 9);
    EXPECT_EQ(b.outlineIndex, 7);
}

TEST(SewingProperty, IndexedAccessAndReversal) {
    CSewingProperty p;
    EXPECT_EQ(p.Get(RUNNING_PITCH), 40);
    EXPECT_EQ(p.Get(MAX_PITCH), 254);
    // An index outside the table reads as 0, and a write to it is ignored, as the comparison with
    // the earlier copy shows.
    EXPECT_EQ(p.Get(17), 0);
    EXPECT_EQ(p.Get(-1), 0);
    const CSewingProperty before = p;
    p.Set(17, 99);
    EXPECT_EQ(p, before);

    p.Set(ZIGZAG_WIDTH_LEFT, 10);
    p.Set(BACKTACK_ENTRY_MODE, V_BACK);
    p.Set(BACKTACK_EXIT_NUM_STITCH, 5);
    CSewingProperty r = p;
    // Reversal swaps left with right and entry with exit, and flips the rotation. The 20 that
    // turns up on the left is the untouched default of the right side. Applied twice it restores
    // the original, provided the direction was valid.
    r.Reverse();
    EXPECT_EQ(r.Get(ZIGZAG_WIDTH_RIGHT), 10);
    EXPECT_EQ(r.Get(ZIGZAG_WIDTH_LEFT), 20);
    EXPECT_EQ(r.Get(BACKTACK_EXIT_MODE), V_BACK);
    EXPECT_EQ(r.Get(BACKTACK_ENTRY_NUM_STITCH), 5);
    EXPECT_EQ(r.Get(ROTATE_DIRECTION), COUNTERCLOCKWISE);
    r.Reverse();
    EXPECT_EQ(r, p);

    // An invalid direction is not preserved: any nonzero value flips to 0 and 0 flips to 1, so 5
    // becomes 0 and then 1.
    p.Set(ROTATE_DIRECTION, 5);
    p.Reverse();
    EXPECT_EQ(p.Get(ROTATE_DIRECTION), 0);
    p.Reverse();
    EXPECT_EQ(p.Get(ROTATE_DIRECTION), 1);
}

TEST(SewingProperty, ResetReadsTheProcessWideConnection) {
    // The setting is global to the process. A new object picks it up on construction, and Reset
    // reads it again. The test ends with CONNECT_FEED in force for whatever runs next in the same
    // process.
    settings::SetDefaultConnection(CONNECT_RUNNING);
    CSewingProperty p;
    EXPECT_EQ(p.Get(CONNECTION_TYPE), CONNECT_RUNNING);
    settings::SetDefaultConnection(CONNECT_FEED);
    p.Reset();
    EXPECT_EQ(p.Get(CONNECTION_TYPE), CONNECT_FEED);
}

TEST(OutlinePunchPoints, ClosingAndDuplicates) {
    CMachine m;
    // The count is checked for failing cases too, because points accepted before the error stay in
    // the outline: the duplicate case keeps 2 of its 3.
    struct Case {
        const char* name;
        std::vector<CPunchPoint> points;
        COutline::ESubType subType;
        EErrorCode expected;
        size_t count;
    };
    using P = CPunchPoint;
    // clang-format off
    const std::vector<Case> cases = {
        {"closed given open-ended gets a closing LINE point",
         {P(0, 0, P::LINE), P(10, 0, P::LINE), P(10, 10, P::LINE)}, COutline::SUBTYPE_POLYLINE_CLOSE, err::SUCCESS, 4},
        {"closed already on its first point stays",
         {P(0, 0), P(10, 0, P::LINE), P(10, 10, P::LINE), P(0, 0, P::LINE)}, COutline::SUBTYPE_POLYLINE_CLOSE,
         err::SUCCESS, 4},
        {"duplicate consecutive points", {P(0, 0), P(5, 5, P::LINE), P(5, 5, P::LINE)},
         COutline::SUBTYPE_POLYLINE_OPEN, err::FAIL_DUPLICATE_POINT, 2},
        {"SPLINE followed by ATTR_NONE at one place is kept", {P(0, 0), P(5, 5, P::SPLINE), P(5, 5, P::ATTR_NONE)},
         COutline::SUBTYPE_POLYLINE_OPEN, err::SUCCESS, 3},
    };
    // clang-format on
    for (const auto& c : cases) {
        COutline o;
        o.subType = c.subType;
        // The last argument switches the range check, which is off here so that the sewing area
        // plays no part.
        EXPECT_EQ(o.SetPunchPoints(c.points, m, false), c.expected) << c.name;
        EXPECT_EQ(o.punchPoints.size(), c.count) << c.name;
        if (c.expected == err::SUCCESS) {
            // The first point has no stretch leading to it, so its attribute is cleared even where
            // the input says LINE.
            EXPECT_EQ(o.punchPoints.front().attr, P::ATTR_NONE) << c.name;
        }
    }
    COutline closed;
    closed.subType = COutline::SUBTYPE_POLYLINE_CLOSE;
    closed.SetPunchPoints({P(0, 0, P::LINE), P(10, 0, P::LINE), P(10, 10, P::LINE)}, m, false);
    EXPECT_EQ(closed.punchPoints.back().attr, P::LINE);
    EXPECT_EQ(closed.punchPoints.back().Position(), CPoint(0, 0));
}

TEST(OutlinePunchPoints, RangeCheckStopsAtTheFirstPointOutside) {
    CMachine m;
    m.SetSewingArea(-100, 100, 100, -100);
    COutline o;
    using P = CPunchPoint;
    EXPECT_EQ(o.SetPunchPoints({P(0, 0), P(50, 0, P::LINE), P(150, 0, P::LINE), P(0, 50, P::LINE)}, m, true),
              err::FAIL_PUNCHPOINT_OUT_OF_RANGE);
    // The two points before (150, 0) are kept. The last one, (0, 50), lies inside the area but is
    // never reached.
    EXPECT_EQ(o.punchPoints.size(), 2u);
}

TEST(OutlineNeedlePoints, SetRecordsIndicesMaskAndCodeRuns) {
    CMachine m;
    std::vector<CNeedlePoint> pts = {Np(0, 0, CNeedlePoint::ATTR_NONE), Np(10, 5), Np(-4, 20), Np(3, 3)};
    pts[1].InsertCode(CNeedlePointCode::PRESS_HEIGHT, 7);
    pts[3].InsertCode(CNeedlePointCode::OPTION_OUT3, 2);
    COutline o;
    ASSERT_EQ(o.SetNeedlePoints(pts, m, false), err::SUCCESS);
    for (int i = 0; i < o.NumNeedlePoints(); ++i) EXPECT_EQ(o.needlePoints[i].needlePointIndex, i);
    // The start point counts for the box: the bottom edge 0 comes from it alone, as the other y
    // values are 5, 20 and 3.
    EXPECT_EQ(o.needlePointMask, CRect(-4, 20, 10, 0));
    // A run holds pairs of point index and code data, one run per kind of code.
    EXPECT_EQ(o.pressHeightRun, (COutline::CodeRun{{1, 7}}));
    EXPECT_EQ(o.optionOut3Run, (COutline::CodeRun{{3, 2}}));
    // Four points make three stitches, since the start point is not sewn to.
    EXPECT_EQ(o.GetNumStitch(), 3u);

    // Index -1 stands for the last point, here 3. The next call overwrites the 7 on point 1, and
    // the run stays sorted by index although 3 was added first.
    EXPECT_EQ(o.AddCode(-1, CNeedlePointCode::PRESS_HEIGHT, 4), err::SUCCESS);
    EXPECT_EQ(o.AddCode(1, CNeedlePointCode::PRESS_HEIGHT, 9), err::SUCCESS);
    EXPECT_EQ(o.pressHeightRun, (COutline::CodeRun{{1, 9}, {3, 4}}));
    EXPECT_EQ(o.AddCode(4, CNeedlePointCode::TRIM, 0), err::FAIL);
    // Adding and deleting through the outline keeps the run in step with the codes on the points.
    EXPECT_EQ(o.DeleteCode(1, CNeedlePointCode::PRESS_HEIGHT, 0), err::SUCCESS);
    EXPECT_EQ(o.pressHeightRun, (COutline::CodeRun{{3, 4}}));

    CMachine small;
    small.SetSewingArea(-5, 25, 5, -5);
    small.SetCheckInRange(true);
    COutline clipped;
    EXPECT_EQ(clipped.SetNeedlePoints(pts, small, true), err::FAIL_NEEDLEPOINT_OUT_OF_RANGE);
    // (10, 5) exceeds the right edge of 5, so loading stops after the start point, although the
    // two points behind it would fit.
    EXPECT_EQ(clipped.NumNeedlePoints(), 1);
}

TEST(OutlineNeedlePoints, AttributeChanges) {
    COutline o;
    o.sewingProperty.maxPitch = 100;
    CMachine m;
    o.SetNeedlePoints(
        {Np(0, 0, CNeedlePoint::ATTR_NONE), Np(50, 0, CNeedlePoint::FEED), Np(200, 0, CNeedlePoint::FEED)}, m, false);
    o.needlePoints[1].InsertCode(CNeedlePointCode::BASTE, 0);
    EXPECT_EQ(o.SetNeedlePointAttr(0, CNeedlePoint::FEED), err::FAIL_IS_START_POINT);
    EXPECT_EQ(o.SetNeedlePointAttr(0, CNeedlePoint::STITCH), err::FAIL_IS_START_POINT);
    EXPECT_EQ(o.SetNeedlePointAttr(3, CNeedlePoint::STITCH), err::FAIL);
    // The last point would need a stitch of 200 - 50 = 150, above the maximum pitch of 100. Point
    // 1 is just 50 from the start and may change.
    EXPECT_EQ(o.SetNeedlePointAttr(-1, CNeedlePoint::STITCH), err::FAIL_PITCH_OVER);
    EXPECT_EQ(o.SetNeedlePointAttr(1, CNeedlePoint::STITCH), err::SUCCESS);
    // BASTE was set while the point was a feed; turning it into a stitch removes the code.
    EXPECT_FALSE(o.needlePoints[1].HasCode(CNeedlePointCode::BASTE));
    // ATTR_NONE is refused as a new attribute for a later point.
    EXPECT_EQ(o.SetNeedlePointAttr(1, CNeedlePoint::ATTR_NONE), err::FAIL_INVALID_ARG);
}

TEST(OutlineNeedlePoints, InsertJoinsWithFeedsBeyondThePitch) {
    CMachine m;
    COutline o;
    o.sewingProperty.maxPitch = 100;
    o.SetNeedlePoints({Np(0, 0, CNeedlePoint::ATTR_NONE), Np(50, 0), Np(100, 0)}, m, false);
    // Starts at -1 so that a count left unwritten by the call cannot pass for a result.
    int count = -1;
    // The first inserted point lies on point 0 and is dropped; the last jumps 150 back to point 2.
    EXPECT_EQ(InsertNeedlePoints(o, {Np(0, 0), Np(20, 120), Np(250, 0)}, m, 0, count), err::SUCCESS);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(o.NumNeedlePoints(), 5);
    EXPECT_EQ(o.needlePoints[1].Position(), CPoint(20, 120));
    // The points went in as stitches, but the step from (0, 0) to (20, 120) is longer than the
    // pitch of 100 and is turned into a feed.
    EXPECT_EQ(o.needlePoints[1].attr, CNeedlePoint::FEED);
    EXPECT_EQ(o.needlePoints[3].attr, CNeedlePoint::FEED);  // (250,0) -> (50,0) is 200 back
    EXPECT_TRUE(o.handEdited);
    // A single point changes nothing, even though (1, 1) does not coincide with point 0.
    EXPECT_EQ(InsertNeedlePoints(o, {Np(1, 1)}, m, 0, count), err::DONE_NOTHING);
}

TEST(OutlineEnds, StartAndEndByType) {
    CMachine m;
    COutline circle;
    using P = CPunchPoint;
    circle.subType = COutline::SUBTYPE_CIRCLE;
    circle.punchPoints = {P(10, 0, P::CIRCLE), P(0, 0, P::CIRCLE)};
    CPoint s, e;
    EXPECT_EQ(circle.GetStartPoint(s), err::SUCCESS);
    EXPECT_EQ(circle.GetEndPoint(e), err::SUCCESS);
    EXPECT_EQ(s, CPoint(10, 0));
    // A circle closes on itself, so its end is its first punch point again and not the second one
    // in the list.
    EXPECT_EQ(e, CPoint(10, 0));

    COutline stitches;
    // An outline built from stitches takes its ends from the first and last needle point.
    ASSERT_EQ(
        stitches.BuildStitchOutline({Np(1, 1, CNeedlePoint::ATTR_NONE), Np(2, 2), Np(3, 3)}, CSewingProperty(), m),
        err::SUCCESS);
    EXPECT_EQ(stitches.type, COutline::TYPE_VIRTUAL);
    EXPECT_EQ(stitches.GetStartPoint(s), err::SUCCESS);
    EXPECT_EQ(stitches.GetEndPoint(e), err::SUCCESS);
    EXPECT_EQ(s, CPoint(1, 1));
    EXPECT_EQ(e, CPoint(3, 3));
    COutline none;
    EXPECT_EQ(none.GetStartPoint(s), err::FAIL);
}

TEST(MemorizedCodes, PlacedByRelativePosition) {
    CMachine m;
    COutline old;
    std::vector<CNeedlePoint> pts;
    for (int i = 0; i < 10; ++i) pts.push_back(Np(i * 10, 0, i ? CNeedlePoint::STITCH : CNeedlePoint::ATTR_NONE));
    pts[0].InsertCode(CNeedlePointCode::SEWING_SPEED, 3);
    pts[3].InsertCode(CNeedlePointCode::TRIM, 0);
    pts[9].InsertCode(CNeedlePointCode::TENSION, 50);
    old.SetNeedlePoints(pts, m, false);
    CMemorizedCodes memo;
    memo.Memorize(old);
    // The total counts the needle points of the old outline and the size counts the codes.
    // Placement needs the total to turn an old index into a relative position.
    EXPECT_EQ(memo.GetTotal(), 10);
    EXPECT_EQ(memo.Size(), 3);

    // For the TRIM at old index 3 of 10: 20 new points give 60.5 / 10 = 6, and 5 give 15.5 / 10 =
    // 1. For the TENSION at index 9 the formula alone would give 180.5 / 10 = 18 of 20, which is
    // why the last point is treated apart and goes to 19.
    struct Case {
        int newCount;
        int trimAt;
        int tensionAt;
    };
    // index = min(trunc((c * p + 0.5) / m), c - 1); the last old point goes to the last new one.
    for (const Case c : {Case{10, 3, 9}, Case{20, 6, 19}, Case{5, 1, 4}}) {
        COutline fresh;
        std::vector<CNeedlePoint> n;
        for (int i = 0; i < c.newCount; ++i) n.push_back(Np(i, i));
        fresh.SetNeedlePoints(n, m, false);
        // Returns the number of codes placed, so 3 means that none was dropped even when ten
        // points shrink to five.
        EXPECT_EQ(memo.PlaceOn(fresh), 3);
        EXPECT_TRUE(fresh.needlePoints.front().HasCode(CNeedlePointCode::SEWING_SPEED)) << c.newCount;
        EXPECT_TRUE(fresh.needlePoints[c.tensionAt].HasCode(CNeedlePointCode::TENSION)) << c.newCount;
        EXPECT_TRUE(fresh.needlePoints[c.trimAt].HasCode(CNeedlePointCode::TRIM)) << c.newCount;
        EXPECT_TRUE(fresh.handEdited);
    }
    CMemorizedCodes empty;
    // Adding a code by hand does not set the total, so there is nothing to scale its position by.
    empty.Add(0, CNeedlePointCode(CNeedlePointCode::TRIM, 0));
    COutline target;
    target.SetNeedlePoints({Np(0, 0), Np(1, 1)}, m, false);
    EXPECT_EQ(empty.PlaceOn(target), 0);  // total 0 places nothing
}

TEST(SewingTime, StitchesFeedsAndTrims) {
    std::vector<CNeedlePoint> list = {CNeedlePoint(0, 0)};
    for (int i = 1; i <= 100; ++i) list.push_back(Np(i * 10, 0));
    list.back().InsertCode(CNeedlePointCode::TRIM, 0);
    // 2000 stitches a minute take 60 / 2000 = 0.03 s each. The list has 101 points but 100
    // stitches, as the first is the start, and one trim adds 1.5 s.
    EXPECT_NEAR(EstimateSewingTime(list, 2000, 100, 1.5), 100 * 0.03 + 1.5, 1e-9);
    list.push_back(Np(1000, 2000, CNeedlePoint::FEED));  // 100 mm at 50 mm/s
    list.push_back(Np(1000, 2000, CNeedlePoint::FEED));  // zero-length feed adds nothing
    list.back().InsertCode(CNeedlePointCode::TRIM, 2);   // only data 0 or 1 count
    EXPECT_NEAR(EstimateSewingTime(list, 2000, 50, 0), 100 * 0.03 + 2.0, 1e-9);
    // Speeds must be above zero, as they are divided by, and the trim time may be zero but not
    // negative. -1 marks bad arguments, while a lone start point gives a valid 0.
    EXPECT_EQ(EstimateSewingTime(list, 0, 50, 0), -1.0);
    EXPECT_EQ(EstimateSewingTime(list, 2000, 0, 0), -1.0);
    EXPECT_EQ(EstimateSewingTime(list, 2000, 50, -1), -1.0);
    EXPECT_EQ(EstimateSewingTime({CNeedlePoint(0, 0)}, 2000, 50, 1), 0.0);
}

TEST(OutlineList, CopiesAreIndependent) {
    COutlineList a;
    a.push_back(COutline());
    a.push_back(COutline());
    COutlineList b = a;
    // Mut gives the list its own copy of the outline before it is changed, so the edit does not
    // reach the other list. Reading through the index leaves outlines shared, which the equal
    // addresses below show.
    b.Mut(0).handEdited = true;
    EXPECT_FALSE(a[0].handEdited);
    EXPECT_TRUE(b[0].handEdited);
    EXPECT_EQ(&a[1], &b[1]);  // unchanged outlines are shared
}

TEST(TurnAngles, EntryAndExit) {
    CMachine m;
    COutline o;
    o.SetNeedlePoints({Np(10, 0), Np(10, 10), Np(20, 10)}, m, false);
    // Arriving from (0,0) heading +x: straight into (10,0), then a left turn of 90 degrees.
    EXPECT_NEAR(o.EntryTurnAngle(CPoint(0, 0), CPoint(1, 0)), 3.141592653589793 / 2, 1e-12);
    // Entering reversed at (20,10) from (20,20) heading -y: straight, then a right turn of 90 degrees.
    EXPECT_NEAR(o.ExitTurnAngle(CPoint(20, 20), CPoint(0, -1)), 3.141592653589793 / 2, 1e-12);
    // Without needle points there is no path to turn into, so the angle is 0.
    EXPECT_EQ(COutline().EntryTurnAngle(CPoint(0, 0), CPoint(1, 0)), 0.0);
    // A zero heading has no direction and adds no turn of its own; what remains is the 90 degrees
    // at (10, 0).
    EXPECT_EQ(o.EntryTurnAngle(CPoint(0, 0), CPoint(0, 0)), 3.141592653589793 / 2 * 1.0);
}
