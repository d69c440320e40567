// Program checks over the needle list and the punch points.
#include <gtest/gtest.h>

#include "module/module_editor.h"
#include "qorlib.h"

namespace {

// Program and machine live behind the static QorLib calls, so each test starts here to get an
// empty program. The four numbers after the 0 are the left, top, right and bottom edges of the
// sewing area.
void InitDefault() { QorLib::Init(0, -3000, 2000, 3000, -2000, false, 0, 0, 0, 0, 20000, 400, 127, 81920); }

COutline StitchOutline(const std::vector<CPoint>& points) {
    std::vector<CNeedlePoint> pts;
    for (size_t i = 0; i < points.size(); ++i)
        pts.emplace_back(points[i].x, points[i].y, i ? CNeedlePoint::STITCH : CNeedlePoint::ATTR_NONE);
    COutline o;
    o.BuildStitchOutline(pts, CSewingProperty(), CMachine());
    return o;
}

// ASSERT_EQ leaves only this helper when the commit fails; the calling test runs on and fails at
// its own checks.
void Commit(std::initializer_list<COutline> outlines) {
    COutlineList list;
    for (const auto& o : outlines) list.push_back(o);
    ASSERT_EQ(QorLib::Editor()->History().CommitOutlines(list, false), err::SUCCESS);
}

}  // namespace

TEST(Checks, EmptyWithoutAProgram) {
    InitDefault();
    EXPECT_TRUE(QorLib::GetSmallPitchPoints(10).empty());
    EXPECT_TRUE(QorLib::GetNearbyPunchPoints(10).empty());
    EXPECT_TRUE(QorLib::GetDeviatedPitchPoints(0.1).empty());
    EXPECT_TRUE(QorLib::FindCodes(CNeedlePointCode::TRIM).empty());
}

// The pitches are 5, 15, 0 and 9. With a limit of 10 the 5 and the 9 are reported at their first
// points, while the zero pitch at (20,0) adds no second entry.
TEST(Checks, SmallPitchReportsTheFirstPointOfEachClosePair) {
    InitDefault();
    Commit({StitchOutline({CPoint(0, 0), CPoint(5, 0), CPoint(20, 0), CPoint(20, 0), CPoint(29, 0)})});
    const std::vector<CPoint> expected = {CPoint(0, 0), CPoint(20, 0)};
    EXPECT_EQ(QorLib::GetSmallPitchPoints(10), expected);
    EXPECT_EQ(QorLib::GetSmallPitchPoints(-10), expected);  // the sign is not guarded
    EXPECT_TRUE(QorLib::GetSmallPitchPoints(0).empty());
}

TEST(Checks, DeviatedPitchAgainstTheOutlineAverage) {
    InitDefault();
    // Pitches 40, 40, 40, 2 (average 30.5, limit 3.05 at ratio 0.1), then a zero-length stitch.
    Commit({StitchOutline({CPoint(0, 0), CPoint(40, 0), CPoint(80, 0), CPoint(120, 0), CPoint(122, 0)})});
    // Here the reported point is the end of the short stitch, not its start as in the small pitch
    // check.
    EXPECT_EQ(QorLib::GetDeviatedPitchPoints(0.1), (std::vector<CPoint>{CPoint(122, 0)}));

    InitDefault();
    Commit({StitchOutline({CPoint(0, 0), CPoint(40, 0), CPoint(80, 0), CPoint(80, 0)})});
    EXPECT_EQ(QorLib::GetDeviatedPitchPoints(0.1), (std::vector<CPoint>{CPoint(80, 0)}));
    EXPECT_TRUE(QorLib::GetSmallPitchPoints(10).empty());  // coincident points are not a small pitch
}

// Were the move of 1 counted as a stitch, the average of 40, 1 and 40 would be 27 and the limit
// 2.7, so (41,0) would be reported.
TEST(Checks, FeedsNeverCountNorAreReported) {
    InitDefault();
    COutline o = StitchOutline({CPoint(0, 0), CPoint(40, 0), CPoint(41, 0), CPoint(81, 0)});
    o.needlePoints[2].attr = CNeedlePoint::FEED;
    Commit({o});
    EXPECT_TRUE(QorLib::GetDeviatedPitchPoints(0.1).empty());
}

TEST(Checks, NearbyPunchPointsWithinOutlinesOnly) {
    InitDefault();
    using P = CPunchPoint;
    COutline rect;
    rect.subType = COutline::SUBTYPE_POLYLINE_OPEN;
    // Only neighbours in the sequence are compared: 100 to 105 is close, but (0,0) and (1,0) are
    // the two ends of the outline, and (2,0) belongs to the other one.
    rect.punchPoints = {P(0, 0), P(100, 0, P::LINE), P(105, 0, P::LINE), P(100, 100, P::LINE), P(1, 0, P::LINE)};
    COutline other;
    other.punchPoints = {P(2, 0), P(200, 0, P::LINE)};
    Commit({rect, other});
    EXPECT_EQ(QorLib::GetNearbyPunchPoints(10), (std::vector<CPoint>{CPoint(100, 0)}));
    EXPECT_TRUE(QorLib::GetNearbyPunchPoints(0).empty());
}

TEST(Checks, FindCodesCopiesThePointsWithTheirCodes) {
    InitDefault();
    COutline o = StitchOutline({CPoint(0, 0), CPoint(40, 0), CPoint(80, 0)});
    // The code sits on needle point 1, and the copy that is found must still know that index.
    o.AddCode(1, CNeedlePointCode(CNeedlePointCode::TRIGGER, 3, 2));
    Commit({o});
    const auto found = QorLib::FindCodes(CNeedlePointCode::TRIGGER);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Position(), CPoint(40, 0));
    EXPECT_EQ(found[0].GetNeedlePointIndex(), 1);
    EXPECT_EQ(found[0].codes.size(), 1u);
    EXPECT_TRUE(QorLib::FindCodes(CNeedlePointCode::SPLIT).empty());
}
