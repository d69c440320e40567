// The program needle list (connections, trims, end codes) and its inverse, stitch lists to outlines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/outline.h"
#include "model/settings.h"
#include "stitch/program_needle_list.h"

namespace {
using Code = CNeedlePointCode;
using NP = CNeedlePoint;

// Builds one point; without an attribute it is a stitch, even where a test uses it as the first
// point of an outline.
NP Pt(int x, int y, ENeedlePointAttr a = NP::STITCH, std::vector<CNeedlePointCode> codes = {}) {
    NP p(x, y, a);
    for (const auto& c : codes) p.InsertCode(c);
    return p;
}

// A stitch-data outline with the given connection.
COutline Virtual(std::vector<NP> points, int connection = CONNECT_FEED) {
    // The connection type belongs to the outline being reached, not to the one being left: it says
    // how the needle gets from the previous end to this outline's first point.
    COutline o;
    CSewingProperty property;
    property.connectionType = connection;
    CMachine machine;
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
    EXPECT_EQ(o.BuildStitchOutline(points, property, machine), err::SUCCESS);
    return o;
}

// An outline with punch points but no needle points: it makes the list non-empty without giving
// anything to sew.
COutline Guide() {
    COutline o;
    o.punchPoints = {CPunchPoint(0, 0), CPunchPoint(50, 0, CPunchPoint::LINE)};
    return o;
}

// step is the longest move that a stitch connection may sew as one stitch: a gap of 127 is
// stitched, one of 128 is not.
std::vector<NP> Build(const COutlineList& list, const CPoint& start, int& count, int step = 127) {
    std::vector<NP> out;
    EXPECT_EQ(MakeProgramNeedlePoints(list, start, step, out, count), err::SUCCESS);
    return out;
}

// The setting is global to the process. The destructor switches it off again even when a failed
// ASSERT leaves the test early, so later tests see it off.
struct AutoFeedGuard {
    explicit AutoFeedGuard(bool on) { settings::SetAutoFeedInsertToStart(on); }
    ~AutoFeedGuard() { settings::SetAutoFeedInsertToStart(false); }
};

// Writes a list as text for failure messages, one bracket per point with position, attribute and
// each code as id:data.
std::string Describe(const std::vector<NP>& list) {
    std::string s;
    for (const NP& p : list) {
        s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + " a" + std::to_string(p.attr);
        for (const auto& c : p.codes) s += " c" + std::to_string(c.id) + ":" + std::to_string(c.data);
        s += ") ";
    }
    return s;
}
}  // namespace

TEST(ProgramNeedleList, EmptyProgramAnswersDoneNothing) {
    // Both outputs start with leftover values to show that the call clears the list and sets the
    // count to -1, rather than leaving them as they were.
    std::vector<NP> out{Pt(1, 1)};
    int count = 5;
    EXPECT_EQ(MakeProgramNeedlePoints(COutlineList(), CPoint(0, 0), 127, out, count), err::DONE_NOTHING);
    EXPECT_EQ(count, -1);
    EXPECT_TRUE(out.empty());
}

TEST(ProgramNeedleList, GuideOnlyGivesStartPointWithTrimAndEnd) {
    int count = -5;
    // The list is not empty, so the call succeeds, but the only point is the start point. Being
    // the last one as well, it gets the trim and the end code.
    const auto out = Build(COutlineList{Guide()}, CPoint(7, 8), count);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].Position(), CPoint(7, 8));
    EXPECT_EQ(out[0].attr, NP::ATTR_NONE);
    ASSERT_EQ(out[0].codes.size(), 2u);
    EXPECT_EQ(out[0].codes[0], CNeedlePointCode(Code::TRIM, 0));
    EXPECT_EQ(out[0].codes[1], CNeedlePointCode(Code::END, 0));
    EXPECT_EQ(count, 0);
}

TEST(ProgramNeedleList, OutlineStartingWhereThePreviousEndsGetsNoConnection) {
    const COutline a = Virtual({Pt(0, 0), Pt(10, 0), Pt(20, 0)});
    // The speed code sits on the point that is merged away; it must move to the end point of a,
    // which stands for both.
    const COutline b = Virtual({Pt(20, 0, NP::ATTR_NONE, {{Code::SEWING_SPEED, 9}}), Pt(30, 0)});
    int count = 0;
    const auto out = Build(COutlineList{a, b}, CPoint(0, 0), count);
    // start (a's first merged into it), 10, 20 (b's first merged), 30
    ASSERT_EQ(out.size(), 4u) << Describe(out);
    EXPECT_EQ(out[2].Position(), CPoint(20, 0));
    EXPECT_TRUE(out[2].HasCode(Code::SEWING_SPEED));
    EXPECT_FALSE(out[2].HasCode(Code::TRIM));
    EXPECT_EQ(out[3].Position(), CPoint(30, 0));
    // The indices name the outline and the point within it, so the merged first point of b still
    // counts as its point 0.
    EXPECT_EQ(out[3].outlineIndex, 1);
    EXPECT_EQ(out[3].needlePointIndex, 1);
    // The stitches are those to 10, 20 and 30; the start point is not one.
    EXPECT_EQ(count, 3);
}

TEST(ProgramNeedleList, ConnectionKinds) {
    // In each case a ends at x = 10 and b starts jumpX further on, so the list holds four points:
    // two of a, then two of b, the first of which is the connection's point.
    struct Case {
        const char* name;
        int connection;
        int jumpX;
        ENeedlePointAttr attr;  // of the connection's point
        bool trimBefore;
        bool baste;
        int stitches;  // of the whole list
    };
    const Case cases[] = {
        {"stitch within step", CONNECT_STITCH, 127, NP::STITCH, false, false, 3},
        {"stitch beyond step", CONNECT_STITCH, 128, NP::FEED, true, false, 2},
        {"feed", CONNECT_FEED, 5, NP::FEED, true, false, 2},
        {"unknown connection is a feed", 9, 5, NP::FEED, true, false, 2},
        {"baste", CONNECT_BASTE, 500, NP::FEED, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const COutline a = Virtual({Pt(0, 0), Pt(10, 0)});
        const COutline b = Virtual({Pt(10 + c.jumpX, 0), Pt(20 + c.jumpX, 0)}, c.connection);
        int count = 0;
        const auto out = Build(COutlineList{a, b}, CPoint(0, 0), count);
        ASSERT_EQ(out.size(), 4u) << Describe(out);
        EXPECT_EQ(out[2].attr, c.attr);
        EXPECT_EQ(out[2].outlineIndex, 1);
        EXPECT_EQ(out[2].needlePointIndex, 0);
        // The trim belongs to the last point before the feed. Basting is a feed as well, but the
        // thread is not cut; the feed point carries a BASTE code instead.
        EXPECT_EQ(out[1].HasCode(Code::TRIM), c.trimBefore) << Describe(out);
        EXPECT_EQ(out[2].HasCode(Code::BASTE), c.baste);
        // A feed is not counted: stitching the gap gives 3 (to 10, over the gap, to the last
        // point), the feeds give 2.
        EXPECT_EQ(count, c.stitches);
    }
}

TEST(ProgramNeedleList, ConnectionFromTheStartPointGetsNoTrim) {
    // The gap from (0, 0) to (100, 0) becomes a feed, but nothing has been sewn before it, so the
    // start point gets no trim.
    const COutline a = Virtual({Pt(100, 0), Pt(110, 0)});
    int count = 0;
    const auto out = Build(COutlineList{a}, CPoint(0, 0), count);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].attr, NP::FEED);
    EXPECT_FALSE(out[0].HasCode(Code::TRIM));
}

TEST(ProgramNeedleList, RunningConnectionThatCannotBeStitchedBecomesAFeed) {
    const COutline a = Virtual({Pt(0, 0), Pt(10, 0)});
    const COutline b = Virtual({Pt(200, 0, NP::ATTR_NONE, {{Code::TENSION, 40}}), Pt(210, 0)}, CONNECT_RUNNING);
    int count = 0;
    const auto out = Build(COutlineList{a, b}, CPoint(0, 0), count);

    std::vector<NP> running;
    // Asks for the same connection directly to learn which outcome to expect. In both outcomes the
    // last point made is the first point of the next outline.
    const EErrorCode rc = RunningConnection(CPoint(10, 0), CPoint(200, 0), b.sewingProperty, running);
    ASSERT_FALSE(running.empty());
    EXPECT_EQ(running.back().Position(), CPoint(200, 0));
    // On success the list is the two points of a, the running points, whose last one stands for
    // the first point of b, and the second point of b. The last running point is therefore at
    // index 1 + running.size().
    if (rc == err::SUCCESS) {
        // Stitches up to the outline's first point, which carries its codes.
        ASSERT_EQ(out.size(), 2 + running.size() + 1);
        EXPECT_EQ(out[1 + running.size()].attr, NP::STITCH);
        EXPECT_TRUE(out[1 + running.size()].HasCode(Code::TENSION));
        EXPECT_FALSE(out[1].HasCode(Code::TRIM));
    } else {
        // If no running stitches can be made, a single feed takes their place, and it is treated
        // like a plain feed connection, with a trim before it.
        ASSERT_EQ(running.size(), 1u);
        EXPECT_EQ(running[0].attr, NP::FEED);
        ASSERT_EQ(out.size(), 4u) << Describe(out);
        EXPECT_EQ(out[2].attr, NP::FEED);
        EXPECT_TRUE(out[2].HasCode(Code::TENSION));
        EXPECT_TRUE(out[1].HasCode(Code::TRIM));
        EXPECT_EQ(count, 2);
    }
}

TEST(ProgramNeedleList, FeedsInsideAnOutlineAreTrimmedUnlessBasting) {
    const COutline a = Virtual({Pt(0, 0), Pt(10, 0), Pt(50, 0, NP::FEED), Pt(60, 0),
                                Pt(90, 0, NP::FEED, {{Code::BASTE, 0}}), Pt(95, 0, NP::FEED)});
    int count = 0;
    const auto out = Build(COutlineList{a}, CPoint(0, 0), count);
    // The first point of a lies on the start point and merges with it, so the indices in out match
    // those in the outline.
    ASSERT_EQ(out.size(), 6u) << Describe(out);
    EXPECT_TRUE(out[1].HasCode(Code::TRIM));   // stitch before a plain feed
    EXPECT_FALSE(out[3].HasCode(Code::TRIM));  // stitch before a basting feed
    EXPECT_TRUE(out[4].HasCode(Code::TRIM));   // basting point before a plain feed
    EXPECT_TRUE(out[5].HasCode(Code::TRIM));   // the last point
    EXPECT_TRUE(out[5].HasCode(Code::END));
    // Only the moves to 10 and 60 are stitches; the three feeds are not counted.
    EXPECT_EQ(count, 2);
}

TEST(ProgramNeedleList, AutoFeedReturnsToTheStart) {
    // Must live until the end of the test, as both lists below are built with the setting on.
    const AutoFeedGuard guard(true);
    const COutline a = Virtual({Pt(0, 0), Pt(10, 0), Pt(20, 5)});
    int count = 0;
    const auto out = Build(COutlineList{a}, CPoint(3, 4), count);
    // The five points are the start (3, 4), the feed to (0, 0), the stitches to (10, 0) and (20,
    // 5), and the feed back to the start.
    ASSERT_EQ(out.size(), 5u) << Describe(out);
    EXPECT_EQ(out.back().Position(), CPoint(3, 4));
    EXPECT_EQ(out.back().attr, NP::FEED);
    EXPECT_TRUE(out.back().HasCode(Code::TRIM));
    EXPECT_TRUE(out.back().HasCode(Code::END));
    // The end code goes on the return feed, the new last point, and not on the last stitch as
    // well.
    EXPECT_FALSE(out[3].HasCode(Code::END));

    // A program that already ends at the start gets no return feed.
    const COutline closed = Virtual({Pt(3, 4), Pt(10, 0), Pt(3, 4)});
    // The first point merges with the start, and the last one is already there, so the list is
    // just the three points of the outline.
    const auto out2 = Build(COutlineList{closed}, CPoint(3, 4), count);
    EXPECT_EQ(out2.size(), 3u) << Describe(out2);
}

TEST(ProgramNeedleList, ExistingTrimAndEndAreNotDoubled) {
    const COutline a = Virtual({Pt(0, 0), Pt(10, 0, NP::STITCH, {{Code::TRIM, 1}, {Code::END, 0}})});
    int count = 0;
    const auto out = Build(COutlineList{a}, CPoint(0, 0), count);
    // The trim given with data 1 stays as it is: no second trim with data 0 is added beside it.
    ASSERT_EQ(out.back().codes.size(), 2u);
    EXPECT_EQ(out.back().codes[0], CNeedlePointCode(Code::TRIM, 1));
}

// ---------------------------------------------------------------- stitches to outlines

namespace {
// Lists the needle positions outline by outline, so that a whole cut can be compared with the
// table in one step.
std::vector<std::vector<CPoint>> Shapes(const COutlineList& list) {
    std::vector<std::vector<CPoint>> s;
    for (const COutline& o : list) {
        s.emplace_back();
        for (const NP& p : o.needlePoints) s.back().push_back(p.Position());
    }
    return s;
}
}  // namespace

// A single feed between stitch runs vanishes as a move, and its point starts the next outline.
// Several feeds, a basting move or a feed at the end become an outline of their own, which shares
// its end points with its neighbours: (10, 0) both ends the stitches and starts the feeds.
TEST(StitchesToOutlines, CutsAtFeedsBastesAndSplits) {
    const NP F = Pt(0, 0, NP::FEED);
    struct Case {
        const char* name;
        std::vector<NP> list;
        std::vector<std::vector<CPoint>> outlines;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"stitches, one feed, stitches",
         {Pt(0, 0, NP::ATTR_NONE), Pt(10, 0), Pt(20, 0), Pt(50, 0, NP::FEED), Pt(60, 0), Pt(70, 0)},
         {{{0, 0}, {10, 0}, {20, 0}}, {{50, 0}, {60, 0}, {70, 0}}}},
        {"two feeds between stitch runs",
         {Pt(0, 0, NP::ATTR_NONE), Pt(10, 0), Pt(50, 0, NP::FEED), Pt(90, 0, NP::FEED), Pt(95, 0)},
         {{{0, 0}, {10, 0}}, {{10, 0}, {50, 0}, {90, 0}}, {{90, 0}, {95, 0}}}},
        {"basting moves are an outline of their own",
         {Pt(0, 0, NP::ATTR_NONE), Pt(10, 0), Pt(30, 0, NP::FEED, {{Code::BASTE, 0}}), Pt(40, 0)},
         {{{0, 0}, {10, 0}}, {{10, 0}, {30, 0}}, {{30, 0}, {40, 0}}}},
        {"split ends an outline",
         {Pt(0, 0, NP::ATTR_NONE), Pt(10, 0), Pt(20, 0, NP::STITCH, {{Code::SPLIT, 0}}), Pt(30, 0)},
         {{{0, 0}, {10, 0}, {20, 0}}, {{20, 0}, {30, 0}}}},
        {"a trailing lone feed is an outline", {Pt(0, 0, NP::ATTR_NONE), Pt(10, 0), Pt(50, 0, NP::FEED)},
         {{{0, 0}, {10, 0}}, {{10, 0}, {50, 0}}}},
    };
    // clang-format on
    CMachine machine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COutlineList out;
        EXPECT_EQ(StitchesToOutlines(c.list, machine, out), err::SUCCESS);
        EXPECT_EQ(Shapes(out), c.outlines);
        for (const COutline& o : out) {
            EXPECT_EQ(o.type, COutline::TYPE_VIRTUAL);
            // The first point loses its attribute even where the cut was made at a feed or a
            // stitch, such as (50, 0) in the first case.
            EXPECT_EQ(o.needlePoints.front().attr, NP::ATTR_NONE);
        }
    }
}

TEST(StitchesToOutlines, CodesOfGroupStartsAndTheEndCode) {
    // Cut at the split in (20, 0) and at the feed to (80, 0), this gives three outlines: 0 to 20,
    // 20 to 30 and 80 to 90.
    const std::vector<NP> list = {Pt(0, 0, NP::ATTR_NONE, {{Code::SEWING_SPEED, 3}}),
                                  Pt(10, 0),
                                  Pt(20, 0, NP::STITCH, {{Code::SPLIT, 1}, {Code::TENSION, 7}}),
                                  Pt(30, 0, NP::STITCH, {{Code::TRIM, 0}}),
                                  Pt(80, 0, NP::FEED, {{Code::TRIGGER, 2}}),
                                  Pt(90, 0, NP::STITCH, {{Code::TRIM, 0}, {Code::END, 0}})};
    COutlineList out;
    ASSERT_EQ(StitchesToOutlines(list, CMachine(), out), err::SUCCESS);
    ASSERT_EQ(out.size(), 3u);
    // The first group keeps the start point's codes.
    EXPECT_TRUE(out[0].needlePoints.front().HasCode(Code::SEWING_SPEED));
    // The split point ends the first outline with its codes; the next outline starts there bare.
    EXPECT_TRUE(out[0].needlePoints.back().HasCode(Code::TENSION));
    // The codes of the shared point must appear once; with a copy here they would be given out
    // twice when the outlines are joined again.
    EXPECT_TRUE(out[1].needlePoints.front().codes.empty());
    // After a carried feed the next outline starts with the feed point's codes.
    EXPECT_TRUE(out[2].needlePoints.front().HasCode(Code::TRIGGER));
    EXPECT_EQ(out[2].sewingProperty.connectionType, settings::DefaultConnection());
    // The end code is dropped because it belongs to the program's last point, where building the
    // needle list sets it anew. The trim stays with the outline.
    EXPECT_FALSE(out[2].needlePoints.back().HasCode(Code::END));
    EXPECT_TRUE(out[2].needlePoints.back().HasCode(Code::TRIM));
}

TEST(StitchesToOutlines, FailuresAndShortLists) {
    COutlineList out;
    EXPECT_EQ(StitchesToOutlines({}, CMachine(), out), err::FAIL);
    // One point alone makes no outline, so it fails just as an empty list does.
    EXPECT_EQ(StitchesToOutlines({Pt(0, 0, NP::ATTR_NONE)}, CMachine(), out), err::FAIL);
    EXPECT_TRUE(out.empty());

    CMachine machine;
    machine.SetSewingArea(-100, 100, 100, -100);
    // Without this check the point at x = 500 would not be compared with the sewing area.
    machine.SetCheckInRange(true);
    // Cuts into 0 to 10, the two feeds 10 to 60, and 60 to 500. Only the last one leaves the area,
    // so two outlines are already in out when the call fails.
    const std::vector<NP> list = {Pt(0, 0, NP::ATTR_NONE), Pt(10, 0), Pt(50, 0, NP::FEED), Pt(60, 0, NP::FEED),
                                  Pt(500, 0)};
    EXPECT_EQ(StitchesToOutlines(list, machine, out), err::FAIL_NEEDLEPOINT_OUT_OF_RANGE);
    EXPECT_EQ(out.size(), 2u);  // the outlines made before the failure stay
}

TEST(StitchesToOutlines, RoundTripThroughTheNeedleList) {
    const COutline a = Virtual({Pt(0, 0), Pt(10, 0), Pt(20, 0)});
    const COutline b = Virtual({Pt(100, 0), Pt(110, 0)});
    // Starts at the end of b and so merges with it; its basting move is cut out as a separate
    // outline on the way back.
    const COutline c = Virtual({Pt(110, 0), Pt(140, 0, NP::FEED, {{Code::BASTE, 0}}), Pt(150, 0)});
    int count = 0;
    const auto flat = Build(COutlineList{a, b, c}, CPoint(0, 0), count);
    COutlineList outlines;
    ASSERT_EQ(StitchesToOutlines(flat, CMachine(), outlines), err::SUCCESS);
    // Starting at the first point of flat lets the first outline merge with the start again, so no
    // extra connection appears.
    const auto again = Build(outlines, flat.front().Position(), count);
    ASSERT_EQ(again.size(), flat.size()) << Describe(flat) << "\n" << Describe(again);
    for (size_t i = 0; i < flat.size(); ++i) {
        // Outline indices are left out on purpose: the basting move splits c in two, so the same
        // needle points come back under other outlines.
        EXPECT_EQ(again[i].Position(), flat[i].Position()) << i;
        EXPECT_EQ(again[i].attr, flat[i].attr) << i;
        EXPECT_EQ(again[i].codes, flat[i].codes) << i;
    }
}

namespace {
// A program with every kind of connection, a merge at a shared point, feeds inside an outline, a
// guide and codes at the outline ends.
COutlineList MixedProgram() {
    // The gap from (80, 0) to (400, 0) is a running connection across the guide. The one from
    // (910, 300) to (1000, 300) is 90 long, within the step of 127, and is stitched.
    return COutlineList{
        Virtual({Pt(0, 0, NP::ATTR_NONE, {{Code::TENSION, 40}}), Pt(10, 0), Pt(50, 0, NP::FEED), Pt(60, 0)}),
        Virtual({Pt(60, 0, NP::ATTR_NONE, {{Code::SEWING_SPEED, 3}}), Pt(70, 5), Pt(80, 0)}, CONNECT_STITCH),
        Guide(),
        Virtual({Pt(400, 0), Pt(410, 0), Pt(440, 0, NP::FEED, {{Code::BASTE, 0}}), Pt(445, 0, NP::FEED)},
                CONNECT_RUNNING),
        Virtual({Pt(900, 300), Pt(910, 300)}, CONNECT_BASTE),
        Virtual({Pt(1000, 300, NP::ATTR_NONE, {{Code::SPLIT, 1}}), Pt(1005, 301)}, CONNECT_STITCH),
        Virtual({Pt(3000, -200), Pt(3010, -200)}, CONNECT_FEED),
    };
}

// Stricter than the round trip above: the outline and needle point indices must agree too.
void ExpectSameNeedles(const std::vector<NP>& a, const std::vector<NP>& b) {
    ASSERT_EQ(a.size(), b.size()) << Describe(a) << "\n" << Describe(b);
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a[i].Position(), b[i].Position());
        EXPECT_EQ(a[i].attr, b[i].attr);
        EXPECT_EQ(a[i].codes, b[i].codes);
        EXPECT_EQ(a[i].outlineIndex, b[i].outlineIndex);
        EXPECT_EQ(a[i].needlePointIndex, b[i].needlePointIndex);
    }
}
}  // namespace

// The list handed on in pieces (for the SEW writer) is the list, whatever the piece size: the
// builder's changes to the last points and the return feed's copy of the first point included.
TEST(ProgramNeedleList, PiecesHandOnTheSameList) {
    for (const bool autoFeed : {false, true}) {
        // Created anew in each round, so the setting is off again before the next value is set.
        const AutoFeedGuard guard(autoFeed);
        for (const bool oneOutline : {false, true}) {
            // The short program is the first outline alone, which ends with a stitch at (60, 0),
            // so with auto feed the return follows it directly.
            const COutlineList program = oneOutline ? COutlineList{MixedProgram()[0]} : MixedProgram();
            int count = 0;
            const std::vector<NP> whole = Build(program, CPoint(0, 0), count);
            // Piece sizes from a single point up to one that holds the whole program.
            for (const size_t piece : {1u, 3u, 4u, 5u, 7u, 1000u}) {
                SCOPED_TRACE(testing::Message()
                             << "auto feed " << autoFeed << ", one outline " << oneOutline << ", pieces of " << piece);
                std::vector<NP> handed;
                size_t calls = 0;
                CNeedleListPieces pieces(
                    [&](const NP* points, size_t n) {
                        ++calls;
                        // Copies the points out during the call and so does not rely on the
                        // pointer staying valid afterwards.
                        handed.insert(handed.end(), points, points + n);
                    },
                    piece);
                int piecesCount = 0;
                ASSERT_EQ(MakeProgramNeedlePoints(program, CPoint(0, 0), 127, pieces, piecesCount), err::SUCCESS);
                EXPECT_EQ(piecesCount, count);
                // size() counts the points added over the whole run, including those already
                // handed on.
                EXPECT_EQ(pieces.size(), whole.size());
                // Compared while pieces still exists: the last, partly filled piece must have been
                // handed on before the call returned.
                ExpectSameNeedles(handed, whole);
                // Shows that the list really came in parts; a piece as large as the list may
                // arrive in one call.
                if (piece < whole.size()) EXPECT_GT(calls, 1u);
            }
        }
    }
    // An empty program hands on nothing.
    size_t handed = 0;
    CNeedleListPieces pieces([&](const NP*, size_t n) { handed += n; });
    int count = 0;
    EXPECT_EQ(MakeProgramNeedlePoints(COutlineList(), CPoint(0, 0), 127, pieces, count), err::DONE_NOTHING);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(handed, 0u);
}

// Taking the points out of the list cuts it as copying them does.
TEST(StitchesToOutlines, TakingThePointsCutsTheSame) {
    int count = 0;
    // Const, so the first call has to copy the points; the second gets a copy of its own to take
    // apart, which is not read again afterwards.
    const std::vector<NP> flat = Build(MixedProgram(), CPoint(0, 0), count);
    COutlineList copied;
    ASSERT_EQ(StitchesToOutlines(flat, CMachine(), copied), err::SUCCESS);
    std::vector<NP> taken = flat;
    COutlineList moved;
    ASSERT_EQ(StitchesToOutlines(std::move(taken), CMachine(), moved), err::SUCCESS);
    ASSERT_EQ(moved.size(), copied.size());
    // Makes sure that the comparison below covers several cuts.
    ASSERT_GT(moved.size(), 3u);
    for (size_t i = 0; i < moved.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectSameNeedles(moved[i].needlePoints, copied[i].needlePoints);
        EXPECT_EQ(moved[i].type, COutline::TYPE_VIRTUAL);
    }
}
