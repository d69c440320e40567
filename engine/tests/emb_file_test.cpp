// EMB program file: the byte layout, reading it back, the editor's open/append/save, and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "editor/program_editor.h"
#include "file/emb_file.h"
#include "file_test_support.h"
#include "model/settings.h"

using namespace filetest;
using Code = CNeedlePointCode;

namespace {
// Checks the EMB program format from both ends: the bytes the writer makes and the outlines the
// reader rebuilds. SmallProgram and SmallProgramFile are the same program as outlines and as a
// hand-built image, and many tests patch a few bytes of that image to reach one rule of the
// reader. Headers fill the first 2332 bytes, then come the outline records and then the stitch
// block they point into. Writing means setting the data, then MakeImage, then Image; reading means
// ReadImage, then ToOutlines, then GetOutlines. The last part repeats this through the editor and
// checks that a refused file leaves it unchanged.
constexpr uint8_t kConstants[48] = {0x19, 0x19, 0x19, 0x00, 0x00, 0x3f, 0x3f, 0x00, 0x00, 0x3f, 0x00, 0x3f,
                                    0x00, 0x3f, 0x00, 0x00, 0x32, 0x32, 0x32, 0x32, 0x00, 0x32, 0x32, 0x32,
                                    0x00, 0x00, 0x00, 0x00, 0x00, 0x2a, 0x2a, 0x00, 0x00, 0x2a, 0x00, 0x2a,
                                    0x00, 0x2a, 0x00, 0x00, 0x2a, 0x2a, 0x2a, 0x2a, 0x00, 0x11, 0x11, 0x11};

// Outline 0: an open line with three stitches and a trim at its end, edited by hand.
// Outline 1: stitch data of two basting moves, reached by a stitch connection.
COutlineList SmallProgram() {
    // The code on the last stitch makes the writer emit all its run forms for one outline: a
    // stitch run, a code run and a trim run.
    COutline line =
        ShapeOutline(COutline::SUBTYPE_POLYLINE_OPEN, {CPunchPoint(0, 0), CPunchPoint(10, 5, CPunchPoint::LINE)},
                     {NP(0, 0), NP(5, 2), NP(10, 5, CNeedlePoint::STITCH, {{Code::TRIM, 0}})});
    line.sewingProperty.connectionType = CONNECT_FEED;
    line.handEdited = true;
    const COutline baste =
        VirtualOutline({NP(20, 5, CNeedlePoint::ATTR_NONE), NP(30, 5, CNeedlePoint::FEED, {{Code::BASTE, 0}}),
                        NP(40, 5, CNeedlePoint::FEED, {{Code::BASTE, 0}})},
                       CONNECT_STITCH);
    return COutlineList{line, baste};
}

// The file of SmallProgram with comment "Hi", model "M1", end code 111, area 1000 x 800, start (0, 0).
// The larger side 1000 selects 0.0025 mm: 20 file units per engine unit, y negated.
Image SmallProgramFile() {
    // The size is the sum of the blocks: 2332 bytes of headers, 168 + 64 = 232 of outline records
    // and 70 + 30 = 100 of stitch data.
    Image f(2664);
    // file header
    f.U16(32, 244).U32(34, 2332).U32(38, 232).U32(50, 2332 + 232).U32(54, 100);
    // program header
    f.U16(82, 244).Text(84, "Hi");
    for (size_t i = 0; i < 48; ++i) f.U8(136 + i, kConstants[i]);
    f.F64(184, 0.0025);
    // The area is stored in file units: 1000 * 20 = 20000 and 800 * 20 = 16000.
    f.U16(208, 20000).U16(210, 16000);
    f.Text(220, "M1");
    f.U16(240, 0x8000).U16(242, 0x8000).U16(244, 0x8000).U16(246, 0x8000);
    f.U16(248, 111);
    // start-point section
    f.U16(272, 1).Point(274, 0, 0);

    // outline record 0 (kind 1, 168 bytes, needle data 0..70)
    f.U16(2332, 1).U32(2334, 168).U32(2338, 0).U32(2342, 70).U8(2348, 1).U8(2349, 1);
    // The record header takes 32 bytes, so the property starts at 2332 + 32. It runs to 2488,
    // where the punch points begin; 32 + 124 + 12 bytes make up the record length of 168.
    const size_t p = 2364;  // sewing-property record
    // The second punch point (10, 5) is stored as (200, -100): times 20, with y negated.
    f.U16(p + 8, 8).U16(p + 10, 20).U16(p + 22, 2).Point(p + 24, 0, 0).Point(p + 28, 200, -100);
    f.U16(p + 32, 50).U16(p + 60, 2).U16(p + 62, 20).U16(p + 64, 10).U16(p + 66, 10).U16(p + 68, 30);
    f.U16(p + 70, 20).U16(p + 72, 1).U16(p + 74, 1).U16(p + 80, 0).U16(p + 94, 2).U16(p + 104, 160);
    f.U16(p + 106, 20).U8(p + 116, 0).U8(p + 117, 3).U8(p + 118, 0).U8(p + 119, 3).U16(p + 120, 4).U8(p + 122, 0);
    // punch points: one line group of two slots, then the end byte
    f.U8(2488, 0).U16(2489, 2).Point(2491, 0, 0).Point(2495, 200, -100).U8(2499, 255);

    // outline record 1 (kind 4, 64 bytes, needle data 70..100, stitch connection)
    f.U16(2500, 4).U32(2502, 64).U32(2506, 70).U32(2510, 30).U8(2516, 2).U8(2517, 0);

    // stitch block, outline 0: stitch run (marker, start, two points)
    size_t s = 2564;
    // A run has a header of 14 bytes and then 4 bytes for each entry. The count at offset 12
    // includes the marker, so three points give 4 and the run takes 14 + 4 * 4 = 30 bytes.
    f.U8(s, 14).U16(s + 1, 2).U8(s + 3, 32).U8(s + 4, 8).U8(s + 11, 8).U16(s + 12, 4);
    f.U16(s + 14, 0).U16(s + 16, 0xFFFF).Point(s + 18, 0, 0).Point(s + 22, 100, -40).Point(s + 26, 200, -100);
    // the trim as a code run, then the trim run at the last point
    s += 30;
    // A single entry makes this code run 14 + 4 = 18 bytes long, which is the step added to s
    // below.
    f.U8(s, 14).U16(s + 1, 2).U8(s + 3, 1).U8(s + 5, 0).U16(s + 12, 1);
    s += 18;
    // Marker and one point make 22 bytes. The three runs of outline 0 thus add up to 30 + 18 + 22
    // = 70, the needle-data length given in its record.
    f.U8(s, 14).U16(s + 1, 2).U8(s + 3, 16).U8(s + 4, 8).U8(s + 8, 0).U8(s + 11, 8).U16(s + 12, 2);
    f.U16(s + 14, 0).U16(s + 16, 0x6666).Point(s + 18, 200, -100);
    // outline 1: one basting feed run
    s += 22;
    // Outline 1 starts 70 bytes into the stitch block at 2564. This check and the one on the size
    // below catch a slip in the hand-counted offsets before the image is used.
    EXPECT_EQ(s, 2634u);
    // The run repeats the outline's first point as its start, so two basting moves need a count of
    // 4: marker, start and two ends.
    f.U8(s, 14).U16(s + 1, 2).U8(s + 3, 16).U8(s + 4, 8).U8(s + 5, 1).U8(s + 11, 8).U16(s + 12, 4);
    f.U16(s + 14, 0).U16(s + 16, 0x6666).Point(s + 18, 400, -100).Point(s + 22, 600, -100).Point(s + 26, 800, -100);
    EXPECT_EQ(f.Size(), 2664u);
    return f;
}

// Fills in the same comment, model and area as the hand-built file. The end code is not set, and
// the image then holds 111. The image is handed out even after a failure, so that callers can
// check that it is empty.
EErrorCode MakeImage(const COutlineList& outlines, std::vector<uint8_t>& out, int width = 1000, int height = 800,
                     CPoint start = CPoint(0, 0)) {
    CEmbFile emb;
    emb.SetOutlines(outlines);
    emb.SetComment("Hi");
    emb.SetModelName("M1");
    emb.SetSewingArea(width, height);
    emb.SetStartPoint(start);
    const EErrorCode rc = emb.MakeImage();
    out = emb.Image();
    return rc;
}

// Runs both reading steps. If the first one fails, out keeps its old content; after the second it
// receives the outlines whatever the code, so a caller must look at the code first.
EErrorCode ReadOutlines(const std::vector<uint8_t>& bytes, COutlineList& out, const CMachine& machine = CMachine()) {
    CEmbFile emb;
    EErrorCode rc = emb.ReadImage(bytes, CEmbFile::kReadLimit);
    if (rc != err::SUCCESS) return rc;
    rc = emb.ToOutlines(machine);
    out = emb.GetOutlines();
    return rc;
}

// The property a written outline reads back with: halved lengths, no stored maximum pitch, and
// back-tack counts dropped with the mode none.
CSewingProperty AsReadBack(CSewingProperty p) {
    const CSewingProperty fresh;
    // Lengths are stored in steps of two units, so the integer division drops an odd last unit: 45
    // comes back as 44 and 12 as 12.
    p.zigzagPitch = p.zigzagPitch / 2 * 2;
    p.zigzagWidthLeft = p.zigzagWidthLeft / 2 * 2;
    p.zigzagWidthRight = p.zigzagWidthRight / 2 * 2;
    p.runningPitch = p.runningPitch / 2 * 2;
    // The maximum pitch is not in the file, so a read outline has that of a new property.
    p.maxPitch = fresh.maxPitch;
    if (p.backTackEntryMode == BACKTACK_NONE) p.backTackEntryNumStitch = 0;
    if (p.backTackExitMode == BACKTACK_NONE) p.backTackExitNumStitch = 0;
    return p;
}

void ExpectSameNeedlePoints(const COutline& a, const COutline& b) {
    // The size check is fatal because the loop below uses the same index for both lists.
    ASSERT_EQ(a.needlePoints.size(), b.needlePoints.size()) << DescribeOutline(a) << "\n" << DescribeOutline(b);
    for (size_t i = 0; i < a.needlePoints.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a.needlePoints[i].Position(), b.needlePoints[i].Position());
        // The attribute of the first point is left out: the file has only the attribute of the
        // run, so a start written as ATTR_NONE comes back as STITCH or FEED.
        if (i > 0) EXPECT_EQ(a.needlePoints[i].attr, b.needlePoints[i].attr);
        EXPECT_EQ(a.needlePoints[i].codes, b.needlePoints[i].codes);
    }
}

void ExpectSamePunchPoints(const COutline& a, const COutline& b) {
    ASSERT_EQ(a.punchPoints.size(), b.punchPoints.size()) << DescribeOutline(a) << "\n" << DescribeOutline(b);
    for (size_t i = 0; i < a.punchPoints.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a.punchPoints[i].Position(), b.punchPoints[i].Position());
        EXPECT_EQ(a.punchPoints[i].attr, b.punchPoints[i].attr);
        EXPECT_EQ(a.punchPoints[i].tangentX, b.punchPoints[i].tangentX);
        EXPECT_EQ(a.punchPoints[i].tangentY, b.punchPoints[i].tangentY);
    }
}

void ExpectRoundTrip(const COutlineList& written, const COutlineList& read) {
    ASSERT_EQ(written.size(), read.size());
    for (size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE("outline " + std::to_string(i));
        const COutline& w = written[i];
        const COutline& r = read[i];
        EXPECT_EQ(r.type, w.type);
        // Outlines of bare stitch data have a short record without a property, so only their
        // connection type is compared, after this block.
        if (w.type == COutline::TYPE_OUTLINE) {
            EXPECT_EQ(r.subType, w.subType);
            EXPECT_EQ(r.handEdited, w.handEdited);
            EXPECT_TRUE(r.sewingProperty == AsReadBack(w.sewingProperty)) << DescribeOutline(w) << "\n"
                                                                          << DescribeOutline(r);
        }
        EXPECT_EQ(r.sewingProperty.connectionType, w.sewingProperty.connectionType);
        ExpectSamePunchPoints(w, r);
        ExpectSameNeedlePoints(w, r);
    }
}
}  // namespace

// ---------------------------------------------------------------- layout

TEST(EmbFile, WritesTheSmallProgramByteForByte) {
    std::vector<uint8_t> bytes;
    ASSERT_EQ(MakeImage(SmallProgram(), bytes), err::SUCCESS);
    const Image expected = SmallProgramFile();
    EXPECT_EQ(bytes, expected.Bytes()) << FirstDifference(bytes, expected.Bytes());
}

TEST(EmbFile, ReadsTheSmallProgram) {
    CEmbFile emb;
    ASSERT_EQ(emb.ReadImage(SmallProgramFile().Bytes(), CEmbFile::kReadLimit), err::SUCCESS);
    EXPECT_EQ(emb.GetComment(), "Hi");
    EXPECT_EQ(emb.GetModelName(), "M1");
    EXPECT_EQ(emb.GetEndCode(), 111);
    EXPECT_EQ(emb.GetSewingAreaWidth(), 1000);
    EXPECT_EQ(emb.GetSewingAreaHeight(), 800);
    EXPECT_DOUBLE_EQ(emb.GetUnit(), 0.0025);
    ASSERT_EQ(emb.ToOutlines(CMachine()), err::SUCCESS);
    const COutlineList& read = emb.GetOutlines();
    ExpectRoundTrip(SmallProgram(), read);
    // The first needle point keeps the attribute of its run.
    EXPECT_EQ(read[0].needlePoints[0].attr, CNeedlePoint::STITCH);
    EXPECT_EQ(read[1].needlePoints[0].attr, CNeedlePoint::FEED);
    // The rectangle is given as left, top, right, bottom with y upwards, so the top, 5, is the
    // larger y.
    EXPECT_EQ(read[0].outlineMask, CRect(0, 5, 10, 0));
    // This outline has no punch points, so the extent to check is the one taken from its needle
    // points.
    EXPECT_EQ(read[1].needlePointMask, CRect(20, 5, 40, 5));
}

// The table sits on the steps of the choice: up to 1200 gives 0.0025 mm, up to 3000 gives 0.005,
// up to 8000 gives 0.0125, and beyond that, or with no area, 0.05. At each step the whole side
// still fits a signed 16-bit coordinate: 1200 * 20 = 24000, 3000 * 10 = 30000 and 8000 * 4 =
// 32000.
TEST(EmbFile, UnitFollowsTheLargerSideOfTheSewingArea) {
    struct Case {
        int width, height;
        double unit;
        int storedX;  // of a needle point at x = 10
    };
    const Case cases[] = {{0, 0, 0.05, 10},      {1200, 5, 0.0025, 200},  {5, 1201, 0.005, 100},
                          {3000, 0, 0.005, 100}, {3001, 0, 0.0125, 40},   {0, 8000, 0.0125, 40},
                          {8001, 0, 0.05, 10},   {65540, 65540, 0.05, 10}};
    const COutlineList program{VirtualOutline({NP(10, 0), NP(10, 1)})};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        std::vector<uint8_t> bytes;
        ASSERT_EQ(MakeImage(program, bytes, c.width, c.height), err::SUCCESS);
        Image expected;
        expected.F64(0, c.unit);
        // The eight bytes are compared instead of a parsed number, so the byte order of the double
        // is checked too.
        EXPECT_TRUE(std::equal(bytes.begin() + 184, bytes.begin() + 192, expected.Bytes().begin()));
        const double k = 0.05 / c.unit;
        // The sides are stored as unsigned 16-bit numbers and clamped: at 0.05 mm a side of 65540
        // units is written as 65535.
        const auto side = [&](int v) { return std::min(65535, static_cast<int>(std::lround(v * k))); };
        EXPECT_EQ(bytes[208] | (bytes[209] << 8), side(c.width));
        EXPECT_EQ(bytes[210] | (bytes[211] << 8), side(c.height));
        // first needle point of the stitch run (record 1)
        const size_t run = 2332 + 64;
        EXPECT_EQ(static_cast<int16_t>(bytes[run + 18] | (bytes[run + 19] << 8)), c.storedX);
    }
}

// One side out of range clears both, so the valid 100 is dropped as well. The limit is 65540: the
// test above still stores that size, clamped.
TEST(EmbFile, AreaOutsideItsRangeIsStoredAsZero) {
    CEmbFile emb;
    emb.SetSewingArea(65541, 100);
    EXPECT_EQ(emb.GetSewingAreaWidth(), 0);
    EXPECT_EQ(emb.GetSewingAreaHeight(), 0);
    emb.SetSewingArea(-1, 100);
    EXPECT_EQ(emb.GetSewingAreaHeight(), 0);
}

TEST(EmbFile, CommentModelAndEndCodeAreCut) {
    CEmbFile emb;
    emb.SetComment(std::string(40, 'c'));
    emb.SetModelName("ABCDEFGHIJKL");
    emb.SetEndCode(0);
    emb.SetOutlines(COutlineList{VirtualOutline({NP(0, 0), NP(1, 0)})});
    ASSERT_EQ(emb.MakeImage(), err::SUCCESS);
    const std::vector<uint8_t> bytes = emb.Image();
    // The comment keeps 37 characters so that its 38-byte field still ends in a zero byte.
    EXPECT_EQ(std::string(bytes.begin() + 84, bytes.begin() + 84 + 38), std::string(37, 'c') + '\0');
    // The model name may fill its 10 bytes completely, without a zero byte, so the reader must
    // stop at the field's end.
    EXPECT_EQ(std::string(bytes.begin() + 220, bytes.begin() + 230), "ABCDEFGHIJ");

    CEmbFile read;
    ASSERT_EQ(read.ReadImage(bytes, CEmbFile::kReadLimit), err::SUCCESS);
    EXPECT_EQ(read.GetComment(), std::string(37, 'c'));
    EXPECT_EQ(read.GetModelName(), "ABCDEFGHIJ");
    EXPECT_EQ(read.GetEndCode(), 111);  // a stored 0 reads as 111
}

// ---------------------------------------------------------------- needle data

TEST(EmbFile, ThreeStitchesAreOneRunOfThirtyBytes) {
    std::vector<uint8_t> bytes;
    const COutlineList program{VirtualOutline({NP(0, 0), NP(3, 0), NP(6, 0)})};
    ASSERT_EQ(MakeImage(program, bytes, 0, 0), err::SUCCESS);
    // With no area the unit is 0.05 mm and coordinates are stored one to one. The run takes 14
    // bytes of header, 4 of marker and 3 * 4 of points.
    ASSERT_EQ(bytes.size(), 2332u + 64 + 30);
    EXPECT_EQ(bytes[2332 + 64 + 12], 4);  // marker, first, second and third point
    COutlineList read;
    ASSERT_EQ(ReadOutlines(bytes, read), err::SUCCESS);
    ASSERT_EQ(read.size(), 1u);
    ExpectSameNeedlePoints(program[0], read[0]);
    EXPECT_EQ(read[0].needlePoints[0].attr, CNeedlePoint::STITCH);
}

TEST(EmbFile, CodesRoundTrip) {
    // clang-format off
    const std::vector<CNeedlePointCode> mixed = {
        {Code::SEWING_SPEED, 12},       {Code::TENSION, 300},       {Code::PRESS_HEIGHT, -3},
        {Code::TENSION_LEGACY, 200},    {Code::SLOW_SPEED, 5},      {Code::OPTION_OUT3, 5},
        {Code::TRIGGER, 3, 0},          {Code::TRIGGER, 64 + 24, 1}, {Code::THICKNESS_DETECT, 500, 7},
        {Code::MEASURE_REF_HEIGHT, 0}, {Code::MUTE_NDL_BAR_BASE, 0}};
    // clang-format on
    const COutline a = VirtualOutline({
        NP(0, 0, CNeedlePoint::ATTR_NONE, {{Code::SPLIT, 1}, {Code::TENSION, 7}}),
        NP(10, 0),
        NP(20, 0, CNeedlePoint::STITCH, mixed),
        NP(30, 0),
        NP(40, 0, CNeedlePoint::STITCH, {{Code::SPLIT, 1}}),
        NP(50, 0, CNeedlePoint::STITCH, {{Code::TRIM, 1}}),
        NP(90, 0, CNeedlePoint::FEED, {{Code::TRIM, 0}}),
        NP(100, 0, CNeedlePoint::FEED, {{Code::BASTE, 0}}),
        NP(110, 0, CNeedlePoint::FEED, {{Code::BASTE, 0}, {Code::SLOW_SPEED, 2}}),
        NP(120, 0, CNeedlePoint::FEED, {{Code::BASTE, 0}}),
        NP(130, 0),
    });
    // Starts where the outline before it ends and is joined to it by basting, which has to come
    // back as the connection type and not as extra needle points.
    const COutline b =
        VirtualOutline({NP(130, 0), NP(140, 0), NP(150, 0, CNeedlePoint::STITCH, {{Code::TRIM, 0}})}, CONNECT_BASTE);
    const COutlineList program{a, b};
    std::vector<uint8_t> bytes;
    ASSERT_EQ(MakeImage(program, bytes, 0, 0), err::SUCCESS);
    COutlineList read;
    ASSERT_EQ(ReadOutlines(bytes, read), err::SUCCESS);
    ExpectRoundTrip(program, read);
    // The reader also rebuilds the per-code lists of an outline. Each entry pairs a needle-point
    // index with a value: the point at (20, 0) has index 2 and a press height of -3.
    EXPECT_EQ(read[0].pressHeightRun, (COutline::CodeRun{{2, -3}}));
    EXPECT_EQ(read[0].optionOut3Run, (COutline::CodeRun{{2, 5}}));
}

// Shows where reading does not give back what was written, because runs store a feed differently
// from the way the needle list does.
TEST(EmbFile, FeedsAndSplitsReadBackAsTheFormatStoresThem) {
    const COutline a = VirtualOutline({
        NP(0, 0),
        NP(10, 0),
        NP(50, 0, CNeedlePoint::FEED),  // plain feed: trim at its start
        NP(60, 0),
        NP(70, 0),
        NP(90, 0, CNeedlePoint::FEED, {{Code::SPLIT, Code::NEEDLE_DOWN}}),  // split at the end of a feed run
        NP(95, 0),
    });
    std::vector<uint8_t> bytes;
    ASSERT_EQ(MakeImage(COutlineList{a}, bytes, 0, 0), err::SUCCESS);
    COutlineList read;
    ASSERT_EQ(ReadOutlines(bytes, read), err::SUCCESS);
    const auto& np = read[0].needlePoints;
    ASSERT_EQ(np.size(), 7u);
    // The feed at index 2 had no code. Its trim is placed on the last point before the move, index
    // 1, and likewise on index 4 for the feed at index 5.
    EXPECT_EQ(np[1].codes, (std::vector<CNeedlePointCode>{{Code::TRIM, 0}}));
    EXPECT_EQ(np[4].codes, (std::vector<CNeedlePointCode>{{Code::TRIM, 0}}));
    // The needle position of a split at the end of a feed run is not kept: it was written as
    // NEEDLE_DOWN and comes back as NEEDLE_UP.
    EXPECT_EQ(np[5].codes, (std::vector<CNeedlePointCode>{{Code::SPLIT, Code::NEEDLE_UP}}));
}

// An outline with one needle point makes no stitch, so its codes would have no run to live in.
// They move to the last point of the nearest earlier outline that has needle points.
TEST(EmbFile, SingleNeedlePointCodesGoToThePreviousOutline) {
    const COutline a = VirtualOutline({NP(0, 0), NP(10, 0)});
    const COutline lone =
        ShapeOutline(COutline::SUBTYPE_POLYLINE_OPEN, {CPunchPoint(10, 0), CPunchPoint(20, 0, CPunchPoint::LINE)},
                     {NP(10, 0, CNeedlePoint::STITCH, {{Code::SEWING_SPEED, 4}})});
    const COutline virt = VirtualOutline({NP(30, 0, CNeedlePoint::STITCH, {{Code::TENSION, 9}})});
    std::vector<uint8_t> bytes;
    ASSERT_EQ(MakeImage(COutlineList{a, lone, virt}, bytes, 0, 0), err::SUCCESS);
    COutlineList read;
    ASSERT_EQ(ReadOutlines(bytes, read), err::SUCCESS);
    // The punch-point outline stays as a guide; the stitch-data one without points is dropped.
    ASSERT_EQ(read.size(), 2u);
    EXPECT_TRUE(read[1].needlePoints.empty());
    // Both codes arrive at the end of the first outline in program order, although the guide
    // outline stands between it and the second lone point.
    EXPECT_EQ(read[0].needlePoints.back().codes,
              (std::vector<CNeedlePointCode>{{Code::SEWING_SPEED, 4}, {Code::TENSION, 9}}));
}

// ---------------------------------------------------------------- shapes and properties

TEST(EmbFile, ShapesRoundTrip) {
    CSewingProperty zigzag;
    zigzag.sewingDataType = ZIGZAG_N;
    zigzag.zigzagWidthLeft = 31;  // odd lengths lose their last 0.05 mm
    zigzag.zigzagWidthRight = 12;
    zigzag.zigzagPitch = 45;
    zigzag.zigzagStartMode = ZIGZAG_RIGHT;
    zigzag.zigzagEndMode = ZIGZAG_RIGHT;
    zigzag.zigzagNumStitch = 4;
    zigzag.runningPriority = PRI_PITCH;
    zigzag.runningAngle = 120;
    zigzag.runningPitch = 33;
    zigzag.backTackEntryMode = V_BACK;
    zigzag.backTackEntryNumStitch = 2;
    zigzag.backTackExitMode = OVERLAP;
    zigzag.backTackExitNumStitch = 5;
    zigzag.rotateDirection = COUNTERCLOCKWISE;
    zigzag.unindexedValue = -7;
    zigzag.maxPitch = 100;  // not stored
    zigzag.connectionType = CONNECT_RUNNING;

    // Mixes all segment kinds in one closed outline. The ATTR_NONE point in the middle repeats
    // (200, 80) and begins a new spline there with its own tangent, and the four ARC points form
    // two arcs of two points each.
    COutline poly = ShapeOutline(
        COutline::SUBTYPE_POLYLINE_CLOSE,
        {CPunchPoint(0, 0, CPunchPoint::ATTR_NONE, 0, 0), CPunchPoint(100, 0, CPunchPoint::LINE),
         CPunchPoint(150, 50, CPunchPoint::SPLINE, 20000, -300), CPunchPoint(200, 80, CPunchPoint::SPLINE, 0, 20000),
         CPunchPoint(200, 80, CPunchPoint::ATTR_NONE, 5, 6), CPunchPoint(240, 90, CPunchPoint::SPLINE, -20000, 0),
         CPunchPoint(260, 120, CPunchPoint::ARC), CPunchPoint(300, 100, CPunchPoint::ARC),
         CPunchPoint(320, 110, CPunchPoint::ARC), CPunchPoint(340, 90, CPunchPoint::ARC),
         CPunchPoint(0, 0, CPunchPoint::LINE)},
        {NP(0, 0), NP(100, 0), NP(200, 80), NP(340, 90), NP(0, 0)});
    poly.sewingProperty = zigzag;
    // a line after a spline hands its tangent to the spline's start point
    COutline lineToSpline = ShapeOutline(COutline::SUBTYPE_POLYLINE_OPEN,
                                         {CPunchPoint(0, 0), CPunchPoint(50, 0, CPunchPoint::LINE, 0, 0),
                                          CPunchPoint(90, 40, CPunchPoint::SPLINE, 1, 2)},
                                         {});
    // The tangent sits on a LINE point and is meant for the spline that follows. The comparison of
    // punch points includes tangents, so losing it in the line group would show.
    lineToSpline.punchPoints[1].SetTangent(700, -800);
    const COutline circle3 =
        ShapeOutline(COutline::SUBTYPE_CIRCLE3,
                     {CPunchPoint(0, 100, CPunchPoint::CIRCLE3), CPunchPoint(100, 0, CPunchPoint::CIRCLE3),
                      CPunchPoint(0, -100, CPunchPoint::CIRCLE3)},
                     {NP(0, 100), NP(100, 0), NP(0, -100), NP(0, 100)});
    const COutline ellipse =
        ShapeOutline(COutline::SUBTYPE_ELLIPSE,
                     {CPunchPoint(200, 0, CPunchPoint::ELLIPSE), CPunchPoint(0, 0, CPunchPoint::ELLIPSE),
                      CPunchPoint(0, 60, CPunchPoint::ELLIPSE)},
                     {NP(200, 0), NP(0, 60), NP(-200, 0), NP(200, 0)});
    const COutlineList program{poly, lineToSpline, circle3, ellipse};

    std::vector<uint8_t> bytes;
    // An area of 2000 selects 0.005 mm, so positions are multiplied by 10. Tangents such as 20000
    // are directions and must come back unchanged by that factor.
    ASSERT_EQ(MakeImage(program, bytes, 2000, 2000), err::SUCCESS);
    COutlineList read;
    ASSERT_EQ(ReadOutlines(bytes, read), err::SUCCESS);
    ExpectRoundTrip(program, read);
    EXPECT_EQ(read[0].sewingProperty.zigzagWidthLeft, 30);
    EXPECT_EQ(read[0].sewingProperty.maxPitch, CSewingProperty().maxPitch);
}

// The circle is stored with (100, 0) on its rim but sewn from (0, 100). Reading moves the rim
// point to the first needle point, so that shape and stitches start at the same place, and leaves
// the centre alone.
TEST(EmbFile, TwoPointCircleTakesItsStartFromTheFirstNeedlePoint) {
    const COutline circle = ShapeOutline(
        COutline::SUBTYPE_CIRCLE, {CPunchPoint(100, 0, CPunchPoint::CIRCLE), CPunchPoint(0, 0, CPunchPoint::CIRCLE)},
        {NP(0, 100), NP(100, 0), NP(0, -100), NP(0, 100)});
    const COutline guide =
        ShapeOutline(COutline::SUBTYPE_CIRCLE,
                     {CPunchPoint(50, 0, CPunchPoint::CIRCLE), CPunchPoint(0, 0, CPunchPoint::CIRCLE)}, {});
    std::vector<uint8_t> bytes;
    ASSERT_EQ(MakeImage(COutlineList{circle, guide}, bytes, 0, 0), err::SUCCESS);
    COutlineList read;
    ASSERT_EQ(ReadOutlines(bytes, read), err::SUCCESS);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].punchPoints[0].Position(), CPoint(0, 100));
    EXPECT_EQ(read[0].punchPoints[1].Position(), CPoint(0, 0));
    EXPECT_EQ(read[0].punchPoints[0].attr, CPunchPoint::CIRCLE);
    // A guide has no needle point: its start stays the stored punch point.
    EXPECT_EQ(read[1].punchPoints[0].Position(), CPoint(50, 0));
}

TEST(EmbFile, SingleWidthModeReadsOneWidth) {
    Image f = SmallProgramFile();
    // Mode 1 at offset 60 means one width for both sides. The stored 7 is doubled to 14, the 99 in
    // the next field is ignored, and the left width keeps its default.
    f.U16(2364 + 60, 1).U16(2364 + 62, 7).U16(2364 + 64, 99);
    COutlineList read;
    ASSERT_EQ(ReadOutlines(f.Bytes(), read), err::SUCCESS);
    const CSewingProperty& s = read[0].sewingProperty;
    EXPECT_TRUE(s.singleWidthFlag);
    EXPECT_EQ(s.singleWidth, 14);
    EXPECT_EQ(s.zigzagWidthLeft, CSewingProperty().zigzagWidthLeft);
}

TEST(EmbFile, OriginOffsetShiftsEveryPoint) {
    Image f = SmallProgramFile();
    f.I16(236, 20).I16(238, -40);  // origin (1, -2) in engine units
    CEmbFile emb;
    ASSERT_EQ(emb.ReadImage(f.Bytes(), CEmbFile::kReadLimit), err::SUCCESS);
    ASSERT_EQ(emb.ToOutlines(CMachine()), err::SUCCESS);
    EXPECT_EQ(emb.GetStartPoint(), CPoint(-1, -2));
    // The origin is subtracted before y is negated. The stored (100, -40) less (20, -40) is (80,
    // 0), which is (4, 0) in engine units; the start (0, 0) becomes (-20, 40) and so (-1, -2).
    EXPECT_EQ(emb.GetOutlines()[0].needlePoints[1].Position(), CPoint(4, 0));
    EXPECT_EQ(emb.GetOutlines()[0].punchPoints[1].Position(), CPoint(9, 3));
}

// ---------------------------------------------------------------- writer refusals

TEST(EmbFile, WriterRefusals) {
    struct Case {
        const char* name;
        COutlineList program;
        EErrorCode code;
    };
    COutline badSub =
        ShapeOutline(COutline::SUBTYPE_POLYLINE_OPEN, {CPunchPoint(0, 0), CPunchPoint(9, 0, CPunchPoint::LINE)}, {});
    // A number outside the known subtypes, set after the outline is built so that everything else
    // about it is valid.
    badSub.subType = static_cast<COutline::ESubType>(7);
    COutline noPunch;
    COutline firstLine = ShapeOutline(COutline::SUBTYPE_POLYLINE_OPEN,
                                      {CPunchPoint(0, 0, CPunchPoint::LINE), CPunchPoint(9, 0, CPunchPoint::LINE)}, {});
    firstLine.punchPoints[0].attr = CPunchPoint::LINE;
    const COutline circleOf3 =
        ShapeOutline(COutline::SUBTYPE_CIRCLE,
                     {CPunchPoint(0, 9, CPunchPoint::CIRCLE), CPunchPoint(0, 0, CPunchPoint::CIRCLE),
                      CPunchPoint(9, 0, CPunchPoint::CIRCLE)},
                     {});
    const COutline circleInPoly =
        ShapeOutline(COutline::SUBTYPE_POLYLINE_OPEN, {CPunchPoint(0, 0), CPunchPoint(9, 0, CPunchPoint::CIRCLE)}, {});
    const COutline reverse = VirtualOutline({NP(0, 0), NP(5, 0, CNeedlePoint::STITCH, {{Code::REVERSE, 0}})});
    const COutline end = VirtualOutline({NP(0, 0), NP(5, 0, CNeedlePoint::STITCH, {{Code::END, 0}})});
    const COutline none = VirtualOutline({NP(0, 0), NP(5, 0, CNeedlePoint::STITCH, {{Code::CODE_NONE, 0}})});
    COutline noneAttr = VirtualOutline({NP(0, 0), NP(5, 0)});
    // Only the first needle point of an outline may lack an attribute, as a later one could not be
    // put in a stitch run or a feed run.
    noneAttr.needlePoints[1].attr = CNeedlePoint::ATTR_NONE;
    // Negating y turns -32768 into 32768, one more than a signed 16-bit field holds. The opposite
    // end, 32768, becomes -32768 and fits, as the last check of this test shows.
    const COutline farY = VirtualOutline({NP(0, 0), NP(0, -32768)});
    // An arc takes its middle and its end from two ARC points, so their number must be even.
    const COutline oddArc = ShapeOutline(COutline::SUBTYPE_POLYLINE_OPEN,
                                         {CPunchPoint(0, 0), CPunchPoint(5, 5, CPunchPoint::ARC),
                                          CPunchPoint(10, 0, CPunchPoint::ARC), CPunchPoint(15, 5, CPunchPoint::ARC)},
                                         {});
    const COutline farPunch = ShapeOutline(COutline::SUBTYPE_POLYLINE_OPEN,
                                           {CPunchPoint(0, 0), CPunchPoint(40000, 0, CPunchPoint::LINE)}, {});
    const std::vector<Case> cases = {
        {"no outlines", {}, err::FAIL},
        {"unknown subtype", {badSub}, err::FAIL},
        {"outline without punch points", {noPunch}, err::FAIL},
        {"first punch point LINE", {firstLine}, err::FAIL},
        {"circle of three points", {circleOf3}, err::FAIL},
        {"circle point in a polyline", {circleInPoly}, err::FAIL},
        {"arc of three points", {oddArc}, err::FAIL},
        {"REVERSE code", {reverse}, err::FAIL},
        {"END code", {end}, err::FAIL},
        {"CODE_NONE code", {none}, err::FAIL},
        {"needle point without attribute", {noneAttr}, err::FAIL},
        {"stored y of 32768", {farY}, err::FAIL_EMB_COORD_OUT_OF_RANGE},
        {"punch point beyond 16 bits", {farPunch}, err::FAIL_EMB_COORD_OUT_OF_RANGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes;
        // Without an area one engine unit is one file unit, so the limits in the table can be read
        // directly as stored values.
        EXPECT_EQ(MakeImage(c.program, bytes, 0, 0), c.code);
        EXPECT_TRUE(bytes.empty());
    }
    // stored y from 32767 down to -32768 fits
    std::vector<uint8_t> bytes;
    EXPECT_EQ(MakeImage(COutlineList{VirtualOutline({NP(0, -32767), NP(0, 32768)})}, bytes, 0, 0), err::SUCCESS);
}

TEST(EmbFile, BlocksBeyondTheBufferAreRefused) {
    CEmbFile emb;
    // The outline record of 64 bytes fits in 100, but the 24 stitches need 14 + 4 + 24 * 4 = 114,
    // so it is the stitch block that is refused.
    emb.SetBlockBufferSize(100);
    emb.SetOutlines(COutlineList{
        VirtualOutline({NP(0, 0),  NP(1, 0),  NP(2, 0),  NP(3, 0),  NP(4, 0),  NP(5, 0),  NP(6, 0),  NP(7, 0),
                        NP(8, 0),  NP(9, 0),  NP(10, 0), NP(11, 0), NP(12, 0), NP(13, 0), NP(14, 0), NP(15, 0),
                        NP(16, 0), NP(17, 0), NP(18, 0), NP(19, 0), NP(20, 0), NP(21, 0), NP(22, 0), NP(23, 0)})});
    EXPECT_EQ(emb.MakeImage(), err::FAIL);
    const TempDir dir;
    // Writing after a refusal must not leave an empty or partial file behind.
    EXPECT_FALSE(emb.Write(dir.File("out.emb")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.emb")));
}

TEST(EmbFile, EveryBufferTooSmallForABlockIsRefused) {
    // The small program needs 232 bytes of outline block and 100 of stitch block.
    const COutlineList program = SmallProgram();
    // Walks through all sizes up to a little past the need, so that a block which ends anywhere
    // inside a field is met too.
    for (size_t size = 0; size <= 240; ++size) {
        SCOPED_TRACE(size);
        CEmbFile emb;
        emb.SetBlockBufferSize(size);
        emb.SetOutlines(program);
        emb.SetSewingArea(1000, 800);
        emb.SetComment("Hi");
        emb.SetModelName("M1");
        // The limit applies to each block alone: 232 bytes are enough although both blocks
        // together take 332.
        if (size < 232) {
            EXPECT_EQ(emb.MakeImage(), err::FAIL);
            EXPECT_TRUE(emb.Image().empty());
        } else {
            // Once the blocks fit, the size of the buffer must not show in the image.
            ASSERT_EQ(emb.MakeImage(), err::SUCCESS);
            EXPECT_EQ(emb.Image(), SmallProgramFile().Bytes());
        }
    }
}

TEST(EmbFile, LongRunsAreSplitAndReadBackWhole) {
    std::vector<CNeedlePoint> points;
    // The entry count of a run has 16 bits, so 70000 stitches cannot be one run. The rows of 200
    // points keep the step back to the next row at about 199 units.
    for (int i = 0; i < 70000; ++i)
        points.push_back(NP(i % 200, i / 200, i ? CNeedlePoint::STITCH : CNeedlePoint::ATTR_NONE));
    std::vector<CNeedlePoint> basting{NP(0, 400, CNeedlePoint::ATTR_NONE)};
    // The same for feeds: 66000 basting moves also exceed 65535. The pieces must join again
    // without a repeated or lost point at the seams.
    for (int i = 1; i < 66000; ++i)
        basting.push_back(NP(i % 300, 400 + i / 300, CNeedlePoint::FEED, {{Code::BASTE, 0}}));
    const COutlineList program{VirtualOutline(points), VirtualOutline(basting)};
    std::vector<uint8_t> bytes;
    ASSERT_EQ(MakeImage(program, bytes, 0, 0), err::SUCCESS);
    COutlineList read;
    ASSERT_EQ(ReadOutlines(bytes, read), err::SUCCESS);
    ExpectRoundTrip(program, read);
}

// ---------------------------------------------------------------- reader refusals

TEST(EmbFile, ReaderRefusesMalformedImages) {
    const Image good = SmallProgramFile();
    struct Case {
        const char* name;
        // Spoils a fresh copy of the valid image, so that the expected code can be put down to
        // that change alone.
        std::function<void(std::vector<uint8_t>&)> change;
        EErrorCode code;
    };
    const auto set16 = [](std::vector<uint8_t>& b, size_t at, unsigned v) {
        b[at] = static_cast<uint8_t>(v);
        b[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    // Some cases need the full 32 bits to wrap. The block sizes 0xFFFFFFFF and 333 add up to 332
    // in 32-bit arithmetic, exactly what the file holds, and the needle offset 0xFFFFFFF0 plus 70
    // becomes 54. The reader must refuse both, so its sums may not wrap.
    const auto set32 = [&](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        set16(b, at, v & 0xFFFF);
        set16(b, at + 2, v >> 16);
    };
    // Writes the double through Image so that it gets the byte order of the file, then copies its
    // eight bytes over the unit.
    const auto setUnit = [](std::vector<uint8_t>& b, double unit) {
        Image f;
        f.F64(0, unit);
        std::copy(f.Bytes().begin(), f.Bytes().end(), b.begin() + 184);
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"empty", [](auto& b) { b.clear(); }, err::FAIL},
        {"unit not a number", [&](auto& b) { setUnit(b, std::nan("")); }, err::FAIL},
        {"infinite unit", [&](auto& b) { setUnit(b, HUGE_VAL); }, err::FAIL},
        {"unit too coarse for the engine's range", [&](auto& b) { setUnit(b, 0.05 * 16385); }, err::FAIL},
        {"negative unit too coarse", [&](auto& b) { setUnit(b, -0.05 * 16385); }, err::FAIL},
        {"shorter than the headers", [](auto& b) { b.resize(2331); }, err::FAIL},
        {"truncated by one byte", [](auto& b) { b.pop_back(); }, err::FAIL},
        {"one byte too many", [](auto& b) { b.push_back(0); }, err::FAIL},
        {"version 229", [&](auto& b) { set16(b, 32, 229); }, err::FAIL},
        {"block sizes that wrap around", [&](auto& b) { set32(b, 38, 0xFFFFFFFFu); set32(b, 54, 2664 - 2332 + 1); }, err::FAIL},
        {"record kind 2", [&](auto& b) { set16(b, 2332, 2); }, err::FAIL},
        {"record length 0", [&](auto& b) { set32(b, 2334, 0); }, err::FAIL},
        {"record length past the block", [&](auto& b) { set32(b, 2334, 1000); }, err::FAIL},
        {"record too short for its property", [&](auto& b) { set32(b, 2334, 100); }, err::FAIL},
        {"needle data past the stitch block", [&](auto& b) { set32(b, 2338, 90); }, err::FAIL},
        {"needle data offset far away", [&](auto& b) { set32(b, 2338, 0xFFFFFFF0u); }, err::FAIL},
        {"needle data length past the file", [&](auto& b) { set32(b, 2510, 0x7FFFFFFFu); }, err::FAIL},
        {"run count past the needle data", [&](auto& b) { set16(b, 2564 + 12, 40); }, err::FAIL},
        {"group count past the record", [&](auto& b) { set16(b, 2489, 300); }, err::FAIL},
        {"stitch beyond the maximum pitch", [&](auto& b) { set16(b, 2564 + 22, 30000); }, err::FAIL_PITCH_OVER},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good.Bytes();
        c.change(bytes);
        COutlineList read;
        EXPECT_EQ(ReadOutlines(bytes, read), c.code);
    }
}

// The unit 0.025 halves stored values, so odd ones land on a half: x = 1 gives 0.5 and becomes 1,
// while y = -3 gives -1.5, becomes -2 and is then negated to 2.
TEST(EmbFile, ReadingRoundsHalfAwayFromZero) {
    struct Case {
        double unit;
        int storedX, storedY;
        CPoint start;
    };
    // y is negated after rounding; the factor is unit / 0.05
    // clang-format off
    const Case cases[] = {
        {0.025, 1, -3, CPoint(1, 2)},   {0.025, -1, 3, CPoint(-1, -2)}, {0.025, 3, 1, CPoint(2, -1)},
        {0.025, -5, 0, CPoint(-3, 0)},  {0.025, 4, -4, CPoint(2, 2)},   {0.0125, 2, -6, CPoint(1, 2)},
        {0.0125, 5, 7, CPoint(1, -2)},  {0.0125, -3, 0, CPoint(-1, 0)}, {0.1, 3, -7, CPoint(6, 14)},
        {0.05, -32768, 32767, CPoint(-32768, -32767)},
        // 0.005 / 0.05 is just below 0.1 in doubles: products that would be halves fall short of them
        {0.005, 3, -5, CPoint(0, 0)},   {0.005, 15, 25, CPoint(1, -3)},
    };
    // clang-format on
    for (const Case& c : cases) {
        Image f = SmallProgramFile();
        f.F64(184, c.unit).Point(274, c.storedX, c.storedY);
        CEmbFile emb;
        ASSERT_EQ(emb.ReadImage(f.Bytes(), CEmbFile::kReadLimit), err::SUCCESS);
        // The start point is ready after ReadImage alone, so this test needs no outlines.
        EXPECT_EQ(emb.GetStartPoint(), c.start) << c.unit << ": " << c.storedX << "," << c.storedY;
    }
}

TEST(EmbFile, CoarseUnitsScaleEveryPoint) {
    Image f = SmallProgramFile();
    // Even the largest stored side stays within an int at this unit: 65535 * 16384 = 1073725440.
    f.F64(184, 0.05 * 16384);  // the coarsest unit read: 16384 engine units per file unit
    CEmbFile emb;
    ASSERT_EQ(emb.ReadImage(f.Bytes(), CEmbFile::kReadLimit), err::SUCCESS);
    EXPECT_EQ(emb.GetSewingAreaWidth(), 20000 * 16384);
    // The first stitch is 100 file units long, which is now 1638400 engine units. The result must
    // be a pitch error and not an overflow that happens to look small.
    ASSERT_EQ(emb.ToOutlines(CMachine()), err::FAIL_PITCH_OVER);
}

TEST(EmbFile, RunsThatStopEndAnOutlinesNeedleData) {
    Image f = SmallProgramFile();
    f.U8(2564 + 30, 13);  // the code run after the stitch run has a bad header length
    COutlineList read;
    // Unlike a bad record, a bad run header is no failure. The points read so far stay, and the
    // trim that would have followed is dropped.
    ASSERT_EQ(ReadOutlines(f.Bytes(), read), err::SUCCESS);
    EXPECT_EQ(read[0].needlePoints.size(), 3u);
    EXPECT_TRUE(read[0].needlePoints.back().codes.empty());
}

TEST(EmbFile, UnknownLineTypeKeepsTheDefaultProperty) {
    Image f = SmallProgramFile();
    // The line type at offset 22 is not a known one, so the rest of the property is not used: the
    // 33 at offset 106 would otherwise give a running pitch of 66. Needle points do not depend on
    // it and are still read.
    f.U16(2364 + 22, 77).U16(2364 + 106, 33);
    COutlineList read;
    ASSERT_EQ(ReadOutlines(f.Bytes(), read), err::SUCCESS);
    EXPECT_TRUE(read[0].punchPoints.empty());
    EXPECT_FALSE(read[0].handEdited);
    EXPECT_EQ(read[0].sewingProperty.runningPitch, CSewingProperty().runningPitch);
    EXPECT_EQ(read[0].needlePoints.size(), 3u);
}

TEST(EmbFile, ReadRangeChecks) {
    CMachine machine;
    machine.SetSewingArea(0, 100, 100, -100);
    // The area is only checked when this is switched on. The program spans x 0 to 40 and y 0 to 5,
    // which lies inside the first area.
    machine.SetCheckInRange(true);
    COutlineList read;
    EXPECT_EQ(ReadOutlines(SmallProgramFile().Bytes(), read, machine), err::SUCCESS);

    Image start = SmallProgramFile();
    // The start point is checked as well as the stitches: -20 file units are -1 engine unit, just
    // left of the area.
    start.Point(274, -20, 0);  // start (-1, 0)
    EXPECT_EQ(ReadOutlines(start.Bytes(), read, machine), err::FAIL_NEEDLEPOINT_OUT_OF_RANGE);

    // The right edge at 30 now cuts off the last basting point at x = 40.
    machine.SetSewingArea(0, 100, 30, -100);
    EXPECT_EQ(ReadOutlines(SmallProgramFile().Bytes(), read, machine), err::FAIL_NEEDLEPOINT_OUT_OF_RANGE);
}

TEST(EmbFile, HeadersOnlyIsAProgramWithoutOutlines) {
    Image f(2332);
    f.U16(32, 244).U32(34, 2332).U32(38, 0).U32(50, 2332).U32(54, 0);
    COutlineList read;
    EXPECT_EQ(ReadOutlines(f.Bytes(), read), err::DONE_NOTHING);
    // Version 230 is still read, while 229 is refused above.
    f.U16(32, 230);
    EXPECT_EQ(ReadOutlines(f.Bytes(), read), err::DONE_NOTHING);
}

// ---------------------------------------------------------------- memory

namespace {
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    // The bytes are widened before the shift, as a byte of 0x80 or more shifted by 24 would not
    // fit a signed int.
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
}  // namespace

TEST(EmbFile, ReservesForTheNeedlePointsTheRunsHoldNotForTheDeclaredLength) {
    // 19 needle points, then 4 MiB of zeros that the outline's needle data and the stitch block
    // are declared to span: a zero header ends the runs.
    std::vector<CNeedlePoint> points{NP(0, 0, CNeedlePoint::ATTR_NONE)};
    for (int i = 1; i < 19; ++i) points.push_back(NP(i * 10, i % 3));
    const COutlineList program{VirtualOutline(points)};
    std::vector<uint8_t> bytes;
    ASSERT_EQ(MakeImage(program, bytes), err::SUCCESS);
    const size_t pad = 4u << 20;
    // Zeros give a run header of length 0, which is not the 14 that a run needs.
    bytes.resize(bytes.size() + pad, 0);
    // The size in the file header and the length in the record have to grow together. Otherwise
    // the file would be refused for its size, or the padding would not belong to the outline.
    Put32(bytes, 54, Get32(bytes, 54) + pad);                // stitch-block size
    Put32(bytes, 2332 + 10, Get32(bytes, 2332 + 10) + pad);  // the record's needle data

    CEmbFile emb;
    ASSERT_EQ(emb.ReadImage(bytes, CEmbFile::kReadLimit), err::SUCCESS);
    ASSERT_EQ(emb.ToOutlines(CMachine()), err::SUCCESS);
    const COutlineList& read = emb.GetOutlines();
    ASSERT_EQ(read.size(), 1u);
    ExpectSameNeedlePoints(program[0], read[0]);
    // Room for what the runs hold; the declared length would have asked for a million points.
    EXPECT_LE(read[0].needlePoints.capacity(), 2 * points.size());
}

TEST(EmbFile, RecordsThatShareTheirNeedleDataAreRefused) {
    // One outline of 1000 points, then its record 999 times more, every copy pointing at the same
    // needle data: 64 bytes of record would stand for 40 KB of needle points each.
    std::vector<CNeedlePoint> points{NP(0, 0, CNeedlePoint::ATTR_NONE)};
    for (int i = 1; i < 1000; ++i) points.push_back(NP(i % 100, i / 100));
    const COutlineList program{VirtualOutline(points)};
    std::vector<uint8_t> bytes;
    ASSERT_EQ(MakeImage(program, bytes), err::SUCCESS);
    const uint32_t recordLength = Get32(bytes, 2332 + 2);
    // With one record the block and the record have the same length, so the bytes from 2332 on can
    // be copied as a unit.
    ASSERT_EQ(Get32(bytes, 38), recordLength);  // the one record is the outline block

    const auto withCopies = [&](size_t copies) {
        const std::vector<uint8_t> record(bytes.begin() + 2332, bytes.begin() + 2332 + recordLength);
        std::vector<uint8_t> b(bytes);
        // The copies go between the record and the stitch block. Needle offsets count from the
        // start of the stitch block, so they remain valid when it moves.
        for (size_t i = 0; i < copies; ++i) b.insert(b.begin() + 2332 + recordLength, record.begin(), record.end());
        const uint32_t grown = static_cast<uint32_t>(copies * recordLength);
        Put32(b, 38, Get32(b, 38) + grown);  // outline-block size
        Put32(b, 50, Get32(b, 50) + grown);  // stitch-block offset
        return b;
    };
    COutlineList read;
    // The unchanged file is read first, to show that the refusals below come from the copies. A
    // single copy is already enough.
    EXPECT_EQ(ReadOutlines(withCopies(0), read), err::SUCCESS);
    EXPECT_EQ(read.size(), 1u);
    EXPECT_EQ(ReadOutlines(withCopies(1), read), err::FAIL);
    EXPECT_EQ(ReadOutlines(withCopies(999), read), err::FAIL);
}

// ---------------------------------------------------------------- editor side

namespace {
// Gives each test its own directory and an editor whose area of 1000 x 800 matches the hand-built
// file, so that a saved SmallProgram can be compared byte for byte.
struct EmbEditor : ::testing::Test {
    TempDir dir;
    std::unique_ptr<CProgramEditor> ed = MakeEditor(101000, 0, 800, 1000, 0);

    void Commit(const COutlineList& list) { ASSERT_EQ(ed->History().CommitOutlines(list, true), err::SUCCESS); }
    // Writes the bytes to a file and returns its path. The default name is reused, so a second
    // call replaces the first file.
    std::string Put(const std::vector<uint8_t>& bytes, const std::string& name = "in.emb") {
        const std::string path = dir.File(name);
        WriteBytes(path, bytes);
        return path;
    }
};
}  // namespace

TEST_F(EmbEditor, SaveWritesTheFile) {
    Commit(SmallProgram());
    ed->History().SetComment("Hi");
    const std::string path = dir.File("out.emb");
    // Only the model name is passed in. The area comes from the editor's machine, and the comment
    // and the end code come from its history.
    ASSERT_EQ(ed->SaveEmbFile(path, "M1"), err::SUCCESS);
    EXPECT_EQ(ReadBytes(path), SmallProgramFile().Bytes());
    EXPECT_EQ(ed->GetEmbModelName(path), "M1");
    EXPECT_EQ(ed->GetEmbModelName(dir.File("missing.emb")), "");
}

TEST_F(EmbEditor, SaveRefusalsWriteNothing) {
    const std::string path = dir.File("out.emb");
    EXPECT_EQ(ed->SaveEmbFile(path, "M1"), err::FAIL);  // no program
    Commit(SmallProgram());                             // 5 stitches
    // One stitch fewer than the program has. With a limit of exactly 5 below, the save succeeds,
    // so the limit itself is still allowed.
    ed->UpdateMachine(CMachineLimits{0, 800, 1000, 0, 4, 400, 127, 1048576});
    EXPECT_EQ(ed->SaveEmbFile(path, "M1"), err::FAIL_NUM_STITCH_OVER);
    EXPECT_FALSE(std::filesystem::exists(path));
    ed->UpdateMachine(CMachineLimits{0, 800, 1000, 0, 5, 400, 127, 1048576});
    EXPECT_EQ(ed->SaveEmbFile(path, "M1"), err::SUCCESS);

    // A write that cannot complete keeps the old file.
    WriteBytes(path, {1, 2, 3});
    // A directory with the name of the temporary file keeps it from being created, so the save
    // fails before the old file is touched.
    std::filesystem::create_directory(path + ".part");
    EXPECT_EQ(ed->SaveEmbFile(path, "M1"), err::FAIL);
    EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(ed->SaveEmbFile(dir.File("no/such/dir/out.emb"), "M1"), err::FAIL);
}

TEST_F(EmbEditor, OpenReplacesTheProgram) {
    Commit(COutlineList{VirtualOutline({NP(0, 0), NP(1, 1)})});
    // Moves the cursor away from the origin so that its reset by the open can be seen.
    ed->DataInput().SetCursor(3, 4);
    Image f = SmallProgramFile();
    f.U16(248, 222).Point(274, 20, -40);  // end code 222, start (1, 2)
    ASSERT_EQ(ed->OpenEmbFile(Put(f.Bytes())), err::SUCCESS);
    const CProgramHistory& d = ed->History();
    ExpectRoundTrip(SmallProgram(), d.GetOutlines());
    EXPECT_EQ(d.GetStartPoint(), CPoint(1, 2));
    EXPECT_EQ(d.GetEndCode(), 222);
    EXPECT_EQ(d.GetComment(), "Hi");
    EXPECT_FALSE(d.IsDirty());
    EXPECT_EQ(d.GetEditState().status, prgstatus::INPUT_NONE);
    // The edit position stands behind the two outlines that were read, ready for the next input.
    EXPECT_EQ(d.GetEditState().position, CPointIndex(2, 0));
    EXPECT_EQ(ed->DataInput().GetCursor(), CPointIndex(0, 0));
    EXPECT_EQ(ed->DataInput().GetProperty().insertMode, INSERT_OUTLINE);
    // undo brings the old program back
    ASSERT_EQ(ed->History().Undo(), err::SUCCESS);
    EXPECT_EQ(ed->History().GetOutlines().size(), 1u);
    // Undo restores the edit position that belonged to the old program as well as its outlines.
    EXPECT_EQ(ed->History().GetEditState().position, CPointIndex(-1, 0));
}

TEST_F(EmbEditor, AppendAddsTheOutlines) {
    Commit(COutlineList{VirtualOutline({NP(0, 0), NP(1, 1)})});
    ed->History().SetComment("mine");
    const int endCode = ed->History().GetEndCode();
    ASSERT_EQ(ed->AppendEmbFile(Put(SmallProgramFile().Bytes()), true), err::SUCCESS);
    const COutlineList& list = ed->History().GetOutlines();
    ASSERT_EQ(list.size(), 3u);
    // With the flag set, the first needle point of the appended part gets a split, so the machine
    // stops between the two programs. The appended outlines begin at index 1.
    EXPECT_EQ(list[1].needlePoints[0].codes, (std::vector<CNeedlePointCode>{{Code::SPLIT, Code::NEEDLE_UP}}));
    EXPECT_EQ(ed->History().GetComment(), "mine");
    // Comment, end code and start point remain those of the open program; only the outlines are
    // taken from the file. Unlike an open, an append leaves the program dirty.
    EXPECT_EQ(ed->History().GetEndCode(), endCode);
    EXPECT_EQ(ed->History().GetStartPoint(), CPoint(0, 0));
    EXPECT_TRUE(ed->History().IsDirty());

    // without the leading split
    ASSERT_EQ(ed->AppendEmbFile(Put(SmallProgramFile().Bytes()), false), err::SUCCESS);
    // After the first append the list has three outlines, so the second one starts at index 3.
    EXPECT_TRUE(ed->History().GetOutlines()[3].needlePoints[0].codes.empty());
}

TEST_F(EmbEditor, FileWithoutOutlinesChangesNothing) {
    Commit(SmallProgram());
    // Starts from the clean state, so that a call which merely marks the program as changed would
    // alter the snapshot.
    ed->History().SetClean();
    const Snapshot before = Snap(*ed);
    Image f(2332);
    f.U16(32, 244).U32(34, 2332).U32(50, 2332);
    const std::string path = Put(f.Bytes());
    EXPECT_EQ(ed->OpenEmbFile(path), err::DONE_NOTHING);
    EXPECT_EQ(ed->AppendEmbFile(path, true), err::DONE_NOTHING);
    EXPECT_EQ(Snap(*ed), before);
}

TEST_F(EmbEditor, FailedOpenOrAppendChangesNothing) {
    Commit(SmallProgram());
    Commit(COutlineList{VirtualOutline({NP(0, 0), NP(1, 1)})});
    // With an undo and a redo entry both present, a failed call that pushes a step or clears the
    // redo list is noticed.
    ASSERT_EQ(ed->History().Undo(), err::SUCCESS);  // keep a redo entry
    ed->History().SetClean();
    const Snapshot before = Snap(*ed);

    std::vector<std::vector<uint8_t>> bad;
    const std::vector<uint8_t> good = SmallProgramFile().Bytes();
    // Cuts the file at nothing, inside the headers, one byte before their end, at the last byte
    // and where the second outline's stitches begin.
    for (size_t n : {size_t(0), size_t(100), size_t(2331), good.size() - 1, good.size() - 30})
        bad.emplace_back(good.begin(), good.begin() + n);
    std::vector<uint8_t> pitch = good;
    // These bytes are 0x7530 = 30000 file units, or 1500 engine units, so the images pass the
    // layout checks and fail only on the pitch.
    pitch[2564 + 22] = 0x30;
    pitch[2564 + 23] = 0x75;
    bad.push_back(pitch);
    std::vector<uint8_t> kind = good;
    kind[2500] = 9;  // the second record is refused after the first was read
    bad.push_back(kind);
    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string path = Put(bad[i]);
        EXPECT_TRUE(err::IsFailure(ed->OpenEmbFile(path)));
        EXPECT_TRUE(err::IsFailure(ed->AppendEmbFile(path, true)));
        EXPECT_EQ(Snap(*ed), before);
    }
    EXPECT_EQ(ed->OpenEmbFile(dir.File("missing.emb")), err::FAIL);
    EXPECT_EQ(ed->OpenEmbFile(dir.File("")), err::FAIL);
    EXPECT_EQ(Snap(*ed), before);
}

TEST_F(EmbEditor, ProgramOverTheHistoryCapacityIsRefusedWithoutTouchingTheHistory) {
    auto small = MakeEditor(3, 0, 800, 1000, 0);  // capacity 3
    ASSERT_EQ(small->History().CommitOutlines(COutlineList{VirtualOutline({NP(0, 0), NP(1, 1)})}, true), err::SUCCESS);
    small->History().SetClean();
    const Snapshot before = Snap(*small);
    // The program would fit the machine and the file is valid. Only the history's capacity of 3
    // stands in the way, and it has to be checked before the old program is replaced or extended.
    const std::string path = Put(SmallProgramFile().Bytes());  // 5 stitches
    EXPECT_EQ(small->OpenEmbFile(path), err::FAIL_NUM_STITCH_OVER);
    EXPECT_EQ(small->AppendEmbFile(path, false), err::FAIL_NUM_STITCH_OVER);
    EXPECT_EQ(Snap(*small), before);
}

TEST_F(EmbEditor, RoundTripThroughTheEditor) {
    const COutline zig =
        ShapeOutline(COutline::SUBTYPE_POLYLINE_OPEN, {CPunchPoint(0, 0), CPunchPoint(100, 40, CPunchPoint::LINE)},
                     {NP(0, 0), NP(50, 20, CNeedlePoint::STITCH, {{Code::TENSION, 3}}), NP(100, 40)});
    const COutline stitches = VirtualOutline({NP(300, 300), NP(310, 300), NP(320, 310)}, CONNECT_STITCH);
    Commit(COutlineList{zig, stitches});
    ed->History().SetComment("round");
    ed->History().SetEndCode(5, true);
    const std::string path = dir.File("trip.emb");
    ASSERT_EQ(ed->SaveEmbFile(path, "MODEL"), err::SUCCESS);
    // The flat list covers the whole program with the joins between its outlines, so comparing it
    // also shows that connection types and the start point were carried over.
    const auto flat = ed->GetNeedlePoints();

    auto other = MakeEditor(101000, 0, 800, 1000, 0);
    ASSERT_EQ(other->OpenEmbFile(path), err::SUCCESS);
    // The two outlines lists may differ where the format does, for instance in odd lengths, and
    // the helper allows for that.
    ExpectRoundTrip(ed->History().GetOutlines(), other->History().GetOutlines());
    EXPECT_EQ(other->History().GetComment(), "round");
    EXPECT_EQ(other->History().GetEndCode(), 5);
    EXPECT_EQ(other->History().GetStartPoint(), ed->History().GetStartPoint());
    EXPECT_EQ(other->History().GetTotalNumStitch(), ed->History().GetTotalNumStitch());
    const auto flat2 = other->GetNeedlePoints();
    ASSERT_EQ(flat2.size(), flat.size());
    for (size_t i = 0; i < flat.size(); ++i) {
        EXPECT_EQ(flat2[i].Position(), flat[i].Position());
        EXPECT_EQ(flat2[i].attr, flat[i].attr);
        EXPECT_EQ(flat2[i].codes, flat[i].codes);
    }
}
