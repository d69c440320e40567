// Needle-point addressing, the needle-point edits and their history entries.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "edit/needle_point_edit.h"
#include "module/module_editor.h"
#include "qorlib.h"
#include "stitch/back_tack.h"

namespace {

using NP = CNeedlePoint;
using Code = CNeedlePointCode;

// The attr counts from the second entry of a list on; Stitches ignores it on the first entry.
struct P {
    int x, y;
    ENeedlePointAttr attr = NP::STITCH;
};

// A stitch-data outline through the given points (the first one ATTR_NONE unless stated).
COutline Stitches(const std::vector<P>& pts) {
    std::vector<NP> v;
    // Index 0 gets ATTR_NONE whatever its entry says, as an outline's first needle point has no
    // move leading to it. A test that needs an attribute there sets it on the outline afterwards.
    for (size_t i = 0; i < pts.size(); ++i) v.emplace_back(pts[i].x, pts[i].y, i == 0 ? NP::ATTR_NONE : pts[i].attr);
    COutline o;
    // This is EXPECT and not ASSERT because ASSERT macros return without a value, which a function
    // returning a COutline can't do. After a failure the test goes on with whatever outline was
    // built.
    EXPECT_EQ(o.BuildStitchOutline(v, CSewingProperty(), CMachine()), err::SUCCESS);
    return o;
}

// A straight run of n points along x with the given step, starting at (x0, y).
COutline Line(int n, int x0 = 0, int y = 0, int step = 10) {
    std::vector<P> pts;
    // With the default step the moves are 10 long, far below the 400 limit used in these tests, so
    // any FEED seen later comes from the edit. Line(4) lies at x = 0, 10, 20 and 30.
    for (int i = 0; i < n; ++i) pts.push_back({x0 + i * step, y});
    return Stitches(pts);
}

std::vector<CPoint> Positions(const COutline& o) {
    // Attributes and codes are left out on purpose of this comparison: a move there and back
    // restores the coordinates but not the attributes.
    std::vector<CPoint> v;
    for (const auto& p : o.needlePoints) v.emplace_back(p.x, p.y);
    return v;
}

std::vector<int> Attrs(const COutline& o) {
    // The attributes are widened to int so that they compare directly with the std::vector<int>
    // literals in the tests.
    std::vector<int> v;
    for (const auto& p : o.needlePoints) v.push_back(p.attr);
    return v;
}

// Line(2) gives "[0,0 10,0 ]", with a space after the last point too. STITCH and ATTR_NONE look
// alike here and subData is not written, so two lists that differ in nothing else compare equal.
// Tests about those details read the fields themselves.
std::string Describe(const COutlineList& list) {
    std::string s;
    for (const auto& o : list) {
        s += "[";
        for (const auto& p : o.needlePoints) {
            s += std::to_string(p.x) + "," + std::to_string(p.y);
            if (p.attr == NP::FEED) s += "F";
            for (const auto& c : p.codes) s += "#" + std::to_string(c.id) + ":" + std::to_string(c.data);
            s += " ";
        }
        s += "]";
    }
    return s;
}

// Runs one edit over `outlines` with the selection and state given.
struct Edit {
    // The edit keeps its settings and cursor between runs, so a test sets the vector, position or
    // attribute here before calling Run and reads the cursor here afterwards.
    CNeedlePointEdit edit;
    CMachine machine;
    COutlineList out;

    EErrorCode Run(int state, const COutlineList& outlines, const std::vector<CPointIndex>& sel) {
        // The state goes first because changing it can drop the selection; set the other way
        // round, the selection could be gone before Apply.
        edit.SetState(state);
        edit.SetSelection(sel, outlines);
        // The result goes to a list of its own and the input is const. To run a second edit on a
        // result, copy out first, since it would otherwise be input and output at once.
        return edit.Apply(outlines, machine, out);
    }
};

// ---------------------------------------------------------------- addressing

class Addressing : public ::testing::Test {
protected:
    // Outline 0: three points; outline 1: a guide; outline 2: two points.
    COutlineList list{Line(3), COutline(), Line(2, 100)};
    // GoogleTest builds a new fixture object for each test, so no cursor or selection is carried
    // from one test to the next.
    CNeedlePointSeek seek;
};

// A negative outline gives the start point whatever the point index, and a point index is clamped
// to its outline: {0, 99} becomes {0, 2}. On the guide the outline steps down but the index stays,
// so {1, 1} becomes {0, 1} and not the last point {0, 2}. An outline past the end gives the last
// needle point of the list, so {9, 0} becomes {2, 1}.
TEST_F(Addressing, SetIndexLandsOnAnExistingNeedlePoint) {
    struct Case {
        CPointIndex in, cursor;
        bool atStart, atEnd;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {{-1, 0}, {-1, 0}, true, false},   {{-7, 3}, {-1, 0}, true, false}, {{0, 1}, {0, 1}, false, false},
        {{0, -5}, {0, 0}, false, false},   {{0, 99}, {0, 2}, false, false}, {{1, 1}, {0, 1}, false, false},
        {{2, 0}, {2, 0}, false, false},    {{2, 1}, {2, 1}, false, true},   {{9, 0}, {2, 1}, false, true},
    };
    // clang-format on
    for (const auto& c : cases) {
        seek.SetIndex(list, c.in);
        EXPECT_EQ(seek.GetCursor(), c.cursor) << c.in.outline << "," << c.in.point;
        EXPECT_EQ(seek.AtStart(), c.atStart) << c.in.outline << "," << c.in.point;
        EXPECT_EQ(seek.AtEnd(), c.atEnd) << c.in.outline << "," << c.in.point;
    }
}

TEST_F(Addressing, NoNeedlePointsAnywhereMeansTheStartPoint) {
    const COutlineList guides{COutline(), COutline()};
    // The outline numbers cover the start point, both guides and one past the end; with no needle
    // point to land on, they all fall back to {-1, 0}, which is then both start and end.
    for (int o : {-1, 0, 1, 5}) {
        seek.SetOutline(guides, o);
        EXPECT_EQ(seek.GetCursor(), CPointIndex(-1, 0));
        EXPECT_TRUE(seek.AtStart());
        EXPECT_TRUE(seek.AtEnd());
    }
    seek.ResetToStart(COutlineList());
    EXPECT_TRUE(seek.AtEnd());
    // The cursor is at the start point both times. AtEnd differs because it depends on whether the
    // list given last has a needle point after the cursor.
    seek.ResetToStart(list);
    EXPECT_FALSE(seek.AtEnd());
}

// The step from {0, 2} must pass over the guide to {2, 0}; stopping at {1, 0} would hand out an
// address without a needle point. A guide's own address is accepted as a starting place and also
// leads to {2, 0}.
TEST_F(Addressing, NextAddressSkipsOutlinesWithoutNeedlePoints) {
    struct Case {
        CPointIndex at;
        bool has;
        CPointIndex next;
    };
    const std::vector<Case> cases = {
        {{-1, 0}, true, {0, 0}}, {{0, 0}, true, {0, 1}}, {{0, 2}, true, {2, 0}},
        {{1, 0}, true, {2, 0}},  {{2, 1}, false, {}},
    };
    for (const auto& c : cases) {
        CPointIndex next;
        EXPECT_EQ(CNeedlePointSeek::NextIndex(list, c.at, next), c.has) << c.at.outline << "," << c.at.point;
        // The address is compared only where a next point exists; what next holds after a false
        // result is left open.
        if (c.has) EXPECT_EQ(next, c.next) << c.at.outline << "," << c.at.point;
    }
}

TEST_F(Addressing, NeedlePointAtGivesCopiesAndTheStartPoint) {
    // The fixture's list is copied because the two changes below would otherwise alter it.
    COutlineList l = list;
    l.Mut(0).needlePoints[0].attr = NP::STITCH;  // a first point may carry an attribute
    l.Mut(0).needlePoints[1].InsertCode(Code::TRIM, 0);
    NP np;
    // The start point has no entry in the outlines, so its position comes from the CPoint argument
    // and its attribute is ATTR_NONE.
    ASSERT_TRUE(CNeedlePointSeek::NeedlePointAt(l, CPoint(-40, 7), CPointIndex(-1, 0), np));
    EXPECT_EQ(np.Position(), CPoint(-40, 7));
    EXPECT_EQ(np.attr, NP::ATTR_NONE);
    ASSERT_TRUE(CNeedlePointSeek::NeedlePointAt(l, CPoint(), CPointIndex(0, 0), np));
    // The stored first point was set to STITCH above, yet the copy reads ATTR_NONE: the attribute
    // is cleared on the way out for a first point. Codes do survive the copy, as the TRIM below
    // shows.
    EXPECT_EQ(np.attr, NP::ATTR_NONE);
    ASSERT_TRUE(CNeedlePointSeek::NeedlePointAt(l, CPoint(), CPointIndex(0, 1), np));
    EXPECT_EQ(np.Position(), CPoint(10, 0));
    EXPECT_TRUE(np.HasCode(Code::TRIM));
    // The bad addresses are one past the last point, a negative point, a guide, one past the last
    // outline and an outline below the start point.
    for (const CPointIndex& bad :
         {CPointIndex(0, 3), CPointIndex(0, -1), CPointIndex(1, 0), CPointIndex(3, 0), CPointIndex(-2, 0)})
        EXPECT_FALSE(CNeedlePointSeek::NeedlePointAt(l, CPoint(), bad, np)) << bad.outline << "," << bad.point;
}

// Unlike SetIndex, which keeps the point index when it steps down from a guide, UpdateRange goes
// to the last point before it: {1, 0} becomes {0, 2} for a Line(3) there. When the outline itself
// is gone the index is kept if it fits, so {2, 1} becomes {0, 1}.
TEST_F(Addressing, RevalidateMovesTheCursorOntoTheNewList) {
    CNeedlePointEdit e;
    struct Case {
        CPointIndex cursor;
        COutlineList outlines;
        CPointIndex after;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {{2, 1}, {Line(3)}, {0, 1}},                     // outline gone: the last outline
        {{1, 0}, {Line(3), COutline()}, {0, 2}},         // guide: back to the last point before it
        {{0, 1}, {COutline(), Line(2)}, {-1, 0}},        // nothing before the guide
        {{0, 5}, {Line(4)}, {0, 3}},                     // point clamped
        {{0, 1}, {}, {-1, 0}},
        {{-1, 0}, {Line(4)}, {-1, 0}},
    };
    // clang-format on
    for (const auto& c : cases) {
        e.SetPosition(list, CPointIndex(0, 0));
        // Three outlines of six points make room for every cursor in the table, even {0, 5}; in
        // the fixture's list that one would be clamped before UpdateRange is reached.
        const COutlineList big{Line(6), Line(6), Line(6)};
        e.SetPosition(big, c.cursor);
        // Something must be selected here, or the check that UpdateRange drops the selection would
        // pass without proving anything.
        e.SetSelection({CPointIndex(0, 0)}, big);
        e.UpdateRange(c.outlines);
        EXPECT_EQ(e.GetPosition(), c.after) << c.cursor.outline << "," << c.cursor.point;
        EXPECT_FALSE(e.HasSelection());
    }
}

TEST_F(Addressing, SelectionIsSortedWithoutRepeatsAndTheStartPointFirst) {
    // The list holds a repeat of {0, 2} and an outline past the end, {7, 0}, which is dropped. {1,
    // 42} stays although outline 1 has no points: the point index isn't checked at this stage, so
    // the edits have to refuse bad ones themselves.
    seek.Select(list, {{2, 1}, {0, 2}, {7, 0}, {0, 2}, {-1, 0}, {0, 0}, {-3, 1}, {1, 42}});
    // Select adds to what is selected already. Only {0, 1} is new, and it takes its sorted place
    // between {0, 0} and {0, 2}.
    seek.Select(list, {{-1, 0}, {0, 1}});
    const std::vector<CPointIndex> want = {{-1, 0}, {0, 0}, {0, 1}, {0, 2}, {1, 42}, {2, 1}};
    EXPECT_EQ(seek.GetSelection(), want);
    seek.SetIndex(list, CPointIndex(2, 0));
    seek.SelectCursor(list);
    // {2, 0} sorts before {2, 1}, which was at index 5 until now and moves to 6.
    EXPECT_EQ(seek.GetSelection()[5], CPointIndex(2, 0));
    seek.ClearSelection();
    EXPECT_FALSE(seek.HasSelection());
}

// The two codes add up differently. PRESS_HEIGHT takes the latest value up to and including the
// cursor, so the 5 set in outline 0 still holds at {2, 1} and gives way to 9 at {2, 2}. The
// OPTION_OUT3 values are combined with exclusive or: at {2, 1} that is 1 ^ 2 = 3. Both carry on
// across the guide and into later outlines.
TEST(CodeState, ModalStatesInForceAtTheCursor) {
    COutlineList l{Line(4), COutline(), Line(4, 100), Line(4, 200)};
    l.Mut(0).AddCode(1, Code(Code::PRESS_HEIGHT, 5));
    l.Mut(0).AddCode(1, Code(Code::OPTION_OUT3, 1));
    l.Mut(2).AddCode(2, Code(Code::PRESS_HEIGHT, 9));
    l.Mut(2).AddCode(0, Code(Code::OPTION_OUT3, 2));
    l.Mut(3).AddCode(3, Code(Code::OPTION_OUT3, 1));
    CNeedlePointSeek s;
    struct Case {
        CPointIndex cursor;
        int press, out3;
    };
    const std::vector<Case> cases = {
        {{-1, 0}, 0, 0}, {{0, 0}, 0, 0}, {{0, 1}, 5, 1}, {{2, 1}, 5, 3},
        {{2, 2}, 9, 3},  {{3, 2}, 9, 3}, {{3, 3}, 9, 2},  // 1 ^ 2 ^ 1
    };
    for (const auto& c : cases) {
        s.SetIndex(l, c.cursor);
        // If the cursor had been moved elsewhere, the states below would be read at another point
        // and the failure would be misleading, so this check stops the test.
        ASSERT_EQ(s.GetCursor(), c.cursor);
        EXPECT_EQ(s.CodeState(l, Code::PRESS_HEIGHT), c.press) << c.cursor.outline << "," << c.cursor.point;
        EXPECT_EQ(s.CodeState(l, Code::OPTION_OUT3), c.out3) << c.cursor.outline << "," << c.cursor.point;
        // TRIM occurs nowhere in this list and reads as 0.
        EXPECT_EQ(s.CodeState(l, Code::TRIM), 0);
    }
}

// ---------------------------------------------------------------- state changes

TEST(NeedlePointEditState, ChangingStateKeepsTheSelectionOnlyForDeleteAndMove) {
    // States are plain numbers here. As the tests below use them, 1 deletes, 2 moves, 3 adds, 4
    // changes attributes, 5 divides, 6 makes a back tack and 7 edits codes; 0 and 8 edit nothing.
    const COutlineList l{Line(4)};
    struct Case {
        int from, to;
        // The selection is kept when the new state is 1 or 2, as in 0 to 1, or when the state
        // doesn't change, as in 7 to 7. The state being left doesn't help: 2 to 4 loses it.
        bool kept;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {0, 1, true}, {0, 2, true}, {1, 2, true}, {1, 3, false}, {2, 4, false},
        {1, 7, false}, {7, 7, true}, {3, 3, true}, {6, 8, false}, {4, 0, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        CNeedlePointEdit e;
        e.SetState(c.from);
        // Selecting after the first SetState makes sure that the second one alone decides what
        // happens to the selection.
        e.SetSelection({CPointIndex(0, 1)}, l);
        e.SetState(c.to);
        EXPECT_EQ(e.GetStateIndex(), c.to);
        EXPECT_EQ(e.HasSelection(), c.kept) << c.from << "->" << c.to;
    }
}

TEST(NeedlePointEditState, NothingSelectedOrNothingToEditDoesNothing) {
    // One Edit serves all the runs, so a selection from an earlier run must not leak into a later
    // one. If the {0, 1} given with state 8 were still there for {5, 1}, point 1 would be deleted
    // and the result would be SUCCESS.
    Edit e;
    const COutlineList l{Line(4)};
    EXPECT_EQ(e.Run(1, l, {}), err::DONE_NOTHING);
    EXPECT_EQ(e.Run(1, COutlineList(), {{-1, 0}}), err::DONE_NOTHING);
    EXPECT_EQ(e.Run(0, l, {{0, 1}}), err::DONE_NOTHING);
    EXPECT_EQ(e.Run(8, l, {{0, 1}}), err::DONE_NOTHING);
    EXPECT_EQ(e.Run(1, l, {{5, 1}}), err::DONE_NOTHING);   // outline past the end: ignored
    EXPECT_EQ(e.Run(3, l, {{-1, 0}}), err::DONE_NOTHING);  // the start point takes no new point
}

// ---------------------------------------------------------------- appending with joins

TEST(AppendWithJoin, FeedsAcrossLongMovesAndMergesOnTheSamePosition) {
    std::vector<NP> list;
    AppendWithJoin(list, NP(0, 0, NP::STITCH), 400);
    EXPECT_EQ(list.back().attr, NP::STITCH);  // the first point is taken as it is
    AppendWithJoin(list, NP(400, -400, NP::STITCH), 400);
    EXPECT_EQ(list.back().attr, NP::STITCH);  // exactly the limit is no excess
    AppendWithJoin(list, NP(400, -801, NP::STITCH), 400);
    EXPECT_EQ(list.back().attr, NP::FEED);
    NP same(400, -801, NP::STITCH);
    same.InsertCode(Code::TRIM, 0);
    AppendWithJoin(list, same, 400);
    // A point at the position of the last one adds no entry; its codes go to the point already
    // there, so no move of zero length arises.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_TRUE(list.back().HasCode(Code::TRIM));
    // The x distance is 400 + 2147483647 = 2147484047, more than a 32-bit int holds. Computed in
    // int, it could wrap to a small value and pass as a stitch.
    AppendWithJoin(list, NP(-2147483647, 2147483647, NP::STITCH), 400);  // no overflow in the test
    EXPECT_EQ(list.back().attr, NP::FEED);
}

// ---------------------------------------------------------------- delete

TEST(DeleteNeedlePoints, RemovesTheSelectedPoints) {
    struct Case {
        std::string name;
        std::vector<CPointIndex> sel;
        // Left empty for the failing cases, where the output isn't compared.
        std::string after;
        EErrorCode rc;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"middle", {{0, 1}}, "[0,0 20,0 30,0 ][100,0 110,0 120,0 ]", err::SUCCESS},
        {"first", {{0, 0}}, "[10,0 20,0 30,0 ][100,0 110,0 120,0 ]", err::SUCCESS},
        {"two outlines", {{0, 3}, {1, 0}}, "[0,0 10,0 20,0 ][110,0 120,0 ]", err::SUCCESS},
        {"all but one", {{1, 0}, {1, 2}}, "[0,0 10,0 20,0 30,0 ]", err::SUCCESS},
        {"with the start point", {{-1, 0}, {0, 1}}, "[0,0 20,0 30,0 ][100,0 110,0 120,0 ]",
         err::SUCCESS_DELETE_START_POINT},
        {"bad index", {{0, 1}, {0, 9}}, "", err::FAIL},
        {"negative index", {{0, -1}}, "", err::FAIL},
    };
    // clang-format on
    const COutlineList l{Line(4), Line(3, 100)};
    for (const auto& c : cases) {
        Edit e;
        EXPECT_EQ(e.Run(1, l, c.sel), c.rc) << c.name;
        if (!err::IsFailure(c.rc)) EXPECT_EQ(Describe(e.out), c.after) << c.name;
    }
}

TEST(DeleteNeedlePoints, RemovingAnOutlineMovesTheCursorDown) {
    // Deleting two of outline 1's three points removes the outline, and the former outline 2 takes
    // its number. The cursor doesn't stay on that number but goes to the outline below.
    const COutlineList l{Line(4), Line(3, 100), Line(3, 200)};
    Edit e;
    ASSERT_EQ(e.Run(1, l, {{1, 0}, {1, 1}}), err::SUCCESS);
    ASSERT_EQ(e.out.Count(), 2);
    // Apply works on a copy, so the cursor is matched to the new list in a separate call.
    e.edit.UpdateRange(e.out);
    EXPECT_EQ(e.edit.GetPosition(), CPointIndex(0, 0));
    // Deleting points 1 and 2 of four: the cursor lands on the point after them, now index 1.
    Edit f;
    ASSERT_EQ(f.Run(1, l, {{0, 1}, {0, 2}}), err::SUCCESS);
    f.edit.UpdateRange(f.out);
    EXPECT_EQ(f.edit.GetPosition(), CPointIndex(0, 1));
}

TEST(DeleteNeedlePoints, JoinsTheNeighboursOfTheGap) {
    // 0 -> 300 -> 600: deleting the middle leaves a 600 move, above the 400 limit.
    COutline o = Stitches({{0, 0}, {300, 0}, {600, 0}, {610, 0}});
    Edit e;
    ASSERT_EQ(e.Run(1, {o}, {{0, 1}}), err::SUCCESS);
    // The point at 600 becomes the FEED, as the attribute belongs to the point a move arrives at.
    // The next move, from 600 to 610, is short and stays a STITCH.
    EXPECT_EQ(Attrs(e.out[0]), (std::vector<int>{NP::ATTR_NONE, NP::FEED, NP::STITCH}));
    // The flag marks needle points that no longer come straight from the outline's definition, so
    // every edit that changes them has to set it.
    EXPECT_TRUE(e.out[0].handEdited);
    // A, B, A: deleting B merges the two A points and their codes.
    COutline m = Stitches({{0, 0}, {10, 0}, {20, 0}, {10, 0}, {30, 0}});
    m.AddCode(1, Code(Code::TRIM, 0));
    m.AddCode(3, Code(Code::SEWING_SPEED, 7));
    Edit f;
    ASSERT_EQ(f.Run(1, {m}, {{0, 2}}), err::SUCCESS);
    // Without point 2 the points at 10 are neighbours: 0, 10, 10, 30 becomes 0, 10, 30. The TRIM
    // of the first and the SEWING_SPEED of the second must both end up on the one that stays.
    ASSERT_EQ(f.out[0].NumNeedlePoints(), 3);
    EXPECT_TRUE(f.out[0].needlePoints[1].HasCode(Code::TRIM));
    EXPECT_TRUE(f.out[0].needlePoints[1].HasCode(Code::SEWING_SPEED));
}

// ---------------------------------------------------------------- move

TEST(MoveNeedlePoints, MovedPointsBecomeFeedsBeyondTheMachinePitch) {
    // Moving a point changes two moves, the one to it and the one from it, so both have to be
    // tested. By -401 in x, point 2 goes from 200 to -201: 301 from point 1, still a STITCH, but
    // 501 from point 3, which becomes a FEED. When points 2 and 3 move together their distance
    // stays 100, so point 3 remains a STITCH.
    const COutline o = Line(4, 0, 0, 100);  // 0, 100, 200, 300
    struct Case {
        std::string name;
        std::vector<CPointIndex> sel;
        CPoint vector;
        std::vector<int> attrs;
    };
    const std::vector<Case> cases = {
        {"within", {{0, 1}}, {0, 300}, {NP::ATTR_NONE, NP::STITCH, NP::STITCH, NP::STITCH}},
        {"before is too far", {{0, 1}}, {0, 401}, {NP::ATTR_NONE, NP::FEED, NP::FEED, NP::STITCH}},
        {"x too far", {{0, 2}}, {-600, 0}, {NP::ATTR_NONE, NP::STITCH, NP::FEED, NP::FEED}},
        {"only after", {{0, 2}}, {-401, 0}, {NP::ATTR_NONE, NP::STITCH, NP::STITCH, NP::FEED}},
        {"together", {{0, 2}, {0, 3}}, {0, 500}, {NP::ATTR_NONE, NP::STITCH, NP::FEED, NP::STITCH}},
    };
    for (const auto& c : cases) {
        Edit e;
        // The vector is set before Run enters state 2, so entering the state must leave it alone.
        e.edit.SetMoveVector(c.vector);
        ASSERT_EQ(e.Run(2, {o}, c.sel), err::SUCCESS) << c.name;
        EXPECT_EQ(Attrs(e.out[0]), c.attrs) << c.name;
    }
}

TEST(MoveNeedlePoints, MovingBackKeepsTheFeed) {
    const COutlineList l{Line(3, 0, 0, 100)};
    Edit e;
    e.edit.SetMoveVector(CPoint(0, 1000));
    ASSERT_EQ(e.Run(2, l, {{0, 1}}), err::SUCCESS);
    // Run reads this list while it writes e.out, hence the copy.
    const COutlineList moved = e.out;
    e.edit.SetMoveVector(CPoint(0, -1000));
    ASSERT_EQ(e.Run(2, moved, {{0, 1}}), err::SUCCESS);
    EXPECT_EQ(Positions(e.out[0]), Positions(l[0]));
    // A move turns stitches into feeds but no feed back into a stitch, since it can't know whether
    // the feed was wanted. The opposite vector is therefore no substitute for an undo.
    EXPECT_EQ(Attrs(e.out[0]), (std::vector<int>{NP::ATTR_NONE, NP::FEED, NP::FEED}));
}

TEST(MoveNeedlePoints, OntoTheNeighbourMergesTheTwo) {
    COutline o = Line(4);
    // The triggers differ in subData, so they can share a point. Point 2 moves from x = 20 to 10,
    // onto point 1, and the merge keeps both, with the earlier point's code first.
    o.AddCode(1, Code(Code::TRIGGER, 0, 1));
    o.AddCode(2, Code(Code::TRIGGER, 0, 2));
    Edit e;
    e.edit.SetMoveVector(CPoint(-10, 0));
    ASSERT_EQ(e.Run(2, {o}, {{0, 2}}), err::SUCCESS);
    ASSERT_EQ(e.out[0].NumNeedlePoints(), 3);
    const auto& codes = e.out[0].needlePoints[1].codes;
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0].subData, 1);
    EXPECT_EQ(codes[1].subData, 2);
}

TEST(MoveNeedlePoints, StartPointAndFailures) {
    const COutlineList l{Line(4)};
    Edit e;
    e.edit.SetMoveVector(CPoint(5, 5));
    // The edit itself leaves the start point alone, as it isn't part of the outlines. The return
    // code asks the caller to move it, and the output equals the input.
    EXPECT_EQ(e.Run(2, l, {{-1, 0}}), err::SUCCESS_MOVE_START_POINT);
    EXPECT_EQ(Describe(e.out), Describe(l));
    EXPECT_EQ(e.Run(2, l, {{0, 4}}), err::FAIL);
    e.edit.SetMoveVector(CPoint(2147483647, 0));
    // Point 1 is at x = 20, so the sum exceeds the int range; it has to be caught before it is
    // stored, or the coordinate would wrap round to a negative one.
    EXPECT_EQ(e.Run(2, {Line(2, 10)}, {{0, 1}}), err::FAIL_NEEDLEPOINT_OUT_OF_RANGE);
    // With the range check on, a point may not leave the sewing area.
    e.machine.SetSewingArea(-100, 100, 100, -100);
    e.machine.SetCheckInRange(true);
    // Point 1 would land at y = 101, one unit outside the area. The move of 101 is within the
    // pitch, so the area is the reason for the refusal.
    e.edit.SetMoveVector(CPoint(0, 101));
    EXPECT_EQ(e.Run(2, l, {{0, 1}}), err::FAIL_NEEDLEPOINT_OUT_OF_RANGE);
}

// ---------------------------------------------------------------- add

TEST(AddNeedlePoint, TheNewPointFollowsItsNeighbours) {
    NP basteFeed(20, 0, NP::FEED);
    basteFeed.InsertCode(Code::BASTE, 0);
    struct Case {
        std::string name;
        std::vector<NP> pts;
        // The index of the existing point the new one is put behind; the new one ends up at after
        // + 1.
        int after;
        int attr;
        bool baste;
    };
    const std::vector<Case> cases = {
        {"after a stitch", {NP(0, 0), NP(10, 0, NP::STITCH), NP(20, 0, NP::STITCH)}, 1, NP::STITCH, false},
        {"after the last", {NP(0, 0), NP(10, 0, NP::STITCH)}, 1, NP::STITCH, false},
        {"first before a feed", {NP(0, 0), NP(10, 0, NP::FEED)}, 0, NP::FEED, false},
        {"first before a baste", {NP(0, 0), basteFeed}, 0, NP::FEED, true},
        {"first before a stitch", {NP(0, 0), NP(10, 0, NP::STITCH)}, 0, NP::STITCH, false},
        {"after a feed", {NP(0, 0), NP(10, 0, NP::FEED), NP(20, 0, NP::STITCH)}, 1, NP::FEED, false},
        {"after a baste", {NP(0, 0), basteFeed, NP(30, 0, NP::STITCH)}, 1, NP::FEED, true},
    };
    for (const auto& c : cases) {
        COutline o;
        ASSERT_EQ(o.BuildStitchOutline(c.pts, CSewingProperty(), CMachine()), err::SUCCESS);
        Edit e;
        // (5, 5) is less than 400 from every point used here, so the pitch doesn't alter the
        // attribute taken from the neighbour.
        e.edit.SetAddPosition(CPoint(5, 5));
        ASSERT_EQ(e.Run(3, {o}, {{0, c.after}}), err::SUCCESS) << c.name;
        const COutline& r = e.out[0];
        ASSERT_EQ(r.NumNeedlePoints(), static_cast<int>(c.pts.size()) + 1) << c.name;
        const NP& added = r.needlePoints[static_cast<size_t>(c.after + 1)];
        EXPECT_EQ(added.Position(), CPoint(5, 5)) << c.name;
        EXPECT_EQ(added.attr, c.attr) << c.name;
        EXPECT_EQ(added.HasCode(Code::BASTE), c.baste) << c.name;
        // The cursor moves on to the added point, so a series of additions continues the line.
        EXPECT_EQ(e.edit.GetPosition(), CPointIndex(0, c.after + 1)) << c.name;
    }
}

// A position equal to either neighbour would make a move of zero length. After point 1 of 0, 10,
// 20 both 10 and 20 are refused, while 0 is allowed because that point is not next to the new one.
// An index past the end is refused and not clamped.
TEST(AddNeedlePoint, RefusesBadPlacesAndRepeatedPositions) {
    const COutlineList l{Line(3)};
    struct Case {
        CPointIndex at;
        CPoint pos;
        EErrorCode rc;
    };
    const std::vector<Case> cases = {
        {{0, 3}, {5, 5}, err::FAIL},
        {{0, -1}, {5, 5}, err::FAIL},
        {{0, 1}, {10, 0}, err::FAIL_DUPLICATE_POINT},
        {{0, 1}, {20, 0}, err::FAIL_DUPLICATE_POINT},
        {{0, 2}, {20, 0}, err::FAIL_DUPLICATE_POINT},
        {{0, 1}, {0, 0}, err::SUCCESS},  // on an earlier point, not a neighbour
    };
    for (const auto& c : cases) {
        Edit e;
        e.edit.SetAddPosition(c.pos);
        EXPECT_EQ(e.Run(3, l, {c.at}), c.rc) << c.at.point << " " << c.pos.x;
    }
}

TEST(AddNeedlePoint, AFarPointArrivesAsAFeed) {
    Edit e;
    e.edit.SetAddPosition(CPoint(10, 1000));
    // From (0, 0) to (10, 1000) and on to (10, 0) are both moves of 1000 in y, so the new point
    // and the one after it become feeds. Being near the first point's STITCH neighbour doesn't
    // override the pitch.
    ASSERT_EQ(e.Run(3, {Line(3)}, {{0, 0}}), err::SUCCESS);
    EXPECT_EQ(Attrs(e.out[0]), (std::vector<int>{NP::ATTR_NONE, NP::FEED, NP::FEED, NP::STITCH}));
}

// ---------------------------------------------------------------- attributes

TEST(ChangeNeedlePointAttr, AttributeAndBasteTogether) {
    // The last point is 680 away from the one before it and so can't be a STITCH. Selecting it
    // together with point 1 makes the whole change fail, although point 1 alone would do.
    COutline o = Stitches({{0, 0}, {10, 0}, {20, 0}, {700, 0, NP::FEED}});
    struct Case {
        std::string name;
        std::vector<CPointIndex> sel;
        int attr;
        bool baste;
        EErrorCode rc;
        // Expected values for point 1; the zeros in the failing cases are fillers that are not
        // compared.
        int attr1;
        bool baste1;
    };
    const std::vector<Case> cases = {
        {"baste feed", {{0, 1}}, NP::FEED, true, err::SUCCESS, NP::FEED, true},
        {"plain feed", {{0, 1}}, NP::FEED, false, err::SUCCESS, NP::FEED, false},
        {"stitch", {{0, 1}}, NP::STITCH, false, err::SUCCESS, NP::STITCH, false},
        {"first point skipped", {{0, 0}, {0, 1}}, NP::FEED, true, err::SUCCESS, NP::FEED, true},
        {"only the first point", {{0, 0}}, NP::FEED, true, err::DONE_NOTHING, 0, false},
        {"stitch over the pitch", {{0, 1}, {0, 3}}, NP::STITCH, false, err::FAIL_PITCH_OVER, 0, false},
        {"no attribute", {{0, 1}}, NP::ATTR_NONE, false, err::FAIL_INVALID_ARG, 0, false},
        {"unknown attribute", {{0, 1}}, 7, false, err::FAIL_INVALID_ARG, 0, false},
        {"past the end", {{0, 4}}, NP::FEED, false, err::FAIL, 0, false},
    };
    for (const auto& c : cases) {
        Edit e;
        // State 4 is entered before the settings are made. Run then sets the same state once more,
        // which must not reset them.
        e.edit.SetState(4);
        e.edit.SetAttr(c.attr);
        // The second argument of SetCode means remove, hence the negation: with baste false the
        // edit takes a BASTE code away.
        e.edit.SetCode(Code(Code::BASTE, 0), !c.baste);
        EXPECT_EQ(e.Run(4, {o}, c.sel), c.rc) << c.name;
        if (c.rc != err::SUCCESS) continue;
        const NP& p = e.out[0].needlePoints[1];
        EXPECT_EQ(p.attr, c.attr1) << c.name;
        EXPECT_EQ(p.HasCode(Code::BASTE), c.baste1) << c.name;
        // The first point keeps ATTR_NONE even when it is selected along with others. If it is the
        // whole selection, there is nothing left to change.
        EXPECT_EQ(e.out[0].needlePoints[0].attr, NP::ATTR_NONE) << c.name;
        EXPECT_TRUE(e.out[0].handEdited);
    }
}

// ---------------------------------------------------------------- divide

TEST(DivideNeedlePoint, TwoStitchOutlinesThatShareThePoint) {
    CSewingProperty prop;
    // The pitch limit and the connection type are expected in both halves. The running pitch
    // belongs to the punch points, which the halves lose, so it goes back to the default.
    prop.maxPitch = 123;
    prop.connectionType = CONNECT_STITCH;
    prop.runningPitch = 17;
    // A punch-point outline made by hand, so that the stitch generator does not matter here.
    COutline o;
    o.type = COutline::TYPE_OUTLINE;
    o.sewingProperty = prop;
    o.punchPoints = {CPunchPoint(0, 0), CPunchPoint(40, 0, CPunchPoint::LINE)};
    ASSERT_EQ(o.SetNeedlePoints(Line(5).needlePoints, CMachine(), false), err::SUCCESS);
    // The count is read back and not assumed, since the halves are checked against it below.
    const int n = o.NumNeedlePoints();
    o.AddCode(1, Code(Code::TRIM, 0));
    o.AddCode(1, Code(Code::PRESS_HEIGHT, 4));
    Edit e;
    ASSERT_EQ(e.Run(5, {o}, {{0, 1}}), err::SUCCESS);
    ASSERT_EQ(e.out.Count(), 2);
    const COutline& a = e.out[0];
    const COutline& b = e.out[1];
    for (const COutline* part : {&a, &b}) {
        // A half no longer matches the punch points, so both become stitch outlines without any.
        EXPECT_EQ(part->type, COutline::TYPE_VIRTUAL);
        EXPECT_TRUE(part->punchPoints.empty());
        EXPECT_EQ(part->sewingProperty.maxPitch, 123);
        EXPECT_EQ(part->sewingProperty.connectionType, CONNECT_STITCH);
        EXPECT_EQ(part->sewingProperty.runningPitch, CSewingProperty().runningPitch);
        EXPECT_TRUE(part->handEdited);
    }
    // The halves hold n + 1 points together because the dividing point is in both: of five points,
    // 0 and 1 go to the first half and 1 to 4 to the second.
    EXPECT_EQ(a.NumNeedlePoints(), 2);
    EXPECT_EQ(b.NumNeedlePoints(), n - 1);
    EXPECT_EQ(a.needlePoints[1].Position(), b.needlePoints[0].Position());
    EXPECT_TRUE(a.needlePoints[1].HasCode(Code::TRIM));
    // The run is a list of pairs of point index and data, here point 1 with height 4, and has to
    // be rebuilt for each half.
    EXPECT_EQ(a.pressHeightRun, (COutline::CodeRun{{1, 4}}));
    // The codes stay at the end of the first half; copied to the second as well, the TRIM would be
    // carried out twice at one position.
    EXPECT_TRUE(b.needlePoints[0].codes.empty());
    EXPECT_EQ(b.needlePoints[0].attr, NP::ATTR_NONE);
    EXPECT_TRUE(b.pressHeightRun.empty());
}

// Each half needs at least two points, so of four points just 1 and 2 can be divided at. Unlike in
// the other edits, an index outside the outline, such as -1 or 4, counts as nothing to do and not
// as a failure.
TEST(DivideNeedlePoint, OnlyInsideTheOutline) {
    const COutlineList l{Line(4)};
    for (int i : {-1, 0, 3, 4}) {
        Edit e;
        EXPECT_EQ(e.Run(5, l, {{0, i}}), err::DONE_NOTHING) << i;
    }
    Edit e;
    EXPECT_EQ(e.Run(5, l, {{0, 1}, {0, 2}}), err::DONE_NOTHING);
    // An outline of two points has no inner point at all.
    EXPECT_EQ(e.Run(5, {Line(2)}, {{0, 1}}), err::DONE_NOTHING);
}

// ---------------------------------------------------------------- back tack

TEST(BackTack, PatternInsertedAfterThePoint) {
    std::vector<NP> pts;
    for (int i = 0; i < 5; ++i) pts.emplace_back(i * 10, 0, i ? NP::STITCH : NP::ATTR_NONE);
    pts[1].InsertCode(Code::TRIM, 0);
    pts[2].InsertCode(Code::BASTE, 0);
    struct Case {
        // Iterations, stitches per direction and the index of the point, in the order
        // InsertBackTackAt takes them.
        int t, s, i;
        EErrorCode rc;
        std::vector<int> xs;
    };
    const std::vector<Case> cases = {
        {1, 2, 3, err::SUCCESS, {0, 10, 20, 30, 20, 10, 20, 30, 40}},
        {2, 1, 3, err::SUCCESS, {0, 10, 20, 30, 20, 30, 20, 30, 40}},
        {1, 9, 2, err::SUCCESS, {0, 10, 20, 10, 0, 10, 20, 30, 40}},  // k = min(s, i)
        {0, 3, 3, err::SUCCESS, {0, 10, 20, 30, 40}},
        {1, 0, 3, err::DONE_NOTHING, {}},
        {1, 3, 0, err::FAIL_IS_START_POINT, {}},
        {1, 3, 5, err::FAIL_INVALID_ARG, {}},
        {1, 3, -1, err::FAIL_INVALID_ARG, {}},
    };
    for (const auto& c : cases) {
        std::vector<NP> v = pts;
        EXPECT_EQ(InsertBackTackAt(c.t, c.s, c.i, 400, v), c.rc) << c.t << " " << c.s << " " << c.i;
        if (c.rc != err::SUCCESS) {
            // On a failure, or with nothing done, the vector must have its old length; the
            // caller's points are not left half edited.
            EXPECT_EQ(v.size(), pts.size());
            continue;
        }
        std::vector<int> xs;
        for (const auto& p : v) xs.push_back(p.x);
        EXPECT_EQ(xs, c.xs) << c.t << " " << c.s << " " << c.i;
    }
    // The copies keep only BASTE codes; the originals keep theirs.
    std::vector<NP> v = pts;
    ASSERT_EQ(InsertBackTackAt(1, 2, 3, 400, v), err::SUCCESS);
    EXPECT_TRUE(v[1].HasCode(Code::TRIM));
    EXPECT_TRUE(v[4].HasCode(Code::BASTE));  // copy of point 2
    EXPECT_FALSE(v[5].HasCode(Code::TRIM));  // copy of point 1
    std::vector<NP> one{NP(0, 0)};
    // With a single point the answer is DONE_NOTHING, although index 0 in a longer list gives
    // FAIL_IS_START_POINT: the length is judged before the index.
    EXPECT_EQ(InsertBackTackAt(1, 3, 0, 400, one), err::DONE_NOTHING);
}

TEST(BackTack, OnlyAtAStitchAndWithinTheProgramLimits) {
    // Point 2 is reached by a move of 490, so it is a FEED; a back tack there is refused because
    // it has to start at a stitch.
    const COutline feedAt2 = Stitches({{0, 0}, {10, 0}, {500, 0, NP::FEED}, {510, 0}});
    struct Case {
        std::string name;
        COutline o;
        int t, s, i;
        EErrorCode rc;
    };
    // Two thousand million iterations of 3 stitches each way would add 12,000,000,000 points. That
    // exceeds a 32-bit int, so the count has to be worked out in a wider type and refused before
    // any point is made.
    const std::vector<Case> cases = {
        {"first point", Line(4), 1, 3, 0, err::FAIL_IS_START_POINT},
        {"feed", feedAt2, 1, 3, 2, err::FAIL_INVALID_ARG},
        {"negative iterations", Line(4), -1, 3, 2, err::FAIL_INVALID_ARG},
        {"negative stitches", Line(4), 1, -3, 2, err::FAIL_INVALID_ARG},
        {"no stitches", Line(4), 3, 0, 2, err::DONE_NOTHING},
        {"more than any program holds", Line(4), 2000000000, 3, 3, err::FAIL_NUM_STITCH_OVER},
        {"default", Line(4), 1, 3, 3, err::SUCCESS},
    };
    for (const auto& c : cases) {
        Edit e;
        e.edit.SetState(6);
        e.edit.SetBackTack(c.t, c.s);
        EXPECT_EQ(e.Run(6, {c.o}, {{0, c.i}}), c.rc) << c.name;
    }
    Edit e;
    e.edit.SetState(6);
    // No SetBackTack call comes before this run; with two points selected the settings don't
    // matter, as a back tack needs exactly one.
    EXPECT_EQ(e.Run(6, {Line(4)}, {{0, 1}, {0, 2}}), err::DONE_NOTHING);
}

TEST(NormalizeAttributes, FirstNoneLongMovesFeedOthersStitch) {
    // The moves to the points are 10, 490, 10 and 500 long, so the second and fourth exceed 400.
    // The fourth entry is a short FEED that has to stay as it is, and the first entry's STITCH is
    // replaced whatever its position.
    std::vector<NP> v{NP(0, 0, NP::STITCH), NP(10, 0), NP(500, 0, NP::STITCH), NP(500, 10, NP::FEED), NP(0, 10)};
    NormalizeAttributes(v, 400, 400);
    EXPECT_EQ(v[0].attr, NP::ATTR_NONE);
    EXPECT_EQ(v[1].attr, NP::STITCH);
    EXPECT_EQ(v[2].attr, NP::FEED);
    EXPECT_EQ(v[3].attr, NP::FEED);  // a feed stays a feed
    EXPECT_EQ(v[4].attr, NP::FEED);
}

// ---------------------------------------------------------------- codes

TEST(CodeEdit, SetReplaceAndDeleteAtOnePoint) {
    struct Step {
        Code code;
        bool remove;
        int at;
        EErrorCode rc;
    };
    struct Case {
        std::string name;
        std::vector<Step> steps;
        std::vector<Code> codes;  // of point 1 afterwards
    };
    const std::vector<Case> cases = {
        {"triggers accumulate",
         {{Code(Code::TRIGGER, 5, 1), false, 1, err::SUCCESS}, {Code(Code::TRIGGER, 6, 2), false, 1, err::SUCCESS}},
         {Code(Code::TRIGGER, 5, 1), Code(Code::TRIGGER, 6, 2)}},
        {"trigger deleted by subData",
         {{Code(Code::TRIGGER, 5, 1), false, 1, err::SUCCESS},
          {Code(Code::TRIGGER, 6, 2), false, 1, err::SUCCESS},
          {Code(Code::TRIGGER, 0, 1), true, 1, err::SUCCESS}},
         {Code(Code::TRIGGER, 6, 2)}},
        {"same id replaced",
         {{Code(Code::SEWING_SPEED, 3), false, 1, err::SUCCESS}, {Code(Code::SEWING_SPEED, 8), false, 1, err::SUCCESS}},
         {Code(Code::SEWING_SPEED, 8)}},
        {"sorted by id",
         {{Code(Code::TRIM, 0), false, 1, err::SUCCESS}, {Code(Code::SEWING_SPEED, 8), false, 1, err::SUCCESS}},
         {Code(Code::SEWING_SPEED, 8), Code(Code::TRIM, 0)}},
        {"trim on a first point", {{Code(Code::TRIM, 0), false, 0, err::FAIL}}, {}},
        {"other code on a first point", {{Code(Code::SEWING_SPEED, 2), false, 0, err::SUCCESS}}, {}},
        {"past the end", {{Code(Code::TRIM, 0), false, 4, err::FAIL}}, {}},
    };
    for (const auto& c : cases) {
        COutlineList l{Line(4)};
        for (const auto& s : c.steps) {
            Edit e;
            e.edit.SetState(7);
            e.edit.SetCode(s.code, s.remove);
            ASSERT_EQ(e.Run(7, l, {{0, s.at}}), s.rc) << c.name;
            // The steps build on one another; a failing step leaves the list as the step before it
            // made it.
            if (s.rc == err::SUCCESS) l = e.out;
        }
        // The vectors are compared in order, so this also checks the sorting: SEWING_SPEED was
        // added after TRIM and still comes first.
        EXPECT_EQ(l[0].needlePoints[1].codes, c.codes) << c.name;
    }
}

TEST(CodeEdit, ModalCodesKeepTheCodeRuns) {
    COutlineList l{Line(4)};
    // The lambda returns nothing because ASSERT needs a void function. A failed ASSERT leaves the
    // lambda but not the test, which goes on with the list unchanged.
    const auto apply = [&](const Code& code, bool remove, int at) {
        Edit e;
        e.edit.SetState(7);
        e.edit.SetCode(code, remove);
        ASSERT_EQ(e.Run(7, l, {{0, at}}), err::SUCCESS);
        l = e.out;
    };
    apply(Code(Code::OPTION_OUT3, 1), false, 1);
    apply(Code(Code::OPTION_OUT3, 2), false, 2);
    apply(Code(Code::OPTION_OUT3, 1), false, 3);
    apply(Code(Code::PRESS_HEIGHT, 6), false, 2);
    // There is one pair of point index and data for each code, in point order. The runs have to be
    // kept in step with the codes at the points, or the state at the cursor would be wrong.
    EXPECT_EQ(l[0].optionOut3Run, (COutline::CodeRun{{1, 1}, {2, 2}, {3, 1}}));
    CNeedlePointSeek s;
    s.SetIndex(l, CPointIndex(0, 3));
    // All three values count at point 3: 1 ^ 2 ^ 1 = 2.
    EXPECT_EQ(s.CodeState(l, Code::OPTION_OUT3), 2);
    EXPECT_EQ(s.CodeState(l, Code::PRESS_HEIGHT), 6);
    // The stored height is 6 and the request says 0: this code is found by its id, and the data
    // plays no part.
    apply(Code(Code::PRESS_HEIGHT, 0), true, 2);
    EXPECT_TRUE(l[0].pressHeightRun.empty());
    EXPECT_EQ(s.CodeState(l, Code::PRESS_HEIGHT), 0);
}

// ---------------------------------------------------------------- through the editor

class NeedleEditor : public ::testing::Test {
protected:
    void SetUp() override {
        QorLib::Init(0, -3000, 2000, 3000, -2000, false, 0, 0, 0, 0, 20000, 400, 127, 81920);
        // The pointer belongs to the library's global state and is fetched again after each Init;
        // after Deinit it must not be used.
        ed = QorLib::Editor();
        const COutlineList program{Line(4, 0), Line(4, 100)};
        // This commit is the first history entry. Undoing it leaves an empty program, which
        // ExpectNoEntry relies on.
        ASSERT_EQ(ed->History().CommitOutlines(program, false), err::SUCCESS);
        before = Describe(ed->History().GetOutlines());
    }
    void TearDown() override { QorLib::Deinit(); }

    std::string Now() const { return Describe(ed->History().GetOutlines()); }

    // The program is unchanged and no history entry was added.
    void ExpectNoEntry(const std::string& what) {
        // Comparing the outlines is not enough, as a commit of an unchanged program would look the
        // same; the undo below settles it.
        EXPECT_EQ(Now(), before) << what;
        EXPECT_FALSE(QorLib::CanRedo()) << what;
        ed->NeedlePointEdit().ClearSelection();  // a selection left by DONE_NOTHING refuses one undo
        ASSERT_EQ(QorLib::UndoRedo(true), err::SUCCESS) << what;
        // One undo must already reach the empty program. Had the call added an entry, this undo
        // would remove that one and the fixture's program would still be there.
        EXPECT_TRUE(ed->History().GetOutlines().empty()) << what;
        ASSERT_EQ(QorLib::UndoRedo(false), err::SUCCESS) << what;
    }

    // One new entry whose undo gives the program back.
    void ExpectOneEntry(const std::string& what) {
        // Kept before the undo so that the redo can be checked against it.
        const std::string after = Now();
        // The edit must change something Describe writes out: a position, a FEED mark, or a code's
        // id or data.
        EXPECT_NE(after, before) << what;
        ASSERT_EQ(QorLib::UndoRedo(true), err::SUCCESS) << what;
        EXPECT_EQ(Now(), before) << what;
        ASSERT_EQ(QorLib::UndoRedo(false), err::SUCCESS) << what;
        EXPECT_EQ(Now(), after) << what;
    }

    CProgramEditor* ed = nullptr;
    std::string before;
};

TEST_F(NeedleEditor, EveryEditIsOneHistoryEntry) {
    struct Case {
        std::string name;
        // The calls are stored and not made while the table is built, so that each one runs on the
        // program of its own SetUp.
        std::function<EErrorCode()> call;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"delete", [] { return QorLib::DeleteNeedlePoints({CPointIndex(0, 1), CPointIndex(1, 2)}); }},
        {"move", [] { return QorLib::MoveNeedlePoints({CPointIndex(1, 1)}, CPoint(3, 4)); }},
        {"add", [] { return QorLib::AddNeedlePoint(CPointIndex(0, 3), CPoint(40, 0)); }},
        {"attributes", [] { return QorLib::ChangeNeedlePointsAttr({CPointIndex(0, 0), CPointIndex(0, 2)}, NP::FEED, true); }},
        {"attribute", [] { return QorLib::ChangeNeedlePointAttr(CPointIndex(1, 1), NP::FEED, false); }},
        {"divide", [] { return QorLib::DivideNeedlePoint(CPointIndex(0, 2)); }},
        {"back tack", [] { return QorLib::SetBackTackOnNeedlePoint(CPointIndex(0, 3), CNeedleBackTack{1, 2}); }},
        {"set code", [] { return QorLib::SetCode(1, 2, Code::TRIM, 0, 0); }},
    };
    // clang-format on
    for (const auto& c : cases) {
        // GoogleTest also calls SetUp and TearDown around the test, so Init runs twice in a row
        // before the first case and Deinit twice after the last. Starting afresh gives each case a
        // history with just the first entry.
        SetUp();
        EXPECT_EQ(c.call(), err::SUCCESS) << c.name;
        ExpectOneEntry(c.name);
        TearDown();
    }
}

TEST_F(NeedleEditor, NothingDoneOrFailedCommitsNothing) {
    struct Case {
        std::string name;
        // The plural and the singular attribute call differ when just first points are given:
        // ChangeNeedlePointsAttr fails, while ChangeNeedlePointAttr reports that nothing was done.
        std::function<EErrorCode()> call;
        EErrorCode rc;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"delete nothing", [] { return QorLib::DeleteNeedlePoints({}); }, err::DONE_NOTHING},
        {"delete past the end", [] { return QorLib::DeleteNeedlePoints({CPointIndex(0, 9)}); }, err::FAIL},
        {"add duplicate", [] { return QorLib::AddNeedlePoint(CPointIndex(0, 1), CPoint(20, 0)); }, err::FAIL_DUPLICATE_POINT},
        {"only first points", [] { return QorLib::ChangeNeedlePointsAttr({CPointIndex(0, 0), CPointIndex(1, 0)}, NP::FEED, false); }, err::FAIL},
        {"first point alone", [] { return QorLib::ChangeNeedlePointAttr(CPointIndex(0, 0), NP::FEED, false); }, err::DONE_NOTHING},
        {"divide at the end", [] { return QorLib::DivideNeedlePoint(CPointIndex(0, 3)); }, err::DONE_NOTHING},
        {"back tack at the first point", [] { return QorLib::SetBackTackOnNeedlePoint(CPointIndex(0, 0), CNeedleBackTack{1, 3}); }, err::FAIL_IS_START_POINT},
        {"trim on a first point", [] { return QorLib::SetCode(1, 0, Code::TRIM, 0, 0); }, err::FAIL},
        {"code past the end", [] { return QorLib::SetCode(1, 4, Code::TRIM, 0, 0); }, err::FAIL},
        {"code on no outline", [] { return QorLib::SetCode(2, 0, Code::TRIM, 0, 0); }, err::FAIL},
        {"code on the start point", [] { return QorLib::SetCode(-1, 0, Code::SEWING_SPEED, 3, 0); }, err::FAIL},
        {"unknown code", [] { return QorLib::SetCode(0, 1, 16, 0, 0); }, err::FAIL_INVALID_ARG},
        {"no code", [] { return QorLib::DeleteCode(0, 1, 0, 0); }, err::FAIL_INVALID_ARG},
        {"data too wide", [] { return QorLib::SetCode(0, 1, Code::SEWING_SPEED, 70000, 0); }, err::FAIL_INVALID_ARG},
        {"move out of range", [] { return QorLib::MoveNeedlePoints({CPointIndex(0, 1)}, CPoint(2147483647, 0)); }, err::FAIL_NEEDLEPOINT_OUT_OF_RANGE},
    };
    // clang-format on
    for (const auto& c : cases) {
        SetUp();
        EXPECT_EQ(c.call(), c.rc) << c.name;
        // A failure must clear the selection. After DONE_NOTHING it may remain, so that case is
        // exempt.
        EXPECT_FALSE(ed->NeedlePointEdit().HasSelection() && err::IsFailure(c.rc)) << c.name;
        ExpectNoEntry(c.name);
        TearDown();
    }
}

TEST_F(NeedleEditor, StartPointInASelection) {
    ASSERT_EQ(ed->History().GetStartPoint(), CPoint(0, 0));
    // Moving: the start point takes its moved position with the same entry.
    EXPECT_EQ(QorLib::MoveNeedlePoints({CPointIndex(-1, 0), CPointIndex(0, 1)}, CPoint(0, 5)), err::SUCCESS);
    // The start point and the needle point move together, and the single undo below takes both
    // back. The caller sees plain SUCCESS here, not the special code the edit itself returns.
    EXPECT_EQ(ed->History().GetStartPoint(), CPoint(0, 5));
    EXPECT_EQ(ed->History().GetOutlines()[0].needlePoints[1].Position(), CPoint(10, 5));
    ASSERT_EQ(QorLib::UndoRedo(true), err::SUCCESS);
    EXPECT_EQ(ed->History().GetStartPoint(), CPoint(0, 0));
    // A start point that would leave the coordinate range is refused before any edit.
    EXPECT_EQ(QorLib::MoveNeedlePoints({CPointIndex(-1, 0)}, CPoint(0, -2147483647 - 1)), err::SUCCESS);
    ASSERT_EQ(QorLib::UndoRedo(true), err::SUCCESS);
    // From y = 0 the move to -2147483648 just fits into an int, so it succeeded above. Starting
    // one lower, the same vector would pass the end of the range.
    ed->History().SetStartPoint(CPoint(0, -1), false);
    EXPECT_EQ(QorLib::MoveNeedlePoints({CPointIndex(-1, 0)}, CPoint(0, -2147483647 - 1)),
              err::FAIL_NEEDLEPOINT_OUT_OF_RANGE);
    EXPECT_EQ(ed->History().GetStartPoint(), CPoint(0, -1));
    // Deleting: the start point goes to the first needle point of the new program.
    EXPECT_EQ(QorLib::DeleteNeedlePoints({CPointIndex(-1, 0), CPointIndex(0, 0)}), err::SUCCESS);
    // Point 0 of the first outline is gone, so the program now begins at the former point 1, at x
    // = 10.
    EXPECT_EQ(ed->History().GetStartPoint(), CPoint(10, 0));
}

TEST_F(NeedleEditor, UndoAndRedoRestoreTheCursor) {
    ASSERT_EQ(QorLib::SetCode(1, 2, Code::SEWING_SPEED, 4, 0), err::SUCCESS);
    EXPECT_EQ(ed->NeedlePointEdit().GetPosition(), CPointIndex(1, 2));
    ASSERT_EQ(QorLib::AddNeedlePoint(CPointIndex(0, 1), CPoint(15, 5)), err::SUCCESS);
    // The new point was put behind point 1, so outline 0 is now 0, 10, (15, 5), 20, 30.
    EXPECT_EQ(ed->NeedlePointEdit().GetPosition(), CPointIndex(0, 2));  // the new point
    EXPECT_EQ(ed->CursorPoint(), CPoint(15, 5));
    ASSERT_EQ(QorLib::DeleteNeedlePoints({CPointIndex(0, 2), CPointIndex(0, 3)}), err::SUCCESS);
    // Points 2 and 3, at (15, 5) and (20, 0), are gone and the point at 30 moves up to index 2.
    // The index is the same as before the deletion but the point isn't, so the position is checked
    // as well.
    EXPECT_EQ(ed->NeedlePointEdit().GetPosition(), CPointIndex(0, 2));
    EXPECT_EQ(ed->CursorPoint(), CPoint(30, 0));
    ASSERT_EQ(QorLib::UndoRedo(true), err::SUCCESS);
    EXPECT_EQ(ed->NeedlePointEdit().GetPosition(), CPointIndex(0, 2));  // where the deletion started
    EXPECT_EQ(ed->History().GetOutlines()[0].NumNeedlePoints(), 5);
    ASSERT_EQ(QorLib::UndoRedo(true), err::SUCCESS);
    // The cursor leaves outline 0 altogether: it returns to where the SetCode call had put it, not
    // to a place near the removed point.
    EXPECT_EQ(ed->NeedlePointEdit().GetPosition(), CPointIndex(1, 2));  // before the addition
    ASSERT_EQ(QorLib::UndoRedo(true), err::SUCCESS);
    EXPECT_FALSE(ed->History().GetOutlines()[1].needlePoints[2].HasCode(Code::SEWING_SPEED));
    ASSERT_EQ(QorLib::UndoRedo(false), err::SUCCESS);
    EXPECT_EQ(ed->NeedlePointEdit().GetPosition(), CPointIndex(1, 2));
    EXPECT_TRUE(ed->History().GetOutlines()[1].needlePoints[2].HasCode(Code::SEWING_SPEED));
    ASSERT_EQ(QorLib::UndoRedo(false), err::SUCCESS);
    // Redo puts the cursor where the edit had left it, on the added point, and not where it was
    // before.
    EXPECT_EQ(ed->NeedlePointEdit().GetPosition(), CPointIndex(0, 2));
}

TEST_F(NeedleEditor, DoneNothingLeavesTheSelectionAndRefusesOneUndo) {
    // This entry is needed so that there is something the refused undo could have taken back.
    ASSERT_EQ(QorLib::SetCode(0, 1, Code::TRIM, 0, 0), err::SUCCESS);
    ASSERT_EQ(QorLib::DivideNeedlePoint(CPointIndex(0, 0)), err::DONE_NOTHING);
    // The first undo is spent on dropping the selection the division left behind, so the TRIM is
    // still there; the second one reaches the history.
    EXPECT_EQ(QorLib::UndoRedo(true), err::DONE_NOTHING);
    EXPECT_TRUE(ed->History().GetOutlines()[0].needlePoints[1].HasCode(Code::TRIM));
    EXPECT_EQ(QorLib::UndoRedo(true), err::SUCCESS);
    EXPECT_FALSE(ed->History().GetOutlines()[0].needlePoints[1].HasCode(Code::TRIM));
    // A failure clears the selection: the next undo is not refused.
    ASSERT_EQ(QorLib::UndoRedo(false), err::SUCCESS);
    ASSERT_EQ(QorLib::AddNeedlePoint(CPointIndex(0, 7), CPoint(1, 1)), err::FAIL);
    EXPECT_EQ(QorLib::UndoRedo(true), err::SUCCESS);
}

TEST_F(NeedleEditor, CodesReadBackThroughTheNeedleList) {
    ASSERT_EQ(QorLib::SetCode(0, 2, Code::TRIGGER, 1, 1), err::SUCCESS);
    ASSERT_EQ(QorLib::SetCode(0, 2, Code::TRIGGER, 1, 2), err::SUCCESS);
    // Both triggers carry data 1 and differ in subData. The last argument is the subData to match,
    // so just the first trigger goes; matching by data would have removed either of them.
    ASSERT_EQ(QorLib::DeleteCode(0, 2, Code::TRIGGER, 1), err::SUCCESS);
    const auto found = QorLib::FindCodes(Code::TRIGGER);
    ASSERT_EQ(found.size(), 1u);
    // The result gives needle points and not addresses: the remaining trigger is found by its
    // position, x = 20 for point 2.
    EXPECT_EQ(found[0].Position(), CPoint(20, 0));
    const auto& codes = ed->History().GetOutlines()[0].needlePoints[2].codes;
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0].subData, 2);
    EXPECT_TRUE(ed->History().GetOutlines()[0].handEdited);
}

}  // namespace
