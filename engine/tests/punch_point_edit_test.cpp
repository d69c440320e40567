// Punch-point addressing and the punch-point edits, through the module functions.
#include <gtest/gtest.h>

#include "edit/punch_point_seek.h"
#include "module/module_editor.h"
#include "qorlib.h"
#include "stitch/outline_build.h"

namespace {

using PP = CPunchPoint;

// Gives a test an empty document and history. Loops call it again for each case, so outline counts
// and UndoSteps() start over and don't carry commits from the case before.
void InitDefault() { QorLib::Init(0, -3000, 2000, 3000, -2000, false, 0, 0, 0, 0, 20000, 400, 127, 81920); }

// Uses EXPECT because the fatal ASSERT macros need a function returning void. A failed build is
// reported, but the caller still gets the outline and carries on with it.
COutline Shape(std::vector<PP> points, bool closed = false) {
    COutline o;
    CMachine m;
    EXPECT_EQ(BuildOutline(o, points, CSewingProperty(), m, nullptr, closed, true, false), err::SUCCESS);
    return o;
}

// With closed set, the build appends a copy of the first point. Four corners therefore give five
// punch points, and the last index addresses the same position as index 0.
COutline Line(std::initializer_list<CPoint> pts, bool closed = false) {
    std::vector<PP> v;
    // No segment leads into the first point, so it gets ATTR_NONE. Each later point carries the
    // type of the segment that ends in it.
    for (const CPoint& p : pts) v.emplace_back(p, v.empty() ? PP::ATTR_NONE : PP::LINE);
    return Shape(v, closed);
}

// Builds an outline from needle points alone. It has no punch points, so the tests use it as the
// outline that addressing has to skip and edits have to leave alone.
COutline Stitches(std::initializer_list<CPoint> pts) {
    std::vector<CNeedlePoint> v;
    for (const CPoint& p : pts) v.emplace_back(p.x, p.y, v.empty() ? CNeedlePoint::ATTR_NONE : CNeedlePoint::STITCH);
    COutline o;
    o.BuildStitchOutline(v, CSewingProperty(), CMachine());
    return o;
}

// The point on the rim comes first and the centre second, here with radius 100.
COutline Circle() { return Shape({PP(100, 0, PP::CIRCLE), PP(0, 0, PP::CIRCLE)}); }
// The order is end of one axis, centre, end of the other axis. Index 1 is the centre, which the
// cursor skips and a move leaves in place.
COutline Ellipse() { return Shape({PP(200, 0, PP::ELLIPSE), PP(0, 0, PP::ELLIPSE), PP(0, 100, PP::ELLIPSE)}); }

COutlineList List(std::initializer_list<COutline> items) {
    COutlineList l;
    for (const auto& o : items) l.push_back(o);
    return l;
}

// Puts the outlines straight into the history as one undo step, without going through a
// punch-point edit. A failing ASSERT leaves only this helper, and the calling test continues.
void Commit(std::initializer_list<COutline> outlines) {
    ASSERT_EQ(QorLib::Editor()->History().CommitOutlines(List(outlines), false), err::SUCCESS);
}

// Compares geometry alone. Attributes and tangents are dropped, so tests that care about them
// check Attrs() or the points as well.
std::vector<CPoint> Positions(const COutline& o) {
    std::vector<CPoint> r;
    for (const PP& p : o.punchPoints) r.emplace_back(p.x, p.y);
    return r;
}

// Stored as int so that the result compares directly with a plain list of attribute values.
std::vector<int> Attrs(const COutline& o) {
    std::vector<int> r;
    for (const PP& p : o.punchPoints) r.push_back(p.attr);
    return r;
}

// Commit count of the history: undo steps available.
int UndoSteps() {
    // Counts by really undoing until nothing is left. With three commits the loop runs three times
    // and the fourth CanUndo() ends it.
    int n = 0;
    while (QorLib::CanUndo() && QorLib::UndoRedo(true) == err::SUCCESS) ++n;
    // Redoes as many steps as were undone, so the outlines are back as they were and a test can go
    // on editing or comparing after the count.
    for (int i = 0; i < n; ++i) QorLib::UndoRedo(false);
    return n;
}

}  // namespace

// ---------------------------------------------------------------- addressing

TEST(PunchPointSeek, WalksOnlyOutlinesWithPunchPoints) {
    // Outline 0 is stitch data, outline 1 has points 0 to 2 and outline 2 is a circle with points
    // 0 and 1. The expected indices below follow from this order.
    const COutlineList l =
        List({Stitches({CPoint(0, 0), CPoint(10, 0)}), Line({CPoint(0, 0), CPoint(50, 0), CPoint(100, 0)}), Circle()});
    CPunchPointSeek s;
    s.Begin(l);
    // Begin passes over the stitch outline, so the first cursor is on outline 1 and not on (0, 0).
    EXPECT_EQ(s.GetCursor(), CPointIndex(1, 0));
    CPointIndex r;
    ASSERT_TRUE(CPunchPointSeek::Next(l, CPointIndex(1, 2), r));
    // Stepping past the last point of an outline lands on point 0 of the next one.
    EXPECT_EQ(r, CPointIndex(2, 0));
    // Outline 0 lies before this point but has nothing to stand on, so there is no previous
    // position. The walk does not wrap round at either end.
    EXPECT_FALSE(CPunchPointSeek::Previous(l, CPointIndex(1, 0), r));
    ASSERT_TRUE(CPunchPointSeek::Previous(l, CPointIndex(2, 0), r));
    EXPECT_EQ(r, CPointIndex(1, 2));
    EXPECT_FALSE(CPunchPointSeek::Next(l, CPointIndex(2, 1), r));
    // An index outside the list gives false instead of being moved to the nearest valid one.
    EXPECT_FALSE(CPunchPointSeek::Next(l, CPointIndex(-1, 0), r));

    const COutlineList e = List({Ellipse()});
    ASSERT_TRUE(CPunchPointSeek::Next(e, CPointIndex(0, 0), r));
    EXPECT_EQ(r, CPointIndex(0, 2));  // the centre is never the cursor
    ASSERT_TRUE(CPunchPointSeek::Previous(e, CPointIndex(0, 2), r));
    EXPECT_EQ(r, CPointIndex(0, 0));
}

TEST(PunchPointSeek, SelectionIsAscendingUniqueAndOnPunchOutlinesOnly) {
    const COutline poly = Line({CPoint(0, 0), CPoint(10, 0)});
    const COutlineList l = List({poly, Stitches({CPoint(0, 0), CPoint(10, 0)}), poly});
    CPunchPointSeek s;
    // The repeated (2, 5) is merged, (1, 0) is dropped because it lies on stitch data, and (7, 0)
    // because there is no such outline. (2, 5) stays although that outline has two points, so
    // users of the selection can't take the point index to be in range.
    s.SetSelection(l, {CPointIndex(2, 5), CPointIndex(0, 1), CPointIndex(2, 5), CPointIndex(1, 0), CPointIndex(7, 0)});
    EXPECT_EQ(s.GetSelection(), (std::vector<CPointIndex>{CPointIndex(0, 1), CPointIndex(2, 5)}));
}

TEST(PunchPointSeek, CursorPlacement) {
    const COutline poly3 = Line({CPoint(0, 0), CPoint(10, 0), CPoint(20, 0)});
    const COutline stitch = Stitches({CPoint(0, 0), CPoint(10, 0)});
    CPunchPointSeek s;
    const COutlineList l = List({stitch, poly3, stitch});
    // Point 9 of a three-point outline becomes its last point, index 2.
    s.SetCursor(l, 1, 9);
    EXPECT_EQ(s.GetCursor(), CPointIndex(1, 2));  // clamped
    s.SetCursorOutline(l, 2);
    EXPECT_EQ(s.GetCursor(), CPointIndex(1, 0));  // nearest punch outline at or before
    s.SetCursorOutline(l, 9);
    EXPECT_EQ(s.GetCursor(), CPointIndex(1, 2));  // past the end: previous of the last outline
    // Outline 0 is stitch data and nothing comes before it, so the cursor becomes the default
    // index, which stands for no position.
    s.SetCursorOutline(l, 0);
    EXPECT_EQ(s.GetCursor(), CPointIndex());

    // The last outline removed while the cursor was on point p of it.
    const COutline poly2 = Line({CPoint(0, 0), CPoint(10, 0)});
    // The lists are temporaries handed in on each call, so the cursor has to be told about a
    // changed list through UpdateAfterEdit.
    s.SetCursor(List({poly3, poly3}), 1, 1);
    s.UpdateAfterEdit(List({poly3}));
    // The outline index falls back from 1 to 0, while point 1 still exists there and is kept.
    EXPECT_EQ(s.GetCursor(), CPointIndex(0, 1));
    s.SetCursor(List({poly3, poly3}), 1, 2);
    s.UpdateAfterEdit(List({poly2}));
    // The outline that is left has two points, so point 2 is clamped to 1.
    EXPECT_EQ(s.GetCursor(), CPointIndex(0, 1));
    s.UpdateAfterEdit(COutlineList());
    EXPECT_EQ(s.GetCursor(), CPointIndex());
}

TEST(PunchPointSeek, PointZeroOfAPolylineHasNoIncomingSegment) {
    COutline o = Line({CPoint(0, 0), CPoint(10, 0)});
    // Writes the attribute directly into the built outline to get a first point that claims an
    // incoming line, and then checks that reading it back through the seek class hides the claim.
    o.punchPoints[0].attr = PP::LINE;
    PP p;
    ASSERT_TRUE(CPunchPointSeek::GetPunchPoint(List({o}), CPointIndex(0, 0), p));
    EXPECT_EQ(p.attr, PP::ATTR_NONE);
    ASSERT_TRUE(CPunchPointSeek::GetPunchPoint(List({Circle()}), CPointIndex(0, 0), p));
    // The rule holds for polylines only. The first point of a circle keeps its attribute, since
    // that is what marks the shape.
    EXPECT_EQ(p.attr, PP::CIRCLE);
    EXPECT_FALSE(CPunchPointSeek::GetPunchPoint(List({o}), CPointIndex(0, 2), p));
}

// ---------------------------------------------------------------- delete

TEST(PunchPointDelete, PolylinesShrinkOrVanish) {
    InitDefault();
    Commit({Line({CPoint(0, 0), CPoint(100, 0), CPoint(200, 0)}),
            Line({CPoint(0, 50), CPoint(100, 50), CPoint(200, 50)})});
    // Removing the middle point joins its neighbours with one segment from (0, 0) to (200, 0). The
    // second outline is there to show that it stays in the list.
    ASSERT_EQ(QorLib::DeletePunchPoints({CPointIndex(0, 1)}), err::SUCCESS);
    auto out = QorLib::GetOutlines();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(Positions(out[0]), (std::vector<CPoint>{CPoint(0, 0), CPoint(200, 0)}));
    EXPECT_EQ(out[0].punchPoints[0].attr, PP::ATTR_NONE);
    EXPECT_FALSE(out[0].needlePoints.empty());  // rebuilt with stitches

    // Two of three points go, and the single point left cannot form a segment, so the outline
    // itself is removed.
    ASSERT_EQ(QorLib::DeletePunchPoints({CPointIndex(1, 0), CPointIndex(1, 2)}), err::SUCCESS);
    EXPECT_EQ(QorLib::GetOutlines().size(), 1u);
    EXPECT_EQ(UndoSteps(), 3);  // the fixture's commit and the two deletes
}

TEST(PunchPointDelete, CirclesAndEllipsesGoWhole) {
    // These shapes are defined by their full set of points, so losing any one of them removes the
    // outline. Index 1 is the centre for the first two and a rim point for the third.
    for (const COutline& shape :
         {Circle(), Ellipse(), Shape({PP(0, 0, PP::CIRCLE3), PP(100, 100, PP::CIRCLE3), PP(200, 0, PP::CIRCLE3)})}) {
        InitDefault();
        Commit({shape, Line({CPoint(0, 0), CPoint(10, 0)})});
        ASSERT_EQ(QorLib::DeletePunchPoints({CPointIndex(0, 1)}), err::SUCCESS);
        ASSERT_EQ(QorLib::GetOutlines().size(), 1u);
        // The polyline that stood at index 1 has moved up to index 0, which proves that the right
        // outline went.
        EXPECT_TRUE(QorLib::GetOutlines()[0].IsPolyline());
    }
}

TEST(PunchPointDelete, ClosedPolylineKeepsItsClosingPoint) {
    InitDefault();
    Commit({Line({CPoint(0, 0), CPoint(100, 0), CPoint(100, 100), CPoint(0, 100)}, true)});
    ASSERT_EQ(QorLib::GetOutlines()[0].NumPunchPoints(), 5);
    // Index 0 and the closing point at index 4 are the same corner, so both go. The next corner,
    // (100, 0), becomes the start and is repeated at the end to keep the shape closed.
    ASSERT_EQ(QorLib::DeletePunchPoints({CPointIndex(0, 0)}), err::SUCCESS);
    const auto out = QorLib::GetOutlines();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].subType, COutline::SUBTYPE_POLYLINE_CLOSE);
    EXPECT_EQ(Positions(out[0]),
              (std::vector<CPoint>{CPoint(100, 0), CPoint(100, 100), CPoint(0, 100), CPoint(100, 0)}));

    // A triangle losing two corners has too few points left.
    InitDefault();
    Commit({Line({CPoint(0, 0), CPoint(100, 0), CPoint(100, 100)}, true)});
    // One corner is left besides the closing copy, which is not enough for an outline.
    ASSERT_EQ(QorLib::DeletePunchPoints({CPointIndex(0, 1), CPointIndex(0, 2)}), err::SUCCESS);
    EXPECT_TRUE(QorLib::GetOutlines().empty());
}

TEST(PunchPointDelete, ArcsAreRepaired) {
    struct Case {
        int deleted;
        std::vector<CPoint> positions;
        std::vector<int> attrs;
    };
    // 0 start, 1 arc middle, 2 arc end, 3 line
    const std::vector<PP> pts = {PP(0, 0), PP(100, 100, PP::ARC), PP(200, 0, PP::ARC), PP(300, 0, PP::LINE)};
    // An arc needs its start, middle and end. Deleting any of these turns what is left of it into
    // lines, and a deleted start also makes the next point the new ATTR_NONE start. Deleting point
    // 3, outside the arc, leaves the arc as it was.
    const Case cases[] = {
        {1, {CPoint(0, 0), CPoint(200, 0), CPoint(300, 0)}, {PP::ATTR_NONE, PP::LINE, PP::LINE}},
        {2, {CPoint(0, 0), CPoint(100, 100), CPoint(300, 0)}, {PP::ATTR_NONE, PP::LINE, PP::LINE}},
        {0, {CPoint(100, 100), CPoint(200, 0), CPoint(300, 0)}, {PP::ATTR_NONE, PP::LINE, PP::LINE}},
        {3, {CPoint(0, 0), CPoint(100, 100), CPoint(200, 0)}, {PP::ATTR_NONE, PP::ARC, PP::ARC}},
    };
    for (const Case& c : cases) {
        InitDefault();
        Commit({Shape(pts)});
        // The streamed index tells which case failed, as the assertions are shared by the whole
        // table.
        ASSERT_EQ(QorLib::DeletePunchPoints({CPointIndex(0, c.deleted)}), err::SUCCESS) << c.deleted;
        const auto out = QorLib::GetOutlines();
        EXPECT_EQ(Positions(out[0]), c.positions) << c.deleted;
        EXPECT_EQ(Attrs(out[0]), c.attrs) << c.deleted;
    }
}

TEST(PunchPointDelete, CoincidentNeighboursGoWithThePoint) {
    InitDefault();
    // A spline run separator lies on the point before it.
    Commit({Shape({PP(0, 0), PP(100, 0, PP::SPLINE, 20000, 0), PP(100, 0, PP::ATTR_NONE, 0, 20000),
                   PP(200, 100, PP::SPLINE, 20000, 0), PP(300, 100, PP::LINE)})});
    // Points 1 and 2 share the position (100, 0). Deleting point 1 takes the separator with it, so
    // five points become three and no stray copy of the deleted position is left.
    ASSERT_EQ(QorLib::DeletePunchPoints({CPointIndex(0, 1)}), err::SUCCESS);
    EXPECT_EQ(Positions(QorLib::GetOutlines()[0]),
              (std::vector<CPoint>{CPoint(0, 0), CPoint(200, 100), CPoint(300, 100)}));
}

TEST(PunchPointDelete, CursorFollowsTheLastSelectedPoint) {
    InitDefault();
    // Outline 0 has two points and loses one, so it disappears and outline 1 takes index 0.
    // Outline 1 keeps points 0 and 2 of its four.
    Commit({Line({CPoint(0, 0), CPoint(10, 0)}), Line({CPoint(0, 0), CPoint(10, 0), CPoint(20, 0), CPoint(30, 0)})});
    ASSERT_EQ(QorLib::DeletePunchPoints({CPointIndex(0, 0), CPointIndex(1, 1), CPointIndex(1, 3)}), err::SUCCESS);
    // Outline 0 vanished; the last selected (1, 3) becomes (0, 2), then is clamped onto the last point.
    EXPECT_EQ(QorLib::Editor()->PunchPointEdit().GetCursor(), CPointIndex(0, 1));
}

// ---------------------------------------------------------------- move

TEST(PunchPointMove, PointsMoveWithCoincidentNeighboursAndClosingPoint) {
    InitDefault();
    Commit({Line({CPoint(0, 0), CPoint(100, 0), CPoint(100, 100)}, true)});
    // The second argument is an offset, not a target. The closing point has to move along with
    // point 0, or the contour would come apart.
    ASSERT_EQ(QorLib::MovePunchPoints({CPointIndex(0, 0)}, CPoint(-10, -20)), err::SUCCESS);
    EXPECT_EQ(Positions(QorLib::GetOutlines()[0]),
              (std::vector<CPoint>{CPoint(-10, -20), CPoint(100, 0), CPoint(100, 100), CPoint(-10, -20)}));
}

TEST(PunchPointMove, EllipseEndsSlideOnTheirAxis) {
    InitDefault();
    Commit({Ellipse()});
    // The centre alone does not move.
    ASSERT_EQ(QorLib::MovePunchPoints({CPointIndex(0, 1)}, CPoint(50, 50)), err::SUCCESS);
    EXPECT_EQ(Positions(QorLib::GetOutlines()[0]), (std::vector<CPoint>{CPoint(200, 0), CPoint(0, 0), CPoint(0, 100)}));
    // An end moves only along the axis through the centre.
    ASSERT_EQ(QorLib::MovePunchPoints({CPointIndex(0, 0)}, CPoint(33, 77)), err::SUCCESS);
    // Of the offset (33, 77) only the 33 along the horizontal axis counts, giving x = 233. This
    // keeps the two axes at right angles.
    EXPECT_EQ(Positions(QorLib::GetOutlines()[0]), (std::vector<CPoint>{CPoint(233, 0), CPoint(0, 0), CPoint(0, 100)}));
    // Within 0.5 mm of the centre: refused, nothing committed.
    const int steps = UndoSteps();
    // The end at (0, 100) would land on (0, 5), 5 units from the centre.
    EXPECT_EQ(QorLib::MovePunchPoints({CPointIndex(0, 2)}, CPoint(0, -95)), err::FAIL_TOO_SMALL_OUTLINE);
    // Compared with the count taken just before, so the test does not depend on whether the move
    // of the centre made a commit.
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_EQ(Positions(QorLib::GetOutlines()[0]), (std::vector<CPoint>{CPoint(233, 0), CPoint(0, 0), CPoint(0, 100)}));
}

TEST(PunchPointMove, CodesAreCarriedOver) {
    InitDefault();
    // Made long enough to hold several needle points, so that the last one differs from the first.
    COutline o = Line({CPoint(0, 0), CPoint(400, 0)});
    const int last = o.NumNeedlePoints() - 1;
    ASSERT_GT(last, 0);
    // The code hangs on a needle point, and moving a punch point rebuilds the needle points, so it
    // would be lost if the edit did not transfer it.
    o.AddCode(last, CNeedlePointCode::TRIM, 0);
    Commit({o});
    ASSERT_EQ(QorLib::MovePunchPoints({CPointIndex(0, 1)}, CPoint(400, 0)), err::SUCCESS);
    const COutline now = QorLib::GetOutlines()[0];
    // Looks at the last needle point and not at the old index, because the line now ends at (800,
    // 0) and its stitches are new. ASSERT guards the access to codes[0] below.
    ASSERT_FALSE(now.needlePoints.back().codes.empty());
    EXPECT_EQ(now.needlePoints.back().codes[0].id, CNeedlePointCode::TRIM);
}

// ---------------------------------------------------------------- add

TEST(PunchPointAdd, InsertsOnTheSegment) {
    // For refused cases positions stays empty, and the outline is compared with its state before
    // the call instead.
    struct Case {
        std::vector<PP> points;
        int at;
        EErrorCode rc;
        std::vector<CPoint> positions;
    };
    // Index 0 splits the segment after it, 0 to 100, at 50. Index 2 is the last point with no
    // segment after it, so the one before, 100 to 200, is split at 150. On a segment from 0 to 1
    // the middle 0.5 rounds to 1 and falls on the end, hence the refusal.
    const std::vector<PP> three = {PP(0, 0), PP(100, 0, PP::LINE), PP(200, 0, PP::LINE)};
    // clang-format off
    const Case cases[] = {
        {three, 2, err::SUCCESS, {CPoint(0, 0), CPoint(100, 0), CPoint(150, 0), CPoint(200, 0)}},
        {three, 0, err::SUCCESS, {CPoint(0, 0), CPoint(50, 0), CPoint(100, 0), CPoint(200, 0)}},
        {{PP(0, 0), PP(1, 0, PP::LINE)}, 0, err::FAIL_TOO_SMALL_OUTLINE, {}},
        {{PP(0, 0), PP(-3, 0, PP::LINE)}, 0, err::SUCCESS, {CPoint(0, 0), CPoint(-2, 0), CPoint(-3, 0)}},  // half away from zero
        {three, 3, err::FAIL_INVALID_ARG, {}},
        {three, -1, err::FAIL_INVALID_ARG, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        InitDefault();
        // Kept for comparison, both for the untouched geometry after a refusal and for the needle
        // point count after a success.
        const COutline before = Shape(c.points);
        Commit({before});
        EXPECT_EQ(QorLib::AddPunchPoint(CPointIndex(0, c.at)), c.rc) << c.at;
        const COutline now = QorLib::GetOutlines()[0];
        if (c.rc == err::SUCCESS) {
            EXPECT_EQ(Positions(now), c.positions);
            EXPECT_EQ(now.needlePoints.size(), before.needlePoints.size());  // stitches kept
            // The fixture's commit and the added point. A refused call must leave the fixture's
            // commit alone in the history.
            EXPECT_EQ(UndoSteps(), 2);
        } else {
            EXPECT_EQ(Positions(now), Positions(before));
            EXPECT_EQ(UndoSteps(), 1);
        }
    }
}

TEST(PunchPointAdd, SplitsAnArcInTwo) {
    InitDefault();
    Commit({Shape({PP(-100, 0), PP(0, 100, PP::ARC), PP(100, 0, PP::ARC)})});
    // The arc has radius 100 about the origin. Both halves need a middle of their own, at 45
    // degrees, where 100 * 0.7071 rounds to 71. The old middle (0, 100) becomes the end of the
    // first arc and the start of the second, so one call adds two points.
    ASSERT_EQ(QorLib::AddPunchPoint(CPointIndex(0, 0)), err::SUCCESS);
    const COutline now = QorLib::GetOutlines()[0];
    EXPECT_EQ(Positions(now),
              (std::vector<CPoint>{CPoint(-100, 0), CPoint(-71, 71), CPoint(0, 100), CPoint(71, 71), CPoint(100, 0)}));
    EXPECT_EQ(Attrs(now), (std::vector<int>{PP::ATTR_NONE, PP::ARC, PP::ARC, PP::ARC, PP::ARC}));
    // Circles are not polylines.
    InitDefault();
    Commit({Circle()});
    EXPECT_EQ(QorLib::AddPunchPoint(CPointIndex(0, 0)), err::DONE_NOTHING);
}

TEST(PunchPointAdd, OutsideTheSewingAreaIsRefused) {
    InitDefault();
    Commit({Line({CPoint(3100, 0), CPoint(3300, 0)})});
    // Switched on after the fixture is in place, so the check applies to the add alone. The new
    // point would be (3200, 0).
    QorLib::Editor()->SetCheckInRange(true);
    EXPECT_EQ(QorLib::AddPunchPoint(CPointIndex(0, 0)), err::FAIL_PUNCHPOINT_OUT_OF_RANGE);
    EXPECT_EQ(QorLib::GetOutlines()[0].NumPunchPoints(), 2);
}

// ---------------------------------------------------------------- attributes and tangents

TEST(PunchPointAttr, LineAndSplineConversions) {
    InitDefault();
    Commit({Line({CPoint(0, 0), CPoint(100, 0), CPoint(200, 0), CPoint(300, 0)})});
    // The conversion handles lines and splines. An arc needs a middle and an end, so it is not
    // accepted as a target.
    EXPECT_EQ(QorLib::ChangePunchPointsAttr({CPointIndex(0, 1)}, PP::ARC), err::DONE_NOTHING);
    // Point 0 has no incoming segment whose type could change.
    EXPECT_EQ(QorLib::ChangePunchPointsAttr({CPointIndex(0, 0)}, PP::SPLINE), err::DONE_NOTHING);
    EXPECT_EQ(QorLib::ChangePunchPointsAttr({CPointIndex(0, 1)}, PP::LINE), err::SUCCESS);  // nothing to change
    EXPECT_EQ(Attrs(QorLib::GetOutlines()[0]), (std::vector<int>{PP::ATTR_NONE, PP::LINE, PP::LINE, PP::LINE}));

    // One spline point alone does not make a run, so the point after it is converted too. Point 3
    // stays a line.
    ASSERT_EQ(QorLib::ChangePunchPointsAttr({CPointIndex(0, 1)}, PP::SPLINE), err::SUCCESS);
    COutline o = QorLib::GetOutlines()[0];
    EXPECT_EQ(Attrs(o), (std::vector<int>{PP::ATTR_NONE, PP::SPLINE, PP::SPLINE, PP::LINE}));
    // The point before the run and both new spline points get tangents along the line.
    for (int i : {0, 1, 2}) {
        EXPECT_EQ(o.punchPoints[static_cast<size_t>(i)].tangentX, 20000) << i;
        EXPECT_EQ(o.punchPoints[static_cast<size_t>(i)].tangentY, 0) << i;
    }
    EXPECT_FALSE(o.punchPoints[3].HasTangent());

    // Turning point 1 back would leave point 2 as a run of one, so it becomes a line as well, and
    // both lose their tangents.
    ASSERT_EQ(QorLib::ChangePunchPointsAttr({CPointIndex(0, 1)}, PP::LINE), err::SUCCESS);
    // The variable is a copy and does not follow the edit, so the outline is fetched again.
    o = QorLib::GetOutlines()[0];
    EXPECT_EQ(Attrs(o), (std::vector<int>{PP::ATTR_NONE, PP::LINE, PP::LINE, PP::LINE}));
    EXPECT_FALSE(o.punchPoints[1].HasTangent());
    EXPECT_FALSE(o.punchPoints[2].HasTangent());
}

TEST(PunchPointAttr, DiagonalTangentIsTruncated) {
    InitDefault();
    Commit({Line({CPoint(0, 0), CPoint(100, 100), CPoint(200, 200)})});
    // Point 2 is the last one, so this also covers a conversion with no following point to extend
    // the run to.
    ASSERT_EQ(QorLib::ChangePunchPointsAttr({CPointIndex(0, 2)}, PP::SPLINE), err::SUCCESS);
    const COutline o = QorLib::GetOutlines()[0];
    EXPECT_EQ(o.punchPoints[2].tangentX, 14142);  // 20000 / sqrt(2) = 14142.13...
    EXPECT_EQ(o.punchPoints[2].tangentY, 14142);
}

TEST(PunchPointTangent, TurnsAboutTheOrigin) {
    InitDefault();
    Commit({Shape(
        {PP(0, 0, PP::ATTR_NONE, 20000, 0), PP(100, 0, PP::SPLINE, 20000, 0), PP(200, 50, PP::SPLINE, 20000, 0)})});
    // A turn by zero leaves the tangent as it is and makes no commit.
    EXPECT_EQ(QorLib::ChangePunchPointSplineAttr(CPointIndex(0, 1), 0.0), err::DONE_NOTHING);
    // The angle is in degrees. A quarter turn takes (20000, 0) to (0, 20000), so the length stays
    // the same.
    ASSERT_EQ(QorLib::ChangePunchPointSplineAttr(CPointIndex(0, 1), 90.0), err::SUCCESS);
    const auto t = QorLib::GetPunchPointTangent(CPointIndex(0, 1));
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(QorLib::GetOutlines()[0].punchPoints[1].tangentX, 0);
    EXPECT_EQ(QorLib::GetOutlines()[0].punchPoints[1].tangentY, 20000);
}

// ---------------------------------------------------------------- divide

TEST(PunchPointDivide, OnlyInnerPointsOfPolylines) {
    InitDefault();
    Commit({Line({CPoint(0, 0), CPoint(100, 0), CPoint(100, 100), CPoint(0, 100)}, true), Circle()});
    // Indices 0 and 4 are the start and the closing point. Cutting there would leave one side
    // without a segment, closed or not.
    EXPECT_EQ(QorLib::DividePunchPoint(CPointIndex(0, 0)), err::DONE_NOTHING);
    EXPECT_EQ(QorLib::DividePunchPoint(CPointIndex(0, 4)), err::DONE_NOTHING);
    EXPECT_EQ(QorLib::DividePunchPoint(CPointIndex(1, 0)), err::DONE_NOTHING);
    EXPECT_EQ(UndoSteps(), 1);
}

TEST(PunchPointDivide, ClosedPolylineBecomesTwoOpenOnes) {
    InitDefault();
    Commit({Line({CPoint(0, 0), CPoint(100, 0), CPoint(200, 0), CPoint(200, 100)}, true), Circle()});
    ASSERT_EQ(QorLib::GetOutlines()[0].NumPunchPoints(), 5);
    // Point 2 ends the first part and starts the second, so (200, 0) appears in both. The second
    // part runs on to the old closing point at index 4, which is why it ends in (0, 0).
    ASSERT_EQ(QorLib::DividePunchPoint(CPointIndex(0, 2)), err::SUCCESS);
    const auto out = QorLib::GetOutlines();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(Positions(out[0]), (std::vector<CPoint>{CPoint(0, 0), CPoint(100, 0), CPoint(200, 0)}));
    EXPECT_EQ(Positions(out[1]), (std::vector<CPoint>{CPoint(200, 0), CPoint(200, 100), CPoint(0, 0)}));
    for (int i : {0, 1}) {
        EXPECT_EQ(out[static_cast<size_t>(i)].subType, COutline::SUBTYPE_POLYLINE_OPEN);
        // The second part starts with what was an inner line point, so its attribute has to be
        // reset.
        EXPECT_EQ(out[static_cast<size_t>(i)].punchPoints[0].attr, PP::ATTR_NONE);
        EXPECT_FALSE(out[static_cast<size_t>(i)].needlePoints.empty());
    }
    // The circle moved from index 1 to 2, as the second part is inserted right after the first.
    EXPECT_EQ(out[2].subType, COutline::SUBTYPE_CIRCLE);
    // A single undo brings back the closed polyline, so both parts were committed together.
    ASSERT_EQ(QorLib::UndoRedo(true), err::SUCCESS);
    EXPECT_EQ(QorLib::GetOutlines().size(), 2u);
}

// ---------------------------------------------------------------- commit

TEST(PunchPointCommit, NothingWithoutSelectionOrEditor) {
    InitDefault();
    // There is no outline at all yet, so the selection comes out empty.
    EXPECT_EQ(QorLib::DeletePunchPoints({CPointIndex(0, 0)}), err::DONE_NOTHING);
    Commit({Stitches({CPoint(0, 0), CPoint(10, 0)})});
    EXPECT_EQ(QorLib::MovePunchPoints({CPointIndex(0, 0)}, CPoint(1, 1)), err::DONE_NOTHING);  // stitch data
    // Only the fixture's commit counts. Edits with nothing to work on add no undo step.
    EXPECT_EQ(UndoSteps(), 1);
}
