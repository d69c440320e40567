// The DXF reader and its drawing model: refusal of malformed drawings, and what each entity
// parser takes from hand-made drawings.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "dxf_test_support.h"
#include "editor/program_editor.h"
#include "file/dxf/dxf_file.h"

using namespace dxftest;
using F = CDxfFile;

namespace {

// Only joins the two parts with a slash. Whether the file exists is left to Read, and
// QOR_DXF_FIXTURE_DIR must be a string supplied by the build.
std::string Fixture(const std::string& name) { return std::string(QOR_DXF_FIXTURE_DIR) + "/" + name; }

// T and type must name the same kind of object, since the cast relies on their agreement. The
// result refers into o, so it stays valid only as long as o does. The check is an EXPECT because
// gtest's ASSERT macros cannot be used in a function that returns a value.
template <class T>
const T& As(const F::CDxfFileObject& o, F::EObjectType type) {
    EXPECT_EQ(o.GetType(), type);
    return static_cast<const T&>(o);
}

// ---------------------------------------------------------------- refused and accepted files

struct FileCase {
    // File name relative to the fixture directory; it also becomes the test's name through
    // CaseName.
    const char* file;
    // What Read must return: 0 for a drawing that is accepted, -1 for one that is refused.
    int result;
    size_t objects;  // top-level objects after a successful read
};

class DxfReaderFixtures : public ::testing::TestWithParam<FileCase> {};

// Turns a file name into a parameter name gtest accepts, which may hold only letters, digits and
// underscores: "crlf_lines.dxf" gives "crlf_lines". Names must stay distinct within one
// instantiation, so two fixtures there may not differ only after the first dot.
std::string CaseName(const ::testing::TestParamInfo<FileCase>& info) {
    std::string name = info.param.file;
    // A name without a dot is kept whole, because find then returns npos and substr takes
    // everything.
    name = name.substr(0, name.find('.'));
    // An underscore also fails isalnum and is simply written back as itself. The cast to unsigned
    // char is needed because isalnum is undefined for negative char values.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

TEST_P(DxfReaderFixtures, ReadAnswersAsExpected) {
    const FileCase& c = GetParam();
    CDxfFile f;
    EXPECT_EQ(f.Read(Fixture(c.file)), c.result);
    // The count is compared for accepted files only, so the 0 in the refused rows is a filler and
    // checks nothing.
    if (c.result == 0) EXPECT_EQ(f.GetObjects().size(), c.objects);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Malformed, DxfReaderFixtures,
    ::testing::Values(FileCase{"empty.dxf", -1, 0}, FileCase{"binary_dxf.dxf", -1, 0},
                      FileCase{"no_eof.dxf", -1, 0}, FileCase{"truncated_group.dxf", -1, 0},
                      FileCase{"truncated_mid_entity.dxf", -1, 0}, FileCase{"bad_group_code.dxf", -1, 0},
                      FileCase{"bad_group_code_real.dxf", -1, 0}, FileCase{"empty_group_code.dxf", -1, 0},
                      FileCase{"section_without_name.dxf", -1, 0}, FileCase{"entities_without_endsec.dxf", -1, 0},
                      FileCase{"only_mline.dxf", -1, 0}, FileCase{"line_layer_after_coordinates.dxf", -1, 0},
                      FileCase{"line_truncated_by_next_entity.dxf", -1, 0},
                      FileCase{"polyline_vertex_before_layer.dxf", -1, 0},
                      FileCase{"polyline_without_seqend.dxf", -1, 0},
                      FileCase{"lwpolyline_count_past_end.dxf", -1, 0},
                      FileCase{"lwpolyline_huge_count.dxf", -1, 0},
                      FileCase{"lwpolyline_negative_count.dxf", -1, 0},
                      FileCase{"solid_missing_third_corner.dxf", -1, 0},
                      FileCase{"insert_undefined_block.dxf", -1, 0},
                      FileCase{"insert_block_without_base_point.dxf", -1, 0},
                      FileCase{"block_without_endblk.dxf", -1, 0}, FileCase{"block_inserts_itself.dxf", -1, 0},
                      FileCase{"blocks_insert_each_other.dxf", -1, 0},
                      FileCase{"block_expansion_bomb.dxf", -1, 0}, FileCase{"missing_file.dxf", -1, 0}),
    CaseName);
// clang-format on

INSTANTIATE_TEST_SUITE_P(Accepted, DxfReaderFixtures,
                         ::testing::Values(FileCase{"crlf_lines.dxf", 0, 1},
                                           FileCase{"insert_without_blocks_section.dxf", 0, 1}),
                         CaseName);

// A drawing with no BLOCKS section at all is treated more mildly than one whose BLOCKS section
// lacks the name: the reference disappears and the rest is kept, with result 0.
TEST(DxfReader, InsertWithoutBlocksSectionIsDroppedSilently) {
    CDxfFile f;
    ASSERT_EQ(f.Read(Fixture("insert_without_blocks_section.dxf")), 0);
    ASSERT_EQ(f.GetObjects().size(), 1u);
    EXPECT_EQ(f.GetObjects()[0]->GetType(), F::OBJ_LINE);
    EXPECT_EQ(f.GetObjects()[0]->layer, "KEPT");
}

// Reads one drawing twice, with LF and with CR LF line ends, and expects the same model. A
// carriage return left on a value would show up in the layer name.
TEST(DxfReader, CrLfLinesReadAsLfLines) {
    const Groups g = Concat(
        {Line("A", 1.5, 2.5, 3.5, 4.5), {{0, "CIRCLE"}, {8, "B"}, {62, "3"}, {10, "1"}, {20, "2"}, {40, "0.5"}}});
    const std::string lf = Drawing(g);
    std::string crlf;
    for (char c : lf) {
        // Puts the CR in front of each LF, so "LINE\n" becomes "LINE\r\n"; nothing else in the
        // text changes.
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    CDxfFile a, b;
    ASSERT_EQ(ReadText(a, lf), 0);
    ASSERT_EQ(ReadText(b, crlf), 0);
    // Must be fatal, as the lines below index both objects.
    ASSERT_EQ(b.GetObjects().size(), 2u);
    const auto& la = As<F::CDxfFileLine>(*a.GetObjects()[0], F::OBJ_LINE);
    const auto& lb = As<F::CDxfFileLine>(*b.GetObjects()[0], F::OBJ_LINE);
    EXPECT_EQ(lb.layer, "A");
    EXPECT_EQ(la.start, lb.start);
    EXPECT_EQ(la.end, lb.end);
    const auto& cb = As<F::CDxfFileCircle>(*b.GetObjects()[1], F::OBJ_CIRCLE);
    EXPECT_EQ(cb.colorNumber, 3);
    EXPECT_EQ(cb.radius, 0.5);
}

TEST(DxfReader, FileWithoutLastLineFeedAndTrailingTextAfterEof) {
    std::string text = Drawing(Line("0", 0, 0, 1, 1));
    CDxfFile f;
    // Drawing ends in "EOF\n", so cutting one character leaves a last line that only the end of
    // the data closes.
    EXPECT_EQ(ReadText(f, text.substr(0, text.size() - 1)), 0);  // "EOF" without its LF
    // The added text would not parse as a group code, so success shows that reading stops at EOF.
    EXPECT_EQ(ReadText(f, text + "anything\nafter the end\n"), 0);
}

// One CDxfFile may be used for several reads. Each read starts from an empty model instead of
// adding to the last one.
TEST(DxfReader, ASecondReadReplacesTheFirstModel) {
    CDxfFile f;
    ASSERT_EQ(ReadText(f, Drawing(Concat({Line("A", 0, 0, 1, 1), Line("B", 0, 0, 1, 1)}))), 0);
    ASSERT_EQ(ReadText(f, Drawing(Line("C", 0, 0, 1, 1))), 0);
    ASSERT_EQ(f.GetObjects().size(), 1u);
    EXPECT_EQ(f.GetObjects()[0]->layer, "C");
    // A failed read does not bring back the earlier model: the object on layer C is gone and the
    // list is empty.
    EXPECT_EQ(ReadText(f, "garbage"), -1);
    EXPECT_TRUE(f.GetObjects().empty());
}

TEST(DxfReader, SectionPositionsAreTheLinesNamingThem) {
    const Groups blocks = Block("B", 0, 0, Line("0", 0, 0, 1, 0));
    // Empty but passed by address, so Drawing still writes a TABLES section with no body. A null
    // pointer would leave the section out and shift the positions below by six lines.
    const Groups tables;
    const std::string text = Drawing(Concat({Line("0", 0, 0, 1, 1)}), &blocks, &tables);
    CDxfFile f;
    ASSERT_EQ(ReadText(f, text), 0);
    // TABLES: (0 SECTION) at lines 0-1, (2 TABLES) at line 2; it ends at lines 4-5.
    EXPECT_EQ(f.GetSectionPosition(F::SECTION_TABLES), 2u);
    EXPECT_EQ(f.GetSectionPosition(F::SECTION_BLOCKS), 8u);
    // The BLOCKS section is its body plus three groups: SECTION, the name and ENDSEC. The body
    // here has 18 groups, so the position is 8 + 2 * 21 = 50. Counting from one name group to the
    // next spans exactly one whole section.
    EXPECT_EQ(f.GetSectionPosition(F::SECTION_ENTITIES), 8u + 2u * (blocks.size() + 3));
    EXPECT_EQ(f.GetSectionPosition(F::SECTION_HEADER), 0u);
    EXPECT_EQ(f.GetSectionPosition(F::SECTION_OBJECTS), 0u);
}

// Spaces are dropped at both ends of a line only; the one inside "Layer A" stays.
TEST(DxfReader, SpacesAroundCodesAndValuesAreTrimmedTabsAreNot) {
    const std::string text =
        "  0\nSECTION  \n  2\n ENTITIES\n  0\nLINE\n  8\n  Layer A  \n 10\n 1.5 \n 20\n\t2.5\n 11\n3\n 21\n4\n  "
        "0\nENDSEC\n  0\nEOF\n";
    CDxfFile f;
    ASSERT_EQ(ReadText(f, text), 0);
    const auto& l = As<F::CDxfFileLine>(*f.GetObjects()[0], F::OBJ_LINE);
    EXPECT_EQ(l.layer, "Layer A");
    EXPECT_EQ(l.start.x, 1.5);
    // The bad number does not refuse the drawing or leave the LINE incomplete: the coordinate
    // counts as given, with the value 0.
    EXPECT_EQ(l.start.y, 0.0);  // a tab before the number: not a number
    EXPECT_EQ(l.end.x, 3.0);
}

// ---------------------------------------------------------------- LAYER table

TEST(DxfReader, LayerTableColoursIncludingLayersSwitchedOff) {
    // The LTYPE table comes first and has an entry with its own 62, so a reader that took colours
    // from whichever table it met would record CONTINUOUS as 9.
    const Groups tables = {{0, "TABLE"},  {2, "LTYPE"}, {70, "1"},    {0, "LTYPE"}, {2, "CONTINUOUS"}, {62, "9"},
                           {0, "ENDTAB"}, {0, "TABLE"}, {2, "LAYER"}, {70, "3"},    {0, "LAYER"},      {2, "0"},
                           {70, "0"},     {62, "7"},    {0, "LAYER"}, {2, "OFF"},   {62, "-3"},        {0, "LAYER"},
                           {2, "TWICE"},  {62, "1"},    {62, "2"},    {0, "ENDTAB"}};
    CDxfFile f;
    ASSERT_EQ(ReadText(f, Drawing(Line("OFF", 0, 0, 1, 1), nullptr, &tables)), 0);
    EXPECT_EQ(f.GetLayerColor("0"), 7);
    // The sign is kept as it stands in the file, so callers that need the plain colour number must
    // take the absolute value themselves.
    EXPECT_EQ(f.GetLayerColor("OFF"), -3);
    EXPECT_EQ(f.GetLayerColor("TWICE"), 2);         // a later value replaces the earlier one
    EXPECT_EQ(f.GetLayerColor("CONTINUOUS"), 256);  // an entry of another table before LAYER
    EXPECT_EQ(f.GetLayerColor("ABSENT"), 256);
    // Asked after the lookups above, so 3 also shows that asking for an unknown layer does not add
    // it to the map.
    EXPECT_EQ(f.GetLayerColors().size(), 3u);
}

// ---------------------------------------------------------------- entities

TEST(DxfReader, LineArcCircleEllipseFields) {
    // clang-format off
    const Groups g = {
        {0, "LINE"},    {5, "1F"},   {8, "L"},      {62, "1"},   {10, "1"},    {20, "2"},   {30, "9"},
        {11, "3"},      {21, "4"},   {31, "9"},     {0, "ARC"},  {8, "A"},     {10, "5"},   {20, "6"},
        {40, "7"},      {50, "8"},   {51, "9"},     {0, "CIRCLE"}, {8, "C"},   {10, "-1"},  {20, "-2"},
        {40, "3"},      {0, "ELLIPSE"}, {8, "E"},   {10, "1"},   {20, "1"},    {11, "4"},   {21, "0"},
        {210, "0"},     {40, "0.5"}, {41, "0.25"},  {42, "6.0"}};
    // clang-format on
    CDxfFile f;
    ASSERT_EQ(ReadText(f, Drawing(g)), 0);
    ASSERT_EQ(f.GetObjects().size(), 4u);
    // The handle (5) ahead of the layer and the z values (30, 31) are passed over without
    // disturbing the fields around them.
    const auto& l = As<F::CDxfFileLine>(*f.GetObjects()[0], F::OBJ_LINE);
    EXPECT_EQ(l.layer, "L");
    EXPECT_EQ(l.colorNumber, 1);
    EXPECT_EQ(l.start, (F::CDxfPoint{1, 2}));
    EXPECT_EQ(l.end, (F::CDxfPoint{3, 4}));
    const auto& a = As<F::CDxfFileArc>(*f.GetObjects()[1], F::OBJ_ARC);
    // The ARC has no group 62, so it gets the default 256, the same number GetLayerColor gives for
    // an unknown layer.
    EXPECT_EQ(a.colorNumber, 256);
    EXPECT_EQ(a.center, (F::CDxfPoint{5, 6}));
    EXPECT_EQ(a.radius, 7);
    EXPECT_EQ(a.startAngle, 8);
    EXPECT_EQ(a.endAngle, 9);
    const auto& c = As<F::CDxfFileCircle>(*f.GetObjects()[2], F::OBJ_CIRCLE);
    EXPECT_EQ(c.center, (F::CDxfPoint{-1, -2}));
    EXPECT_EQ(c.radius, 3);
    const auto& e = As<F::CDxfFileEllipse>(*f.GetObjects()[3], F::OBJ_ELLIPSE);
    EXPECT_EQ(e.center, (F::CDxfPoint{1, 1}));
    // The 11/21 pair is kept as a vector from the centre and is not added to it: with centre (1,
    // 1) the value stays (4, 0), not (5, 1).
    EXPECT_EQ(e.majorAxis, (F::CDxfPoint{4, 0}));
    EXPECT_EQ(e.ratio, 0.5);
    EXPECT_EQ(e.startParam, 0.25);
    EXPECT_EQ(e.endParam, 6.0);
}

TEST(DxfReader, FixedFieldEntityEndsAsSoonAsComplete) {
    // The groups after the last coordinate (a second 10, 62) belong to nobody: passed over.
    const Groups g = {{0, "LINE"}, {8, "L"}, {10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}, {10, "99"}, {62, "5"}};
    CDxfFile f;
    ASSERT_EQ(ReadText(f, Drawing(g)), 0);
    const auto& l = As<F::CDxfFileLine>(*f.GetObjects()[0], F::OBJ_LINE);
    // The second group 10 comes after the entity is complete, so it does not overwrite x with 99.
    EXPECT_EQ(l.start.x, 1);
    // The same 62 placed between the layer and the last coordinate would have been taken, as in
    // the LINE of the test above. For entities with fixed fields, the order of groups decides what
    // is read.
    EXPECT_EQ(l.colorNumber, 256);
}

// For LINE, CIRCLE and INSERT the layer (8) must come before the data groups, colour included. A
// handle (5) or a subclass marker (100) may stand before it. LWPOLYLINE and SPLINE take their
// layer at any place, even last.
TEST(DxfReader, LayerFirstRule) {
    struct Case {
        Groups entity;
        int result;
    };
    const Case cases[] = {
        {{{0, "LINE"}, {10, "0"}, {8, "L"}, {20, "0"}, {11, "1"}, {21, "1"}}, -1},
        {{{0, "LINE"}, {62, "1"}, {8, "L"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}}, -1},
        {{{0, "LINE"}, {5, "AB"}, {100, "AcDbEntity"}, {8, "L"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}}, 0},
        {{{0, "CIRCLE"}, {40, "1"}, {8, "L"}, {10, "0"}, {20, "0"}}, -1},
        {{{0, "INSERT"}, {2, "B"}, {10, "0"}, {8, "L"}, {20, "0"}}, -1},
        {{{0, "LWPOLYLINE"}, {90, "1"}, {10, "0"}, {20, "0"}, {8, "L"}}, 0},  // no layer-first rule
        {{{0, "SPLINE"}, {10, "0"}, {20, "0"}, {8, "L"}}, 0},
    };
    for (const Case& c : cases) {
        CDxfFile f;
        EXPECT_EQ(ReadText(f, Drawing(c.entity)), c.result) << c.entity[0].second << " " << c.entity[1].first;
    }
}

TEST(DxfReader, PolylineFlagsAndVertexKinds) {
    // Group 70 of the POLYLINE is 5, which is 1 + 4, so one value sets both closed and smooth.
    const Groups g = {{0, "POLYLINE"}, {8, "P"},      {62, "4"},  {66, "1"},     {10, "0"}, {20, "0"},
                      {70, "5"},       {0, "VERTEX"}, {8, "P"},   {10, "1"},     {20, "2"}, {42, "0.5"},
                      {0, "VERTEX"},   {10, "3"},     {20, "4"},  {42, "1e-13"}, {40, "9"}, {41, "9"},
                      {0, "VERTEX"},   {10, "5"},     {20, "6"},  {42, "1"},     {70, "1"}, {0, "VERTEX"},
                      {10, "7"},       {20, "8"},     {70, "16"}, {0, "SEQEND"}, {8, "P"}};
    CDxfFile f;
    ASSERT_EQ(ReadText(f, Drawing(g)), 0);
    ASSERT_EQ(f.GetObjects().size(), 1u);
    const auto& p = As<F::CDxfFilePolyline>(*f.GetObjects()[0], F::OBJ_POLYLINE);
    EXPECT_EQ(p.colorNumber, 4);
    EXPECT_TRUE(p.closed);
    EXPECT_TRUE(p.smooth);
    // One vertex for each VERTEX entity: the POLYLINE's own 10/20 pair adds none. The widths 40
    // and 41 on the second vertex do no harm here, whereas in an LWPOLYLINE they drop the entity.
    ASSERT_EQ(p.vertices.size(), 4u);
    EXPECT_EQ(p.vertices[0].kind, F::CDxfFilePolyline::VERTEX_BULGE);
    EXPECT_EQ(p.vertices[0].bulge, 0.5);
    EXPECT_EQ(p.vertices[0].point, (F::CDxfPoint{1, 2}));
    EXPECT_EQ(p.vertices[1].kind, F::CDxfFilePolyline::VERTEX_STRAIGHT);   // |bulge| <= 1e-12
    EXPECT_EQ(p.vertices[2].kind, F::CDxfFilePolyline::VERTEX_CURVE_FIT);  // flag 1 wins over the bulge
    // Flag 16 is not the curve-fit flag, and with no group 42 the bulge counts as zero.
    EXPECT_EQ(p.vertices[3].kind, F::CDxfFilePolyline::VERTEX_STRAIGHT);

    // The two groups are held as text because they go straight into the group list as values.
    struct Flags {
        const char* f70;
        const char* f75;
        bool closed, smooth;
    };
    // Group 70 is read bit by bit: 1 closes the outline and 4 makes it smooth, while 8 does
    // neither. The row with 70 = 2 and 75 = 6 is smooth but stays open.
    for (const Flags& c : {Flags{"0", "0", false, false}, Flags{"1", "0", true, false}, Flags{"4", "0", false, true},
                           Flags{"2", "6", false, true}, Flags{"8", "0", false, false}}) {
        const Groups h = {{0, "POLYLINE"}, {8, "P"},  {70, c.f70}, {75, c.f75},
                          {0, "VERTEX"},   {10, "1"}, {20, "1"},   {0, "SEQEND"}};
        CDxfFile g2;
        ASSERT_EQ(ReadText(g2, Drawing(h)), 0);
        const auto& q = As<F::CDxfFilePolyline>(*g2.GetObjects()[0], F::OBJ_POLYLINE);
        EXPECT_EQ(q.closed, c.closed) << c.f70;
        EXPECT_EQ(q.smooth, c.smooth) << c.f70 << " " << c.f75;
    }
}

TEST(DxfReader, LwPolylineVerticesAndWidths) {
    // Constant width (43) keeps the entity; the LINE right after the last vertex is still read.
    const Groups kept = {{0, "LWPOLYLINE"}, {8, "W"},  {90, "3"},  {70, "1"}, {43, "0.5"}, {10, "0"},     {20, "0"},
                         {10, "5"},         {20, "0"}, {42, "-1"}, {10, "5"}, {20, "5"},   {42, "1e-20"}, {0, "LINE"},
                         {8, "N"},          {10, "0"}, {20, "0"},  {11, "1"}, {21, "1"}};
    CDxfFile f;
    ASSERT_EQ(ReadText(f, Drawing(kept)), 0);
    ASSERT_EQ(f.GetObjects().size(), 2u);
    const auto& p = As<F::CDxfFilePolyline>(*f.GetObjects()[0], F::OBJ_POLYLINE);
    EXPECT_EQ(p.layer, "W");
    EXPECT_TRUE(p.closed);
    EXPECT_FALSE(p.smooth);
    ASSERT_EQ(p.vertices.size(), 3u);
    EXPECT_EQ(p.vertices[1].point, (F::CDxfPoint{5, 0}));
    // A 42 belongs to the vertex written just before it, so -1 lands on (5, 0). The size of the
    // bulge decides the kind, so a negative one is still a bulge and keeps its sign.
    EXPECT_EQ(p.vertices[1].kind, F::CDxfFilePolyline::VERTEX_BULGE);
    EXPECT_EQ(p.vertices[1].bulge, -1);
    // 1e-20 is under the same limit of 1e-12 that applies to POLYLINE vertices.
    EXPECT_EQ(p.vertices[2].kind, F::CDxfFilePolyline::VERTEX_STRAIGHT);
    EXPECT_EQ(f.GetObjects()[1]->layer, "N");

    // Per-vertex widths drop the whole entity.
    const Groups widths = Concat(
        {{{0, "LWPOLYLINE"}, {8, "W"}, {90, "2"}, {10, "0"}, {20, "0"}, {40, "1"}, {41, "1"}, {10, "5"}, {20, "5"}},
         Line("N", 0, 0, 1, 1)});
    CDxfFile g;
    ASSERT_EQ(ReadText(g, Drawing(widths)), 0);
    // Dropping the polyline is not an error: the read returns 0 and the LINE after it is still
    // found.
    ASSERT_EQ(g.GetObjects().size(), 1u);
    EXPECT_EQ(g.GetObjects()[0]->GetType(), F::OBJ_LINE);

    // A count below the vertices given: the rest is passed over.
    const Groups fewer = {{0, "LWPOLYLINE"}, {8, "W"},  {90, "2"}, {10, "0"}, {20, "0"},
                          {91, "7"},         {10, "1"}, {20, "1"}, {10, "2"}, {20, "2"}};
    CDxfFile h;
    ASSERT_EQ(ReadText(h, Drawing(fewer)), 0);
    const auto& q = As<F::CDxfFilePolyline>(*h.GetObjects()[0], F::OBJ_POLYLINE);
    // Group 90 says 2, so the third pair (2, 2) is not taken, and the 91 between the vertices is
    // skipped. The opposite case, a count larger than the vertices given, refuses the file.
    ASSERT_EQ(q.vertices.size(), 2u);
    EXPECT_EQ(q.vertices[1].point, (F::CDxfPoint{1, 1}));
}

// The file lists the corners crosswise: (0,0), (4,0), (0,3), (4,3). Joined in that order the
// outline would cross itself, so the last two are stored swapped, giving (0,0), (4,0), (4,3),
// (0,3). Third() and Fourth() give them back under their file numbering.
TEST(DxfReader, SolidCornersInOutlineOrder) {
    const Groups four = {{0, "SOLID"}, {8, "S"},  {10, "0"}, {20, "0"}, {11, "4"},
                         {21, "0"},    {12, "0"}, {22, "3"}, {13, "4"}, {23, "3"}};
    const Groups three = {{0, "SOLID"}, {8, "S"}, {10, "0"}, {20, "0"}, {11, "4"}, {21, "0"}, {12, "2"}, {22, "3"}};
    CDxfFile f;
    ASSERT_EQ(ReadText(f, Drawing(Concat({four, three}))), 0);
    ASSERT_EQ(f.GetObjects().size(), 2u);
    const auto& s = As<F::CDxfFileSolid>(*f.GetObjects()[0], F::OBJ_SOLID);
    EXPECT_TRUE(s.hasFourthCorner);
    EXPECT_EQ(s.corners[0], (F::CDxfPoint{0, 0}));
    EXPECT_EQ(s.corners[1], (F::CDxfPoint{4, 0}));
    EXPECT_EQ(s.corners[2], (F::CDxfPoint{4, 3}));  // fourth (13/23)
    EXPECT_EQ(s.corners[3], (F::CDxfPoint{0, 3}));  // third (12/22)
    EXPECT_EQ(s.Third(), (F::CDxfPoint{0, 3}));
    EXPECT_EQ(s.Fourth(), (F::CDxfPoint{4, 3}));
    const auto& t = As<F::CDxfFileSolid>(*f.GetObjects()[1], F::OBJ_SOLID);
    EXPECT_FALSE(t.hasFourthCorner);
    // With three corners, Fourth() repeats the third, so code may use four corners without a
    // special case. Only hasFourthCorner tells a triangle from a solid whose last two corners
    // happen to be equal.
    EXPECT_EQ(t.Fourth(), t.Third());
    EXPECT_EQ(t.Third(), (F::CDxfPoint{2, 3}));

    CDxfFile g;
    // All three corners are present but there is no layer, and that alone refuses the drawing.
    EXPECT_EQ(ReadText(g, Drawing({{0, "SOLID"}, {10, "0"}, {20, "0"}, {11, "4"}, {21, "0"}, {12, "0"}, {22, "3"}})),
              -1);
}

TEST(DxfReader, SplinePointsKnotsAndTangents) {
    const Groups g = {{0, "SPLINE"}, {8, "SP"}, {62, "2"}, {70, "8"}, {71, "3"},  {72, "8"}, {40, "0"}, {40, "0"},
                      {40, "1"},     {12, "1"}, {22, "0"}, {13, "0"}, {23, "-1"}, {10, "0"}, {20, "0"}, {30, "0"},
                      {10, "1"},     {20, "2"}, {11, "5"}, {21, "6"}, {11, "7"},  {21, "8"}, {11, "9"}, {21, "10"}};
    CDxfFile f;
    ASSERT_EQ(ReadText(f, Drawing(g)), 0);
    const auto& s = As<F::CDxfFileSpline>(*f.GetObjects()[0], F::OBJ_SPLINE);
    EXPECT_EQ(s.colorNumber, 2);
    EXPECT_EQ(s.flags, 8);
    EXPECT_EQ(s.degree, 3);
    // Group 72 announces 8 knots while three are given: the list holds what was actually read and
    // the announced count is not enforced.
    EXPECT_EQ(s.knots, (std::vector<double>{0, 0, 1}));
    EXPECT_EQ(s.startTangent, (F::CDxfPoint{1, 0}));
    EXPECT_EQ(s.endTangent, (F::CDxfPoint{0, -1}));
    // Points are sorted by their codes, 10/20 to control points and 11/21 to fit points, each list
    // in file order. The z value in group 30 is ignored.
    EXPECT_EQ(s.controlPoints, (std::vector<F::CDxfPoint>{{0, 0}, {1, 2}}));
    EXPECT_EQ(s.fitPoints, (std::vector<F::CDxfPoint>{{5, 6}, {7, 8}, {9, 10}}));
}

// ---------------------------------------------------------------- block references

TEST(DxfReader, InsertFieldsDefaultsAndTheBlocksObjects) {
    const Groups blocks = Block("B", 5, 5, Concat({Line("0", 5, 5, 15, 5), Line("IN", 0, 0, 1, 1)}));
    // clang-format off
    const Groups ents = Concat({
        {{0, "INSERT"}, {8, "R"}, {2, "B"}, {10, "1"}, {20, "2"}},
        {{0, "INSERT"}, {8, "R"}, {2, "B"}, {10, "1"}, {20, "2"}, {41, "2"}, {42, "3"}, {50, "90"}, {70, "4"},
         {71, "5"}, {44, "6"}, {45, "7"}, {62, "1"}},
    });
    // clang-format on
    CDxfFile f;
    ASSERT_EQ(ReadText(f, Drawing(ents, &blocks)), 0);
    ASSERT_EQ(f.GetObjects().size(), 2u);
    const auto& a = As<F::CDxfFileBlock>(*f.GetObjects()[0], F::OBJ_BLOCK);
    EXPECT_EQ(a.blockName, "B");
    EXPECT_EQ(a.layer, "R");
    EXPECT_EQ(a.insertionPoint, (F::CDxfPoint{1, 2}));
    // Comes from the BLOCK definition, while the insertion point above comes from the INSERT
    // itself.
    EXPECT_EQ(a.basePoint, (F::CDxfPoint{5, 5}));
    EXPECT_EQ(a.rotation, 0.0);
    EXPECT_EQ(a.scaleX, 1.0);
    EXPECT_EQ(a.scaleY, 1.0);
    EXPECT_EQ(a.rowCount, 1);
    EXPECT_EQ(a.columnCount, 1);
    EXPECT_FALSE(a.IsArrayedOrScaled());
    ASSERT_EQ(a.objects.size(), 2u);
    // An object on layer "0" keeps that name; it is not given the reference's layer R.
    EXPECT_EQ(a.objects[0]->layer, "0");
    // Objects stay in the block's own coordinates. Placed by this reference, the end would be (15
    // - 5 + 1, 5 - 5 + 2) = (11, 2), so whoever uses the model has to apply the base point, scale,
    // rotation and insertion point.
    EXPECT_EQ(As<F::CDxfFileLine>(*a.objects[0], F::OBJ_LINE).end, (F::CDxfPoint{15, 5}));
    EXPECT_EQ(a.objects[1]->layer, "IN");

    const auto& b = As<F::CDxfFileBlock>(*f.GetObjects()[1], F::OBJ_BLOCK);
    EXPECT_EQ(b.scaleX, 2);
    EXPECT_EQ(b.scaleY, 3);
    EXPECT_EQ(b.rotation, 90);
    // Group 70 counts columns and 71 counts rows, with 44 and 45 as their spacings; different
    // values are used so that a mix-up would show.
    EXPECT_EQ(b.columnCount, 4);
    EXPECT_EQ(b.rowCount, 5);
    EXPECT_EQ(b.columnSpacing, 6);
    EXPECT_EQ(b.rowSpacing, 7);
    EXPECT_EQ(b.colorNumber, 256);  // an INSERT's colour is not read
    EXPECT_TRUE(b.IsArrayedOrScaled());
    // Each reference owns its own copy.
    ASSERT_EQ(b.objects.size(), 2u);
    EXPECT_NE(a.objects[0].get(), b.objects[0].get());
}

// Name, layer, x and y are all required, unlike scale, rotation and array counts, which have
// defaults.
TEST(DxfReader, InsertRequiredGroups) {
    const Groups blocks = Block("B", 0, 0, Line("0", 0, 0, 1, 0));
    const Groups cases[] = {
        {{0, "INSERT"}, {8, "R"}, {10, "1"}, {20, "2"}},  // no name
        {{0, "INSERT"}, {2, "B"}, {10, "1"}, {20, "2"}},  // no layer
        {{0, "INSERT"}, {8, "R"}, {2, "B"}, {20, "2"}},   // no x
        {{0, "INSERT"}, {8, "R"}, {2, "B"}, {10, "2"}},   // no y
    };
    for (const Groups& g : cases) {
        CDxfFile f;
        // The added LINE gives the drawing one readable object, so the refusal can only come from
        // the INSERT.
        EXPECT_EQ(ReadText(f, Drawing(Concat({g, Line("0", 0, 0, 1, 1)}), &blocks)), -1);
        // Without a BLOCKS section a complete INSERT would be dropped quietly, yet an incomplete
        // one still refuses the file.
        EXPECT_EQ(ReadText(f, Drawing(Concat({g, Line("0", 0, 0, 1, 1)}))), -1) << "without BLOCKS";
    }
}

TEST(DxfReader, NestedBlocksAreFoundByTheirDefinitionNotByAnyGroupTwo) {
    // OUTER comes first and names INNER in an ATTDEF tag and in its own INSERT; INNER's
    // definition follows. The reference must hold INNER's real objects.
    // clang-format off
    const Groups blocks = Concat({
        Block("OUTER", 0, 0,
              Concat({{{0, "ATTDEF"}, {8, "0"}, {10, "0"}, {20, "0"}, {1, ""}, {2, "INNER"}, {3, "prompt"}},
                      Insert("INNER", "0", 10, 10), Line("O", 0, 0, 2, 2)})),
        Block("INNER", 1, 1, Line("I", 1, 1, 3, 1)),
    });
    // clang-format on
    CDxfFile f;
    ASSERT_EQ(ReadText(f, Drawing(Insert("OUTER", "TOP", 0, 0), &blocks)), 0);
    const auto& outer = As<F::CDxfFileBlock>(*f.GetObjects()[0], F::OBJ_BLOCK);
    // The INSERT and the LINE; the ATTDEF leaves no object.
    ASSERT_EQ(outer.objects.size(), 2u);
    const auto& inner = As<F::CDxfFileBlock>(*outer.objects[0], F::OBJ_BLOCK);
    EXPECT_EQ(inner.basePoint, (F::CDxfPoint{1, 1}));
    EXPECT_EQ(inner.insertionPoint, (F::CDxfPoint{10, 10}));
    ASSERT_EQ(inner.objects.size(), 1u);
    EXPECT_EQ(inner.objects[0]->layer, "I");
    EXPECT_EQ(outer.objects[1]->layer, "O");
}

TEST(DxfReader, EmptyBlocksAndTheirReferencesLeaveNoTrace) {
    // ONLYEMPTY holds nothing but a reference to EMPTY. Once that reference is dropped the block
    // is empty too, so its own reference goes as well. MLINES ends the same way, as an MLINE
    // yields no object.
    const Groups blocks = Concat({Block("EMPTY", 0, 0, {}), Block("ONLYEMPTY", 0, 0, Insert("EMPTY", "0", 0, 0)),
                                  Block("MLINES", 0, 0, {{0, "MLINE"}, {8, "0"}})});
    const Groups ents = Concat({Insert("EMPTY", "0", 0, 0), Insert("ONLYEMPTY", "0", 0, 0), Insert("MLINES", "0", 0, 0),
                                Line("L", 0, 0, 1, 1)});
    CDxfFile f;
    ASSERT_EQ(ReadText(f, Drawing(ents, &blocks)), 0);
    ASSERT_EQ(f.GetObjects().size(), 1u);
    EXPECT_EQ(f.GetObjects()[0]->layer, "L");
}

TEST(DxfReader, DuplicateBlockNamesUseTheFirstDefinition) {
    const Groups blocks =
        Concat({Block("D", 0, 0, Line("FIRST", 0, 0, 1, 1)), Block("D", 0, 0, Line("SECOND", 0, 0, 1, 1))});
    CDxfFile f;
    ASSERT_EQ(ReadText(f, Drawing(Insert("D", "0", 0, 0), &blocks)), 0);
    // The second definition is ignored, neither merged with the first nor treated as an error.
    EXPECT_EQ(As<F::CDxfFileBlock>(*f.GetObjects()[0], F::OBJ_BLOCK).objects[0]->layer, "FIRST");
}

// Builds blocks C0, C1 and so on, where each inserts the next and the last holds a LINE. Chain(3)
// gives C0 > C1 > C2 > LINE, so inserting C0 nests three blocks deep.
Groups Chain(int levels) {
    Groups blocks;
    for (int i = 0; i < levels; ++i) {
        // The innermost block needs a real object: an empty one would make every reference above
        // it vanish.
        const Groups body = i + 1 == levels ? Line("0", 0, 0, 1, 1) : Insert("C" + std::to_string(i + 1), "0", 0, 0);
        blocks = Concat({blocks, Block("C" + std::to_string(i), 0, 0, body)});
    }
    return blocks;
}

TEST(DxfReader, BlockNestingDepthIsBounded) {
    // The limit itself is still allowed; one level more is refused.
    const Groups deepest = Chain(CDxfFile::kMaxBlockDepth);
    const Groups tooDeep = Chain(CDxfFile::kMaxBlockDepth + 1);
    CDxfFile f;
    EXPECT_EQ(ReadText(f, Drawing(Insert("C0", "0", 0, 0), &deepest)), 0);
    EXPECT_EQ(ReadText(f, Drawing(Insert("C0", "0", 0, 0), &tooDeep)), -1);
    // The same limit whichever reference reads a block first.
    const Groups both = Concat({Insert("C1", "0", 0, 0), Insert("C0", "0", 0, 0)});
    // C1 alone is just within the limit and is read first; C0 then puts one more level on top of
    // it. The depth must therefore count the levels below a block that has already been read.
    EXPECT_EQ(ReadText(f, Drawing(both, &tooDeep)), -1);
    // Same order with the chain that fits, which shows the refusal above is due to the depth and
    // not to the two references.
    EXPECT_EQ(ReadText(f, Drawing(both, &deepest)), 0);
}

TEST(DxfReader, BlockDefinitionWithoutEndIsRefusedWhenUsed) {
    // A block definition whose ENDBLK is missing runs into the next BLOCK: refused.
    const Groups blocks = Concat({{{0, "BLOCK"}, {8, "0"}, {2, "A"}, {10, "0"}, {20, "0"}},
                                  Line("0", 0, 0, 1, 1),
                                  Block("B", 0, 0, Line("0", 0, 0, 1, 1))});
    CDxfFile f;
    EXPECT_EQ(ReadText(f, Drawing(Insert("A", "0", 0, 0), &blocks)), -1);
    // The same BLOCKS section is fine when only B is inserted: the missing ENDBLK of A matters
    // only once A is expanded.
    EXPECT_EQ(ReadText(f, Drawing(Concat({Insert("B", "0", 0, 0)}), &blocks)), 0);
}

// ---------------------------------------------------------------- layer info

TEST(DxfLayerInfo, LayersInOrderOfFirstUseWithBlockObjectsAfterTheirReference) {
    const Groups tables = {{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "TOP"}, {62, "1"},  {0, "LAYER"},
                           {2, "0"},     {62, "7"},    {0, "LAYER"}, {2, "OFF"}, {62, "-5"}, {0, "ENDTAB"}};
    const Groups blocks =
        Block("B", 0, 0, Concat({Line("0", 0, 0, 1, 1), Line("INNER", 0, 0, 1, 1), Line("TOP", 0, 0, 1, 1)}));
    const Groups ents = Concat({Line("TOP", 0, 0, 1, 1), Insert("B", "REF", 0, 0), Line("OFF", 0, 0, 1, 1),
                                Line("INNER", 0, 0, 1, 1), Line("LAST", 0, 0, 1, 1)});
    ScratchDir dir("dxf_layers");
    // GetDxfLayerInfo takes a path, so the drawing has to exist on disk. The directory and the
    // file go away when dir leaves scope.
    const std::string path = dir.File("layers.dxf");
    WriteFile(path, Drawing(ents, &blocks, &tables));

    CProgramEditor editor{CInitParams{}};
    const std::vector<CDxfLayerInfo> info = editor.GetDxfLayerInfo(path);
    // TOP comes first, then REF for the INSERT, then the block's "0" and INNER; its TOP is already
    // listed. OFF follows, the second INNER is skipped, and LAST ends the list. REF, INNER and
    // LAST are not in the LAYER table and so get 256.
    const std::vector<std::pair<std::string, int>> expected = {{"TOP", 1},     {"REF", 256}, {"0", 7},
                                                               {"INNER", 256}, {"OFF", -5},  {"LAST", 256}};
    // Fatal, because the loop indexes expected by the positions of info.
    ASSERT_EQ(info.size(), expected.size());
    for (size_t i = 0; i < info.size(); ++i) {
        EXPECT_EQ(info[i].name, expected[i].first) << i;
        EXPECT_EQ(info[i].colorNumber, expected[i].second) << i;
    }
    // A file that cannot be read gives an empty list instead of an error, so a caller cannot tell
    // a missing file from a refused one by this result.
    EXPECT_TRUE(editor.GetDxfLayerInfo(dir.File("missing.dxf")).empty());
    EXPECT_TRUE(editor.GetDxfLayerInfo(Fixture("only_mline.dxf")).empty());
    EXPECT_TRUE(editor.GetDxfLayerInfo(Fixture("no_eof.dxf")).empty());
}

}  // namespace
