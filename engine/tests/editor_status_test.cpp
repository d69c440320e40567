// The editor facade: status families, state indices, settings and editor-wide rules.
#include <gtest/gtest.h>

#include <functional>

#include "model/settings.h"
#include "module/module_editor.h"
#include "qorlib.h"

namespace {

// Drives the editor through the static QorLib calls and checks which status, error code or setting
// results. The editor behind these calls is shared by the whole process, so the tests that use it
// start with a fresh Init, or with Deinit where no editor is wanted. The status left by the last
// operation decides whether later calls, such as setting a sewing property, take effect.
// Process-wide settings are different: they outlive Init and must be put back by the test that
// changes them.
void InitDefault() { QorLib::Init(0, -3000, 2000, 3000, -2000, false, 0, 0, 0, 0, 20000, 400, 127, 81920); }

}  // namespace

// Each family numbers its own states from 1. The answer 0 covers both the family's "none" state
// and a status of another family: DELETE_OUTLINE is 1 for outline edits but 0 for the rubber band,
// and so is INPUT_TRACE there.
TEST(StateIndex, PerFamily) {
    using namespace prgstatus;
    EXPECT_EQ(RubberBandStateIndex(INPUT_LINE), 1);
    EXPECT_EQ(RubberBandStateIndex(INPUT_ARC), 2);
    EXPECT_EQ(RubberBandStateIndex(INPUT_SPLINE), 3);
    EXPECT_EQ(RubberBandStateIndex(INPUT_BASTE), 12);
    EXPECT_EQ(RubberBandStateIndex(INPUT_TRACE), 0);
    EXPECT_EQ(RubberBandStateIndex(DELETE_OUTLINE), 0);
    EXPECT_EQ(OutlineEditStateIndex(DELETE_OUTLINE), 1);
    EXPECT_EQ(OutlineEditStateIndex(SORT_OUTLINE), 15);
    EXPECT_EQ(OutlineEditStateIndex(EDIT_OUTLINE_NONE), 0);
    EXPECT_EQ(PunchPointEditStateIndex(DELETE_PUNCHPOINT), 1);
    EXPECT_EQ(PunchPointEditStateIndex(DIVIDE_PUNCHPOINT), 6);
    EXPECT_EQ(PunchPointEditStateIndex(EDIT_PUNCHPOINT_NONE), 0);
    EXPECT_EQ(NeedlePointEditStateIndex(DELETE_NEEDLEPOINT), 1);
    EXPECT_EQ(NeedlePointEditStateIndex(EDIT_END_CODE), 8);
    EXPECT_EQ(NeedlePointEditStateIndex(EDIT_NEEDLEPOINT_NONE), 0);
}

TEST(Editor, NoEditorAnswers) {
    // An earlier test in the same process may have left an editor behind, so it is removed first.
    QorLib::Deinit();
    EXPECT_EQ(QorLib::Editor(), nullptr);
    EXPECT_EQ(QorLib::OpenEmbFile("tmp/target.bin"), err::FAIL_NO_EDITOR_INSTANCE);
    EXPECT_EQ(QorLib::DeleteOutlines({0}), err::DONE_NOTHING);
    EXPECT_EQ(QorLib::UndoRedo(true), err::FAIL);
    EXPECT_EQ(QorLib::SetCode(0, 0, 9, 0, 0), err::FAIL);
    // Two outlines but only one offset: the mismatch is what gets reported, even though there is
    // no editor either.
    EXPECT_EQ(QorLib::BatchMoveOutlines({0, 1}, {CPoint(1, 1)}), err::FAIL_INVALID_ARG);
    // A negative time marks "no estimate", because 0 could be a real result for an empty program.
    EXPECT_EQ(QorLib::GetEstimatedSewingTime(2000, 100, 1), -1.0);
    EXPECT_FALSE(QorLib::GetImage().has_value());
    EXPECT_EQ(QorLib::GetVersion(), "1.0.0");
}

TEST(Editor, InitCreatesTheMachineAndStatus) {
    InitDefault();
    CProgramEditor* ed = QorLib::Editor();
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->GetStatus(), prgstatus::INPUT_NONE);
    EXPECT_EQ(ed->Machine().sewingArea, CRect(-3000, 2000, 3000, -2000));
    EXPECT_EQ(ed->Machine().maxStitches, 20000);
    EXPECT_EQ(ed->Machine().maxPitch, 400);
    EXPECT_EQ(ed->Machine().maxFileSize, 81920);
    EXPECT_EQ(ed->ConnectStep(), 127);
    // The history holds 5 % more than the machine's limit: 20000 * 1.05 = 21000, and 1000 gives
    // 1050 in the next test.
    EXPECT_EQ(ed->History().GetStitchCapacity(), 21000);
    EXPECT_EQ(ed->DataInput().GetSewingProperty().maxPitch, 400);
}

TEST(Editor, UpdateMachineKeepsTheProgram) {
    InitDefault();
    ASSERT_EQ(QorLib::AddEmptyOutlines(), err::SUCCESS);
    QorLib::UpdateMachine(-10, 10, 10, -10, 1000, 200, 100, 4096);
    const CProgramEditor* ed = QorLib::Editor();
    EXPECT_EQ(ed->Machine().sewingArea, CRect(-10, 10, 10, -10));
    EXPECT_EQ(ed->History().GetStitchCapacity(), 1050);
    EXPECT_EQ(ed->ConnectStep(), 100);
    // AddEmptyOutlines left two outlines in the new program, and changing the machine must neither
    // drop nor rebuild them.
    EXPECT_EQ(QorLib::GetOutlines().size(), 2u);
}

TEST(Editor, SewingPropertyOnlyWhileAnInputIsActive) {
    InitDefault();
    CProgramEditor* ed = QorLib::Editor();
    // There is no outline 0 to move, but the call still selects its status, which is all this test
    // needs.
    QorLib::MoveOutlines({0}, CPoint(1, 1));
    EXPECT_EQ(ed->GetStatus(), prgstatus::MOVE_OUTLINE);
    // Ignored, because moving outlines is not an input: the running pitch stays at its default of
    // 40. The same call takes effect below, once a line input is active.
    QorLib::SetSewingProperty(RUNNING_PITCH, 30);
    EXPECT_EQ(ed->DataInput().GetSewingProperty().runningPitch, 40);
    QorLib::InputData("line", {CPoint(0, 0), CPoint(100, 0)});
    EXPECT_EQ(ed->GetStatus(), prgstatus::INPUT_LINE);
    EXPECT_EQ(ed->GetPreviousStatus(), prgstatus::MOVE_OUTLINE);
    QorLib::SetSewingProperty(RUNNING_PITCH, 30);
    EXPECT_EQ(ed->DataInput().GetSewingProperty().runningPitch, 30);
    QorLib::SetSewingProperty(ROTATE_DIRECTION, 1);
    // The direction of rotation is also handed on to the rubber band, which draws the preview from
    // its own copy.
    EXPECT_EQ(ed->RubberBand().GetRotateDirection(), 1);
}

TEST(Editor, EachOperationSelectsItsStatus) {
    InitDefault();
    CProgramEditor* ed = QorLib::Editor();
    using namespace prgstatus;
    struct Case {
        std::function<void()> call;
        EStatus status;
    };
    const std::vector<Case> cases = {
        {[] { QorLib::DeleteOutlines({}); }, DELETE_OUTLINE},
        {[] { QorLib::SortOutlines({}, 0); }, SORT_OUTLINE},
        {[] { QorLib::DeletePunchPoints({}); }, DELETE_PUNCHPOINT},
        {[] { QorLib::ChangePunchPointSplineAttr(CPointIndex(0, 0), 5); }, EDIT_SPLINE_TANGENT},
        {[] { QorLib::MoveNeedlePoints({}, CPoint(1, 0)); }, MOVE_NEEDLEPOINT},
        {[] { QorLib::SetCode(0, 0, 9, 0, 0); }, EDIT_CODE},
        {[] { QorLib::InputData("baste", {}); }, INPUT_BASTE},
        {[] { QorLib::InputData("circle-three", {}); }, INPUT_CIRCLE_3POINT},
    };
    // The cases run one after another on the same editor, and no status occurs twice, so a call
    // that left the status alone would be caught by the value from the case before.
    for (const auto& c : cases) {
        c.call();
        EXPECT_EQ(ed->GetStatus(), c.status);
    }
    // Read-outs, history and program settings leave the status alone.
    QorLib::GetOutlines();
    QorLib::UndoRedo(true);
    QorLib::SetEndCode(112);
    QorLib::ReorderOutlines({});
    EXPECT_EQ(ed->GetStatus(), INPUT_CIRCLE_3POINT);
}

TEST(Editor, ChangeNeedlePointsAttrSkipsFirstPointsBeforeEditing) {
    InitDefault();
    CProgramEditor* ed = QorLib::Editor();
    // Both indices name needle point 0 of an outline. Once first points are skipped nothing is
    // left to change, so the call fails before it selects a status.
    EXPECT_EQ(QorLib::ChangeNeedlePointsAttr({CPointIndex(0, 0), CPointIndex(1, 0)}, CNeedlePoint::FEED, false),
              err::FAIL);
    EXPECT_EQ(ed->GetStatus(), prgstatus::INPUT_NONE);  // never reached the needle-point edit
}

TEST(Editor, ProcessWideSettingsSurviveInit) {
    InitDefault();
    QorLib::SetDefaultOutlineConnection("running");
    QorLib::SetAutoFeedInsertToStart(true);
    // The second Init builds a new editor, so a value that was kept in the old one would be lost
    // here.
    InitDefault();
    EXPECT_EQ(settings::DefaultConnection(), CONNECT_RUNNING);
    EXPECT_TRUE(settings::AutoFeedInsertToStart());
    // A new editor takes its starting connection type from the process-wide setting.
    EXPECT_EQ(QorLib::Editor()->DataInput().GetSewingProperty().connectionType, CONNECT_RUNNING);
    QorLib::SetDefaultOutlineConnection("Stitch");
    EXPECT_EQ(settings::DefaultConnection(), CONNECT_FEED);
    // Settings survive Init, so leaving this on would change the outcome of tests that run later
    // in the same process.
    QorLib::SetAutoFeedInsertToStart(false);
}

TEST(Editor, UnknownInputTypeDoesNothing) {
    InitDefault();
    // An unknown name is not an error. It leaves no undo step and does not touch the status.
    EXPECT_EQ(QorLib::InputData("polygon", {CPoint(0, 0), CPoint(10, 0)}), err::DONE_NOTHING);
    EXPECT_FALSE(QorLib::CanUndo());
    EXPECT_EQ(QorLib::Editor()->GetStatus(), prgstatus::INPUT_NONE);
}

TEST(Editor, GetOutlinesCopiesCarryTheirAddresses) {
    InitDefault();
    CProgramEditor* ed = QorLib::Editor();
    CMachine m;
    COutline o;
    o.BuildStitchOutline({CNeedlePoint(0, 0), CNeedlePoint(10, 0, CNeedlePoint::STITCH)}, CSewingProperty(), m);
    COutlineList list;
    // The empty outline in front gives the stitched one index 1, so an address left at 0 would not
    // pass for a correct one.
    list.push_back(COutline());
    list.push_back(o);
    ed->History().CommitOutlines(list, false);
    const auto outlines = QorLib::GetOutlines();
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_EQ(outlines[1].needlePoints[1].outlineIndex, 1);
    EXPECT_EQ(outlines[1].needlePoints[1].needlePointIndex, 1);
}
