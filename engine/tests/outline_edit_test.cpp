// Outline editing: selection, assemblies, per-outline transformations, concatenation and
// reordering, clipboard, batch moves, guide conversion, and their history entries.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "geometry/outline_geometry.h"
#include "module/module_editor.h"
#include "qorlib.h"
#include "stitch/memorized_codes.h"
#include "stitch/outline_build.h"
#include "stitch/stitch_generator.h"

namespace {

using namespace prgstatus;

// Tests that go through QorLib share one editor, so they start here to get an empty program and a
// known machine. The area runs from -3000 to 3000 in x and from -2000 to 2000 in y. Later tests
// depend on two more of these numbers: 20000 as the needle-point capacity and 400 as the machine
// pitch.
void InitDefault() { QorLib::Init(0, -3000, 2000, 3000, -2000, false, 0, 0, 0, 0, 20000, 400, 127, 81920); }

CProgramEditor& Ed() { return *QorLib::Editor(); }
// Returns a reference into the history, not a snapshot. A test that compares the program before
// and after a later edit or undo must take its own copy first.
const COutlineList& Outlines() { return Ed().History().GetOutlines(); }
// Tests compare this index before and after an operation to tell whether a history entry was
// added: unchanged means no commit, one higher means exactly one.
int Entry() { return Ed().History().CurrentIndex(); }

// An open (or closed) polyline of straight segments through the points.
COutline Polyline(const std::vector<CPoint>& points, bool closed = false) {
    std::vector<CPunchPoint> pp;
    // The attribute of a point describes the segment that leads to it. The first point has no such
    // segment and therefore gets ATTR_NONE.
    for (size_t i = 0; i < points.size(); ++i)
        pp.emplace_back(points[i].x, points[i].y, i ? CPunchPoint::LINE : CPunchPoint::ATTR_NONE);
    COutline o;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros contain a plain return and compile
    // only in functions that return void.
    EXPECT_EQ(BuildOutline(o, pp, CSewingProperty(), CMachine(), nullptr, closed), err::SUCCESS);
    return o;
}

// The two-segment polyline (500 k, 0) - (500 k + 100, 0) - (500 k + 100, 50): outline number k.
COutline Numbered(int k) { return Polyline({CPoint(500 * k, 0), CPoint(500 * k + 100, 0), CPoint(500 * k + 100, 50)}); }

// Builds an outline from given needle points instead of punch points, so the coordinates in a test
// are exactly the stitches. As in Polyline, the first point has no attribute because no stitch
// leads to it.
COutline Stitches(const std::vector<CPoint>& points) {
    std::vector<CNeedlePoint> pts;
    for (size_t i = 0; i < points.size(); ++i)
        pts.emplace_back(points[i].x, points[i].y, i ? CNeedlePoint::STITCH : CNeedlePoint::ATTR_NONE);
    COutline o;
    EXPECT_EQ(o.BuildStitchOutline(pts, CSewingProperty(), CMachine()), err::SUCCESS);
    return o;
}

// Puts the outlines into the history as the starting state of a test. The commit adds an entry, so
// tests read Entry() after this call.
void Commit(const std::vector<COutline>& outlines) {
    COutlineList list;
    for (const auto& o : outlines) list.push_back(o);
    // A failing ASSERT leaves this helper but not the test that called it; the test would run on
    // with the previous program.
    ASSERT_EQ(Ed().History().CommitOutlines(list, false), err::SUCCESS);
}

// Commits outlines 0 to count - 1, which start at x = 0, 500, 1000 and so on. After an edit the
// start x therefore tells which outline stands at an index: 1500 is former outline 3.
void CommitNumbered(int count) {
    std::vector<COutline> v;
    for (int k = 0; k < count; ++k) v.push_back(Numbered(k));
    Commit(v);
}

// First punch-point x of every outline (the start of an outline of type TYPE_OUTLINE).
std::vector<int> StartXs() {
    std::vector<int> xs;
    // An outline without punch points yields -1 instead of a read from an empty vector. Numbered
    // outlines start at 0 or above, so the marker can't be mistaken for an unmoved one.
    for (const COutline& o : Outlines()) xs.push_back(o.punchPoints.empty() ? -1 : o.punchPoints.front().x);
    return xs;
}

// Keeps the coordinates and drops attributes, codes and indices. Two sequences that compare equal
// here can still differ in those, so tests check them separately where they matter.
std::vector<CPoint> Positions(const std::vector<CNeedlePoint>& pts) {
    std::vector<CPoint> v;
    for (const auto& p : pts) v.emplace_back(p.x, p.y);
    return v;
}

// The punch-point counterpart of Positions; tangents and attributes are left out of the comparison
// in the same way.
std::vector<CPoint> PunchPositions(const COutline& o) {
    std::vector<CPoint> v;
    for (const auto& p : o.punchPoints) v.emplace_back(p.x, p.y);
    return v;
}

std::vector<int> Attrs(const std::vector<CNeedlePoint>& pts) {
    std::vector<int> v;
    for (const auto& p : pts) v.push_back(p.attr);
    return v;
}

// The zigzag values are fixed and the left width of 30 differs from the default of 20. A test can
// therefore see whether the zigzag settings of the line type were taken over or ignored.
CLineType LineType(int dataType, int priority, int pitch) {
    CLineType t;
    t.dataType = dataType;
    t.runningPriority = priority;
    t.runningPitch = pitch;
    t.zigzagWidthLeft = 30;
    t.zigzagWidthRight = 10;
    t.zigzagNumStitch = 2;
    t.zigzagPitch = 50;
    return t;
}

// Index that a code memorized at position p of m old needle points takes on c new ones.
int Target(int p, int m, int c) {
    // The mapping comes from CMemorizedCodes itself, so tests that use this helper check that a
    // code lands on the mapped point, not that the mapping formula is right.
    CMemorizedCodes codes;
    codes.SetTotal(m);
    return codes.TargetIndex(p, c);
}

// Whether the running-stitch building block is available in this build.
bool RunningAvailable() {
    // A straight line of length 100 is the smallest useful input: a start point and one LINE
    // segment. The output vector already holds the start point when the generator is called.
    std::vector<CPunchPoint> pp = {CPunchPoint(0, 0), CPunchPoint(100, 0, CPunchPoint::LINE)};
    CSewingProperty s;
    std::vector<CNeedlePoint> out = {CNeedlePoint(0, 0, CNeedlePoint::STITCH)};
    return GenerateRunning(pp, s, out) == err::SUCCESS;
}

}  // namespace

// ---------------------------------------------------------------- selection

TEST(OutlineSelection, IgnoresOutOfRangeAndDuplicatesAndSorts) {
    InitDefault();
    CommitNumbered(4);
    struct Case {
        std::vector<int> given;
        std::vector<int> taken;
    };
    // clang-format off
    const Case cases[] = {
        {{}, {}},
        {{-1, 4, 99}, {}},
        {{2, 2, 2}, {2}},
        {{3, 0, 2}, {0, 2, 3}},
        {{1, -5, 1, 4, 0}, {0, 1}},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The cases run one after another on the same edit object, so a selection left over from
        // the previous case would show up as a wrong result.
        Ed().OutlineEdit().SetSelection(c.given, Outlines());
        EXPECT_EQ(Ed().OutlineEdit().GetSelection(), c.taken);
    }
}

// Runs the same move twice from the same starting program, once with a messy list and once with
// the clean one, and requires equal results. If the repeated 3 were applied twice, outline 3 would
// end at y = 20 instead of 10.
TEST(OutlineSelection, UnsortedListActsLikeTheSortedOne) {
    InitDefault();
    CommitNumbered(4);
    ASSERT_EQ(QorLib::MoveOutlines({3, 1, 3, 7}, CPoint(0, 10)), err::SUCCESS);
    // This has to be a copy, because the undo and the second move below change what Outlines()
    // returns.
    const COutlineList a = Outlines();
    ASSERT_EQ(QorLib::UndoRedo(true), err::SUCCESS);
    ASSERT_EQ(QorLib::MoveOutlines({1, 3}, CPoint(0, 10)), err::SUCCESS);
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(PunchPositions(a[i]), PunchPositions(Outlines()[i]));
    EXPECT_EQ(Outlines()[1].punchPoints.front(), CPoint(500, 10));
    // Outline 2 lies between the two selected ones and must stay at its start (500 * 2, 0).
    EXPECT_EQ(Outlines()[2].punchPoints.front(), CPoint(1000, 0));
}

// Compares addresses to see whether the state object was kept. Setting the same index again, or an
// index outside the range, must leave the existing object in place, so references to it stay
// usable.
TEST(OutlineSelection, StateObjectIsReplacedOnlyWhenTheIndexChanges) {
    COutlineEdit edit;
    edit.SetState(2);
    const COutlineEdit::IState* first = &edit.GetState();
    edit.SetState(2);
    EXPECT_EQ(&edit.GetState(), first);
    edit.SetState(16);  // outside 0..15: nothing changes
    EXPECT_EQ(edit.GetStateIndex(), 2);
    EXPECT_EQ(&edit.GetState(), first);
    // From here on the pointer taken above is not used again, as a change of index may replace the
    // object it points to.
    edit.SetState(4);
    EXPECT_EQ(edit.GetStateIndex(), 4);
}

// The reference p looks into the edit object and follows its changes, so the same reference shows
// the defaults, and later the values that Begin puts back.
TEST(OutlineSelection, PropertyDefaultsReturnOnBegin) {
    COutlineEdit edit;
    const COutlineEditProperty& p = edit.GetProperty();
    EXPECT_EQ(p.centerMode, 1);
    EXPECT_EQ(p.numCopies, 1);
    EXPECT_EQ(p.offsetDistance, 40.0);
    EXPECT_EQ(p.lineType.zigzagWidthLeft, 20);
    EXPECT_EQ(p.lineType.zigzagNumStitch, 2);
    EXPECT_EQ(p.lineType.runningPitch, 40);
    EXPECT_EQ(p.backTack.backTackEntryNumStitch, 3);
    EXPECT_EQ(p.backTack.backTackExitNumStitch, 3);
    edit.SetOffsetDistance(7.0);
    edit.SetNumCopies(5);
    // Begin discards the distance of 7 and the 5 copies set just above. With one outline in the
    // list, the current outline becomes 0.
    edit.Begin(COutlineList{Numbered(0)});
    EXPECT_EQ(p.offsetDistance, 40.0);
    EXPECT_EQ(p.numCopies, 1);
    EXPECT_EQ(edit.GetCurrentOutline(), 0);
}

// The centre is written only while the mode is CENTER_SPECIFIED_POINT. In the default mode the
// first call is ignored, so a caller must set the mode before the point.
TEST(OutlineSelection, CenterPointIsStoredOnlyForASpecifiedPoint) {
    COutlineEdit edit;
    edit.SetCenterPoint(CPoint(7, 8));
    EXPECT_EQ(edit.GetProperty().center.x, 0.0);
    edit.SetCenterMode(CENTER_SPECIFIED_POINT);
    edit.SetCenterPoint(CPoint(7, 8));
    EXPECT_EQ(edit.GetProperty().center.x, 7.0);
    EXPECT_EQ(edit.GetProperty().center.y, 8.0);
}

// ---------------------------------------------------------------- delete

TEST(OutlineDelete, LeavesTheRestAndMovesTheCurrentOutline) {
    InitDefault();
    CommitNumbered(3);
    // The selection is given in descending order. After sorting, the last deleted index is 1, and
    // the current outline becomes 1 - 2 + 1 = 0, which is former outline 2.
    ASSERT_EQ(QorLib::DeleteOutlines({1, 0}), err::SUCCESS);
    EXPECT_EQ(StartXs(), (std::vector<int>{1000}));
    EXPECT_EQ(Ed().OutlineEdit().GetCurrentOutline(), 0);
}

TEST(OutlineDelete, CurrentOutlineIsTheOneAfterTheLastDeleted) {
    InitDefault();
    CommitNumbered(5);
    ASSERT_EQ(QorLib::DeleteOutlines({1, 3}), err::SUCCESS);
    EXPECT_EQ(StartXs(), (std::vector<int>{0, 1000, 2000}));
    EXPECT_EQ(Ed().OutlineEdit().GetCurrentOutline(), 2);  // 3 - 2 + 1: former outline 4
}

// Deleting everything is a normal edit. The history still counts as having data, although its list
// is empty, and -1 stands for no current outline.
TEST(OutlineDelete, AllOutlinesLeaveAnEmptyProgram) {
    InitDefault();
    CommitNumbered(2);
    ASSERT_EQ(QorLib::DeleteOutlines({0, 1}), err::SUCCESS);
    EXPECT_TRUE(Outlines().empty());
    EXPECT_TRUE(Ed().History().HasData());
    EXPECT_EQ(Ed().OutlineEdit().GetCurrentOutline(), -1);
}

// ---------------------------------------------------------------- nothing to do

TEST(OutlineNothingToDo, CommitsNoHistoryEntry) {
    InitDefault();
    CommitNumbered(3);
    // clang-format off
    const std::vector<std::pair<std::string, std::function<EErrorCode()>>> ops = {
        {"delete no valid index", [] { return QorLib::DeleteOutlines({5, -1}); }},
        {"rotate 0 degrees", [] { return QorLib::RotateOutlines({0}, 0, CPoint(), 0.0); }},
        {"offset move by 0", [] { return QorLib::OffsetMoveOutlines({0}, 0, 0.0); }},
        {"offset copy 0 copies", [] { return QorLib::OffsetCopyOutlines({0}, 0, 10.0, 0); }},
        {"scale by 1, 1", [] { return QorLib::ScaleOutlines({0}, 1.0, 1.0, 0, CPoint()); }},
        {"concat nothing", [] { return QorLib::ConcatOutlines({}); }},
        {"sort first forward", [] { return QorLib::SortOutlines({0}, SORT_FORWARD); }},
        {"sort last to end", [] { return QorLib::SortOutlines({2}, SORT_END); }},
        {"move with empty selection", [] { return QorLib::MoveOutlines({}, CPoint(5, 5)); }},
        {"cut nothing", [] { return QorLib::CutOutlines({}); }},
        {"paste empty clipboard", [] { return QorLib::PasteOutlines(CPoint(1, 1)); }},
        {"guides of nothing", [] { return QorLib::ConvertOutlinesToGuide({}); }},
        {"guides to outlines with stitches", [] { return QorLib::ConvertGuideToOutlines({0, 1}); }},
    };
    // clang-format on
    for (const auto& [name, op] : ops) {
        // Read again for each operation, so that one failing case does not make the following ones
        // fail as well.
        const int entry = Entry();
        EXPECT_EQ(op(), err::DONE_NOTHING) << name;
        EXPECT_EQ(Entry(), entry) << name;
        EXPECT_EQ(Outlines().size(), 3u) << name;
    }
}

// DONE_NOTHING leaves the selection in place. The next undo is then used up by that pending
// selection and returns DONE_NOTHING; the one after it really goes back in the history.
TEST(OutlineNothingToDo, SelectionStaysAndRefusesTheNextUndoOnce) {
    InitDefault();
    CommitNumbered(2);
    ASSERT_EQ(QorLib::MoveOutlines({0}, CPoint(10, 0)), err::SUCCESS);
    ASSERT_EQ(QorLib::RotateOutlines({0}, 0, CPoint(), 0.0), err::DONE_NOTHING);
    EXPECT_TRUE(Ed().OutlineEdit().HasSelection());
    EXPECT_EQ(QorLib::UndoRedo(true), err::DONE_NOTHING);
    // The refused undo must not have touched the program: the move by (10, 0) is still there.
    EXPECT_EQ(Outlines()[0].punchPoints.front(), CPoint(10, 0));
    EXPECT_EQ(QorLib::UndoRedo(true), err::SUCCESS);
    EXPECT_EQ(Outlines()[0].punchPoints.front(), CPoint(0, 0));
}

// ---------------------------------------------------------------- failures

TEST(OutlineFailure, CommitsNothingAndClearsTheSelection) {
    InitDefault();
    CommitNumbered(2);
    // Switches on the test of needle points against the sewing area, which the move below is meant
    // to violate.
    QorLib::SetCheckInRange(true);
    const int entry = Entry();
    // Outline 0 ends at x = 100, and 100 + 2950 = 3050 lies beyond the right edge of 3000. Neither
    // outline may be moved, as the operation is committed as a whole or not at all.
    EXPECT_EQ(QorLib::MoveOutlines({0, 1}, CPoint(2950, 0)), err::FAIL_NEEDLEPOINT_OUT_OF_RANGE);
    EXPECT_EQ(Entry(), entry);
    EXPECT_EQ(StartXs(), (std::vector<int>{0, 500}));
    EXPECT_FALSE(Ed().OutlineEdit().HasSelection());
    // Nothing is pending, so undo goes back at once.
    EXPECT_EQ(QorLib::UndoRedo(true), err::SUCCESS);
}

// Outline 0 is built from punch points and outline 1 from needle points. The two kinds can't be
// joined, and the refusal must leave both outlines and the history as they were.
TEST(OutlineFailure, ConcatOfDifferentTypesLeavesTheProgram) {
    InitDefault();
    Commit({Numbered(0), Stitches({CPoint(0, 100), CPoint(10, 100)})});
    const int entry = Entry();
    EXPECT_EQ(QorLib::ConcatOutlines({0, 1}), err::FAIL_DIFFERENT_OUTLINE_TYPE_CONCAT);
    EXPECT_EQ(Entry(), entry);
    EXPECT_EQ(Outlines().size(), 2u);
}

// ---------------------------------------------------------------- reference geometry

TEST(OutlineReference, RotationCentreFromTheUnionMaskKeepsHalves) {
    InitDefault();
    COutline guide = Polyline({CPoint(100, 100), CPoint(200, 200)});
    guide.ClearNeedlePoints();  // no needle points: its mask does not count
    Commit({Stitches({CPoint(0, 0), CPoint(5, 1)}), Stitches({CPoint(2, 4), CPoint(3, 5)}), guide});
    struct Case {
        int mode;
        double x, y;
    };
    // The modes pick points of the union mask, with y pointing up: 1 the centre, 2 and 3 the
    // middle of the top and bottom edge, 4 and 5 the left corners, 6 and 7 the right corners. Mode
    // 0 gives the origin.
    const Case cases[] = {{1, 2.5, 2.5}, {2, 2.5, 5}, {3, 2.5, 0}, {4, 0, 5},
                          {5, 0, 0},     {6, 5, 5},   {7, 5, 0},   {0, 0, 0}};
    for (const auto& c : cases) {
        ASSERT_EQ(QorLib::RotateOutlines({0, 1, 2}, c.mode, CPoint(), 90.0), err::SUCCESS) << c.mode;
        EXPECT_EQ(Ed().OutlineEdit().GetProperty().center.x, c.x) << c.mode;
        EXPECT_EQ(Ed().OutlineEdit().GetProperty().center.y, c.y) << c.mode;
        // Undo after each case, because the turned outlines would have another mask and the
        // expected centres would no longer hold.
        ASSERT_EQ(QorLib::UndoRedo(true), err::SUCCESS);
    }
}

// Half a turn about (2.5, 2.5) swaps the two points. With a centre cut to (2, 2), the point (0, 0)
// would land on (4, 4) instead of (5, 5).
TEST(OutlineReference, RotationAboutTheMaskCentreTurnsThePointsInPlace) {
    InitDefault();
    Commit({Stitches({CPoint(0, 0), CPoint(5, 5)})});
    ASSERT_EQ(QorLib::RotateOutlines({0}, CENTER_MASK_CENTER, CPoint(), 180.0), err::SUCCESS);
    EXPECT_EQ(Positions(Outlines()[0].needlePoints), (std::vector<CPoint>{CPoint(5, 5), CPoint(0, 0)}));
}

TEST(OutlineReference, SpecifiedCentreAndUnknownModeKeepTheStoredCentre) {
    InitDefault();
    Commit({Stitches({CPoint(100, 0), CPoint(110, 0)})});
    ASSERT_EQ(QorLib::RotateOutlines({0}, CENTER_SPECIFIED_POINT, CPoint(100, 100), 90.0), err::SUCCESS);
    // Positive angles turn counterclockwise. Relative to the centre, (100, 0) is (0, -100); a
    // quarter turn makes it (100, 0), which is (200, 100) in the program.
    EXPECT_EQ(Positions(Outlines()[0].needlePoints), (std::vector<CPoint>{CPoint(200, 100), CPoint(200, 110)}));
    // Mode 9 leaves the centre (100, 100) in force.
    ASSERT_EQ(QorLib::RotateOutlines({0}, 9, CPoint(), -90.0), err::SUCCESS);
    // Turning back by 90 degrees restores the original points only if the centre is still (100,
    // 100); the point passed in this call, the default one, is not used.
    EXPECT_EQ(Positions(Outlines()[0].needlePoints), (std::vector<CPoint>{CPoint(100, 0), CPoint(110, 0)}));
}

// Unlike the rotation centre, the axis points are integers: the middle of 0 to 5 is 2, not 2.5.
// The two axis points lie 1 on either side of it, so for the horizontal centre line they are (1,
// 2) and (3, 2).
TEST(OutlineReference, MirrorAxesUseTheIntegerMidpoint) {
    InitDefault();
    Commit({Stitches({CPoint(0, 0), CPoint(5, 5)})});
    struct Case {
        int axis;
        CPoint start, end;
        std::vector<CPoint> result;
    };
    // Each result follows from the axis by reflection. For the horizontal centre line y = 2, y
    // becomes 4 - y, so 0 turns into 4 and 5 into -1; for the top edge y = 5, y becomes 10 - y.
    const Case cases[] = {
        {X_AXIS, CPoint(-1, 0), CPoint(1, 0), {CPoint(0, 0), CPoint(5, -5)}},
        {Y_AXIS, CPoint(0, -1), CPoint(0, 1), {CPoint(0, 0), CPoint(-5, 5)}},
        {MASK_CENTER_HORIZONTAL, CPoint(1, 2), CPoint(3, 2), {CPoint(0, 4), CPoint(5, -1)}},
        {MASK_CENTER_VERTICAL, CPoint(2, 1), CPoint(2, 3), {CPoint(4, 0), CPoint(-1, 5)}},
        {MASK_TOP_EDGE, CPoint(1, 5), CPoint(3, 5), {CPoint(0, 10), CPoint(5, 5)}},
        {MASK_BOTTOM_EDGE, CPoint(1, 0), CPoint(3, 0), {CPoint(0, 0), CPoint(5, -5)}},
        {MASK_LEFT_EDGE, CPoint(0, 1), CPoint(0, 3), {CPoint(0, 0), CPoint(-5, 5)}},
        {MASK_RIGHT_EDGE, CPoint(5, 1), CPoint(5, 3), {CPoint(10, 0), CPoint(5, 5)}},
    };
    for (const auto& c : cases) {
        // The axis points passed in are defaults, since these axis kinds are derived from the
        // origin or from the mask. The derived points are then read back from the property.
        ASSERT_EQ(QorLib::MirrorMoveOutlines({0}, c.axis, CPoint(), CPoint()), err::SUCCESS) << c.axis;
        EXPECT_EQ(Ed().OutlineEdit().GetProperty().axisStart, c.start) << c.axis;
        EXPECT_EQ(Ed().OutlineEdit().GetProperty().axisEnd, c.end) << c.axis;
        EXPECT_EQ(Positions(Outlines()[0].needlePoints), c.result) << c.axis;
        ASSERT_EQ(QorLib::UndoRedo(true), err::SUCCESS);
    }
}

TEST(OutlineReference, SpecifiedAxis) {
    InitDefault();
    Commit({Stitches({CPoint(0, 40), CPoint(10, 40)})});
    // The axis is the line y = 100, so y = 40 becomes 2 * 100 - 40 = 160 and x stays.
    ASSERT_EQ(QorLib::MirrorMoveOutlines({0}, SPECIFIED_AXIS, CPoint(-50, 100), CPoint(50, 100)), err::SUCCESS);
    EXPECT_EQ(Positions(Outlines()[0].needlePoints), (std::vector<CPoint>{CPoint(0, 160), CPoint(10, 160)}));
}

// ---------------------------------------------------------------- assemblies

TEST(OutlineAssembly, CopiesAreAppendedInSelectionOrder) {
    InitDefault();
    CommitNumbered(3);
    ASSERT_EQ(QorLib::CopyOutlines({2, 0}, CPoint(0, 200)), err::SUCCESS);
    EXPECT_EQ(StartXs(), (std::vector<int>{0, 500, 1000, 0, 1000}));
    EXPECT_EQ(Outlines()[3].punchPoints.front(), CPoint(0, 200));
    EXPECT_EQ(Outlines()[4].punchPoints.front(), CPoint(1000, 200));
    EXPECT_EQ(Outlines()[0].punchPoints.front(), CPoint(0, 0));
    EXPECT_EQ(Ed().OutlineEdit().GetCurrentOutline(), 0);
}

TEST(OutlineAssembly, MirrorCopiesAreAppended) {
    InitDefault();
    CommitNumbered(2);
    ASSERT_EQ(QorLib::MirrorCopyOutlines({1}, X_AXIS, CPoint(), CPoint()), err::SUCCESS);
    ASSERT_EQ(Outlines().size(), 3u);
    // Reflection in the x axis negates y, so the end (600, 50) becomes (600, -50) in the appended
    // copy, while the original below is unchanged.
    EXPECT_EQ(PunchPositions(Outlines()[2]), (std::vector<CPoint>{CPoint(500, 0), CPoint(600, 0), CPoint(600, -50)}));
    EXPECT_EQ(PunchPositions(Outlines()[1]), (std::vector<CPoint>{CPoint(500, 0), CPoint(600, 0), CPoint(600, 50)}));
}

TEST(OutlineAssembly, MoveIsInPlaceAndMovesTheCurrentOutline) {
    InitDefault();
    CommitNumbered(3);
    ASSERT_EQ(QorLib::MoveOutlines({2, 1}, CPoint(-7, 3)), err::SUCCESS);
    EXPECT_EQ(StartXs(), (std::vector<int>{0, 493, 993}));
    // The current outline becomes the first of the sorted selection, which is 1 although 2 was
    // given first.
    EXPECT_EQ(Ed().OutlineEdit().GetCurrentOutline(), 1);
    const COutline& o = Outlines()[1];
    // The rectangle is given as left, top, right, bottom with y pointing up. Outline 1 spans x 500
    // to 600 and y 0 to 50; shifted by (-7, 3), that is 493, 53, 593, 3.
    EXPECT_EQ(o.outlineMask, CRect(493, 53, 593, 3));
    EXPECT_EQ(o.needlePoints.front(), CPoint(493, 3));
    EXPECT_EQ(o.needlePoints.back(), CPoint(593, 53));
}

// A run of neighbouring selected outlines is reversed like one long outline: the order within the
// run is turned round and so is each outline in it. Outlines 0 and 3 are outside the run and keep
// place and direction.
TEST(OutlineAssembly, SwapReversesRunsAsAWhole) {
    InitDefault();
    CommitNumbered(4);
    ASSERT_EQ(QorLib::SwapOutlines({2, 1}), err::SUCCESS);
    // Reversed outline k starts at its former end (500 k + 100, 50).
    EXPECT_EQ(StartXs(), (std::vector<int>{0, 1100, 600, 1500}));
    EXPECT_EQ(Outlines()[1].punchPoints.front(), CPoint(1100, 50));
}

TEST(OutlineAssembly, SwapOfSeparateRuns) {
    InitDefault();
    CommitNumbered(5);
    ASSERT_EQ(QorLib::SwapOutlines({0, 1, 3}), err::SUCCESS);
    // There are two runs, {0, 1} and {3}. The first becomes outline 1 reversed (600) and then
    // outline 0 reversed (100). Outline 2 separates the runs and is untouched, and outline 3 is
    // turned in place (1600).
    EXPECT_EQ(StartXs(), (std::vector<int>{600, 100, 1000, 1600, 2000}));
}

// The copies go directly behind their run, one full copy of the run after the other: 1, 2, then
// copies 1, 2, then copies 1, 2 again, and only then outline 3.
TEST(OutlineAssembly, OffsetCopiesFollowEachRunGroupedByCopy) {
    InitDefault();
    CommitNumbered(4);
    for (int k = 0; k < 4; ++k) ASSERT_EQ(Outlines()[k].sewingProperty.connectionType, CONNECT_FEED);
    // New outlines already have CONNECT_FEED. Changing all of them to CONNECT_STITCH first makes
    // the feeds that the copy operation sets visible.
    ASSERT_EQ(QorLib::ChangeConnection({0, 1, 2, 3}, CONNECT_STITCH), err::SUCCESS);
    // An offset of 0 gives plain copies, which shows the assembly by itself.
    ASSERT_EQ(QorLib::OffsetCopyOutlines({1, 2}, INLEFT, 0.0, 2), err::SUCCESS);
    EXPECT_EQ(StartXs(), (std::vector<int>{0, 500, 1000, 500, 1000, 500, 1000, 1500}));
    // The first outline of each copied run is reached by a feed, at indices 3 and 5. The second
    // outline of each copy keeps the connection type of its source.
    const std::vector<int> connections = {CONNECT_STITCH, CONNECT_STITCH, CONNECT_STITCH, CONNECT_FEED,
                                          CONNECT_STITCH, CONNECT_FEED,   CONNECT_STITCH, CONNECT_STITCH};
    for (size_t i = 0; i < connections.size(); ++i)
        EXPECT_EQ(Outlines()[i].sewingProperty.connectionType, connections[i]) << i;
    EXPECT_EQ(Ed().OutlineEdit().GetCurrentOutline(), 1);
}

TEST(OutlineAssembly, OffsetCopiesOfTwoRuns) {
    InitDefault();
    CommitNumbered(4);
    ASSERT_EQ(QorLib::OffsetCopyOutlines({0, 2, 3}, INLEFT, 0.0, 1), err::SUCCESS);
    // Run {0} is followed by its copy, then comes unselected outline 1, then run {2, 3} followed
    // by its copies. Copies are thus not collected at the end of the program, as plain copies are.
    EXPECT_EQ(StartXs(), (std::vector<int>{0, 0, 500, 1000, 1500, 1000, 1500}));
}

// An offset is computed from punch points, and an outline made of plain stitches offers none to
// work with. Both the moving and the copying variant must refuse without a commit.
TEST(OutlineAssembly, OffsetOfStitchDataFails) {
    InitDefault();
    Commit({Stitches({CPoint(0, 0), CPoint(10, 0)})});
    const int entry = Entry();
    EXPECT_EQ(QorLib::OffsetMoveOutlines({0}, INLEFT, 20.0), err::FAIL_NO_AVAILABLE_POINT);
    EXPECT_EQ(QorLib::OffsetCopyOutlines({0}, INLEFT, 20.0, 2), err::FAIL_NO_AVAILABLE_POINT);
    EXPECT_EQ(Entry(), entry);
}

// The outline is replaced at its own index by a freshly built one that keeps the sewing property
// and takes over the codes, although the number of needle points changes with the shorter path.
TEST(OutlineOffset, MoveReplacesTheOutlineByItsOffset) {
    InitDefault();
    COutline square = Polyline({CPoint(0, 0), CPoint(0, 100), CPoint(100, 100), CPoint(100, 0)}, true);
    // A pitch that differs from the default of 40, so that a property reset to its defaults would
    // be noticed.
    square.sewingProperty.runningPitch = 30;
    // Index -1 addresses the last needle point; the check below looks for the code at old position
    // m - 1.
    square.AddCode(-1, CNeedlePointCode::TRIM, 0);
    Commit({Numbered(2), square});
    ASSERT_EQ(QorLib::OffsetMoveOutlines({1}, INLEFT, 10.0), err::SUCCESS);
    ASSERT_EQ(Outlines().size(), 2u);
    const COutline& o = Outlines()[1];
    EXPECT_EQ(o.subType, COutline::SUBTYPE_POLYLINE_CLOSE);
    EXPECT_EQ(PunchPositions(o),
              (std::vector<CPoint>{CPoint(10, 10), CPoint(10, 90), CPoint(90, 90), CPoint(90, 10), CPoint(10, 10)}));
    EXPECT_EQ(o.sewingProperty.runningPitch, 30);
    const int m = square.NumNeedlePoints();
    EXPECT_TRUE(o.needlePoints[Target(m - 1, m, o.NumNeedlePoints())].HasCode(CNeedlePointCode::TRIM));
    // OUTRIGHT goes outside.
    ASSERT_EQ(QorLib::OffsetMoveOutlines({1}, OUTRIGHT, 20.0), err::SUCCESS);
    // The second offset starts from the already shrunk square: its corner (10, 10) moves outwards
    // by 20 to (-10, -10).
    EXPECT_EQ(Outlines()[1].punchPoints.front(), CPoint(-10, -10));
}

// Copy m lies at m times the distance from the original, so the corners are at 10, 20 and 30 and
// the original stays at index 0. The second outline moves from index 1 to index 4.
TEST(OutlineOffset, CopyMakesCopiesAtMultiplesOfTheDistance) {
    InitDefault();
    Commit({Polyline({CPoint(0, 0), CPoint(0, 100), CPoint(100, 100), CPoint(100, 0)}, true), Numbered(4)});
    ASSERT_EQ(QorLib::OffsetCopyOutlines({0}, INLEFT, 10.0, 3), err::SUCCESS);
    ASSERT_EQ(Outlines().size(), 5u);
    for (int m = 1; m <= 3; ++m) {
        const COutline& o = Outlines()[static_cast<size_t>(m)];
        EXPECT_EQ(o.punchPoints.front(), CPoint(10 * m, 10 * m)) << m;
        EXPECT_EQ(o.punchPoints[2], CPoint(100 - 10 * m, 100 - 10 * m)) << m;
        EXPECT_EQ(o.sewingProperty.connectionType, CONNECT_FEED);
    }
    EXPECT_EQ(Outlines()[4].punchPoints.front(), CPoint(2000, 0));
}

// The circle has its centre at the origin and radius 100. At a distance of 60 the first copy would
// have radius 40, but the second needs 120 and fails, and the copy that worked must not be
// committed either. At a distance of 30 the radii are 70 and 40.
TEST(OutlineOffset, FirstFailingCopyStopsTheOperation) {
    InitDefault();
    COutline circle;
    ASSERT_EQ(BuildOutline(circle, {CPunchPoint(100, 0, CPunchPoint::CIRCLE), CPunchPoint(0, 0, CPunchPoint::CIRCLE)},
                           CSewingProperty(), CMachine(), nullptr, false),
              err::SUCCESS);
    Commit({circle});
    const int entry = Entry();
    EXPECT_EQ(QorLib::OffsetCopyOutlines({0}, INLEFT, 60.0, 2), err::FAIL_TOO_SMALL_OUTLINE);
    EXPECT_EQ(Entry(), entry);
    EXPECT_EQ(Outlines().size(), 1u);
    ASSERT_EQ(QorLib::OffsetCopyOutlines({0}, INLEFT, 30.0, 2), err::SUCCESS);
    EXPECT_EQ(Outlines()[1].punchPoints.front(), CPoint(70, 0));
    EXPECT_EQ(Outlines()[2].punchPoints.front(), CPoint(40, 0));
}

// A change of connection writes the property and leaves the needle points alone, so points placed
// by hand survive. This differs from line type and back tack, which regenerate an outline built
// from punch points.
TEST(OutlineAssembly, ConnectionTypeIsStoredWithoutRegeneration) {
    InitDefault();
    COutline o = Numbered(0);
    o.needlePoints[1].Set(40, 7);  // a hand-placed point that a regeneration would lose
    o.handEdited = true;
    Commit({o});
    ASSERT_EQ(QorLib::ChangeConnection({0}, 77), err::SUCCESS);  // stored unchecked
    EXPECT_EQ(Outlines()[0].sewingProperty.connectionType, 77);
    EXPECT_EQ(Outlines()[0].needlePoints[1], CPoint(40, 7));
    EXPECT_TRUE(Outlines()[0].handEdited);
}

// ---------------------------------------------------------------- transformations of one outline

TEST(OutlineTransform, RotateTurnsPointsAndTangents) {
    COutline o;
    o.punchPoints = {CPunchPoint(100, 0, CPunchPoint::ATTR_NONE, 20000, 0),
                     CPunchPoint(200, 100, CPunchPoint::SPLINE, 0, 20000),
                     CPunchPoint(300, 0, CPunchPoint::SPLINE, 0, 0)};
    o.needlePoints = {CNeedlePoint(100, 0), CNeedlePoint(-30, 70, CNeedlePoint::STITCH)};
    // RotateOutline takes radians, so 90 degrees are multiplied by pi and by 1/180, whereas
    // QorLib::RotateOutlines takes degrees.
    ASSERT_EQ(RotateOutline(o, 0.0, 0.0, 90.0 * 3.141592653589793 * 0.005555555555555556, CMachine()), err::SUCCESS);
    EXPECT_EQ(o.punchPoints[0], CPoint(0, 100));
    // A tangent is a direction: it turns by the angle but is not shifted by the centre. (20000, 0)
    // becomes (0, 20000).
    EXPECT_EQ(o.punchPoints[0].tangentX, 0);
    EXPECT_EQ(o.punchPoints[0].tangentY, 20000);
    EXPECT_EQ(o.punchPoints[1], CPoint(-100, 200));
    EXPECT_EQ(o.punchPoints[1].tangentX, -20000);
    EXPECT_EQ(o.punchPoints[1].tangentY, 0);
    EXPECT_EQ(o.punchPoints[2].tangentX, 0);  // no tangent stays none
    EXPECT_EQ(Positions(o.needlePoints), (std::vector<CPoint>{CPoint(0, 100), CPoint(-70, -30)}));
    EXPECT_FALSE(o.outlineMask.IsEmpty());
    EXPECT_EQ(o.needlePointMask, CRect(-70, 100, 0, -30));
}

// The axis is y = 100, so y becomes 200 - y: 40 turns into 160 and 5 into 195. Of the tangent only
// the sign of the y part changes, as the position of the axis has no effect on a direction.
TEST(OutlineTransform, MirrorReflectsPointsAndTangents) {
    COutline o;
    o.punchPoints = {CPunchPoint(0, 40, CPunchPoint::ATTR_NONE, 20000, 5000), CPunchPoint(10, 5, CPunchPoint::LINE)};
    o.needlePoints = {CNeedlePoint(0, 40), CNeedlePoint(10, 5, CNeedlePoint::STITCH)};
    ASSERT_EQ(MirrorOutline(o, CPoint(0, 100), CPoint(1, 100), CMachine()), err::SUCCESS);
    EXPECT_EQ(o.punchPoints[0], CPoint(0, 160));
    EXPECT_EQ(o.punchPoints[0].tangentX, 20000);
    EXPECT_EQ(o.punchPoints[0].tangentY, -5000);
    EXPECT_EQ(o.punchPoints[1], CPoint(10, 195));
    ASSERT_EQ(MirrorOutline(o, CPoint(-1, 0), CPoint(1, 0), CMachine()), err::SUCCESS);
    // This second mirror works on the result of the first: the needle point stands at y = 195, and
    // reflection in y = 0 gives -195.
    EXPECT_EQ(o.needlePoints[1], CPoint(10, -195));
}

// Two equal axis points define no direction. The start then serves as the foot of the
// perpendicular for all points, which makes the mirror a reflection through that point: p becomes
// 2 * start - p.
TEST(OutlineTransform, MirrorInNearlyCoincidentAxisPointsUsesTheStartAsFoot) {
    COutline o = Stitches({CPoint(10, 10), CPoint(20, 10)});
    ASSERT_EQ(MirrorOutline(o, CPoint(0, 0), CPoint(0, 0), CMachine()), err::SUCCESS);
    EXPECT_EQ(Positions(o.needlePoints), (std::vector<CPoint>{CPoint(-10, -10), CPoint(-20, -10)}));
}

// A circle must stay a circle, so one factor is used for both axes: the x factor unless it is 1,
// otherwise the y factor. With (2, 3) the result is 2, and with (1, 3) it is 3; with (1, 1) there
// is nothing to do.
TEST(OutlineTransform, ScaleOfRoundShapesIsUniform) {
    struct Case {
        double sx, sy;
        EErrorCode rc;
        CPoint start;
    };
    const Case cases[] = {
        {2.0, 1.0, err::SUCCESS, CPoint(200, 0)},
        {1.0, 3.0, err::SUCCESS, CPoint(300, 0)},
        {2.0, 3.0, err::SUCCESS, CPoint(200, 0)},
        {1.0, 1.0, err::DONE_NOTHING, CPoint(100, 0)},
    };
    for (const auto& c : cases) {
        COutline o;
        o.type = COutline::TYPE_OUTLINE;
        o.subType = COutline::SUBTYPE_CIRCLE;
        o.punchPoints = {CPunchPoint(100, 0, CPunchPoint::CIRCLE), CPunchPoint(0, 0, CPunchPoint::CIRCLE)};
        o.needlePoints = {CNeedlePoint(100, 0), CNeedlePoint(0, 100, CNeedlePoint::STITCH)};
        EXPECT_EQ(ScaleOutline(o, 0, 0, c.sx, c.sy, 1000, CMachine()), c.rc) << c.sx << "," << c.sy;
        EXPECT_EQ(o.punchPoints[0], c.start) << c.sx << "," << c.sy;
        EXPECT_EQ(o.punchPoints[1], CPoint(0, 0));
        // The needle points follow the same factor: (0, 100) scaled like (100, 0).
        EXPECT_EQ(o.needlePoints[1], CPoint(0, c.start.x)) << c.sx << "," << c.sy;
    }
}

TEST(OutlineTransform, ScaleOfPolylinesAndStitchDataUsesBothFactors) {
    COutline line = Polyline({CPoint(10, 10), CPoint(20, 30)});
    ASSERT_EQ(ScaleOutline(line, 10, 10, 2.0, 0.5, 254, CMachine()), err::SUCCESS);
    // Scaling is relative to (10, 10): the point (20, 30) is (10, 20) away, which becomes (20, 10)
    // and so (30, 20). The centre itself does not move.
    EXPECT_EQ(PunchPositions(line), (std::vector<CPoint>{CPoint(10, 10), CPoint(30, 20)}));
    EXPECT_EQ(line.outlineMask, CRect(10, 20, 30, 10));
    // An arc makes a polyline uniform too.
    COutline arc;
    arc.punchPoints = {CPunchPoint(0, 0), CPunchPoint(50, 50, CPunchPoint::ARC), CPunchPoint(100, 0, CPunchPoint::ARC)};
    ASSERT_EQ(ScaleOutline(arc, 0, 0, 2.0, 1.0, 254, CMachine()), err::SUCCESS);
    // With factors 2 and 1 the arc is scaled by 2 in both directions, so (50, 50) becomes (100,
    // 100) rather than (100, 50).
    EXPECT_EQ(arc.punchPoints[1], CPoint(100, 100));
    // Stitch data are never made uniform.
    COutline st = Stitches({CPoint(0, 0), CPoint(10, 10)});
    st.type = COutline::TYPE_VIRTUAL;
    ASSERT_EQ(ScaleOutline(st, 0, 0, 2.0, 1.0, 254, CMachine()), err::SUCCESS);
    // The factors stay separate for stitches: x is doubled to 20 and y remains 10.
    EXPECT_EQ(st.needlePoints[1], CPoint(20, 10));
}

// The limit that applies is 254, although the machine was set up with 400. A stitch of 100 scaled
// by 2.54 reaches exactly 254 and passes, while 2.55 gives 255 and fails. The last case shows that
// y is tested as well.
TEST(OutlineTransform, ScaleBeyondTheOutlinePitchFails) {
    InitDefault();
    Commit({Stitches({CPoint(0, 0), CPoint(100, 0), CPoint(100, 100)})});
    struct Case {
        double sx, sy;
        EErrorCode rc;
    };
    const Case cases[] = {
        {2.54, 1.0, err::SUCCESS}, {2.55, 1.0, err::FAIL_PITCH_OVER}, {1.0, 2.6, err::FAIL_PITCH_OVER}};
    for (const auto& c : cases) {
        const int entry = Entry();
        EXPECT_EQ(QorLib::ScaleOutlines({0}, c.sx, c.sy, CENTER_ORIGIN, CPoint()), c.rc) << c.sx;
        if (c.rc == err::SUCCESS) {
            EXPECT_EQ(Outlines()[0].needlePoints[1], CPoint(254, 0));
            // Only the successful case committed something; it is undone so that the next factor
            // again applies to stitches of length 100.
            ASSERT_EQ(QorLib::UndoRedo(true), err::SUCCESS);
        } else {
            EXPECT_EQ(Entry(), entry);
        }
    }
}

TEST(OutlineTransform, MoveWithTheRangeCheck) {
    CMachine m;
    m.SetSewingArea(-100, 100, 100, -100);
    m.SetCheckInRange(true);
    COutline inside = Stitches({CPoint(0, 0), CPoint(50, 0)});
    EXPECT_EQ(MoveOutline(inside, CPoint(50, 100), m), err::SUCCESS);
    // The moved stitches reach x = 100 and lie at y = 100, both exactly on the border. The border
    // belongs to the sewing area, so this passes.
    EXPECT_EQ(inside.needlePointMask, CRect(50, 100, 100, 100));
    COutline outside = Stitches({CPoint(0, 0), CPoint(50, 0)});
    // One unit more, 50 + 51 = 101, is outside.
    EXPECT_EQ(MoveOutline(outside, CPoint(51, 0), m), err::FAIL_NEEDLEPOINT_OUT_OF_RANGE);
    // A guide has no needle points and so no extent to test.
    COutline guide = Polyline({CPoint(0, 0), CPoint(50, 0)});
    guide.ClearNeedlePoints();
    EXPECT_EQ(MoveOutline(guide, CPoint(10, 10), m), err::SUCCESS);
    EXPECT_EQ(guide.punchPoints[1], CPoint(60, 10));
}

// A move shifts coordinates and nothing else. The code runs, which map a needle-point index to a
// value, stay valid because no index changes.
TEST(OutlineTransform, MoveKeepsCodesAndTheirRuns) {
    COutline o = Stitches({CPoint(0, 0), CPoint(10, 0), CPoint(20, 0)});
    o.AddCode(1, CNeedlePointCode::PRESS_HEIGHT, 5);
    o.AddCode(2, CNeedlePointCode::TRIM, 0);
    ASSERT_EQ(MoveOutline(o, CPoint(3, 4), CMachine()), err::SUCCESS);
    EXPECT_TRUE(o.needlePoints[2].HasCode(CNeedlePointCode::TRIM));
    EXPECT_EQ(o.pressHeightRun, (COutline::CodeRun{{1, 5}}));
    EXPECT_EQ(o.needlePoints[1].needlePointIndex, 1);
}

// Reversal is more than turning the vectors round: attributes belong to the segment before a
// point, tangents to the direction of travel, and left and right change sides. Each of these is
// checked with values that can't be confused.
TEST(OutlineTransform, SwapReversesAttributesTangentsAndCodes) {
    InitDefault();
    COutline o;
    o.punchPoints = {CPunchPoint(0, 0, CPunchPoint::ATTR_NONE, 1, 2), CPunchPoint(100, 0, CPunchPoint::LINE, 3, 4),
                     CPunchPoint(200, 50, CPunchPoint::SPLINE, 5, 6)};
    o.needlePoints = {CNeedlePoint(0, 0), CNeedlePoint(100, 0, CNeedlePoint::STITCH),
                      CNeedlePoint(150, 0, CNeedlePoint::FEED), CNeedlePoint(200, 50, CNeedlePoint::STITCH)};
    o.needlePoints[1].InsertCode(CNeedlePointCode::BASTE, 0);
    o.needlePoints[3].InsertCode(CNeedlePointCode::TRIM, 0);
    o.sewingProperty.zigzagWidthLeft = 11;
    Commit({o});
    ASSERT_EQ(QorLib::SwapOutlines({0}), err::SUCCESS);
    const COutline& r = Outlines()[0];
    ASSERT_EQ(r.punchPoints.size(), 3u);
    EXPECT_EQ(r.punchPoints[0].attr, CPunchPoint::ATTR_NONE);
    // The attributes shift by one point. The SPLINE segment led to the old end and now leads from
    // it to the middle point, so it is stored at index 1; the LINE segment ends at the old start,
    // index 2.
    EXPECT_EQ(r.punchPoints[1].attr, CPunchPoint::SPLINE);
    EXPECT_EQ(r.punchPoints[2].attr, CPunchPoint::LINE);
    // The old end carried the tangent (5, 6). As the first point of the reversed outline it has
    // the opposite direction, hence -5; the old start likewise ends with -2 in y.
    EXPECT_EQ(r.punchPoints[0].tangentX, -5);
    EXPECT_EQ(r.punchPoints[2].tangentY, -2);
    // What was on the left of the sewing direction is on the right after the reversal, so the
    // zigzag width of 11 changes sides.
    EXPECT_EQ(r.sewingProperty.zigzagWidthRight, 11);
    EXPECT_EQ(r.sewingProperty.rotateDirection, COUNTERCLOCKWISE);
    // BASTE at former point 1 moves to the point that was 2 (now index 1); TRIM stays last.
    EXPECT_TRUE(r.needlePoints[1].HasCode(CNeedlePointCode::BASTE));
    EXPECT_FALSE(r.needlePoints[2].HasCode(CNeedlePointCode::BASTE));
    // TRIM does not travel with its point, which is now the first. It stays at the end of the
    // outline, where the thread is cut after sewing.
    EXPECT_TRUE(r.needlePoints[3].HasCode(CNeedlePointCode::TRIM));
    EXPECT_FALSE(r.needlePoints[0].HasCode(CNeedlePointCode::TRIM));
}

// A reversal needs at least two points. Which error is returned depends on the kind of outline:
// punch points are missing in the first case, stitches in the second.
TEST(OutlineTransform, SwapOfTooShortOutlinesFails) {
    InitDefault();
    COutline one;
    one.punchPoints = {CPunchPoint(0, 0)};
    Commit({one, Stitches({CPoint(0, 0)})});
    EXPECT_EQ(QorLib::SwapOutlines({0}), err::FAIL_NO_AVAILABLE_POINT);
    EXPECT_EQ(QorLib::SwapOutlines({1}), err::FAIL_NO_STITCH);
}

// ---------------------------------------------------------------- line type and back tacks

TEST(OutlineLineType, SetsTheFieldsRegeneratesAndCarriesCodes) {
    InitDefault();
    COutline o = Numbered(0);
    const int last = o.NumNeedlePoints() - 1;
    o.AddCode(0, CNeedlePointCode::SEWING_SPEED, 3);
    o.AddCode(last, CNeedlePointCode::TRIM, 0);
    o.needlePoints[0].Set(1, 1);  // hand edit, gone after the regeneration
    Commit({o});
    ASSERT_EQ(QorLib::SetLineType({0}, LineType(ZIGZAG_N, PRI_PITCH, 30)), err::SUCCESS);
    const COutline& r = Outlines()[0];
    EXPECT_EQ(r.sewingProperty.sewingDataType, ZIGZAG_N);
    EXPECT_EQ(r.sewingProperty.zigzagWidthLeft, 30);
    EXPECT_EQ(r.sewingProperty.zigzagWidthRight, 10);
    EXPECT_EQ(r.sewingProperty.zigzagPitch, 50);
    EXPECT_EQ(r.sewingProperty.runningPriority, PRI_PITCH);
    EXPECT_EQ(r.sewingProperty.runningPitch, 30);
    // The regenerated points are those of a fresh build with the same property.
    COutline fresh;
    // Compares with an independent build from the same punch points and the resulting property, so
    // the test does not depend on the exact stitch positions of the generator.
    ASSERT_EQ(BuildOutline(fresh, o.punchPoints, r.sewingProperty, CMachine(), nullptr, false), err::SUCCESS);
    EXPECT_EQ(Positions(r.needlePoints), Positions(fresh.needlePoints));
    // Codes follow their relative positions.
    EXPECT_TRUE(r.needlePoints.front().HasCode(CNeedlePointCode::SEWING_SPEED));
    EXPECT_TRUE(r.needlePoints[Target(last, last + 1, r.NumNeedlePoints())].HasCode(CNeedlePointCode::TRIM));
    // The flag is set on the result here, unlike after RegenerateSewingPoints, which drops the
    // codes and clears it.
    EXPECT_TRUE(r.handEdited);
}

// Data type 3 is stored as RUNNING, and the zigzag values of the line type are not taken over: the
// left width stays at 20 although the line type carries 30. The running pitch is still applied.
TEST(OutlineLineType, DataType3KeepsTheZigzagSettings) {
    InitDefault();
    COutline o = Numbered(0);
    Commit({o});
    CLineType t = LineType(3, PRI_PITCH, 30);
    const EErrorCode rc = QorLib::SetLineType({0}, t);
    // The skip must come before the checks on rc, because without the generator the call can't
    // deliver a usable result.
    if (!RunningAvailable()) GTEST_SKIP() << "running stitches are not available in this build";
    ASSERT_EQ(rc, err::SUCCESS);
    EXPECT_EQ(Outlines()[0].sewingProperty.sewingDataType, RUNNING);
    EXPECT_EQ(Outlines()[0].sewingProperty.zigzagWidthLeft, 20);
    EXPECT_EQ(Outlines()[0].sewingProperty.runningPitch, 30);
}

// Plain stitches have no punch points to rebuild from, so the existing needle points serve as the
// path and new stitches are spread along it.
TEST(OutlineLineType, StitchDataAreRedistributedAtTheRunningPitch) {
    InitDefault();
    COutline st = Stitches({CPoint(0, 0), CPoint(400, 0), CPoint(400, 10)});
    st.AddCode(2, CNeedlePointCode::TRIM, 0);
    Commit({st});
    const EErrorCode rc = QorLib::SetLineType({0}, LineType(RUNNING, PRI_PITCH, 40));
    if (!RunningAvailable()) GTEST_SKIP() << "running stitches are not available in this build";
    ASSERT_EQ(rc, err::SUCCESS);
    const COutline& r = Outlines()[0];
    // The corner at (400, 0) cuts the sections; each is stitched at exactly 40 but its last stitch.
    std::vector<CPoint> expected;
    // The first section, 400 long, takes ten stitches of 40 and includes both ends. The second
    // section is only 10 long and becomes a single short stitch.
    for (int x = 0; x <= 400; x += 40) expected.emplace_back(x, 0);
    expected.emplace_back(400, 10);
    EXPECT_EQ(Positions(r.needlePoints), expected);
    EXPECT_TRUE(r.needlePoints.back().HasCode(CNeedlePointCode::TRIM));
}

// A single needle point has no path to spread stitches on. This counts as nothing to do, not as a
// failure.
TEST(OutlineLineType, StitchDataWithTooFewPointsDoNothing) {
    InitDefault();
    Commit({Stitches({CPoint(0, 0)})});
    EXPECT_EQ(QorLib::SetLineType({0}, LineType(RUNNING, PRI_POINT, 40)), err::DONE_NOTHING);
}

// Outline 0 could be rebuilt, but outline 1 fails after it. The result for the first outline must
// then be dropped too, so that the program is not changed halfway.
TEST(OutlineLineType, GeneratorFailureCommitsNothing) {
    InitDefault();
    COutline empty;  // no punch points to generate from
    Commit({Numbered(0), empty});
    const int entry = Entry();
    EXPECT_TRUE(err::IsFailure(QorLib::SetLineType({0, 1}, LineType(RUNNING, PRI_POINT, 40))));
    EXPECT_EQ(Entry(), entry);
    EXPECT_EQ(Outlines()[0].sewingProperty.runningPitch, 40);
}

TEST(OutlineBackTack, OutlinesGetTheFieldsAndAreRegenerated) {
    InitDefault();
    COutline o = Numbered(0);
    o.AddCode(-1, CNeedlePointCode::TRIM, 0);
    Commit({o});
    // The fields are entry mode, entry stitch count, exit mode and exit stitch count, in this
    // order.
    CBackTack b{V_BACK, 2, N_BACK, 1};
    ASSERT_EQ(QorLib::SetBackTack({0}, b), err::SUCCESS);
    const COutline& r = Outlines()[0];
    EXPECT_EQ(r.sewingProperty.backTackEntryMode, V_BACK);
    EXPECT_EQ(r.sewingProperty.backTackExitMode, N_BACK);
    COutline fresh;
    // The expected property starts from that of the source outline, so everything apart from the
    // four back-tack fields has to stay as it was.
    CSewingProperty s = o.sewingProperty;
    s.backTackEntryMode = V_BACK;
    s.backTackEntryNumStitch = 2;
    s.backTackExitMode = N_BACK;
    s.backTackExitNumStitch = 1;
    ASSERT_EQ(BuildOutline(fresh, o.punchPoints, s, CMachine(), nullptr, false), err::SUCCESS);
    EXPECT_EQ(Positions(r.needlePoints), Positions(fresh.needlePoints));
    const int m = o.NumNeedlePoints();
    EXPECT_TRUE(r.needlePoints[Target(m - 1, m, r.NumNeedlePoints())].HasCode(CNeedlePointCode::TRIM));
}

// Stitch data keep their points and get extra ones at the ends. At the entry, V_BACK with 2 starts
// at p2, sews back to p0 and then goes forward; N_BACK with 1 sews p0, p1, back to p0 and then
// forward. The exit forms mirror this.
TEST(OutlineBackTack, StitchDataGetBackTacksOnTheirPoints) {
    struct Case {
        CBackTack backTack;
        std::vector<CPoint> result;
    };
    const CPoint p0(0, 0), p1(10, 0), p2(20, 0), p3(30, 0);
    // clang-format off
    const Case cases[] = {
        {{V_BACK, 2, BACKTACK_NONE, 3}, {p2, p1, p0, p1, p2, p3}},
        {{N_BACK, 1, BACKTACK_NONE, 3}, {p0, p1, p0, p1, p2, p3}},
        {{BACKTACK_NONE, 3, V_BACK, 2}, {p0, p1, p2, p3, p2, p1}},
        {{BACKTACK_NONE, 3, N_BACK, 1}, {p0, p1, p2, p3, p2, p3}},
        {{V_BACK, 9, BACKTACK_NONE, 0}, {p3, p2, p1, p0, p1, p2, p3}},  // cut to n - 1
        {{OVERLAP, 2, OVERLAP, 2}, {p0, p1, p2, p3}},                  // open: nothing
        {{BACKTACK_NONE, 3, BACKTACK_NONE, 3}, {p0, p1, p2, p3}},
    };
    // clang-format on
    for (const auto& c : cases) {
        COutline o = Stitches({p0, p1, p2, p3});
        o.type = COutline::TYPE_VIRTUAL;
        // The code sits on p1, a point that several of the back tacks sew more than once. That
        // makes it possible to see whether the repeated points carry the code along.
        o.AddCode(1, CNeedlePointCode::TENSION, 4);
        CSewingProperty s = o.sewingProperty;
        s.backTackEntryMode = c.backTack.backTackEntryMode;
        s.backTackEntryNumStitch = c.backTack.backTackEntryNumStitch;
        s.backTackExitMode = c.backTack.backTackExitMode;
        s.backTackExitNumStitch = c.backTack.backTackExitNumStitch;
        const CSewingProperty before = o.sewingProperty;
        // The wanted back tack is passed in a separate property. For stitch data it only controls
        // which points are added and is not stored in the outline.
        ASSERT_EQ(ApplyBackTack(o, s, nullptr, CMachine()), err::SUCCESS);
        EXPECT_EQ(Positions(o.needlePoints), c.result);
        // When points are put in front, the former first point becomes an ordinary stitch and the
        // new first one has no attribute. The loops below check the rest of the attributes and
        // that the indices run from 0 again.
        EXPECT_EQ(o.needlePoints.front().attr, CNeedlePoint::ATTR_NONE);
        for (size_t i = 1; i < o.needlePoints.size(); ++i) EXPECT_EQ(o.needlePoints[i].attr, CNeedlePoint::STITCH);
        for (size_t i = 0; i < o.needlePoints.size(); ++i)
            EXPECT_EQ(o.needlePoints[i].needlePointIndex, static_cast<int>(i));
        EXPECT_TRUE(o.sewingProperty == before);  // stitch data keep their property
        // Copies lose their codes; the original point keeps its TENSION.
        int tensions = 0;
        for (const auto& p : o.needlePoints) tensions += p.HasCode(CNeedlePointCode::TENSION) ? 1 : 0;
        EXPECT_EQ(tensions, 1);
    }
}

// The last point equals the first, so the path is closed and an overlap is possible. With 2
// stitches the sewing starts two stitches before the end, at (10, 10), runs to (0, 0) and then
// goes round the whole path.
TEST(OutlineBackTack, OverlapOnClosedStitchData) {
    COutline o = Stitches({CPoint(0, 0), CPoint(10, 0), CPoint(10, 10), CPoint(0, 10), CPoint(0, 0)});
    o.type = COutline::TYPE_VIRTUAL;
    CSewingProperty s = o.sewingProperty;
    s.backTackEntryMode = OVERLAP;
    s.backTackEntryNumStitch = 2;
    ASSERT_EQ(ApplyBackTack(o, s, nullptr, CMachine()), err::SUCCESS);
    EXPECT_EQ(Positions(o.needlePoints),
              (std::vector<CPoint>{CPoint(10, 10), CPoint(0, 10), CPoint(0, 0), CPoint(10, 0), CPoint(10, 10),
                                   CPoint(0, 10), CPoint(0, 0)}));
}

TEST(OutlineBackTack, BackTackOverAFeedFails) {
    InitDefault();
    COutline o = Stitches({CPoint(0, 0), CPoint(10, 0), CPoint(20, 0), CPoint(30, 0)});
    // The back tack of two stitches would run from point 2 back to point 0 and so cross the feed
    // that ends at point 1. Sewing over a feed is refused and nothing is committed.
    o.needlePoints[1].attr = CNeedlePoint::FEED;
    Commit({o});
    const int entry = Entry();
    EXPECT_EQ(QorLib::SetBackTack({0}, CBackTack{V_BACK, 2, BACKTACK_NONE, 0}), err::FAIL_INVALID_ARG);
    EXPECT_EQ(Entry(), entry);
}

// ---------------------------------------------------------------- concatenation

TEST(OutlineConcat, SingleOutlines) {
    InitDefault();
    Commit({Polyline({CPoint(0, 0), CPoint(100, 0), CPoint(100, 100)}, true),
            Polyline({CPoint(0, 0), CPoint(100, 0), CPoint(100, 100)}),
            Stitches({CPoint(0, 0), CPoint(100, 0), CPoint(100, 100)}),
            Stitches({CPoint(0, 0), CPoint(300, 0), CPoint(600, 0)}),
            Stitches({CPoint(0, 0), CPoint(100, 0), CPoint(0, 0)}), Stitches({CPoint(5, 5)})});
    EXPECT_EQ(QorLib::ConcatOutlines({0}), err::DONE_NOTHING);
    EXPECT_EQ(QorLib::ConcatOutlines({4}), err::DONE_NOTHING);  // already ends on its start
    EXPECT_EQ(QorLib::ConcatOutlines({5}), err::DONE_NOTHING);  // a single needle point
    ASSERT_EQ(QorLib::ConcatOutlines({1}), err::SUCCESS);
    const COutline& closed = Outlines()[1];
    EXPECT_EQ(closed.subType, COutline::SUBTYPE_POLYLINE_CLOSE);
    EXPECT_EQ(PunchPositions(closed),
              (std::vector<CPoint>{CPoint(0, 0), CPoint(100, 0), CPoint(100, 100), CPoint(0, 0)}));
    // The path is closed by adding the start point again, reached by a straight segment.
    EXPECT_EQ(closed.punchPoints.back().attr, CPunchPoint::LINE);
    EXPECT_EQ(Ed().OutlineEdit().GetCurrentOutline(), 1);
    ASSERT_EQ(QorLib::ConcatOutlines({2}), err::SUCCESS);
    EXPECT_EQ(Positions(Outlines()[2].needlePoints),
              (std::vector<CPoint>{CPoint(0, 0), CPoint(100, 0), CPoint(100, 100), CPoint(0, 0)}));
    // From (100, 100) back to (0, 0) is 100 in each direction, which is within the machine pitch,
    // so the closing step can be a stitch.
    EXPECT_EQ(Outlines()[2].needlePoints.back().attr, CNeedlePoint::STITCH);
    EXPECT_EQ(Outlines()[2].type, COutline::TYPE_VIRTUAL);
    ASSERT_EQ(QorLib::ConcatOutlines({3}), err::SUCCESS);
    EXPECT_EQ(Outlines()[3].needlePoints.back().attr, CNeedlePoint::FEED);  // 600 > maxPitch 400
}

// Only the first outline of a sorted selection may be closed without this check refusing it; the
// given order doesn't help, as {1, 0} is treated like {0, 1}. The outlines are tested one by one
// and the first problem decides the error.
TEST(OutlineConcat, TypeAndClosureChecks) {
    InitDefault();
    Commit({Polyline({CPoint(0, 0), CPoint(100, 0)}), Polyline({CPoint(200, 0), CPoint(300, 0), CPoint(300, 50)}, true),
            Stitches({CPoint(0, 100), CPoint(10, 100)}), Stitches({CPoint(20, 100), CPoint(30, 100)})});
    struct Case {
        std::vector<int> sel;
        EErrorCode rc;
    };
    const Case cases[] = {
        {{0, 1}, err::FAIL_CLOSED_OUTLINE_CONCAT},
        {{1, 0}, err::FAIL_CLOSED_OUTLINE_CONCAT},  // sorted: the closed one is second
        {{0, 2}, err::FAIL_DIFFERENT_OUTLINE_TYPE_CONCAT},
        {{2, 0}, err::FAIL_DIFFERENT_OUTLINE_TYPE_CONCAT},
        {{0, 2, 1}, err::FAIL_CLOSED_OUTLINE_CONCAT},  // tested in order: 1 comes before 2
    };
    for (const auto& c : cases) EXPECT_EQ(QorLib::ConcatOutlines(c.sel), c.rc);
    EXPECT_EQ(Outlines().size(), 4u);
}

TEST(OutlineConcat, JoinsPolylinesInSelectionOrder) {
    InitDefault();
    Commit({Polyline({CPoint(0, 0), CPoint(100, 0)}), Numbered(3), Polyline({CPoint(100, 0), CPoint(100, 100)}),
            Polyline({CPoint(300, 300), CPoint(400, 300)})});
    CSewingProperty s = Outlines()[0].sewingProperty;
    // The selection is sorted to {0, 2, 3}. The joined outline takes the place of the first one,
    // the other two disappear, and unselected outline 1 moves up behind it.
    ASSERT_EQ(QorLib::ConcatOutlines({3, 2, 0}), err::SUCCESS);
    ASSERT_EQ(Outlines().size(), 2u);
    const COutline& j = Outlines()[0];
    EXPECT_EQ(j.subType, COutline::SUBTYPE_POLYLINE_OPEN);
    // The shared point (100, 0) is kept once; the jump to (300, 300) becomes a straight segment.
    EXPECT_EQ(PunchPositions(j), (std::vector<CPoint>{CPoint(0, 0), CPoint(100, 0), CPoint(100, 100), CPoint(300, 300),
                                                      CPoint(400, 300)}));
    EXPECT_EQ(j.punchPoints[3].attr, CPunchPoint::LINE);
    // The joined outline takes the sewing property of the first part.
    EXPECT_TRUE(j.sewingProperty == s);
    EXPECT_EQ(StartXs(), (std::vector<int>{0, 1500}));
    EXPECT_EQ(Ed().OutlineEdit().GetCurrentOutline(), 0);
}

TEST(OutlineConcat, CodesFollowTheirPositionsInTheJoinedSequence) {
    InitDefault();
    COutline a = Polyline({CPoint(0, 0), CPoint(100, 0)});
    COutline b = Polyline({CPoint(100, 0), CPoint(100, 100)});
    a.AddCode(0, CNeedlePointCode::SEWING_SPEED, 2);
    b.AddCode(-1, CNeedlePointCode::TRIM, 0);
    Commit({a, b});
    ASSERT_EQ(QorLib::ConcatOutlines({0, 1}), err::SUCCESS);
    const COutline& j = Outlines()[0];
    // Codes are placed as if the needle points of both outlines stood one after the other. The
    // last point of b has position m - 1 in that sequence, which is then mapped to the newly
    // generated points.
    const int m = a.NumNeedlePoints() + b.NumNeedlePoints();
    EXPECT_TRUE(j.needlePoints.front().HasCode(CNeedlePointCode::SEWING_SPEED));
    EXPECT_TRUE(j.needlePoints[Target(m - 1, m, j.NumNeedlePoints())].HasCode(CNeedlePointCode::TRIM));
    EXPECT_TRUE(j.handEdited);
}

// These outlines have only punch points and are joined directly, without the editor. What happens
// at the joint depends on whether the segments on both sides are splines.
TEST(OutlineConcat, SplineJoints) {
    CMachine m;
    auto spline = [](std::vector<CPunchPoint> pts) {
        COutline o;
        o.type = COutline::TYPE_OUTLINE;
        o.subType = COutline::SUBTYPE_POLYLINE_OPEN;
        o.punchPoints = std::move(pts);
        return o;
    };
    const COutline lineEnd = spline({CPunchPoint(0, 0), CPunchPoint(100, 0, CPunchPoint::LINE)});
    const COutline splineEnd =
        spline({CPunchPoint(0, 0), CPunchPoint(50, 50, CPunchPoint::SPLINE), CPunchPoint(100, 0, CPunchPoint::SPLINE)});
    const COutline splineStart =
        spline({CPunchPoint(100, 0, CPunchPoint::ATTR_NONE, 0, 20000), CPunchPoint(150, 50, CPunchPoint::SPLINE),
                CPunchPoint(200, 0, CPunchPoint::SPLINE)});
    COutline out;
    ASSERT_EQ(ConcatenateOutlines({&lineEnd, &splineStart}, m, out), err::SUCCESS);
    // Two points plus three, with the shared point (100, 0) stored once, make four.
    ASSERT_EQ(out.punchPoints.size(), 4u);
    EXPECT_EQ(out.punchPoints[1].tangentY, 20000);  // the joint takes over the tangent
    EXPECT_EQ(out.punchPoints[1].attr, CPunchPoint::LINE);
    ASSERT_EQ(ConcatenateOutlines({&splineEnd, &splineStart}, m, out), err::SUCCESS);
    // Nothing is merged here, so three plus three points remain. The output object is used a
    // second time and must hold only the new result, not the four points of the call before.
    ASSERT_EQ(out.punchPoints.size(), 6u);
    EXPECT_EQ(out.punchPoints[2].attr, CPunchPoint::SPLINE);
    EXPECT_EQ(out.punchPoints[3], CPoint(100, 0));  // added once more to break the spline run
    EXPECT_EQ(out.punchPoints[3].attr, CPunchPoint::ATTR_NONE);
}

// For stitch data the needle points themselves are strung together. A start that coincides with
// the previous end is dropped, and the step to each following outline becomes a stitch or a feed
// depending on its length.
TEST(OutlineConcat, JoinsStitchData) {
    InitDefault();
    COutline a = Stitches({CPoint(0, 0), CPoint(10, 0)});
    COutline b = Stitches({CPoint(10, 0), CPoint(20, 0)});
    // The start is 401 away from the end of b at (20, 0), one more than the machine pitch of 400.
    COutline c = Stitches({CPoint(421, 0), CPoint(430, 0)});
    COutline d = Stitches({CPoint(430, 400), CPoint(440, 400)});
    a.AddCode(1, CNeedlePointCode::TENSION, 7);
    b.AddCode(0, CNeedlePointCode::SEWING_SPEED, 2);
    a.sewingProperty.connectionType = CONNECT_RUNNING;
    Commit({a, b, c, d});
    ASSERT_EQ(QorLib::ConcatOutlines({0, 1, 2, 3}), err::SUCCESS);
    ASSERT_EQ(Outlines().size(), 1u);
    const COutline& j = Outlines()[0];
    EXPECT_EQ(j.type, COutline::TYPE_VIRTUAL);
    EXPECT_EQ(Positions(j.needlePoints),
              (std::vector<CPoint>{CPoint(0, 0), CPoint(10, 0), CPoint(20, 0), CPoint(421, 0), CPoint(430, 0),
                                   CPoint(430, 400), CPoint(440, 400)}));
    // (20, 0) -> (421, 0) exceeds the machine's 400 in x; (430, 0) -> (430, 400) does not.
    EXPECT_EQ(Attrs(j.needlePoints),
              (std::vector<int>{CNeedlePoint::ATTR_NONE, CNeedlePoint::STITCH, CNeedlePoint::STITCH, CNeedlePoint::FEED,
                                CNeedlePoint::STITCH, CNeedlePoint::STITCH, CNeedlePoint::STITCH}));
    // At the joint (10, 0), two points become one. It must carry the codes of both: TENSION from
    // the end of a and SEWING_SPEED from the start of b.
    EXPECT_TRUE(j.needlePoints[1].HasCode(CNeedlePointCode::TENSION));
    EXPECT_TRUE(j.needlePoints[1].HasCode(CNeedlePointCode::SEWING_SPEED));
    EXPECT_EQ(j.sewingProperty.connectionType, CONNECT_RUNNING);
}

// ---------------------------------------------------------------- reordering

TEST(OutlineSort, NewOrders) {
    struct Case {
        int count;
        std::vector<int> sel;
        int type;
        EErrorCode rc;
        std::vector<int> order;
        int current;
    };
    const Case cases[] = {
        {3, {0}, SORT_END, err::SUCCESS, {1, 2, 0}, 1},
        {5, {1}, SORT_BACKWARD, err::SUCCESS, {0, 2, 1, 3, 4}, 2},
        {5, {2, 4}, SORT_FORWARD, err::SUCCESS, {0, 2, 4, 1, 3}, 1},
        {4, {3}, SORT_TOP, err::SUCCESS, {3, 0, 1, 2}, 0},
        {5, {3, 4}, SORT_BACKWARD, err::DONE_NOTHING, {}, -1},
        {5, {1, 3}, SORT_BACKWARD, err::SUCCESS, {0, 2, 1, 3, 4}, 2},
        {3, {0}, SORT_FORWARD, err::DONE_NOTHING, {}, -1},
        {3, {2}, SORT_END, err::DONE_NOTHING, {}, -1},
        {3, {1}, 4, err::FAIL_INVALID_ARG, {}, -1},
    };
    for (const auto& c : cases) {
        // Every case starts from a new program, since a successful sort changes the order that the
        // next case builds on.
        InitDefault();
        CommitNumbered(c.count);
        const int entry = Entry();
        EXPECT_EQ(QorLib::SortOutlines(c.sel, c.type), c.rc) << c.type;
        // Cases without success have no order to compare; for them it is enough that no entry was
        // added.
        if (c.rc != err::SUCCESS) {
            EXPECT_EQ(Entry(), entry);
            continue;
        }
        std::vector<int> expected;
        // An outline is recognised by its start x, so the expected order {1, 2, 0} is turned into
        // 500, 1000, 0.
        for (int i : c.order) expected.push_back(500 * i);
        EXPECT_EQ(StartXs(), expected) << c.type;
        EXPECT_EQ(Ed().OutlineEdit().GetCurrentOutline(), c.current) << c.type;
    }
}

TEST(OutlineSort, WithoutOutlinesNothingHappens) {
    InitDefault();
    EXPECT_EQ(QorLib::SortOutlines({0}, SORT_TOP), err::DONE_NOTHING);
    std::vector<int> order;
    int pos = 0;
    // The function that computes the order is also called directly with a count of 0, which must
    // not lead to any access by index 0.
    EXPECT_EQ(SortOrder(0, {0}, SORT_TOP, order, pos), err::DONE_NOTHING);
}

// ---------------------------------------------------------------- clipboard and batch moves

TEST(OutlineClipboard, CutThenPasteTwice) {
    InitDefault();
    CommitNumbered(3);
    ASSERT_EQ(QorLib::CutOutlines({2, 0, 2, 9}), err::SUCCESS);
    EXPECT_EQ(StartXs(), (std::vector<int>{500}));
    ASSERT_EQ(Ed().Clipboard().size(), 2u);
    EXPECT_EQ(Ed().GetStatus(), DELETE_OUTLINE);
    ASSERT_EQ(QorLib::PasteOutlines(CPoint(0, 100)), err::SUCCESS);
    ASSERT_EQ(QorLib::PasteOutlines(CPoint(0, 200)), err::SUCCESS);
    EXPECT_EQ(StartXs(), (std::vector<int>{500, 1000, 0, 1000, 0}));
    EXPECT_EQ(Outlines()[1].punchPoints.front(), CPoint(1000, 100));
    // The second paste is shifted by (0, 200) from the cut position, not from the first paste. The
    // outlines in the clipboard are not changed by pasting.
    EXPECT_EQ(Outlines()[4].needlePoints.front(), CPoint(0, 200));
    EXPECT_EQ(Ed().GetStatus(), DELETE_OUTLINE);  // paste leaves the status
    EXPECT_EQ(Ed().Clipboard().size(), 2u);
}

// A cut that removes nothing must not replace the clipboard by an empty one, or the outline cut
// before would be lost.
TEST(OutlineClipboard, EmptyCutKeepsTheClipboard) {
    InitDefault();
    CommitNumbered(2);
    ASSERT_EQ(QorLib::CutOutlines({1}), err::SUCCESS);
    EXPECT_EQ(QorLib::CutOutlines({}), err::DONE_NOTHING);
    ASSERT_EQ(Ed().Clipboard().size(), 1u);
    EXPECT_EQ(Ed().Clipboard()[0].punchPoints.front(), CPoint(500, 0));
}

TEST(OutlineClipboard, PasteFailureCommitsNothing) {
    InitDefault();
    CommitNumbered(2);
    ASSERT_EQ(QorLib::CutOutlines({0}), err::SUCCESS);
    QorLib::SetCheckInRange(true);
    const int entry = Entry();
    // The remaining clipboard outline reaches y = 50, and 50 + 1990 = 2040 is above the upper edge
    // of 2000.
    EXPECT_EQ(QorLib::PasteOutlines(CPoint(0, 1990)), err::FAIL_NEEDLEPOINT_OUT_OF_RANGE);
    EXPECT_EQ(Entry(), entry);
    EXPECT_EQ(Outlines().size(), 1u);
}

// The clipboard is not part of the history. Undo brings the cut outline back into the program
// while it can still be pasted, so afterwards it exists twice.
TEST(OutlineClipboard, ClipboardSurvivesUndo) {
    InitDefault();
    CommitNumbered(2);
    ASSERT_EQ(QorLib::CutOutlines({0}), err::SUCCESS);
    ASSERT_EQ(QorLib::UndoRedo(true), err::SUCCESS);
    EXPECT_EQ(Outlines().size(), 2u);
    ASSERT_EQ(QorLib::PasteOutlines(CPoint(0, 0)), err::SUCCESS);
    EXPECT_EQ(StartXs(), (std::vector<int>{0, 500, 0}));
}

// The lists must have the same length and must not be empty. An invalid index is an error here,
// whereas a selection silently ignores it, because each index belongs to a vector.
TEST(OutlineBatchMove, ArgumentsAndRange) {
    InitDefault();
    CommitNumbered(3);
    struct Case {
        std::vector<int> idx;
        std::vector<CPoint> vs;
        EErrorCode rc;
    };
    const Case cases[] = {
        {{0, 1}, {CPoint(1, 1)}, err::FAIL_INVALID_ARG},
        {{}, {}, err::FAIL_INVALID_ARG},
        {{0, 3}, {CPoint(1, 1), CPoint(1, 1)}, err::FAIL},
        {{0, -1}, {CPoint(1, 1), CPoint(1, 1)}, err::FAIL},
    };
    for (const auto& c : cases) {
        const int entry = Entry();
        EXPECT_EQ(QorLib::BatchMoveOutlines(c.idx, c.vs), c.rc);
        EXPECT_EQ(Entry(), entry);
    }
    QorLib::SetCheckInRange(true);
    const int entry = Entry();
    // The first move is allowed. The second takes the upper end of outline 1 from y = 50 to 2010,
    // beyond 2000, so neither of the two is committed.
    EXPECT_EQ(QorLib::BatchMoveOutlines({0, 1}, {CPoint(10, 0), CPoint(0, 1960)}), err::FAIL_NEEDLEPOINT_OUT_OF_RANGE);
    EXPECT_EQ(Entry(), entry);
    EXPECT_EQ(StartXs(), (std::vector<int>{0, 500, 1000}));
}

TEST(OutlineBatchMove, EachOutlineByItsOwnVectorInOneEntry) {
    InitDefault();
    CommitNumbered(3);
    ASSERT_EQ(QorLib::RotateOutlines({0}, 0, CPoint(), 0.0), err::DONE_NOTHING);  // leaves a status
    const EStatus status = Ed().GetStatus();
    const int entry = Entry();
    // A repeated index is not ignored as in a selection: its vectors add up. Outline 2 is moved
    // twice by 5 and ends at 1010.
    ASSERT_EQ(QorLib::BatchMoveOutlines({2, 0, 2}, {CPoint(5, 0), CPoint(0, 7), CPoint(5, 0)}), err::SUCCESS);
    EXPECT_EQ(Entry(), entry + 1);
    EXPECT_EQ(Outlines()[0].punchPoints.front(), CPoint(0, 7));
    EXPECT_EQ(Outlines()[1].punchPoints.front(), CPoint(500, 0));
    EXPECT_EQ(Outlines()[2].punchPoints.front(), CPoint(1010, 0));
    // A batch move leaves the edit status alone, so the status of the rotation before it must
    // still be there.
    EXPECT_EQ(Ed().GetStatus(), status);
    ASSERT_EQ(QorLib::UndoRedo(true), err::SUCCESS);
    EXPECT_EQ(StartXs(), (std::vector<int>{0, 500, 1000}));
}

// ---------------------------------------------------------------- guides, regeneration, reorder

TEST(OutlineGuide, ToGuideAndBack) {
    InitDefault();
    COutline o = Numbered(1);
    o.AddCode(0, CNeedlePointCode::PRESS_HEIGHT, 3);
    Commit({Numbered(0), o});
    const std::vector<CPoint> before = Positions(Outlines()[1].needlePoints);
    ASSERT_EQ(QorLib::ConvertOutlinesToGuide({1, 7}), err::SUCCESS);
    EXPECT_EQ(Ed().GetStatus(), EDIT_LINE_TYPE);
    const COutline& g = Outlines()[1];
    EXPECT_TRUE(g.needlePoints.empty());
    EXPECT_TRUE(g.needlePointMask.IsEmpty());
    EXPECT_TRUE(g.pressHeightRun.empty());
    EXPECT_EQ(g.punchPoints.size(), 3u);
    EXPECT_FALSE(Outlines()[0].needlePoints.empty());
    // Outline 0 still has its stitches and is passed over; only outline 1 is generated.
    ASSERT_EQ(QorLib::ConvertGuideToOutlines({0, 1}), err::SUCCESS);
    EXPECT_EQ(Positions(Outlines()[1].needlePoints), before);
    EXPECT_FALSE(Outlines()[1].needlePoints[0].HasCode(CNeedlePointCode::PRESS_HEIGHT));  // codes are gone
    EXPECT_EQ(QorLib::ConvertGuideToOutlines({0, 1}), err::DONE_NOTHING);
}

// Outline 1 has neither needle points nor punch points. It is treated as a guide, but nothing can
// be generated from it, and its failure must leave outline 0 a guide as well.
TEST(OutlineGuide, ConversionFailureIsReturnedAtOnce) {
    InitDefault();
    COutline empty;
    Commit({Numbered(0), empty});
    ASSERT_EQ(QorLib::ConvertOutlinesToGuide({0}), err::SUCCESS);
    const int entry = Entry();
    EXPECT_TRUE(err::IsFailure(QorLib::ConvertGuideToOutlines({0, 1})));
    EXPECT_EQ(Entry(), entry);
    EXPECT_TRUE(Outlines()[0].needlePoints.empty());
}

TEST(OutlineGuide, RegenerateDropsHandEditsAndCodes) {
    InitDefault();
    COutline o = Numbered(0);
    // Taken before the hand edit, so these are the pure generator positions that the regeneration
    // has to bring back.
    const std::vector<CPoint> generated = Positions(o.needlePoints);
    o.needlePoints[0].Set(3, 3);
    o.AddCode(0, CNeedlePointCode::TRIM, 0);
    o.handEdited = true;
    Commit({o, Stitches({CPoint(0, 100), CPoint(10, 100)})});
    EXPECT_EQ(QorLib::RegenerateSewingPoints({1}), err::DONE_NOTHING);  // stitch data only
    // A mixed selection succeeds as soon as one outline can be generated. The stitch data in it
    // are left as they are, which the check on outline 1 confirms.
    ASSERT_EQ(QorLib::RegenerateSewingPoints({0, 1}), err::SUCCESS);
    EXPECT_EQ(Positions(Outlines()[0].needlePoints), generated);
    EXPECT_FALSE(Outlines()[0].needlePoints[0].HasCode(CNeedlePointCode::TRIM));
    EXPECT_FALSE(Outlines()[0].handEdited);
    EXPECT_EQ(Positions(Outlines()[1].needlePoints), (std::vector<CPoint>{CPoint(0, 100), CPoint(10, 100)}));
    EXPECT_EQ(Ed().GetStatus(), EDIT_LINE_TYPE);
}

// The order must name every outline exactly once; repeated, missing, too large and negative
// indices fail. The entry at position i says which old outline goes there, so {2, 0, 1} gives the
// starts 1000, 0, 500.
TEST(OutlineReorder, WholeOrders) {
    InitDefault();
    CommitNumbered(3);
    struct Case {
        std::vector<int> order;
        EErrorCode rc;
    };
    // clang-format off
    const Case cases[] = {
        {{1, 1, 0}, err::FAIL}, {{0, 1}, err::FAIL}, {{0, 1, 3}, err::FAIL}, {{0, 1, -1}, err::FAIL}, {{2, 0, 1}, err::SUCCESS},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(QorLib::ReorderOutlines(c.order), c.rc);
    EXPECT_EQ(StartXs(), (std::vector<int>{1000, 0, 500}));
}

// ---------------------------------------------------------------- history

TEST(OutlineHistory, EverySuccessIsOneEntry) {
    // clang-format off
    const std::vector<std::pair<std::string, std::function<EErrorCode()>>> ops = {
        {"delete", [] { return QorLib::DeleteOutlines({1}); }},
        {"move", [] { return QorLib::MoveOutlines({0, 1}, CPoint(1, 2)); }},
        {"copy", [] { return QorLib::CopyOutlines({0, 1}, CPoint(1, 2)); }},
        {"rotate", [] { return QorLib::RotateOutlines({0, 1}, 1, CPoint(), 30.0); }},
        {"mirror move", [] { return QorLib::MirrorMoveOutlines({0}, 1, CPoint(), CPoint()); }},
        {"mirror copy", [] { return QorLib::MirrorCopyOutlines({0}, 3, CPoint(), CPoint()); }},
        {"offset copy", [] { return QorLib::OffsetCopyOutlines({0, 1}, 0, 0.0, 3); }},
        {"scale", [] { return QorLib::ScaleOutlines({0}, 1.5, 1.0, 1, CPoint()); }},
        {"line type", [] { return QorLib::SetLineType({0}, LineType(RUNNING, PRI_POINT, 30)); }},
        {"back tack", [] { return QorLib::SetBackTack({0}, CBackTack{V_BACK, 2, V_BACK, 2}); }},
        {"swap", [] { return QorLib::SwapOutlines({0, 1}); }},
        {"connection", [] { return QorLib::ChangeConnection({0}, CONNECT_BASTE); }},
        {"concat", [] { return QorLib::ConcatOutlines({0, 1}); }},
        {"sort", [] { return QorLib::SortOutlines({1}, SORT_TOP); }},
        {"cut", [] { return QorLib::CutOutlines({0}); }},
        {"batch move", [] { return QorLib::BatchMoveOutlines({0}, {CPoint(3, 3)}); }},
        {"reorder", [] { return QorLib::ReorderOutlines({1, 0}); }},
        {"guide", [] { return QorLib::ConvertOutlinesToGuide({0}); }},
        {"regenerate", [] { return QorLib::RegenerateSewingPoints({0}); }},
    };
    // clang-format on
    for (const auto& [name, op] : ops) {
        // Each operation gets its own fresh program of two outlines, so that the indices used in
        // the table fit and no clipboard or selection is carried over.
        InitDefault();
        CommitNumbered(2);
        const COutlineList before = Outlines();
        const int entry = Entry();
        ASSERT_EQ(op(), err::SUCCESS) << name;
        EXPECT_EQ(Entry(), entry + 1) << name;
        // One undo is enough here, because a successful operation leaves no pending selection that
        // would use it up.
        ASSERT_EQ(QorLib::UndoRedo(true), err::SUCCESS) << name;
        ASSERT_EQ(Outlines().size(), before.size()) << name;
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(PunchPositions(Outlines()[i]), PunchPositions(before[i])) << name;
            EXPECT_EQ(Positions(Outlines()[i].needlePoints), Positions(before[i].needlePoints)) << name;
        }
    }
}

// An entry stores the edit status and position along with the outlines. A commit also updates the
// entry it leaves, so that undo can return to the place where the edit was made.
TEST(OutlineHistory, EditStatesAreRecordedAndRestored) {
    InitDefault();
    CommitNumbered(4);
    ASSERT_EQ(QorLib::MoveOutlines({2}, CPoint(0, 5)), err::SUCCESS);
    CEditState now = Ed().History().GetEditState();
    EXPECT_EQ(now.status, MOVE_OUTLINE);
    EXPECT_EQ(now.position, CPointIndex(2, 0));
    ASSERT_EQ(QorLib::DeleteOutlines({3}), err::SUCCESS);
    now = Ed().History().GetEditState();
    EXPECT_EQ(now.status, DELETE_OUTLINE);
    EXPECT_EQ(now.position, CPointIndex(2, 0));  // 3 - 1 + 1 = 3, clamped into 0..2
    ASSERT_EQ(QorLib::UndoRedo(true), err::SUCCESS);
    // The entry before the delete records the delete's own position.
    now = Ed().History().GetEditState();
    // Before the delete this entry held MOVE_OUTLINE at outline 2. The delete has replaced that by
    // its own status and by index 3, the outline that was selected for deletion.
    EXPECT_EQ(now.status, DELETE_OUTLINE);
    EXPECT_EQ(now.position, CPointIndex(3, 0));
    EXPECT_EQ(Ed().OutlineEdit().GetCurrentOutline(), 3);
}

// The outline has three needle points and fits the capacity of 4. With a copy there would be six,
// so the commit is refused and the program keeps its single outline.
TEST(OutlineHistory, CommitBeyondTheCapacityFails) {
    InitDefault();
    QorLib::UpdateMachine(-3000, 2000, 3000, -2000, 4, 400, 127, 81920);  // capacity 4
    Commit({Stitches({CPoint(0, 0), CPoint(10, 0), CPoint(20, 0)})});
    EXPECT_EQ(QorLib::CopyOutlines({0}, CPoint(0, 50)), err::FAIL_NUM_STITCH_OVER);
    EXPECT_EQ(Outlines().size(), 1u);
}

// After the cut, the current outline is 1 - 1 + 1 = 1. Pasting appends at index 2 but changes
// neither the current outline nor the status, so the new entry records the values of the cut.
TEST(OutlineHistory, PasteRecordsTheCurrentOutline) {
    InitDefault();
    CommitNumbered(3);
    ASSERT_EQ(QorLib::CutOutlines({1}), err::SUCCESS);
    ASSERT_EQ(QorLib::PasteOutlines(CPoint(0, 0)), err::SUCCESS);
    const CEditState now = Ed().History().GetEditState();
    EXPECT_EQ(now.status, DELETE_OUTLINE);
    EXPECT_EQ(now.position, CPointIndex(1, 0));
    EXPECT_EQ(Ed().OutlineEdit().GetLastOutlineIndex(), 2);
}

// ---------------------------------------------------------------- bad parameters

TEST(OutlineBadInput, NonFiniteAndNegativeParametersAreRefused) {
    InitDefault();
    CommitNumbered(2);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::pair<std::string, std::function<EErrorCode()>>> ops = {
        {"rotate by NaN", [&] { return QorLib::RotateOutlines({0}, 0, CPoint(), nan); }},
        {"rotate by infinity", [&] { return QorLib::RotateOutlines({0}, 0, CPoint(), inf); }},
        {"scale by NaN", [&] { return QorLib::ScaleOutlines({0}, nan, 1.0, 0, CPoint()); }},
        {"scale by infinity", [&] { return QorLib::ScaleOutlines({0}, 2.0, -inf, 0, CPoint()); }},
        {"offset by NaN", [&] { return QorLib::OffsetMoveOutlines({0}, INLEFT, nan); }},
        {"offset copies by infinity", [&] { return QorLib::OffsetCopyOutlines({0}, INLEFT, inf, 1); }},
        {"negative copies", [&] { return QorLib::OffsetCopyOutlines({0}, INLEFT, 10.0, -1); }},
    };
    for (const auto& [name, op] : ops) {
        const int entry = Entry();
        EXPECT_EQ(op(), err::FAIL_INVALID_ARG) << name;
        EXPECT_EQ(Entry(), entry) << name;
    }
}

// The stitch limit has to stop the work while copies are being made, not after it. Building two
// billion copies before checking the total would exhaust time and memory.
TEST(OutlineBadInput, CopiesBeyondTheStitchLimitStopEarly) {
    InitDefault();
    CommitNumbered(1);
    const int entry = Entry();
    EXPECT_EQ(QorLib::OffsetCopyOutlines({0}, INLEFT, 0.0, 2000000000), err::FAIL_NUM_STITCH_OVER);
    // With a capacity of 20000, the original together with 20000 copies is already too much at a
    // single needle point per outline, and these outlines have more.
    EXPECT_EQ(QorLib::OffsetCopyOutlines({0}, INLEFT, 0.0, 20000), err::FAIL_NUM_STITCH_OVER);
    EXPECT_EQ(Entry(), entry);
    EXPECT_EQ(Outlines().size(), 1u);
}
