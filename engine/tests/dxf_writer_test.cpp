// DXF export: the image of a needle list, its runs and numbers, and the editor's SaveDxfFile.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "dxf_test_support.h"
#include "editor/program_editor.h"
#include "file/dxf/dxf_file.h"

using namespace dxftest;
using F = CDxfFile;

namespace {

// Checks the DXF text built from a needle list, then the file that CDxfFile and the editor write
// from it. BuildImage is the common reference: short images are compared with literal text, longer
// ones are split into lines or parsed again by the reader, and written files must equal BuildImage
// of the same list. Coordinates go in as units of 0.05 mm and come out as millimetres with six
// decimals. The first needle point only marks the start, and feeds cut the list into polylines.
CNeedlePoint P(int x, int y, CNeedlePoint::ENeedlePointAttr a = CNeedlePoint::STITCH) { return CNeedlePoint(x, y, a); }

// Splits on LF and drops the LF itself. An empty text gives no lines, and text after the last LF
// is reported as a failure and not returned.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t b = 0;
    while (b < text.size()) {
        const size_t e = text.find('\n', b);
        EXPECT_NE(e, std::string::npos) << "every line ends with LF";
        // Without this break the next start would be npos + 1, which wraps to 0, and the loop
        // would begin again at the top for ever.
        if (e == std::string::npos) break;
        out.push_back(text.substr(b, e - b));
        b = e + 1;
    }
    return out;
}

// The values of the group after the header variable name, e.g. {"10", x, "20", y}.
std::vector<std::string> HeaderVar(const std::vector<std::string>& lines, const std::string& name, size_t n) {
    // A group takes two lines, the code and then the value, so the name counts only when the line
    // before it is code 9. The caller must ask for no more lines than follow the name, because n
    // is not checked against the end.
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == "9" && lines[i + 1] == name)
            return std::vector<std::string>(lines.begin() + i + 2, lines.begin() + i + 2 + n);
    // An absent variable gives an empty vector, which differs from the expected lists and so fails
    // the comparison.
    return {};
}

// The x values -1 to 60 give -0.05 to 3.0 mm and the y values -20 to 3 give -1.0 to 0.15 mm. The
// limits lie 5 mm further out on each side, so 3.0 becomes 8.0. The feed at (40, 0) closes the
// first polyline and is the first vertex of the second.
TEST(DxfWriter, WholeImageOfTwoRuns) {
    const std::vector<CNeedlePoint> list = {P(-1, 3, CNeedlePoint::ATTR_NONE), P(20, 3), P(40, 0, CNeedlePoint::FEED),
                                            P(60, -20)};
    const std::string expected =
        "0\nSECTION\n2\nHEADER\n"
        "9\n$EXTMIN\n10\n-0.050000\n20\n-1.000000\n30\n0.0\n"
        "9\n$EXTMAX\n10\n3.000000\n20\n0.150000\n30\n0.0\n"
        "9\n$LIMMIN\n10\n-5.050000\n20\n-6.000000\n"
        "9\n$LIMMAX\n10\n8.000000\n20\n5.150000\n"
        "9\n$DIMSCALE\n40\n1.0\n"
        "0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n"
        "0\nPOLYLINE\n8\n0\n66\n1\n10\n0.0\n20\n0.0\n30\n0.0\n"
        "0\nVERTEX\n8\n0\n10\n-0.050000\n20\n0.150000\n30\n0.0\n"
        "0\nVERTEX\n8\n0\n10\n1.000000\n20\n0.150000\n30\n0.0\n"
        "0\nSEQEND\n"
        "0\nPOLYLINE\n8\n0\n66\n1\n10\n0.0\n20\n0.0\n30\n0.0\n"
        "0\nVERTEX\n8\n0\n10\n2.000000\n20\n0.000000\n30\n0.0\n"
        "0\nVERTEX\n8\n0\n10\n3.000000\n20\n-1.000000\n30\n0.0\n"
        "0\nSEQEND\n"
        "0\nENDSEC\n0\nEOF\n";
    EXPECT_EQ(F::BuildImage(list), expected);
}

TEST(DxfWriter, HeaderExtentAndLimits) {
    // Points spanning x 0..2000 and y -100..300.
    const std::vector<CNeedlePoint> list = {P(0, 0, CNeedlePoint::ATTR_NONE), P(2000, -100), P(1000, 300)};
    const auto lines = Lines(F::BuildImage(list));
    // The smallest x, 0, occurs only in the start point, so that point counts towards the extent
    // although it is no stitch. The smallest y is -100 units, or -5 mm.
    EXPECT_EQ(HeaderVar(lines, "$EXTMIN", 6),
              (std::vector<std::string>{"10", "0.000000", "20", "-5.000000", "30", "0.0"}));
    EXPECT_EQ(HeaderVar(lines, "$EXTMAX", 6),
              (std::vector<std::string>{"10", "100.000000", "20", "15.000000", "30", "0.0"}));
    EXPECT_EQ(HeaderVar(lines, "$LIMMIN", 4), (std::vector<std::string>{"10", "-5.000000", "20", "-10.000000"}));
    EXPECT_EQ(HeaderVar(lines, "$LIMMAX", 4), (std::vector<std::string>{"10", "105.000000", "20", "20.000000"}));
}

TEST(DxfWriter, ExtentStartsAtSixtyThousandUnits) {
    // All points beyond +60000 units: the smallest values stay at 60000 (3000 mm).
    const std::vector<CNeedlePoint> far = {P(70000, 65000, CNeedlePoint::ATTR_NONE), P(80000, 90000)};
    const auto lines = Lines(F::BuildImage(far));
    EXPECT_EQ(HeaderVar(lines, "$EXTMIN", 4), (std::vector<std::string>{"10", "3000.000000", "20", "3000.000000"}));
    EXPECT_EQ(HeaderVar(lines, "$EXTMAX", 4), (std::vector<std::string>{"10", "4000.000000", "20", "4500.000000"}));
    // The mirror case: the largest values start at -60000 units, so max(-60000, -70000) stays at
    // -60000 and is printed as -3000 mm.
    const std::vector<CNeedlePoint> low = {P(-70000, -65000, CNeedlePoint::ATTR_NONE), P(-80000, -90000)};
    const auto lowLines = Lines(F::BuildImage(low));
    EXPECT_EQ(HeaderVar(lowLines, "$EXTMAX", 4),
              (std::vector<std::string>{"10", "-3000.000000", "20", "-3000.000000"}));
}

TEST(DxfWriter, MillimetresAsFixedPointWithSixDecimals) {
    struct Case {
        int units;
        const char* text;
    };
    const Case cases[] = {{0, "0.000000"},
                          {1, "0.050000"},
                          {-1, "-0.050000"},
                          {3, "0.150000"},
                          {19, "0.950000"},
                          {20, "1.000000"},
                          {-21, "-1.050000"},
                          {247, "12.350000"},
                          {-100, "-5.000000"},
                          {INT_MAX, "107374182.350000"},
                          {INT_MIN, "-107374182.400000"}};
    for (const Case& c : cases) {
        char expected[64];
        // The literals in the table are first checked against printf and then used to check the
        // writer, so a typing error in the table does not look like a writer error. For example
        // 247 * 0.05 prints as 12.350000.
        std::snprintf(expected, sizeof expected, "%f", c.units * 0.05);
        EXPECT_STREQ(c.text, expected) << "table entry agrees with %f";
        // Two points are needed because a run of one point is not written and there would be no
        // VERTEX to look at.
        const auto lines = Lines(F::BuildImage({P(c.units, 0, CNeedlePoint::ATTR_NONE), P(c.units, 0)}));
        // First VERTEX: its 10 value.
        size_t i = 0;
        while (i < lines.size() && lines[i] != "VERTEX") ++i;
        // After the VERTEX line come "8", "0", "10" and the x value, so the value is four lines
        // on. The fatal check stops the test before an index past the end is used.
        ASSERT_LT(i + 4, lines.size());
        EXPECT_EQ(lines[i + 3], "10");
        EXPECT_EQ(lines[i + 4], c.text) << c.units;
    }
    // INT_MIN minus the 5 mm margin does not overflow.
    const auto lines = Lines(F::BuildImage({P(INT_MIN, INT_MAX, CNeedlePoint::ATTR_NONE), P(INT_MAX, INT_MIN)}));
    // The margin of 5 mm is 100 units, and INT_MIN - 100 does not fit an int. The expected
    // -107374182.4 - 5 = -107374187.4 therefore needs the margin to be applied in a wider type.
    EXPECT_EQ(HeaderVar(lines, "$LIMMIN", 4),
              (std::vector<std::string>{"10", "-107374187.400000", "20", "-107374187.400000"}));
    EXPECT_EQ(HeaderVar(lines, "$LIMMAX", 4),
              (std::vector<std::string>{"10", "107374187.350000", "20", "107374187.350000"}));
}

// Vertex counts of the POLYLINE entities of an image, read back by the reader.
std::vector<size_t> PolylineSizes(const std::vector<CNeedlePoint>& list) {
    const std::string image = F::BuildImage(list);
    CDxfFile f;
    std::vector<size_t> sizes;
    // A failed read also gives an empty list, which looks like an image without polylines. The
    // caller therefore uses this helper only where polylines are expected.
    if (ReadText(f, image) != 0) return sizes;
    for (const auto& o : f.GetObjects()) {
        EXPECT_EQ(o->GetType(), F::OBJ_POLYLINE);
        EXPECT_EQ(o->layer, "0");
        const auto& p = static_cast<const F::CDxfFilePolyline&>(*o);
        EXPECT_FALSE(p.closed);
        sizes.push_back(p.vertices.size());
    }
    return sizes;
}

TEST(DxfWriter, RunsAreCutAtFeeds) {
    constexpr auto N = CNeedlePoint::ATTR_NONE;
    constexpr auto S = CNeedlePoint::STITCH;
    constexpr auto D = CNeedlePoint::FEED;
    struct Case {
        // Attributes of consecutive needle points, and below them the vertex count expected for
        // each polyline in file order.
        std::vector<CNeedlePoint::ENeedlePointAttr> attrs;
        std::vector<size_t> polylines;
    };
    // clang-format off
    const Case cases[] = {
        {{N, S, S}, {3}},
        {{N, D, S, S}, {3}},           // the start point alone is no run
        {{N, S, D, S, S}, {2, 3}},     // a feed ends a run and starts the next at its end point
        {{N, S, D, D, S}, {2, 2}},     // consecutive feeds: the lone feed point is not written
        {{N, S, S, D}, {3}},           // a final feed leaves a run of one point
        {{S, S}, {2}},
        {{D, D}, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::vector<CNeedlePoint> list;
        for (size_t i = 0; i < c.attrs.size(); ++i) list.push_back(P(static_cast<int>(i) * 10, 5, c.attrs[i]));
        if (c.polylines.empty()) {
            // With feeds only, the text itself is searched, as an empty result from the reader
            // could also mean a failed read. The ENTITIES section is still written, with its end
            // directly after its name.
            const std::string image = F::BuildImage(list);
            EXPECT_EQ(image.find("POLYLINE"), std::string::npos);
            EXPECT_NE(image.find("ENTITIES\n0\nENDSEC\n0\nEOF\n"), std::string::npos);
        } else {
            EXPECT_EQ(PolylineSizes(list), c.polylines) << c.attrs.size();
        }
    }
}

// Each fiftieth point is a feed, which ends one run and opens the next with itself. The runs are
// therefore points 0..49, 50..99 and so on, none has a lone point, and all 500 points must come
// back in order.
TEST(DxfWriter, RoundTripThroughTheReaderGivesTheNeedlePointsInMillimetres) {
    std::vector<CNeedlePoint> list = {P(-12345, 678, CNeedlePoint::ATTR_NONE)};
    for (int i = 1; i < 500; ++i)
        list.push_back(P(i * 7 - 3000, (i % 13) * -11, i % 50 == 0 ? CNeedlePoint::FEED : CNeedlePoint::STITCH));
    CDxfFile f;
    ASSERT_EQ(ReadText(f, F::BuildImage(list)), 0);
    size_t k = 0;
    for (const auto& o : f.GetObjects()) {
        for (const auto& v : static_cast<const F::CDxfFilePolyline&>(*o).vertices) {
            ASSERT_LT(k, list.size());
            // Multiples of 0.05 need only two decimals, so the six that are written lose nothing.
            // The tolerance of a few units in the last place only absorbs the difference between
            // parsing the text and multiplying.
            EXPECT_DOUBLE_EQ(v.point.x, list[k].x * 0.05);
            EXPECT_DOUBLE_EQ(v.point.y, list[k].y * 0.05);
            ++k;
        }
    }
    EXPECT_EQ(k, list.size());
}

TEST(DxfWriter, WriteResults) {
    ScratchDir dir("dxf_write");
    CDxfFile f;
    const std::string path = dir.File("out.dxf");
    EXPECT_EQ(f.Write(path, {}), F::WRITE_NO_STITCH);
    // A start point alone holds no stitch and is refused like an empty list. The refusal comes
    // before the file is created, as the next check shows.
    EXPECT_EQ(f.Write(path, {P(1, 1, CNeedlePoint::ATTR_NONE)}), F::WRITE_NO_STITCH);
    EXPECT_FALSE(std::filesystem::exists(path));

    const std::vector<CNeedlePoint> list = {P(0, 0, CNeedlePoint::ATTR_NONE), P(10, 10)};
    ASSERT_EQ(f.Write(path, list), 0);
    EXPECT_EQ(ReadFile(path), F::BuildImage(list));

    EXPECT_EQ(f.Write(dir.File("no/such/dir/out.dxf"), list), F::WRITE_FAIL);
    // A target that cannot be replaced: the failed write leaves no partial file beside it.
    std::filesystem::create_directory(dir.File("taken"));
    // The file inside keeps the directory from being empty, so it cannot be replaced by a plain
    // file, and its content shows afterwards that nothing was removed.
    WriteFile(dir.File("taken/keep.txt"), "keep");
    EXPECT_EQ(f.Write(dir.File("taken"), list), F::WRITE_FAIL);
    EXPECT_EQ(ReadFile(dir.File("taken/keep.txt")), "keep");
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_NE(e.path().filename().string(), "taken.part");
}

// ---------------------------------------------------------------- editor

COutline StitchOutline(const std::vector<CNeedlePoint>& points) {
    // Builds an outline of stitch data with the default sewing property and machine. A build error
    // is reported, but the outline is returned all the same.
    COutline o;
    CMachine machine;
    EXPECT_EQ(o.BuildStitchOutline(points, CSewingProperty(), machine), err::SUCCESS);
    return o;
}

TEST(SaveDxfFile, WritesTheProgramNeedleList) {
    ScratchDir dir("dxf_save");
    CProgramEditor editor{CInitParams{}};
    const std::string path = dir.File("program.dxf");
    EXPECT_EQ(editor.SaveDxfFile(path), err::FAIL_NO_STITCH);  // no program
    EXPECT_FALSE(std::filesystem::exists(path));

    COutlineList list;
    list.push_back(StitchOutline({P(0, 0, CNeedlePoint::ATTR_NONE), P(100, 0), P(100, 100)}));
    ASSERT_EQ(editor.History().CommitOutlines(list, true), err::SUCCESS);
    ASSERT_EQ(editor.SaveDxfFile(path), err::SUCCESS);
    // The file is compared with the editor's own flattened needle list and not with the points
    // passed in, so the test holds whatever the editor adds when it joins outlines.
    EXPECT_EQ(ReadFile(path), F::BuildImage(editor.GetNeedlePoints()));

    WriteFile(dir.File("old.dxf"), "old");
    // Parent directories are not created for the caller: a path through an absent directory is a
    // plain failure.
    EXPECT_EQ(editor.SaveDxfFile(dir.File("missing/dir/program.dxf")), err::FAIL);
    EXPECT_EQ(ReadFile(dir.File("old.dxf")), "old");
}

}  // namespace
