// Program data: the 64-entry history ring, commits, start point, capacity.
#include <gtest/gtest.h>

#include "history/program_history.h"

namespace {

// A stitch-data outline with n needle points starting at (x, 0).
COutline Stitches(int x, int n) {
    CMachine m;
    std::vector<CNeedlePoint> pts;
    // The first point carries no stitch attribute, so n points make n - 1 stitches: Stitches(0, 5)
    // runs from x = 0 to x = 40 and counts 4.
    for (int i = 0; i < n; ++i) pts.emplace_back(x + i * 10, 0, i ? CNeedlePoint::STITCH : CNeedlePoint::ATTR_NONE);
    COutline o;
    o.BuildStitchOutline(pts, CSewingProperty(), m);
    return o;
}

COutlineList List(std::initializer_list<COutline> items) {
    COutlineList l;
    for (const auto& o : items) l.push_back(o);
    return l;
}

}  // namespace

TEST(History, SixtyThreeUndoStepsThenTheRingForgets) {
    CProgramHistory d(CPoint(0, 0), 101000);
    EXPECT_FALSE(d.CanUndo());
    // The initial program takes one of the 64 entries, which leaves 63 for commits. The false
    // means that the start point is not asked to move.
    for (int i = 0; i < 63; ++i) ASSERT_EQ(d.CommitOutlines(List({Stitches(i, 2)}), false), err::SUCCESS);
    EXPECT_TRUE(d.CanUndo());
    for (int i = 0; i < 63; ++i) ASSERT_EQ(d.Undo(), err::SUCCESS) << i;
    EXPECT_EQ(d.Undo(), err::FAIL_CANNOT_UNDO_REDO);
    EXPECT_FALSE(d.HasData());  // the empty initial program
    for (int i = 0; i < 63; ++i) ASSERT_EQ(d.Redo(), err::SUCCESS);
    EXPECT_EQ(d.Redo(), err::FAIL_CANNOT_UNDO_REDO);

    // With all entries in use, this commit takes the place of the oldest one, the empty initial
    // program. Undo still has 63 steps but now ends at the first commit.
    ASSERT_EQ(d.CommitOutlines(List({Stitches(100, 2)}), false), err::SUCCESS);  // the 64th edit
    int steps = 0;
    while (d.Undo() == err::SUCCESS) ++steps;
    EXPECT_EQ(steps, 63);
    EXPECT_TRUE(d.HasData());  // the empty program is gone
}

TEST(History, NewEditDropsRedo) {
    CProgramHistory d(CPoint(0, 0), 101000);
    d.CommitOutlines(List({Stitches(0, 2)}), false);
    d.CommitOutlines(List({Stitches(0, 3)}), false);
    d.Undo();
    EXPECT_TRUE(d.CanRedo());
    // The undo went back to the program with 2 points, so this commit replaces the undone one with
    // 3 points as the newest entry.
    d.CommitOutlines(List({Stitches(0, 4)}), false);
    EXPECT_FALSE(d.CanRedo());
    EXPECT_EQ(d.GetOutlines()[0].NumNeedlePoints(), 4);
}

TEST(History, DirtyFlag) {
    CProgramHistory d(CPoint(0, 0), 101000);
    EXPECT_FALSE(d.IsDirty());
    d.CommitOutlines(List({Stitches(0, 2)}), false);
    EXPECT_TRUE(d.IsDirty());
    d.SetClean();
    EXPECT_FALSE(d.IsDirty());
    // Undo shows a program other than the one marked clean, so it sets the flag just as an edit
    // does.
    d.Undo();
    EXPECT_TRUE(d.IsDirty());
}

TEST(History, EndCodeIsPartOfTheHistoryCommentIsNot) {
    CProgramHistory d(CPoint(0, 0), 101000);
    d.CommitOutlines(List({Stitches(0, 2)}), false);
    d.SetComment("pocket");
    d.SetEndCode(114, true);
    EXPECT_EQ(d.GetEndCode(), 114);
    // Undo brings back the end code in force before the change, while the comment set in between
    // stays.
    d.Undo();
    EXPECT_EQ(d.GetEndCode(), 111);
    EXPECT_EQ(d.GetComment(), "pocket");
    // A comment is cut to 63 characters.
    d.SetComment(std::string(70, 'a'));
    EXPECT_EQ(d.GetComment().size(), 63u);
}

TEST(Commit, StartPointFollowsTheFirstNeedlePointWhenItWasOnIt) {
    CProgramHistory d(CPoint(-50, -50), 101000);
    d.CommitOutlines(List({Stitches(0, 3)}), false);  // P invalid: follows
    EXPECT_EQ(d.GetStartPoint(), CPoint(0, 0));
    // The old start (0, 0) equals the first needle point of the program being replaced, so it
    // moves along to the new first point (40, 0).
    d.CommitOutlines(List({Stitches(40, 3)}), false);  // start was on the first needle point
    EXPECT_EQ(d.GetStartPoint(), CPoint(40, 0));
    d.SetStartPoint(CPoint(5, 5), true);
    // The start (5, 5) is not the old first needle point (40, 0), so the commit leaves it alone.
    d.CommitOutlines(List({Stitches(80, 3)}), false);  // start elsewhere: kept
    EXPECT_EQ(d.GetStartPoint(), CPoint(5, 5));
    d.CommitOutlines(List({Stitches(90, 3)}), true);  // asked to move
    EXPECT_EQ(d.GetStartPoint(), CPoint(90, 0));
    // An empty list has no needle point to follow, so the start stays. The program still counts as
    // data because it held outlines before, though it has nothing to sew.
    d.CommitOutlines(COutlineList(), false);
    EXPECT_EQ(d.GetStartPoint(), CPoint(90, 0));
    EXPECT_TRUE(d.HasData());
    EXPECT_FALSE(d.HasSewingData());
}

TEST(Commit, EmptyListOnAnEmptyProgramStaysInvalid) {
    CProgramHistory d(CPoint(7, 7), 101000);
    EXPECT_EQ(d.CommitOutlines(COutlineList(), false), err::SUCCESS);
    EXPECT_FALSE(d.HasData());
    EXPECT_EQ(d.GetStartPoint(), CPoint(7, 7));
    // The commit still takes a history entry, even though the program stays without data.
    EXPECT_TRUE(d.CanUndo());
}

TEST(Commit, RecountAndCapacity) {
    // The capacity is the given number plus 5 percent: 20 gives 21, and 101000 gives 106050.
    CProgramHistory d(CPoint(0, 0), 20);  // capacity 21
    EXPECT_EQ(d.GetStitchCapacity(), 21);
    // 4 stitches, then a jump (1) and 4 stitches; the second outline starts where the first ends: no jump.
    COutline a = Stitches(0, 5);
    COutline b = Stitches(1000, 5);
    COutline c = Stitches(1040, 5);
    ASSERT_EQ(d.CommitOutlines(List({a, b, c}), false), err::SUCCESS);
    EXPECT_EQ(d.GetTotalNumStitch(), 4 + 1 + 4 + 4);
    EXPECT_EQ(d.GetRemainingCapacity(), 21 - 13);

    d.Undo();
    EXPECT_TRUE(d.CanRedo());
    // 23 points make 22 stitches, one more than the capacity of 21. The redo entry from the undo
    // above is there to show what a refused commit does to it.
    EXPECT_EQ(d.CommitOutlines(List({Stitches(0, 23)}), false), err::FAIL_NUM_STITCH_OVER);
    EXPECT_FALSE(d.HasData());  // the program shown is the one before
    EXPECT_FALSE(d.CanRedo());  // but the redo entries are gone
    EXPECT_TRUE(d.IsDirty());

    d.SetStitchCapacity(20000);
    EXPECT_EQ(d.GetStitchCapacity(), 21000);
    // 5 percent more would be 2205000000, beyond the range of int, so the capacity stops at the
    // largest int.
    d.SetStitchCapacity(2100000000);
    EXPECT_EQ(d.GetStitchCapacity(), 2147483647);
    EXPECT_EQ(CProgramHistory(CPoint(), 101000).GetStitchCapacity(), 106050);
}

TEST(Program, AppendRecordsOutlineCursors) {
    CProgramHistory d(CPoint(0, 0), 101000);
    d.CommitOutlines(List({Stitches(0, 3)}), false);
    ASSERT_EQ(d.AppendOutlines(List({COutline(), COutline()})), err::SUCCESS);
    EXPECT_EQ(d.GetOutlines().Count(), 3);
    const CEditState now = d.GetEditState();
    // The position is the index behind the last outline: 3 after the append, and 1 again once undo
    // has left a single outline.
    EXPECT_EQ(now.position, CPointIndex(3, 0));
    EXPECT_EQ(now.cursorKind, 1);
    d.Undo();
    EXPECT_EQ(d.GetEditState().position, CPointIndex(1, 0));
    EXPECT_EQ(d.GetEditState().cursorKind, 1);
}

TEST(Program, DeleteAll) {
    CProgramHistory d(CPoint(0, 0), 101000);
    // On an empty program this adds no history entry; on a filled one it adds a step that undo can
    // take back.
    d.DeleteAll();
    EXPECT_FALSE(d.CanUndo());
    d.CommitOutlines(List({Stitches(0, 3)}), false);
    d.DeleteAll();
    EXPECT_FALSE(d.HasData());
    d.Undo();
    EXPECT_EQ(d.GetOutlines().Count(), 1);
}

TEST(Program, ReorderValidatesTheOrder) {
    CProgramHistory d(CPoint(0, 0), 101000);
    EXPECT_EQ(d.ReorderOutlines({}), err::FAIL);  // no program
    d.CommitOutlines(List({Stitches(0, 3), Stitches(500, 4)}), false);
    // The order must name each outline index exactly once. The three refused ones repeat an index,
    // leave one out and go past the end.
    EXPECT_EQ(d.ReorderOutlines({0, 0}), err::FAIL);
    EXPECT_EQ(d.ReorderOutlines({0}), err::FAIL);
    EXPECT_EQ(d.ReorderOutlines({0, 2}), err::FAIL);
    ASSERT_EQ(d.ReorderOutlines({1, 0}), err::SUCCESS);
    EXPECT_EQ(d.GetOutlines()[0].NumNeedlePoints(), 4);
}

TEST(Program, StartPointToBeginning) {
    CProgramHistory d(CPoint(0, 0), 101000);
    EXPECT_EQ(d.SetStartPointToBeginning(), err::FAIL_NO_NEEDLEPOINT_IN_FIRST_OUTLINE);
    // Only the first outline is looked at: the second one has needle points, but the call fails
    // all the same.
    d.CommitOutlines(List({COutline(), Stitches(30, 3)}), false);
    EXPECT_EQ(d.SetStartPointToBeginning(), err::FAIL_NO_NEEDLEPOINT_IN_FIRST_OUTLINE);
    d.CommitOutlines(List({Stitches(30, 3)}), false);
    d.SetStartPoint(CPoint(-5, -5), true);
    EXPECT_EQ(d.SetStartPointToBeginning(), err::SUCCESS);
    EXPECT_EQ(d.GetStartPoint(), CPoint(30, 0));
    EXPECT_EQ(d.GetEditState().status, prgstatus::INPUT_START);
    d.Undo();
    EXPECT_EQ(d.GetStartPoint(), CPoint(-5, -5));
}

TEST(Program, OutlineStartPoint) {
    CProgramHistory d(CPoint(3, 4), 101000);
    EXPECT_EQ(d.GetOutlineStartPoint(0), CPoint(3, 4));
    d.CommitOutlines(List({Stitches(30, 3)}), false);
    EXPECT_EQ(d.GetOutlineStartPoint(0), CPoint(30, 0));
    // An index past the last outline answers with the program's start point, as does index 0 while
    // there is no program.
    EXPECT_EQ(d.GetOutlineStartPoint(5), d.GetStartPoint());
}
