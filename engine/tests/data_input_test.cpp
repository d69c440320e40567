// Data input: where new outlines go (append methods, insertion at an outline, a punch point or a
// needle point), the anchor of the next input, the seam builders, and the whole input path of the
// editor from InputData to the history.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/data_input.h"
#include "model/settings.h"
#include "module/module_editor.h"
#include "qorlib.h"
#include "stitch/outline_build.h"

namespace {

using namespace prgstatus;

// The sewing area is the one InitDefault uses; the other limits stay at the CMachine defaults. A
// test that needs a tighter limit changes its own copy.
CMachine TestMachine() {
    CMachine m;
    m.SetSewingArea(-3000, 2000, 3000, -2000);
    return m;
}

// The first point gets the attribute too, although no segment leads to it, so the tests that
// compare attributes of a merged polyline start at index 1.
std::vector<CPunchPoint> Punch(const std::vector<CPoint>& pts, CPunchPoint::EPunchPointAttr attr = CPunchPoint::LINE) {
    std::vector<CPunchPoint> out;
    for (const auto& p : pts) out.emplace_back(p.x, p.y, attr);
    return out;
}

// With closed set, the builder repeats the start as the last punch point: three corners give four
// points. The check is an EXPECT because the ASSERT macros can't be used in a function that
// returns a value.
COutline Polyline(const std::vector<CPoint>& pts, bool closed = false) {
    COutline o;
    EXPECT_EQ(BuildOutline(o, Punch(pts), CSewingProperty(), TestMachine(), nullptr, closed), err::SUCCESS);
    return o;
}

// The point on the circle is stored first and the centre second. The seam starts and ends at that
// first point, so Circle({500, 0}, {400, 0}) has radius 100 and both its ends at (500,0).
COutline Circle(const CPoint& onCircle, const CPoint& centre) {
    COutline o;
    EXPECT_EQ(BuildOutline(o, {CPunchPoint(onCircle, CPunchPoint::CIRCLE), CPunchPoint(centre, CPunchPoint::CIRCLE)},
                           CSewingProperty(), TestMachine(), nullptr, false),
              err::SUCCESS);
    return o;
}

// Makes an outline directly from needle points. The list is still empty when the first point is
// added, so that point gets ATTR_NONE and the others become stitches.
COutline Stitches(const std::vector<CPoint>& pts) {
    std::vector<CNeedlePoint> needles;
    for (const auto& p : pts)
        needles.emplace_back(p.x, p.y, needles.empty() ? CNeedlePoint::ATTR_NONE : CNeedlePoint::STITCH);
    COutline o;
    EXPECT_EQ(o.BuildStitchOutline(needles, CSewingProperty(), TestMachine()), err::SUCCESS);
    return o;
}

// Attributes are dropped, so a comparison covers the geometry only; tests that care about segment
// types check attr separately.
std::vector<CPoint> PunchPositions(const COutline& o) {
    std::vector<CPoint> out;
    for (const auto& p : o.punchPoints) out.push_back(p.Position());
    return out;
}

std::vector<CPoint> NeedlePositions(const COutline& o) {
    std::vector<CPoint> out;
    for (const auto& p : o.needlePoints) out.push_back(p.Position());
    return out;
}

// An outline without needle points gives 0 instead of -1, because a cursor index of -1 means the
// place before the outline.
int LastNeedle(const COutline& o) { return std::max(o.NumNeedlePoints() - 1, 0); }

// ---------------------------------------------------------------- parameters

TEST(DataInputProperty, SetByIndex) {
    // The other tests build on these defaults: unless they set the insert mode themselves, they
    // insert whole outlines in front of the cursor's outline.
    CDataInputProperty p;
    EXPECT_EQ(p.appendMethod, APPEND_INSERT);
    EXPECT_EQ(p.insertMode, INSERT_OUTLINE);
    EXPECT_EQ(p.offsetWidth, 20.0);
    EXPECT_EQ(p.offsetCount, 1);
    // Properties are addressed by number, as in QorLib::SetInputProperty; 6 is the offset width.
    p.Set(6, 40);
    EXPECT_EQ(p.offsetWidth, 40.0);
    const CDataInputProperty before = p;
    // Indexes on both sides of the valid range must be ignored without touching a neighbouring
    // property, so several fields are compared with the copy taken before.
    p.Set(9, 5);
    p.Set(-1, 5);
    EXPECT_EQ(p.splitAutoInsert, before.splitAutoInsert);
    EXPECT_EQ(p.appendMethod, before.appendMethod);
    EXPECT_EQ(p.offsetMethod, before.offsetMethod);
    EXPECT_EQ(p.offsetCount, before.offsetCount);
    EXPECT_EQ(p.offsetWidth, before.offsetWidth);
}

TEST(DataInputProperty, MaxPitchFromTheMachine) {
    CMachine m;
    m.SetMaxPitch(254 + 100);
    CDataInput in(m);
    // The pitch limit of new outlines comes from the machine given to the constructor: 254 + 100 =
    // 354.
    EXPECT_EQ(in.GetSewingProperty().maxPitch, 354);
    EXPECT_EQ(in.GetCursor(), CPointIndex(0, 0));
}

// ---------------------------------------------------------------- anchor of the next input

struct AnchorCase {
    std::string name;
    int appendMethod;
    int insertMode;
    // The second number is read according to insertMode, as a punch point or a needle point index.
    // It may lie outside the outline on purpose.
    CPointIndex cursor;
    CPoint expected;
};

class NextInputAnchor : public ::testing::TestWithParam<AnchorCase> {};

// Program: 0 a polyline (0,0)-(100,0)-(100,100), 1 a circle starting at (500,0),
// 2 stitch data (1000,0)-(1040,0)-(1080,0), 3 an empty outline. Start point (-50,-50).
TEST_P(NextInputAnchor, FollowsTheInsertionPlace) {
    const AnchorCase& c = GetParam();
    COutlineList list{Polyline({{0, 0}, {100, 0}, {100, 100}}), Circle({500, 0}, {400, 0}),
                      Stitches({{1000, 0}, {1040, 0}, {1080, 0}})};
    // The empty outline has no end of its own, so a search for the end of the program or for a
    // point in it needs a fallback.
    list.push_back(COutline());
    CDataInput in(TestMachine());
    in.GetProperty().appendMethod = c.appendMethod;
    in.GetProperty().insertMode = c.insertMode;
    in.SetCursor(c.cursor);
    // In INSERT_OUTLINE mode the anchor is the end of the outline before the cursor: cursor 1
    // gives (100,100), cursor 2 the circle's (500,0). In the point modes it is the designated
    // point; an index past the end falls back to the last point, and -1 to the end of the
    // preceding outline, so needle cursor {2,-1} also gives (500,0). Where nothing precedes, the
    // start point is used.
    EXPECT_EQ(in.NextInputAnchor(list, CPoint(-50, -50)), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, NextInputAnchor,
    ::testing::Values(
        AnchorCase{"OutlineBeforeTheFirst", APPEND_INSERT, INSERT_OUTLINE, {0, 0}, {-50, -50}},
        AnchorCase{"OutlineAfterAPolyline", APPEND_INSERT, INSERT_OUTLINE, {1, 0}, {100, 100}},
        AnchorCase{"OutlineAfterACircle", APPEND_INSERT, INSERT_OUTLINE, {2, 0}, {500, 0}},
        AnchorCase{"OutlineAfterStitchData", APPEND_INSERT, INSERT_OUTLINE, {3, 0}, {1080, 0}},
        AnchorCase{"NoOutlineDesignated", APPEND_INSERT, INSERT_NEEDLE_POINT, {-1, 3}, {-50, -50}},
        // The last outline is empty and has no end: the start point stands in.
        AnchorCase{"PastTheEnd", APPEND_INSERT, INSERT_OUTLINE, {9, 0}, {-50, -50}},
        AnchorCase{"AppendToEnd", APPEND_TO_END, INSERT_PUNCH_POINT, {0, 1}, {-50, -50}},
        // The insert mode still reads the point at the insertion place.
        AnchorCase{"AppendToBegin", APPEND_TO_BEGIN, INSERT_NEEDLE_POINT, {2, 1}, {0, 0}},
        AnchorCase{"AppendToBeginWholeOutline", APPEND_TO_BEGIN, INSERT_OUTLINE, {2, 1}, {-50, -50}},
        AnchorCase{"PunchPointInside", APPEND_INSERT, INSERT_PUNCH_POINT, {0, 1}, {100, 0}},
        AnchorCase{"PunchPointBeyond", APPEND_INSERT, INSERT_PUNCH_POINT, {0, 7}, {100, 100}},
        AnchorCase{"PunchPointBefore", APPEND_INSERT, INSERT_PUNCH_POINT, {0, -1}, {-50, -50}},
        AnchorCase{"PunchPointOfACircle", APPEND_INSERT, INSERT_PUNCH_POINT, {1, 1}, {500, 0}},
        AnchorCase{"PunchPointOfAnEmptyOutline", APPEND_INSERT, INSERT_PUNCH_POINT, {3, 0}, {1080, 0}},
        AnchorCase{"NeedlePointInside", APPEND_INSERT, INSERT_NEEDLE_POINT, {2, 1}, {1040, 0}},
        AnchorCase{"NeedlePointBeyond", APPEND_INSERT, INSERT_NEEDLE_POINT, {2, 5}, {1080, 0}},
        AnchorCase{"NeedlePointBefore", APPEND_INSERT, INSERT_NEEDLE_POINT, {2, -1}, {500, 0}},
        AnchorCase{"NeedlePointOfAnEmptyOutline", APPEND_INSERT, INSERT_NEEDLE_POINT, {3, 0}, {1080, 0}}),
    [](const auto& info) { return info.param.name; });
// clang-format on

TEST(NextInputAnchorEdges, EmptyProgramAndAppendToEnd) {
    CDataInput in(TestMachine());
    // With no outline at all, the given start point is answered unchanged.
    EXPECT_EQ(in.NextInputAnchor(COutlineList(), CPoint(7, 8)), CPoint(7, 8));
    in.GetProperty().appendMethod = APPEND_TO_END;
    const COutlineList list{Polyline({{0, 0}, {100, 0}}), Polyline({{200, 0}, {300, 50}})};
    // The cursor is still (0,0), yet appending to the end takes the end of the last outline.
    EXPECT_EQ(in.NextInputAnchor(list, CPoint(7, 8)), CPoint(300, 50));
}

// ---------------------------------------------------------------- placement

struct Placed {
    EErrorCode rc;
    COutlineList list;
    // The place handed on to the history. When inserting at the cursor it is the cursor as it was
    // set, even if that lies outside the program; when appending it is the index of the first new
    // outline.
    CPointIndex recorded;
    // Tells how the recorded place is to be read. It can differ from the insert mode left in the
    // property: a circle put inside a polyline gives INSERT_PUNCH_POINT here, while the property
    // changes to INSERT_NEEDLE_POINT.
    int kind = 0;
};

// Inserts one outline and collects the result code with all output arguments. With confirmed true,
// a hand-edited outline that would have to be rebuilt answers CONFIRM_REMAKE_STITCH; the default
// false goes ahead.
Placed Place(CDataInput& in, const COutlineList& current, const COutline& n, bool confirmed = false) {
    Placed r;
    r.rc = in.InsertOutlines(current, COutlineList{n}, TestMachine(), confirmed, r.list, r.recorded, r.kind);
    return r;
}

TEST(InsertOutlines, AppendToEndAndToBegin) {
    const COutlineList current{Polyline({{0, 0}, {10, 0}}), Polyline({{20, 0}, {30, 0}})};
    const COutlineList added{Polyline({{40, 0}, {50, 0}}), Polyline({{60, 0}, {70, 0}})};
    CDataInput in(TestMachine());
    // A cursor inside the program shows that the append methods ignore it, and gives
    // GetPreviousCursor a value that can be recognised.
    in.SetCursor(1, 0);
    in.GetProperty().appendMethod = APPEND_TO_END;
    COutlineList out;
    CPointIndex recorded;
    int kind = 0;
    ASSERT_EQ(in.InsertOutlines(current, added, TestMachine(), false, out, recorded, kind), err::SUCCESS);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[2].punchPoints.front().Position(), CPoint(40, 0));
    EXPECT_EQ(recorded, CPointIndex(2, 0));
    EXPECT_EQ(kind, INSERT_OUTLINE);
    // The cursor ends behind the last new outline, 2 + 2 = 4, so a further input would follow on.
    EXPECT_EQ(in.GetCursor(), CPointIndex(4, 0));
    EXPECT_EQ(in.GetPreviousCursor(), CPointIndex(1, 0));

    in.GetProperty().appendMethod = APPEND_TO_BEGIN;
    // The same current list goes in again while out still holds the first result. Four outlines,
    // not six, show that out is replaced.
    ASSERT_EQ(in.InsertOutlines(current, added, TestMachine(), false, out, recorded, kind), err::SUCCESS);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].punchPoints.front().Position(), CPoint(40, 0));
    EXPECT_EQ(out[2].punchPoints.front().Position(), CPoint(0, 0));
    EXPECT_EQ(recorded, CPointIndex(0, 0));
    EXPECT_EQ(kind, INSERT_OUTLINE);
    // After an insertion at the beginning the cursor stays in front of the new outlines, so the
    // next input would come before them.
    EXPECT_EQ(in.GetCursor(), CPointIndex(0, 0));
    // Goes back one insertion only: to (4,0), where the previous append left the cursor, and not
    // to (1,0).
    in.RestoreCursor();
    EXPECT_EQ(in.GetCursor(), CPointIndex(4, 0));
}

TEST(InsertOutlines, BeforeTheDesignatedOutline) {
    const COutlineList current{Polyline({{0, 0}, {10, 0}}), Polyline({{20, 0}, {30, 0}})};
    const COutlineList added{Polyline({{40, 0}, {50, 0}}), Polyline({{60, 0}, {70, 0}})};
    struct Case {
        CPointIndex cursor;
        int firstNew;
        CPointIndex after;
    };
    // The outline index is limited to the range 0 to 2: -4 inserts at 0 and 9 at 2. The cursor
    // then moves past both new outlines, so 1 becomes 3, 0 becomes 2 and 2 becomes 4.
    for (const Case& c : {Case{{1, 0}, 1, {3, 0}}, Case{{-4, 2}, 0, {2, 0}}, Case{{9, 0}, 2, {4, 0}}}) {
        CDataInput in(TestMachine());
        in.SetCursor(c.cursor);
        COutlineList out;
        CPointIndex recorded;
        int kind = 0;
        ASSERT_EQ(in.InsertOutlines(current, added, TestMachine(), false, out, recorded, kind), err::SUCCESS);
        ASSERT_EQ(out.size(), 4u);
        EXPECT_EQ(out[c.firstNew].punchPoints.front().Position(), CPoint(40, 0));
        EXPECT_EQ(out[c.firstNew + 1].punchPoints.front().Position(), CPoint(60, 0));
        // The recorded place is the cursor as it was set, not the limited index: {9, 0} stays {9,
        // 0}.
        EXPECT_EQ(recorded, c.cursor);
        EXPECT_EQ(kind, INSERT_OUTLINE);
        EXPECT_EQ(in.GetCursor(), c.after);
    }
}

// The places where a punch point cursor divides nothing: the new outline becomes an entry of its
// own and the existing ones stay whole.
TEST(InsertAtPunchPoint, AroundAnOutline) {
    const COutline line = Polyline({{0, 0}, {100, 0}, {200, 0}, {300, 0}});
    const COutline circle = Circle({500, 0}, {400, 0});
    const COutline n = Polyline({{0, 500}, {100, 500}});
    struct Case {
        std::string name;
        COutlineList current;
        CPointIndex cursor;
        int indexOfN;
        // True when the new outline has to be reached by sewing. It is false where the cursor
        // names no existing outline to join, as in an empty program or at outline -1.
        bool stitchConnection;
        CPointIndex after;
        CPointIndex recorded;
    };
    // Index 3 is the last of the line's four points, so the new outline follows it. A circle has
    // no place to be divided, so even index 0 puts the new outline behind it. In an empty program
    // the recorded place becomes {0, 0} whatever the cursor was. With index -1 the cursor keeps
    // its value and so stands before the new outline, unlike in needle point mode.
    const std::vector<Case> cases = {
        {"Empty", {}, {2, 3}, 0, false, {0, LastNeedle(n)}, {0, 0}},
        {"NoOutline", {line}, {-1, 0}, 0, false, {0, LastNeedle(n)}, {-1, 0}},
        {"BeforeTheOutline", {line, circle}, {1, -1}, 1, true, {1, -1}, {1, -1}},
        {"AfterTheLastPunchPoint", {line, circle}, {0, 3}, 1, true, {1, LastNeedle(n)}, {0, 3}},
        {"AfterACircle", {line, circle}, {1, 0}, 2, true, {2, LastNeedle(n)}, {1, 0}},
        {"PastTheEnd", {line}, {5, 0}, 1, true, {1, LastNeedle(n)}, {5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDataInput in(TestMachine());
        in.GetProperty().insertMode = INSERT_PUNCH_POINT;
        in.SetCursor(c.cursor);
        const Placed r = Place(in, c.current, n);
        ASSERT_EQ(r.rc, err::SUCCESS);
        // One entry more proves that nothing was divided or merged.
        ASSERT_EQ(r.list.Count(), c.current.Count() + 1);
        EXPECT_EQ(PunchPositions(r.list[c.indexOfN]), PunchPositions(n));
        EXPECT_EQ(r.list[c.indexOfN].sewingProperty.connectionType, c.stitchConnection ? CONNECT_STITCH : CONNECT_FEED);
        EXPECT_EQ(in.GetCursor(), c.after);
        EXPECT_EQ(r.recorded, c.recorded);
        EXPECT_EQ(r.kind, INSERT_NEEDLE_POINT);
        // The cursor now counts needle points, as LastNeedle(n) shows, so the insert mode has to
        // change with it. Left at INSERT_PUNCH_POINT, the same index would be read as a punch
        // point.
        EXPECT_EQ(in.GetProperty().insertMode, INSERT_NEEDLE_POINT);
    }
}

TEST(InsertAtPunchPoint, AtTheFirstPointOfAPolylineJoinsThroughAConnector) {
    // Point 0 cannot be divided: a straight piece from the old start leads to the new line,
    // and the old outline follows from its second point.
    const COutline o = Polyline({{0, 0}, {100, 0}, {200, 0}});
    const COutline n = Polyline({{0, 300}, {100, 300}});
    CDataInput in(TestMachine());
    in.GetProperty().insertMode = INSERT_PUNCH_POINT;
    in.SetCursor(0, 0);
    const Placed r = Place(in, COutlineList{o}, n);
    ASSERT_EQ(r.rc, err::SUCCESS);
    ASSERT_EQ(r.list.size(), 1u);
    const COutline& m = r.list[0];
    // The old start stays first and (0,300) is reached from it by the connector. The end of the
    // new line, (100,300), then runs straight to the old second point.
    EXPECT_EQ(PunchPositions(m), (std::vector<CPoint>{{0, 0}, {0, 300}, {100, 300}, {100, 0}, {200, 0}}));
    for (size_t i = 1; i < m.punchPoints.size(); ++i) EXPECT_EQ(m.punchPoints[i].attr, CPunchPoint::LINE);
    EXPECT_EQ(m.subType, COutline::SUBTYPE_POLYLINE_OPEN);
    // Index 2 is (100,300), the end of the new line: old start 0, then the two new points. The
    // next line drawn goes on from there.
    EXPECT_EQ(in.GetCursor(), CPointIndex(0, 2));
    EXPECT_EQ(r.kind, INSERT_PUNCH_POINT);
    // The new line is now part of the same polyline, so its punch points can still be addressed
    // and the mode stays.
    EXPECT_EQ(in.GetProperty().insertMode, INSERT_PUNCH_POINT);
    EXPECT_FALSE(m.needlePoints.empty());
}

TEST(InsertAtPunchPoint, AtTheFirstPointWhereTheNewLineStarts) {
    // The new line starts on the old start: no connector, no doubled point.
    const COutline o = Polyline({{0, 0}, {100, 0}, {200, 0}});
    const COutline n = Polyline({{0, 0}, {0, 300}});
    CDataInput in(TestMachine());
    in.GetProperty().insertMode = INSERT_PUNCH_POINT;
    in.SetCursor(0, 0);
    const Placed r = Place(in, COutlineList{o}, n);
    ASSERT_EQ(r.rc, err::SUCCESS);
    ASSERT_EQ(r.list.size(), 1u);
    EXPECT_EQ(PunchPositions(r.list[0]), (std::vector<CPoint>{{0, 0}, {0, 300}, {100, 0}, {200, 0}}));
    // One less than in the test with a connector, because the start of the new line and the old
    // start are one point; index 1 is (0,300).
    EXPECT_EQ(in.GetCursor(), CPointIndex(0, 1));
}

TEST(InsertAtPunchPoint, ClosedOutlineStaysClosed) {
    const COutline o = Polyline({{0, 0}, {100, 0}, {100, 100}}, true);
    // The fourth point is the repeated start. If it got lost in the merge, the outline would no
    // longer end where it begins.
    ASSERT_EQ(o.NumPunchPoints(), 4);
    const COutline n = Polyline({{-50, 0}, {-50, -50}});
    CDataInput in(TestMachine());
    in.GetProperty().insertMode = INSERT_PUNCH_POINT;
    in.SetCursor(0, 0);
    const Placed r = Place(in, COutlineList{o}, n);
    ASSERT_EQ(r.rc, err::SUCCESS);
    const COutline& m = r.list[0];
    EXPECT_TRUE(m.IsClosedPolyline());
    EXPECT_EQ(m.punchPoints.front().Position(), m.punchPoints.back().Position());
}

// A circle can't be a piece of a polyline, so the result is three outlines: a straight connector
// from the old start to the circle's start at (0,400), the circle, and the old outline with all
// its points.
TEST(InsertAtPunchPoint, ACircleAtTheFirstPointGoesBetweenConnectorAndOutline) {
    const COutline o = Polyline({{0, 0}, {100, 0}, {200, 0}});
    const COutline n = Circle({0, 400}, {0, 300});
    CDataInput in(TestMachine());
    in.GetProperty().insertMode = INSERT_PUNCH_POINT;
    in.SetCursor(0, 0);
    const Placed r = Place(in, COutlineList{o}, n);
    ASSERT_EQ(r.rc, err::SUCCESS);
    ASSERT_EQ(r.list.size(), 3u);
    EXPECT_EQ(PunchPositions(r.list[0]), (std::vector<CPoint>{{0, 0}, {0, 400}}));
    EXPECT_EQ(r.list[1].subType, COutline::SUBTYPE_CIRCLE);
    EXPECT_EQ(PunchPositions(r.list[2]), PunchPositions(o));
    // The circle is entry 1, and the cursor stands on its last needle point, so the next input
    // follows the circle and comes before the old outline.
    EXPECT_EQ(in.GetCursor(), CPointIndex(1, LastNeedle(n)));
    EXPECT_EQ(r.kind, INSERT_PUNCH_POINT);
    EXPECT_EQ(in.GetProperty().insertMode, INSERT_NEEDLE_POINT);
}

TEST(InsertAtPunchPoint, HandEditedOutlineAsksBeforeRegenerating) {
    COutline o = Polyline({{0, 0}, {100, 0}, {200, 0}});
    // Setting the flag directly stands for manual changes to the stitches, which a rebuild from
    // punch points would discard.
    o.handEdited = true;
    const COutline n = Polyline({{0, 300}, {100, 300}});
    CDataInput in(TestMachine());
    in.GetProperty().insertMode = INSERT_PUNCH_POINT;
    in.SetCursor(0, 0);
    const Placed asked = Place(in, COutlineList{o}, n, true);
    EXPECT_EQ(asked.rc, err::CONFIRM_REMAKE_STITCH);
    // Being asked must leave the cursor and mode alone, because the same insertion is repeated
    // below with the same object after the user agrees.
    EXPECT_EQ(in.GetCursor(), CPointIndex(0, 0));
    EXPECT_EQ(in.GetProperty().insertMode, INSERT_PUNCH_POINT);
    EXPECT_EQ(Place(in, COutlineList{o}, n, false).rc, err::SUCCESS);
}

TEST(InsertAtPunchPoint, CodesOfTheOldOutlineAreKept) {
    COutline o = Polyline({{0, 0}, {100, 0}, {200, 0}});
    // The code goes onto the outline before the insertion. Since the merge builds new needle
    // points, it has to be carried over to them.
    ASSERT_EQ(o.AddCode(-1, CNeedlePointCode::TRIM, 0), err::SUCCESS);
    const COutline n = Polyline({{0, 300}, {100, 300}});
    CDataInput in(TestMachine());
    in.GetProperty().insertMode = INSERT_PUNCH_POINT;
    in.SetCursor(0, 0);
    const Placed r = Place(in, COutlineList{o}, n);
    ASSERT_EQ(r.rc, err::SUCCESS);
    const COutline& m = r.list[0];
    ASSERT_FALSE(m.needlePoints.empty());
    // The old end (200,0) is still the end of the merged outline, so the code belongs on the last
    // needle point.
    EXPECT_TRUE(m.needlePoints.back().HasCode(CNeedlePointCode::TRIM));
    // The merged outline counts as hand edited because it carries a code, so a later rebuild can
    // ask first.
    EXPECT_TRUE(m.handEdited);
}

// The same places as in the punch point test, with the cursor counting needle points. None of them
// lies between two needle points, so the stitch data stays whole.
TEST(InsertAtNeedlePoint, AroundAnOutline) {
    const COutline data = Stitches({{0, 0}, {40, 0}, {80, 0}});
    const COutline n = Polyline({{0, 500}, {100, 500}});
    struct Case {
        std::string name;
        COutlineList current;
        CPointIndex cursor;
        int indexOfN;
        bool stitchConnection;
        CPointIndex after;
        CPointIndex recorded;
    };
    // Index 2 is the last of the three needle points, so the new outline follows the data. With
    // index -1 it goes in front and the cursor moves on to {1, -1}, still before the old data; the
    // punch point mode leaves the cursor where it was.
    const std::vector<Case> cases = {
        {"Empty", {}, {2, 3}, 0, false, {0, LastNeedle(n)}, {0, 0}},
        {"NoOutline", {data}, {-1, 0}, 0, false, {0, LastNeedle(n)}, {-1, 0}},
        {"BeforeTheOutline", {data}, {0, -1}, 0, true, {1, -1}, {0, -1}},
        {"AfterTheLastNeedlePoint", {data}, {0, 2}, 1, true, {1, LastNeedle(n)}, {0, 2}},
        {"PastTheEnd", {data}, {3, 0}, 1, true, {1, LastNeedle(n)}, {3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDataInput in(TestMachine());
        in.GetProperty().insertMode = INSERT_NEEDLE_POINT;
        in.SetCursor(c.cursor);
        const Placed r = Place(in, c.current, n);
        ASSERT_EQ(r.rc, err::SUCCESS);
        ASSERT_EQ(r.list.Count(), c.current.Count() + 1);
        EXPECT_EQ(PunchPositions(r.list[c.indexOfN]), PunchPositions(n));
        EXPECT_EQ(r.list[c.indexOfN].sewingProperty.connectionType, c.stitchConnection ? CONNECT_STITCH : CONNECT_FEED);
        EXPECT_EQ(in.GetCursor(), c.after);
        EXPECT_EQ(r.recorded, c.recorded);
        EXPECT_EQ(r.kind, INSERT_NEEDLE_POINT);
        EXPECT_EQ(in.GetProperty().insertMode, INSERT_NEEDLE_POINT);
    }
}

// The data is cut at the designated needle point: points 0 and 1 stay in front, the new shape
// becomes an outline of its own, and points 2 and 3 go behind it.
TEST(InsertAtNeedlePoint, StitchDataIsDividedAroundANewShape) {
    const COutline data = Stitches({{0, 0}, {40, 0}, {80, 0}, {120, 0}});
    const COutline n = Polyline({{40, 100}, {80, 600}});
    CDataInput in(TestMachine());
    in.GetProperty().insertMode = INSERT_NEEDLE_POINT;
    in.SetCursor(0, 1);
    const Placed r = Place(in, COutlineList{data}, n);
    ASSERT_EQ(r.rc, err::SUCCESS);
    ASSERT_EQ(r.list.size(), 3u);
    EXPECT_EQ(NeedlePositions(r.list[0]), (std::vector<CPoint>{{0, 0}, {40, 0}}));
    EXPECT_EQ(r.list[1].type, COutline::TYPE_OUTLINE);
    // The shape starts at (40,100), 100 away from the cut at (40,0). Its connection type makes it
    // reached by stitching.
    EXPECT_EQ(r.list[1].sewingProperty.connectionType, CONNECT_STITCH);
    // The rest starts where the new shape ends; its first move is too long for a stitch.
    const COutline& c = r.list[2];
    EXPECT_EQ(NeedlePositions(c), (std::vector<CPoint>{{80, 600}, {80, 0}, {120, 0}}));
    EXPECT_EQ(c.needlePoints[0].attr, CNeedlePoint::ATTR_NONE);
    // The way from (80,600) back to (80,0) is 600 long, so it becomes a feed; the following 40 to
    // (120,0) is the old stitch unchanged.
    EXPECT_EQ(c.needlePoints[1].attr, CNeedlePoint::FEED);
    EXPECT_EQ(c.needlePoints[2].attr, CNeedlePoint::STITCH);
    // The cursor stands at the end of the shape, before the rest of the data, so further input
    // goes on between the two.
    EXPECT_EQ(in.GetCursor(), CPointIndex(1, LastNeedle(r.list[1])));
    EXPECT_EQ(r.kind, INSERT_NEEDLE_POINT);
}

TEST(InsertAtNeedlePoint, RestOfStitchDataShortensWhenTheShapeEndsOnIt) {
    const COutline data = Stitches({{0, 0}, {40, 0}, {80, 0}, {120, 0}});
    // The end of the shape is the first needle point of the rest. Adding the shape's end in front
    // as well would make a stitch of length zero.
    const COutline n = Polyline({{40, 100}, {80, 0}});
    CDataInput in(TestMachine());
    in.GetProperty().insertMode = INSERT_NEEDLE_POINT;
    in.SetCursor(0, 1);
    const Placed r = Place(in, COutlineList{data}, n);
    ASSERT_EQ(r.rc, err::SUCCESS);
    ASSERT_EQ(r.list.size(), 3u);
    EXPECT_EQ(NeedlePositions(r.list[2]), (std::vector<CPoint>{{80, 0}, {120, 0}}));
    // (80,0) was a stitch in the old data. As the first point of an outline it has nothing leading
    // to it, so its attribute is cleared.
    EXPECT_EQ(r.list[2].needlePoints[0].attr, CNeedlePoint::ATTR_NONE);

    // With only two points left the rest disappears.
    const COutline shortData = Stitches({{0, 0}, {40, 0}, {80, 0}});
    CDataInput in2(TestMachine());
    in2.GetProperty().insertMode = INSERT_NEEDLE_POINT;
    in2.SetCursor(0, 1);
    const Placed r2 = Place(in2, COutlineList{shortData}, n);
    ASSERT_EQ(r2.rc, err::SUCCESS);
    ASSERT_EQ(r2.list.size(), 2u);
    EXPECT_EQ(r2.list[1].type, COutline::TYPE_OUTLINE);
}

// At index 0 there is no front part to keep, so the first outline is made up of the old start and
// the move to the shape.
TEST(InsertAtNeedlePoint, AtTheFirstNeedlePointOfStitchData) {
    const COutline data = Stitches({{0, 0}, {40, 0}, {80, 0}});
    const COutline n = Polyline({{0, 1000}, {40, 1000}});
    CDataInput in(TestMachine());
    in.GetProperty().insertMode = INSERT_NEEDLE_POINT;
    in.SetCursor(0, 0);
    const Placed r = Place(in, COutlineList{data}, n);
    ASSERT_EQ(r.rc, err::SUCCESS);
    ASSERT_EQ(r.list.size(), 3u);
    // Out to the new shape (too far for a stitch), the shape, then the old data from its end.
    EXPECT_EQ(NeedlePositions(r.list[0]), (std::vector<CPoint>{{0, 0}, {0, 1000}}));
    EXPECT_EQ(r.list[0].needlePoints[1].attr, CNeedlePoint::FEED);
    // The old start (0,0) isn't repeated here; the data goes on with its second point, reached
    // from the shape's end.
    EXPECT_EQ(NeedlePositions(r.list[2]), (std::vector<CPoint>{{40, 1000}, {40, 0}, {80, 0}}));
    EXPECT_EQ(r.list[2].needlePoints[1].attr, CNeedlePoint::FEED);
    EXPECT_EQ(in.GetCursor(), CPointIndex(1, LastNeedle(r.list[1])));
}

// When both outlines are stitch data they merge into one. The first new point lies on the cut and
// the last on the next old point, so both are shared: 4 + 4 - 2 = 6 points.
TEST(InsertAtNeedlePoint, StitchesGoIntoTheNeedlePoints) {
    const COutline data = Stitches({{0, 0}, {40, 0}, {80, 0}, {120, 0}});
    const COutline n = Stitches({{40, 0}, {40, 40}, {80, 40}, {80, 0}});
    CDataInput in(TestMachine());
    in.GetProperty().insertMode = INSERT_NEEDLE_POINT;
    in.SetCursor(0, 1);
    const Placed r = Place(in, COutlineList{data}, n);
    ASSERT_EQ(r.rc, err::SUCCESS);
    ASSERT_EQ(r.list.size(), 1u);
    EXPECT_EQ(NeedlePositions(r.list[0]),
              (std::vector<CPoint>{{0, 0}, {40, 0}, {40, 40}, {80, 40}, {80, 0}, {120, 0}}));
    // Index 3 is (80,40), the last point that was really added; (80,0) behind it counts as a point
    // of the old data.
    EXPECT_EQ(in.GetCursor(), CPointIndex(0, 3));
    EXPECT_EQ(r.kind, INSERT_NEEDLE_POINT);
}

TEST(InsertAtNeedlePoint, FailedValidationChangesNothing) {
    CMachine strict = TestMachine();
    // Only the insertion sees this limit. Stitches builds both outlines with the ordinary test
    // machine, so they are accepted there and refused here.
    strict.SetMaxPitch(30);
    const COutline data = Stitches({{0, 0}, {20, 0}, {40, 0}});
    const COutline n = Stitches({{20, 0}, {20, 100}});
    CDataInput in(strict);
    in.GetProperty().insertMode = INSERT_NEEDLE_POINT;
    in.SetCursor(0, 1);
    COutlineList out;
    CPointIndex recorded;
    int kind = 0;
    // The inserted stitch of 100 fits the outline's own limit but not the machine's.
    const EErrorCode rc = in.InsertOutlines(COutlineList{data}, COutlineList{n}, strict, false, out, recorded, kind);
    EXPECT_EQ(rc, err::FAIL_PITCH_OVER);
    // The cursor must not move on failure, or the next attempt would insert somewhere else.
    EXPECT_EQ(in.GetCursor(), CPointIndex(0, 1));
}

// ---------------------------------------------------------------- seams

TEST(Seams, OffsetSeamWithoutWidthIsTheDrawnOutline) {
    const COutline o = Polyline({{0, 0}, {100, 0}, {100, 100}});
    CDataInput in(TestMachine());
    // A width of zero leaves nothing to shift, so the drawn punch points come back unchanged.
    in.GetProperty().offsetWidth = 0.0;
    COutlineList out;
    ASSERT_EQ(in.MakeOffsetSeam(o, TestMachine(), out), err::SUCCESS);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(PunchPositions(out[0]), PunchPositions(o));
}

TEST(Seams, NoSeamWhenOnlyOneOutlineIsInserted) {
    const COutline o = Polyline({{0, 0}, {100, 0}, {100, 100}});
    // Every mode here places a single outline at a point, so both seam builders give the drawn
    // outline alone, even though three copies are asked for.
    for (int mode : {INSERT_PUNCH_POINT, INSERT_NEEDLE_POINT, INSERT_NONE}) {
        CDataInput in(TestMachine());
        in.GetProperty().insertMode = mode;
        in.GetProperty().offsetCount = 3;
        COutlineList out;
        ASSERT_EQ(in.MakeOffsetSeam(o, TestMachine(), out), err::SUCCESS);
        EXPECT_EQ(out.size(), 1u);
        ASSERT_EQ(in.MakeMultipleSeam(o, TestMachine(), out), err::SUCCESS);
        // The list isn't emptied between the calls; a size of 1 shows that the second call
        // replaced it.
        EXPECT_EQ(out.size(), 1u);
        EXPECT_EQ(PunchPositions(out[0]), PunchPositions(o));
    }
}

TEST(Seams, MultipleSeamWithoutCopies) {
    const COutline o = Polyline({{0, 0}, {100, 0}});
    CDataInput in(TestMachine());
    in.GetProperty().offsetCount = 0;
    COutlineList out;
    // The drawn outline itself isn't counted as a copy, so a count of 0 still yields one outline.
    ASSERT_EQ(in.MakeMultipleSeam(o, TestMachine(), out), err::SUCCESS);
    EXPECT_EQ(out.size(), 1u);
}

TEST(Seams, RoundTripReversesEveryOtherCopy) {
    const COutline o = Polyline({{0, 0}, {100, 0}, {100, 100}});
    std::vector<CPoint> reversed = PunchPositions(o);
    std::reverse(reversed.begin(), reversed.end());
    struct Case {
        int method;
        // One entry for each copy after the drawn outline, true when it runs backwards.
        std::vector<bool> reversedCopies;
    };
    for (const Case& c : {Case{OFFSET_ROUND_TRIP, {true, false}}, Case{OFFSET_SAME_DIRECTION, {false, false}}}) {
        CDataInput in(TestMachine());
        // Without a width the copies lie on the drawn line, so the order of points is the only
        // thing that can differ.
        in.GetProperty().offsetWidth = 0.0;
        in.GetProperty().offsetCount = 2;
        in.GetProperty().offsetMethod = c.method;
        COutlineList out;
        ASSERT_EQ(in.MakeMultipleSeam(o, TestMachine(), out), err::SUCCESS);
        // The drawn outline and two copies.
        ASSERT_EQ(out.size(), 3u);
        EXPECT_EQ(PunchPositions(out[0]), PunchPositions(o));
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(PunchPositions(out[i + 1]), c.reversedCopies[i] ? reversed : PunchPositions(o)) << i;
            // The needle points must turn round together with the punch points: a reversed copy
            // starts sewing at (100,100), where the drawn outline ended.
            EXPECT_EQ(out[i + 1].needlePoints.front().Position(),
                      c.reversedCopies[i] ? CPoint(100, 100) : CPoint(0, 0));
        }
    }
}

TEST(Seams, ConnectedRoundTripOfAClosedOutlineNeedsDistinctEnds) {
    // Without a width the reversed copy starts where the outline ends: no connector can be made.
    const COutline o = Polyline({{0, 0}, {100, 0}, {100, 100}}, true);
    CDataInput in(TestMachine());
    in.GetProperty().offsetWidth = 0.0;
    in.GetProperty().offsetCount = 1;
    // The connecting method needs a piece from the end of one pass to the start of the next. Here
    // both are (0,0), so the builder answers DONE_NOTHING and doesn't make a piece of length zero.
    in.GetProperty().offsetMethod = OFFSET_ROUND_TRIP_CONNECT;
    COutlineList out;
    EXPECT_EQ(in.MakeMultipleSeam(o, TestMachine(), out), err::DONE_NOTHING);
}

TEST(Seams, ConnectedSameDirectionCopiesOfAClosedOutline) {
    // Same direction, no width: the first copy is reversed and starts where the outline ended.
    const COutline o = Polyline({{0, 0}, {100, 0}, {100, 100}}, true);
    CDataInput in(TestMachine());
    in.GetProperty().offsetWidth = 0.0;
    // The very first connector would already have no length, so asking for two copies ends in the
    // same way as asking for one.
    in.GetProperty().offsetCount = 2;
    in.GetProperty().offsetMethod = OFFSET_ROUND_TRIP_CONNECT;
    COutlineList out;
    EXPECT_EQ(in.MakeMultipleSeam(o, TestMachine(), out), err::DONE_NOTHING);
}

// ---------------------------------------------------------------- the editor's input path

void InitDefault() { QorLib::Init(0, -3000, 2000, 3000, -2000, false, 0, 0, 0, 0, 20000, 400, 127, 81920); }

struct ShapeCase {
    std::string type;
    std::vector<CPoint> points;
    COutline::EType outlineType;
    COutline::ESubType subType;
    // Expected punch points; for the shapes that store needle points only, such as "stitch", it
    // holds the needle positions instead and attrs stays empty.
    std::vector<CPoint> punch;
    std::vector<CPunchPoint::EPunchPointAttr> attrs;
};

class InputShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(InputShapes, EveryNameBuildsItsOutline) {
    const ShapeCase& c = GetParam();
    InitDefault();
    // One call selects the shape by name, takes all its points and commits the finished outline.
    ASSERT_EQ(QorLib::InputData(c.type, c.points), err::SUCCESS);
    const auto outlines = QorLib::GetOutlines();
    ASSERT_EQ(outlines.size(), 1u);
    const COutline& o = outlines[0];
    EXPECT_EQ(o.type, c.outlineType);
    if (c.outlineType == COutline::TYPE_OUTLINE) {
        EXPECT_EQ(o.subType, c.subType);
        // The input points aren't always the punch points. The rectangle takes only the height
        // from (50,40), giving the corners (100,40) and (0,40). A circle by radius is entered
        // centre first but stored with the point on the circle first; one by diameter from (0,0)
        // to (200,0) gets its centre at (100,0). The semicircle adds its middle point (100,100).
        EXPECT_EQ(PunchPositions(o), c.punch);
        std::vector<CPunchPoint::EPunchPointAttr> attrs;
        for (const auto& p : o.punchPoints) attrs.push_back(p.attr);
        EXPECT_EQ(attrs, c.attrs);
        ASSERT_GE(o.NumNeedlePoints(), 2);
        CPoint start;
        ASSERT_EQ(o.GetStartPoint(start), err::SUCCESS);
        // Whatever the shape, sewing must begin at the start point the outline reports, because
        // connections and the anchor of the next input rely on it.
        EXPECT_EQ(o.needlePoints.front().Position(), start);
    } else {
        EXPECT_TRUE(o.punchPoints.empty());
        EXPECT_EQ(NeedlePositions(o), c.punch);
    }
    // Each completed input makes a history entry.
    EXPECT_TRUE(QorLib::CanUndo());
}

// Short names that keep the shape table readable. N marks the first point of a polyline, which no
// segment leads to; circles and ellipses have their attribute on every point.
constexpr auto N = CPunchPoint::ATTR_NONE;
constexpr auto Ln = CPunchPoint::LINE;
constexpr auto Sp = CPunchPoint::SPLINE;
constexpr auto Ar = CPunchPoint::ARC;
constexpr auto Ci = CPunchPoint::CIRCLE;
constexpr auto C3 = CPunchPoint::CIRCLE3;
constexpr auto El = CPunchPoint::ELLIPSE;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Names, InputShapes,
    ::testing::Values(
        ShapeCase{"line", {{0, 0}, {200, 0}, {200, 100}}, COutline::TYPE_OUTLINE, COutline::SUBTYPE_POLYLINE_OPEN,
                  {{0, 0}, {200, 0}, {200, 100}}, {N, Ln, Ln}},
        ShapeCase{"curve", {{0, 0}, {200, 200}, {400, 0}}, COutline::TYPE_OUTLINE, COutline::SUBTYPE_POLYLINE_OPEN,
                  {{0, 0}, {200, 200}, {400, 0}}, {N, Sp, Sp}},
        ShapeCase{"arc", {{0, 0}, {100, 100}, {200, 0}}, COutline::TYPE_OUTLINE, COutline::SUBTYPE_POLYLINE_OPEN,
                  {{0, 0}, {100, 100}, {200, 0}}, {N, Ar, Ar}},
        ShapeCase{"rectangle", {{0, 0}, {100, 0}, {50, 40}}, COutline::TYPE_OUTLINE, COutline::SUBTYPE_POLYLINE_CLOSE,
                  {{0, 0}, {100, 0}, {100, 40}, {0, 40}, {0, 0}}, {N, Ln, Ln, Ln, Ln}},
        ShapeCase{"circle-radius", {{0, 0}, {100, 0}}, COutline::TYPE_OUTLINE, COutline::SUBTYPE_CIRCLE,
                  {{100, 0}, {0, 0}}, {Ci, Ci}},
        ShapeCase{"circle-diameter", {{0, 0}, {200, 0}}, COutline::TYPE_OUTLINE, COutline::SUBTYPE_CIRCLE,
                  {{0, 0}, {100, 0}}, {Ci, Ci}},
        ShapeCase{"circle-three", {{0, 0}, {100, 100}, {200, 0}}, COutline::TYPE_OUTLINE, COutline::SUBTYPE_CIRCLE3,
                  {{0, 0}, {100, 100}, {200, 0}}, {C3, C3, C3}},
        ShapeCase{"semicircle", {{0, 0}, {200, 0}}, COutline::TYPE_OUTLINE, COutline::SUBTYPE_POLYLINE_OPEN,
                  {{0, 0}, {100, 100}, {200, 0}}, {N, Ar, Ar}},
        ShapeCase{"ellipse", {{0, 0}, {200, 0}, {100, 50}}, COutline::TYPE_OUTLINE, COutline::SUBTYPE_ELLIPSE,
                  {{0, 0}, {100, 0}, {100, 50}}, {El, El, El}},
        ShapeCase{"stitch", {{0, 0}, {40, 0}, {80, 0}}, COutline::TYPE_VIRTUAL, COutline::SUBTYPE_POLYLINE_OPEN,
                  {{0, 0}, {40, 0}, {80, 0}}, {}},
        ShapeCase{"feed", {{0, 0}, {500, 0}}, COutline::TYPE_VIRTUAL, COutline::SUBTYPE_POLYLINE_OPEN,
                  {{0, 0}, {500, 0}}, {}},
        ShapeCase{"baste", {{0, 0}, {500, 0}}, COutline::TYPE_VIRTUAL, COutline::SUBTYPE_POLYLINE_OPEN,
                  {{0, 0}, {500, 0}}, {}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in the names of parameterised
        // tests, so circle-radius becomes circle_radius.
        std::string s = info.param.type;
        for (char& ch : s)
            if (ch == '-') ch = '_';
        return s;
    });
// clang-format on

TEST(InputPath, StitchFeedAndBasteNeedlePoints) {
    struct Case {
        std::string type;
        int split;
        CNeedlePoint::ENeedlePointAttr attr;
        bool baste;
        // The expected data of the SPLIT code on the last point: 1 for needle down and 0 for
        // needle up.
        int splitData;  // -1: none
    };
    for (const Case& c : {Case{"stitch", SPLIT_NEEDLE_DOWN, CNeedlePoint::STITCH, false, -1},
                          Case{"feed", SPLIT_NEEDLE_DOWN, CNeedlePoint::FEED, false, 1},
                          Case{"feed", SPLIT_NEEDLE_UP, CNeedlePoint::FEED, false, 0},
                          Case{"feed", SPLIT_NONE, CNeedlePoint::FEED, false, -1},
                          Case{"baste", SPLIT_NEEDLE_UP, CNeedlePoint::FEED, true, 0}}) {
        SCOPED_TRACE(c.type + " split " + std::to_string(c.split));
        InitDefault();
        // An input without points only selects the shape. This has to come first, since input
        // properties are taken only while an input is active; the result code is of no interest
        // here.
        QorLib::InputData(c.type, {});
        // Property 0 is the split setting. The "stitch" case sets it as well and still expects no
        // code, since it concerns feeds and basting only.
        QorLib::SetInputProperty(0, c.split);
        ASSERT_EQ(QorLib::InputData(c.type, {{0, 0}, {30, 0}, {60, 0}}), err::SUCCESS);
        const auto outlines = QorLib::GetOutlines();
        ASSERT_EQ(outlines.size(), 1u);
        const auto& pts = outlines[0].needlePoints;
        ASSERT_EQ(pts.size(), 3u);
        // Every point is a copy of the one template; the connection decides how the first is reached.
        for (const auto& p : pts) EXPECT_EQ(p.attr, c.attr);
        // Basting is a feed in which every point carries the BASTE code, not just the first or
        // last.
        for (const auto& p : pts) EXPECT_EQ(p.HasCode(CNeedlePointCode::BASTE), c.baste);
        // The split belongs at the end of the whole input, so no earlier point may have it.
        for (size_t i = 0; i + 1 < pts.size(); ++i) EXPECT_FALSE(pts[i].HasCode(CNeedlePointCode::SPLIT));
        const CNeedlePointCode* split = pts.back().GetCode(CNeedlePointCode::SPLIT);
        if (c.splitData < 0) {
            EXPECT_EQ(split, nullptr);
        } else {
            // GetCode answers null when the code is absent, so this must stop the test before
            // split is dereferenced.
            ASSERT_NE(split, nullptr);
            EXPECT_EQ(split->data, c.splitData);
        }
    }
}

// Each refusal is tried on a program that already holds one line, so a lost or added outline
// shows.
TEST(InputPath, IncompleteOrRefusedInputChangesNothing) {
    struct Case {
        std::string type;
        std::vector<CPoint> points;
        EErrorCode rc;
    };
    // Too few points, or a rectangle whose third point lies on its base line and gives no height,
    // answer FAIL_UNSOLVABLE. A repeated point has its own code, and it wins even when the count
    // is short, as for the ellipse, or when a usable point follows, as for circle-radius. The name
    // "polygon" is unknown and does nothing.
    for (const Case& c : {Case{"line", {{10, 10}}, err::FAIL_UNSOLVABLE}, Case{"line", {}, err::FAIL_UNSOLVABLE},
                          Case{"rectangle", {{0, 0}, {100, 0}}, err::FAIL_UNSOLVABLE},
                          Case{"rectangle", {{0, 0}, {100, 0}, {50, 0}}, err::FAIL_UNSOLVABLE},
                          Case{"circle-three", {{0, 0}, {9, 9}}, err::FAIL_UNSOLVABLE},
                          Case{"ellipse", {{0, 0}, {200, 0}}, err::FAIL_UNSOLVABLE},
                          Case{"circle-radius", {{5, 5}, {5, 5}, {50, 5}}, err::FAIL_DUPLICATE_POINT},
                          Case{"circle-three", {{0, 0}, {9, 9}, {9, 9}}, err::FAIL_DUPLICATE_POINT},
                          Case{"ellipse", {{0, 0}, {0, 0}}, err::FAIL_DUPLICATE_POINT},
                          Case{"polygon", {{0, 0}, {10, 0}}, err::DONE_NOTHING}}) {
        SCOPED_TRACE(c.type);
        InitDefault();
        ASSERT_EQ(QorLib::InputData("line", {{0, 0}, {100, 0}}), err::SUCCESS);
        CProgramEditor* ed = QorLib::Editor();
        const CPointIndex cursor = ed->DataInput().GetCursor();
        // Clears the mark left by the first line, so IsDirty reports only what the refused input
        // does.
        QorLib::SetClean();
        EXPECT_EQ(QorLib::InputData(c.type, c.points), c.rc);
        EXPECT_EQ(QorLib::GetOutlines().size(), 1u);
        EXPECT_FALSE(QorLib::IsDirty());
        EXPECT_EQ(ed->DataInput().GetCursor(), cursor);
        // The next input starts afresh at the end of the program.
        EXPECT_TRUE(ed->RubberBand().GetPoints().empty());
        // The collected points are dropped and the anchor is again the end of the existing line.
        // Otherwise the refused points would become part of the next shape.
        EXPECT_EQ(ed->RubberBand().GetAnchor(), CPoint(100, 0));
    }
}

TEST(InputPath, FailedBuildAndFailedCommitLeaveTheProgram) {
    InitDefault();
    ASSERT_EQ(QorLib::InputData("line", {{0, 0}, {100, 0}}), err::SUCCESS);
    CProgramEditor* ed = QorLib::Editor();
    QorLib::SetCheckInRange(true);
    // The x of 5000 lies beyond the right edge at 3000. The range check happens while the outline
    // is built, so nothing reaches the history.
    EXPECT_EQ(QorLib::InputData("line", {{0, 0}, {5000, 0}}), err::FAIL_PUNCHPOINT_OUT_OF_RANGE);
    EXPECT_EQ(QorLib::GetOutlines().size(), 1u);
    // Switched off again so that the next refusal can come only from the stitch capacity.
    QorLib::SetCheckInRange(false);

    // A capacity of one stitch: the commit is refused and the cursor goes back.
    QorLib::UpdateMachine(-3000, 2000, 3000, -2000, 1, 400, 127, 81920);
    const CPointIndex cursor = ed->DataInput().GetCursor();
    const int mode = ed->DataInput().GetProperty().insertMode;
    EXPECT_EQ(QorLib::InputData("stitch", {{0, 0}, {10, 0}, {20, 0}}), err::FAIL_NUM_STITCH_OVER);
    EXPECT_EQ(QorLib::GetOutlines().size(), 1u);
    EXPECT_EQ(ed->DataInput().GetCursor(), cursor);
    // Placing the outline has already moved the cursor, and may have changed the insert mode, by
    // the time the commit is refused. Both have to be put back, not just the cursor.
    EXPECT_EQ(ed->DataInput().GetProperty().insertMode, mode);
}

TEST(InputPath, SuccessiveInputsFollowEachOther) {
    InitDefault();
    CProgramEditor* ed = QorLib::Editor();
    ASSERT_EQ(QorLib::InputData("line", {{0, 0}, {100, 0}}), err::SUCCESS);
    // After one outline the cursor is (1,0), behind the last entry, so the next shape is added
    // there without any setting.
    EXPECT_EQ(ed->DataInput().GetCursor(), CPointIndex(1, 0));
    EXPECT_EQ(ed->RubberBand().GetAnchor(), CPoint(100, 0));
    ASSERT_EQ(QorLib::InputData("circle-radius", {{300, 0}, {400, 0}}), err::SUCCESS);
    EXPECT_EQ(ed->DataInput().GetCursor(), CPointIndex(2, 0));
    // A circle ends where it starts: on the circle.
    EXPECT_EQ(ed->RubberBand().GetAnchor(), CPoint(400, 0));
    const auto outlines = QorLib::GetOutlines();
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_EQ(outlines[0].subType, COutline::SUBTYPE_POLYLINE_OPEN);
    EXPECT_EQ(outlines[1].subType, COutline::SUBTYPE_CIRCLE);
    EXPECT_EQ(QorLib::GetStartPoint().x, 0);
    // The history keeps the kind of input, the cursor and the way to read it with each entry; undo
    // and redo use them to bring the cursor back.
    const CEditState st = ed->History().GetEditState();
    EXPECT_EQ(st.status, INPUT_CIRCLE_RADIUS);
    EXPECT_EQ(st.position, CPointIndex(2, 0));
    EXPECT_EQ(st.cursorKind, INSERT_OUTLINE);
}

TEST(InputPath, UndoAndRedoRestoreTheCursor) {
    InitDefault();
    CProgramEditor* ed = QorLib::Editor();
    ASSERT_EQ(QorLib::InputData("line", {{0, 0}, {100, 0}}), err::SUCCESS);
    ASSERT_EQ(QorLib::InputData("line", {{200, 0}, {300, 0}}), err::SUCCESS);
    ASSERT_EQ(QorLib::UndoRedo(true), err::SUCCESS);
    EXPECT_EQ(QorLib::GetOutlines().size(), 1u);
    // The cursor and anchor of the state after the first line return together with its outline; an
    // anchor left at (300,0) would start the next shape at a line that is gone.
    EXPECT_EQ(ed->DataInput().GetCursor(), CPointIndex(1, 0));
    EXPECT_EQ(ed->RubberBand().GetAnchor(), CPoint(100, 0));
    ASSERT_EQ(QorLib::UndoRedo(false), err::SUCCESS);
    EXPECT_EQ(QorLib::GetOutlines().size(), 2u);
    EXPECT_EQ(ed->DataInput().GetCursor(), CPointIndex(2, 0));
    EXPECT_EQ(ed->RubberBand().GetAnchor(), CPoint(300, 0));
    ASSERT_EQ(QorLib::UndoRedo(true), err::SUCCESS);
    ASSERT_EQ(QorLib::UndoRedo(true), err::SUCCESS);
    EXPECT_TRUE(QorLib::GetOutlines().empty());
    // Two inputs made two entries, so the third undo finds nothing and says so without changing
    // the empty program.
    EXPECT_EQ(QorLib::UndoRedo(true), err::FAIL_CANNOT_UNDO_REDO);
    // Drawing again after undo drops the redo entries.
    ASSERT_EQ(QorLib::InputData("line", {{0, 50}, {100, 50}}), err::SUCCESS);
    EXPECT_FALSE(QorLib::CanRedo());
}

TEST(InputPath, InsertModeFromTheCursorPutsOneOutline) {
    InitDefault();
    CProgramEditor* ed = QorLib::Editor();
    ASSERT_EQ(QorLib::InputData("line", {{0, 0}, {100, 0}}), err::SUCCESS);
    // Property 4 is the seam type, 6 the offset width, 7 the number of copies and 3 the insert
    // mode. They are accepted because the line input is still active.
    QorLib::SetInputProperty(4, MULTIPLE_SEAM);
    QorLib::SetInputProperty(6, 0);
    QorLib::SetInputProperty(7, 2);
    QorLib::SetInputProperty(3, INSERT_PUNCH_POINT);
    ASSERT_EQ(QorLib::InputData("line", {{100, 0}, {100, 100}}), err::SUCCESS);
    auto outlines = QorLib::GetOutlines();
    // A multiple seam with two copies would add three outlines, but the punch point mode places
    // just one. The cursor (1,0) lies past the last outline, so the line follows as a separate
    // entry joined by stitches.
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_EQ(outlines[1].sewingProperty.connectionType, CONNECT_STITCH);
    EXPECT_EQ(ed->DataInput().GetProperty().insertMode, INSERT_NEEDLE_POINT);
    // Back to whole outlines: the seam makes the drawn line and two copies.
    QorLib::SetInputProperty(3, INSERT_OUTLINE);
    // The last insertion left the cursor in needle points of outline 1; it is moved behind both
    // outlines so that the seam goes to the end.
    ed->DataInput().SetCursor(2, 0);
    ASSERT_EQ(QorLib::InputData("line", {{0, 200}, {100, 200}}), err::SUCCESS);
    outlines = QorLib::GetOutlines();
    // The two existing outlines plus the drawn line and two copies: 2 + 3 = 5.
    EXPECT_EQ(outlines.size(), 5u);
    EXPECT_EQ(ed->DataInput().GetCursor(), CPointIndex(5, 0));
}

TEST(InputPath, AppendMethodMovesTheAnchor) {
    InitDefault();
    CProgramEditor* ed = QorLib::Editor();
    ASSERT_EQ(QorLib::InputData("line", {{10, 10}, {100, 0}}), err::SUCCESS);
    ASSERT_EQ(QorLib::InputData("line", {{200, 0}, {300, 0}}), err::SUCCESS);
    // Property 1 is the append method. A change must move the anchor at once, before another point
    // is entered, because the rubber band is drawn from it.
    QorLib::SetInputProperty(1, APPEND_TO_BEGIN);
    EXPECT_EQ(ed->RubberBand().GetAnchor(), CPoint(10, 10));  // the program's start point
    QorLib::SetInputProperty(1, APPEND_TO_END);
    EXPECT_EQ(ed->RubberBand().GetAnchor(), CPoint(300, 0));
    ASSERT_EQ(QorLib::InputData("line", {{300, 0}, {300, 300}}), err::SUCCESS);
    EXPECT_EQ(QorLib::GetOutlines().back().punchPoints.back().Position(), CPoint(300, 300));
    QorLib::SetInputProperty(1, APPEND_TO_BEGIN);
    // The new line has to become the first entry, although the program already has three outlines.
    ASSERT_EQ(QorLib::InputData("line", {{-100, 0}, {0, 0}}), err::SUCCESS);
    EXPECT_EQ(QorLib::GetOutlines().front().punchPoints.front().Position(), CPoint(-100, 0));
}

TEST(InputPath, InputPropertiesOnlyWhileAnInputIsActive) {
    InitDefault();
    CProgramEditor* ed = QorLib::Editor();
    // An editing operation ends up as the current one even though the program is empty, so no
    // input is active and the next property change has to be ignored.
    QorLib::MoveOutlines({0}, CPoint(1, 1));
    QorLib::SetInputProperty(6, 40);
    EXPECT_EQ(ed->DataInput().GetProperty().offsetWidth, 20.0);
    // Selecting a shape makes the input active, and from then on the same call takes effect.
    QorLib::InputData("line", {});
    QorLib::SetInputProperty(6, 40);
    EXPECT_EQ(ed->DataInput().GetProperty().offsetWidth, 40.0);
    // An unknown property number is ignored here too, as in CDataInputProperty::Set.
    QorLib::SetInputProperty(9, 1);
    EXPECT_EQ(ed->DataInput().GetProperty().offsetWidth, 40.0);
}

TEST(InputPath, RotateDirectionReachesTheSemicircle) {
    InitDefault();
    QorLib::InputData("semicircle", {});
    // The shape must be selected first, so that the direction applies to the semicircle input.
    QorLib::SetSewingProperty(ROTATE_DIRECTION, COUNTERCLOCKWISE);
    ASSERT_EQ(QorLib::InputData("semicircle", {{0, 0}, {100, 0}}), err::SUCCESS);
    const auto outlines = QorLib::GetOutlines();
    ASSERT_EQ(outlines.size(), 1u);
    // The chord from (0,0) to (100,0) has its centre at (50,0) and a radius of 50. Going
    // counterclockwise from its left end the arc passes below, through (50,-50); clockwise it
    // would pass through (50,50).
    EXPECT_EQ(outlines[0].punchPoints[1].Position(), CPoint(50, -50));
    // Re-selecting the shape keeps the direction.
    ASSERT_EQ(QorLib::InputData("line", {{0, 0}, {10, 0}}), err::SUCCESS);
    ASSERT_EQ(QorLib::InputData("semicircle", {{0, 100}, {100, 100}}), err::SUCCESS);
    // The chord now lies at y 100, so the lower middle point is 100 - 50 = 50. The other direction
    // would give 150.
    EXPECT_EQ(QorLib::GetOutlines().back().punchPoints[1].Position(), CPoint(50, 50));
}

TEST(InputPath, DefaultConnectionOfNewOutlines) {
    InitDefault();
    // The connection is set by name and applies to outlines drawn from now on.
    QorLib::SetDefaultOutlineConnection("running");
    ASSERT_EQ(QorLib::InputData("line", {{0, 0}, {100, 0}}), err::SUCCESS);
    EXPECT_EQ(QorLib::GetOutlines()[0].sewingProperty.connectionType, CONNECT_RUNNING);
    // The setting outlives the editor.
    InitDefault();
    ASSERT_EQ(QorLib::InputData("line", {{0, 0}, {100, 0}}), err::SUCCESS);
    EXPECT_EQ(QorLib::GetOutlines()[0].sewingProperty.connectionType, CONNECT_RUNNING);
    // The setting is kept outside the editor, so it must be put back or the tests that follow
    // would get running connections.
    QorLib::SetDefaultOutlineConnection("feed");
    EXPECT_EQ(settings::DefaultConnection(), CONNECT_FEED);
}

TEST(InputPath, AutomaticFeedToStart) {
    InitDefault();
    // The start point is placed well away from the first needle point (0,0), so that there is a
    // way for a feed to cover.
    QorLib::SetStartPoint(CPoint(-500, -500));
    ASSERT_EQ(QorLib::InputData("stitch", {{0, 0}, {40, 0}}), err::SUCCESS);
    const size_t without = QorLib::GetNeedlePoints().size();
    QorLib::SetAutoFeedInsertToStart(true);
    const auto with = QorLib::GetNeedlePoints();
    // Turned off before the checks, so that the global setting is back even when one of them
    // fails.
    QorLib::SetAutoFeedInsertToStart(false);
    EXPECT_GE(with.size(), without);
    EXPECT_FALSE(settings::AutoFeedInsertToStart());
}

TEST(InputPath, EmptyOutlines) {
    // Removes the editor, so the next call shows the answer given when there is none.
    QorLib::Deinit();
    EXPECT_EQ(QorLib::AddEmptyOutlines(), err::FAIL_NO_EDITOR_INSTANCE);
    InitDefault();
    ASSERT_EQ(QorLib::AddEmptyOutlines(), err::SUCCESS);
    // A single call adds two empty outlines, and they form one history entry.
    ASSERT_EQ(QorLib::GetOutlines().size(), 2u);
    for (const auto& o : QorLib::GetOutlines()) {
        EXPECT_TRUE(o.punchPoints.empty());
        EXPECT_TRUE(o.needlePoints.empty());
    }
    // Drawing at a punch point of an empty outline neither fails nor crashes.
    QorLib::InputData("line", {});
    QorLib::SetInputProperty(3, INSERT_PUNCH_POINT);
    // Outline 1 exists but has no punch point 0, so the designated point can't be looked up or
    // divided; the line is added as a third outline instead.
    QorLib::Editor()->DataInput().SetCursor(1, 0);
    EXPECT_EQ(QorLib::InputData("line", {{0, 0}, {100, 0}}), err::SUCCESS);
    EXPECT_EQ(QorLib::GetOutlines().size(), 3u);
    ASSERT_EQ(QorLib::UndoRedo(true), err::SUCCESS);
    // The first undo takes back the line and this one both empty outlines together.
    ASSERT_EQ(QorLib::UndoRedo(true), err::SUCCESS);
    EXPECT_TRUE(QorLib::GetOutlines().empty());
}

}  // namespace

// ---------------------------------------------------------------- division and offsets

namespace {

// A half circle of radius 100 about (100,0), made of an on-arc point and an end point, followed by
// a straight piece to (300,0). Cutting at index 1 therefore breaks the arc in its middle.
COutline ArcPolyline() {
    COutline o;
    EXPECT_EQ(BuildOutline(o,
                           {CPunchPoint(0, 0, CPunchPoint::ATTR_NONE), CPunchPoint(100, 100, CPunchPoint::ARC),
                            CPunchPoint(200, 0, CPunchPoint::ARC), CPunchPoint(300, 0, CPunchPoint::LINE)},
                           CSewingProperty(), TestMachine(), nullptr, false),
              err::SUCCESS);
    return o;
}

// Ready for an insertion at the given punch point. The tests keep it in a variable that isn't
// const, because Place moves the cursor and may change the insert mode.
CDataInput PunchPointInput(const CPointIndex& cursor) {
    CDataInput in(TestMachine());
    in.GetProperty().insertMode = INSERT_PUNCH_POINT;
    in.SetCursor(cursor);
    return in;
}

}  // namespace

// Cutting inside a polyline keeps the designated point once: points 0 to 2, then the new line,
// then the old points from index 3 on, all in one outline.
TEST(InsertAtPunchPointDivided, ALineJoinsTheTwoParts) {
    const COutline o = Polyline({{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}});
    const COutline n = Polyline({{200, 100}, {250, 200}});
    CDataInput in = PunchPointInput({0, 2});
    const Placed r = Place(in, COutlineList{o}, n);
    ASSERT_EQ(r.rc, err::SUCCESS);
    ASSERT_EQ(r.list.size(), 1u);
    const COutline& m = r.list[0];
    EXPECT_EQ(PunchPositions(m),
              (std::vector<CPoint>{{0, 0}, {100, 0}, {200, 0}, {200, 100}, {250, 200}, {300, 0}, {400, 0}}));
    for (size_t i = 1; i < m.punchPoints.size(); ++i) EXPECT_EQ(m.punchPoints[i].attr, CPunchPoint::LINE) << i;
    // Index 2 is the cut and two points were added, so 2 + 2 = 4 is (250,200), the end of the new
    // line.
    EXPECT_EQ(in.GetCursor(), CPointIndex(0, 4));
    EXPECT_EQ(r.recorded, CPointIndex(0, 2));
    EXPECT_EQ(r.kind, INSERT_PUNCH_POINT);
    EXPECT_EQ(in.GetProperty().insertMode, INSERT_PUNCH_POINT);
    EXPECT_FALSE(m.needlePoints.empty());
}

TEST(InsertAtPunchPointDivided, ALineStartingAtTheDivisionPoint) {
    const COutline o = Polyline({{0, 0}, {100, 0}, {200, 0}, {300, 0}});
    // The start lies on the cut and the end on the next old point, so both are shared: 4 + 3 - 2 =
    // 5 points.
    const COutline n = Polyline({{100, 0}, {100, 300}, {200, 0}});
    CDataInput in = PunchPointInput({0, 1});
    const Placed r = Place(in, COutlineList{o}, n);
    ASSERT_EQ(r.rc, err::SUCCESS);
    // Neither the new start nor the old continuation is doubled.
    EXPECT_EQ(PunchPositions(r.list[0]), (std::vector<CPoint>{{0, 0}, {100, 0}, {100, 300}, {200, 0}, {300, 0}}));
    // Index 3 is (200,0), the end of the new line, even though the old outline has the same point.
    EXPECT_EQ(in.GetCursor(), CPointIndex(0, 3));
}

TEST(InsertAtPunchPointDivided, AnArcBrokenAtTheDivisionBecomesStraight) {
    const COutline o = ArcPolyline();
    const COutline n = Polyline({{100, 200}, {150, 300}});
    CDataInput in = PunchPointInput({0, 1});
    const Placed r = Place(in, COutlineList{o}, n);
    ASSERT_EQ(r.rc, err::SUCCESS);
    ASSERT_EQ(r.list.size(), 1u);
    const auto& pts = r.list[0].punchPoints;
    // At least six points are needed before counting back from the end, since last - 3 is computed
    // without a sign.
    ASSERT_GE(pts.size(), 6u);
    // After the new line: the second half's on-arc point and the arc's end as straight segments.
    const size_t last = pts.size() - 1;
    EXPECT_EQ(pts[last].Position(), CPoint(300, 0));
    EXPECT_EQ(pts[last - 1].Position(), CPoint(200, 0));
    EXPECT_EQ(pts[last - 1].attr, CPunchPoint::LINE);
    // Only the attribute is checked for this point. It is computed on the second half of the arc,
    // so its position depends on rounding.
    EXPECT_EQ(pts[last - 2].attr, CPunchPoint::LINE);
    EXPECT_EQ(pts[last - 3].Position(), CPoint(150, 300));
    // The cursor stands on the end of the new line, three points before the end of the merged
    // outline.
    EXPECT_EQ(in.GetCursor(), CPointIndex(0, static_cast<int>(last) - 3));
}

// The circle can't join the polyline, so the old line is cut at (200,0). Both parts contain that
// point, the first as its end and the second as its start; otherwise the stretch to (300,0) would
// be lost.
TEST(InsertAtPunchPointDivided, ACircleSplitsThePolylineInThree) {
    const COutline o = Polyline({{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}});
    const COutline n = Circle({200, 100}, {200, 200});
    CDataInput in = PunchPointInput({0, 2});
    const Placed r = Place(in, COutlineList{o}, n);
    ASSERT_EQ(r.rc, err::SUCCESS);
    ASSERT_EQ(r.list.size(), 3u);
    EXPECT_EQ(PunchPositions(r.list[0]), (std::vector<CPoint>{{0, 0}, {100, 0}, {200, 0}}));
    EXPECT_EQ(r.list[1].subType, COutline::SUBTYPE_CIRCLE);
    EXPECT_EQ(PunchPositions(r.list[2]), (std::vector<CPoint>{{200, 0}, {300, 0}, {400, 0}}));
    EXPECT_EQ(in.GetCursor(), CPointIndex(1, LastNeedle(r.list[1])));
    EXPECT_EQ(r.kind, INSERT_PUNCH_POINT);
    // The cursor is on a needle point of the circle, so the mode changes, while the recorded kind
    // still describes the punch point where the cut was made.
    EXPECT_EQ(in.GetProperty().insertMode, INSERT_NEEDLE_POINT);
}

TEST(InsertAtPunchPointDivided, ClosedOutlineOpensAndClosesAgain) {
    const COutline o = Polyline({{0, 0}, {400, 0}, {400, 400}, {0, 400}}, true);
    const COutline n = Polyline({{300, 100}, {200, 200}});
    // Point 1 is the corner (400,0). The new line replaces the side from there to (400,400), and
    // the repeated start at the end must survive.
    CDataInput in = PunchPointInput({0, 1});
    const Placed r = Place(in, COutlineList{o}, n);
    ASSERT_EQ(r.rc, err::SUCCESS);
    ASSERT_EQ(r.list.size(), 1u);
    EXPECT_TRUE(r.list[0].IsClosedPolyline());
    EXPECT_EQ(PunchPositions(r.list[0]),
              (std::vector<CPoint>{{0, 0}, {400, 0}, {300, 100}, {200, 200}, {400, 400}, {0, 400}, {0, 0}}));
}

TEST(Seams, OffsetSeamReplacesTheDrawnLine) {
    const COutline o = Polyline({{0, 0}, {400, 0}});
    // The line runs in the positive x direction, so its left side is at y 40 and its right side at
    // -40.
    for (const auto& [direction, y] : {std::pair{INLEFT, 40}, std::pair{OUTRIGHT, -40}}) {
        CDataInput in(TestMachine());
        in.GetProperty().offsetWidth = 40.0;
        in.GetProperty().offsetDirection = direction;
        COutlineList out;
        ASSERT_EQ(in.MakeOffsetSeam(o, TestMachine(), out), err::SUCCESS);
        // The shifted line stands in for the drawn one; a multiple seam would keep both.
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(PunchPositions(out[0]), (std::vector<CPoint>{{0, y}, {400, y}}));
        EXPECT_FALSE(out[0].needlePoints.empty());
    }
}

TEST(Seams, MultipleSeamOfOffsetCopies) {
    const COutline o = Polyline({{0, 0}, {400, 0}});
    CDataInput in(TestMachine());
    in.GetProperty().offsetWidth = 40.0;
    in.GetProperty().offsetCount = 2;
    in.GetProperty().offsetMethod = OFFSET_ROUND_TRIP;
    COutlineList out;
    ASSERT_EQ(in.MakeMultipleSeam(o, TestMachine(), out), err::SUCCESS);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(PunchPositions(out[0]), (std::vector<CPoint>{{0, 0}, {400, 0}}));
    // Each copy lies one width further out, at 40 and then 80. The first runs back from x 400, so
    // the machine doesn't have to cross the seam to begin it.
    EXPECT_EQ(PunchPositions(out[1]), (std::vector<CPoint>{{400, 40}, {0, 40}}));
    EXPECT_EQ(PunchPositions(out[2]), (std::vector<CPoint>{{0, 80}, {400, 80}}));
}

TEST(Seams, ConnectedRoundTripOfAnOpenLineIsOneOutline) {
    const COutline o = Polyline({{0, 0}, {400, 0}});
    CDataInput in(TestMachine());
    in.GetProperty().offsetWidth = 40.0;
    in.GetProperty().offsetCount = 2;
    in.GetProperty().offsetMethod = OFFSET_ROUND_TRIP_CONNECT;
    COutlineList out;
    ASSERT_EQ(in.MakeMultipleSeam(o, TestMachine(), out), err::SUCCESS);
    // An open line can go on from one pass to the next, so the three passes and their short joins
    // form one polyline of 3 x 2 = 6 points.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(PunchPositions(out[0]), (std::vector<CPoint>{{0, 0}, {400, 0}, {400, 40}, {0, 40}, {0, 80}, {400, 80}}));
    EXPECT_EQ(out[0].subType, COutline::SUBTYPE_POLYLINE_OPEN);
    EXPECT_EQ(out[0].needlePoints.front().Position(), CPoint(0, 0));
    EXPECT_EQ(out[0].needlePoints.back().Position(), CPoint(400, 80));
}

TEST(Seams, ConnectedRoundTripOfAClosedOutlineRunsThroughConnectors) {
    const COutline o = Polyline({{0, 0}, {400, 0}, {400, 400}, {0, 400}}, true);
    CDataInput in(TestMachine());
    in.GetProperty().offsetWidth = 40.0;
    in.GetProperty().offsetCount = 2;
    in.GetProperty().offsetMethod = OFFSET_ROUND_TRIP_CONNECT;
    COutlineList out;
    ASSERT_EQ(in.MakeMultipleSeam(o, TestMachine(), out), err::SUCCESS);
    // A closed outline can't be extended like an open one, so the passes stay separate: outline,
    // connector, copy, connector, copy.
    ASSERT_EQ(out.size(), 5u);
    for (size_t i : {1u, 3u}) {
        const COutline& connector = out[i];
        ASSERT_EQ(connector.NumPunchPoints(), 2);
        // A connector reaches from the last needle point before it to the first one after it. A
        // gap at either end would put an extra move into the seam.
        EXPECT_EQ(connector.punchPoints.front().Position(), out[i - 1].needlePoints.back().Position());
        EXPECT_EQ(connector.punchPoints.back().Position(), out[i + 1].needlePoints.front().Position());
        EXPECT_EQ(connector.sewingProperty.connectionType, CONNECT_RUNNING);
        EXPECT_EQ(out[i + 1].sewingProperty.connectionType, CONNECT_RUNNING);
    }
    // The copies lie inside the square, the first one reversed.
    EXPECT_EQ(out[2].outlineMask, CRect(40, 360, 360, 40));
    EXPECT_EQ(out[4].outlineMask, CRect(80, 320, 320, 80));
    // Only what follows the drawn outline is joined by running stitches; the outline itself keeps
    // its own connection to whatever comes before it.
    EXPECT_EQ(out[0].sewingProperty.connectionType, CONNECT_FEED);
}

TEST(InputPathAfterEditing, ForcedAppendPutsTheShapeAtTheEnd) {
    InitDefault();
    QorLib::SetForceAppendToEnd(true);
    ASSERT_EQ(QorLib::InputData("line", {{0, 0}, {100, 0}}), err::SUCCESS);
    ASSERT_EQ(QorLib::InputData("line", {{0, 100}, {100, 100}}), err::SUCCESS);
    CProgramEditor* ed = QorLib::Editor();
    // Put in front on purpose: without the forced append the next line would go before outline 0.
    ed->DataInput().SetCursor(0, 0);
    // There is no outline 5. The call serves to make an editing operation the last one, and count
    // is read after it so that the test doesn't depend on what it does.
    QorLib::DeleteOutlines({5});
    const size_t count = QorLib::GetOutlines().size();
    ASSERT_EQ(QorLib::InputData("line", {{0, 200}, {100, 200}}), err::SUCCESS);
    const auto outlines = QorLib::GetOutlines();
    ASSERT_EQ(outlines.size(), count + 1);
    EXPECT_EQ(outlines.back().punchPoints.front().Position(), CPoint(0, 200));
    EXPECT_EQ(ed->DataInput().GetProperty().appendMethod, APPEND_TO_END);
    // The insert mode has to be whole outlines as well, or the shape would be placed at a point
    // and not appended.
    EXPECT_EQ(ed->DataInput().GetProperty().insertMode, INSERT_OUTLINE);
}

TEST(InputPathAfterEditing, ShapeGoesInAtTheEditedPunchPoint) {
    InitDefault();
    for (int y : {0, 500, 1000}) ASSERT_EQ(QorLib::InputData("line", {{0, y}, {100, y}, {200, y}}), err::SUCCESS);
    // Moves the middle point of the third line from (100,1000) to (100,1010) and so leaves the
    // editor at a punch point of outline 2.
    ASSERT_EQ(QorLib::MovePunchPoints({CPointIndex(2, 1)}, CPoint(0, 10)), err::SUCCESS);
    CProgramEditor* ed = QorLib::Editor();
    const CPointIndex position = ed->PunchPointEdit().GetPosition();
    ASSERT_EQ(position.outline, 2);
    // The input after an edit takes over the place of that edit, so no cursor is set here.
    ASSERT_EQ(QorLib::InputData("line", {{100, 1300}, {150, 1400}}), err::SUCCESS);
    EXPECT_EQ(ed->DataInput().GetProperty().appendMethod, APPEND_INSERT);
    const auto outlines = QorLib::GetOutlines();
    // Still three outlines: the new line was merged into the edited one.
    ASSERT_EQ(outlines.size(), 3u);
    const std::vector<CPoint> pts = PunchPositions(outlines[2]);
    // The new end point is searched for, because its index depends on the point where the edit
    // left off; the old ends must stay first and last.
    EXPECT_NE(std::find(pts.begin(), pts.end(), CPoint(150, 1400)), pts.end());
    EXPECT_EQ(pts.front(), CPoint(0, 1000));
    EXPECT_EQ(pts.back(), CPoint(200, 1000));
}
