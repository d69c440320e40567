// DXF import: entity conversion into punch points, placement, layer selection, outline building
// and the editor's OpenDxfFile / ExtractDxfData.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dxf_test_support.h"
#include "editor/program_editor.h"
#include "file/dxf/dxf_file.h"
#include "file/dxf/dxf_import.h"
#include "geometry/curves.h"

using namespace dxftest;
using F = CDxfFile;

namespace {

// std::to_string writes six decimals, which is enough for most drawings here but cuts finer
// values: 269.99999427 arrives as 269.999994. Where a parameter must survive unchanged, G is used
// instead.
std::string N(double v) { return std::to_string(v); }

// Angles go into groups 50 and 51 in degrees, and the arc runs counter-clockwise from a0 to a1.
Groups Arc(const std::string& layer, double cx, double cy, double r, double a0, double a1) {
    return {{0, "ARC"}, {8, layer}, {10, N(cx)}, {20, N(cy)}, {40, N(r)}, {50, N(a0)}, {51, N(a1)}};
}
Groups Circle(const std::string& layer, double cx, double cy, double r) {
    return {{0, "CIRCLE"}, {8, layer}, {10, N(cx)}, {20, N(cy)}, {40, N(r)}};
}
// A whole ellipse, with parameters from 0 to a full turn. (mx, my) is the end of the major axis
// measured from the centre, and ratio gives the minor axis as a fraction of it.
Groups Ellipse(const std::string& layer, double cx, double cy, double mx, double my, double ratio) {
    return {{0, "ELLIPSE"}, {8, layer},  {10, N(cx)},
            {20, N(cy)},    {11, N(mx)}, {21, N(my)},
            {40, N(ratio)}, {41, "0.0"}, {42, "6.283185307179586"}};
}
// LWPOLYLINE of (x, y, bulge) vertices.
// Full precision, for parameters that must arrive exactly.
std::string G(double v) {
    // Seventeen significant digits are enough to read back the same double. The longest such text,
    // with sign, point and three-digit exponent, has 24 characters, so it fits with room to spare.
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}
// Like Ellipse but with free start and end parameters in radians, on layer "0", and with every
// number in full precision, because some cases differ by only 1e-6 from a whole turn.
Groups EllipticArc(double cx, double cy, double mx, double my, double ratio, double p0, double p1) {
    return {{0, "ELLIPSE"}, {8, "0"},       {10, G(cx)}, {20, G(cy)}, {11, G(mx)},
            {21, G(my)},    {40, G(ratio)}, {41, G(p0)}, {42, G(p1)}};
}
// SPLINE by control points, with knots (none: no group 40).
Groups KnotSpline(int degree, const std::vector<std::pair<double, double>>& c, const std::vector<double>& knots) {
    // An empty knots vector writes no group 40 at all, which is how the case without knots is
    // made. No counts are written either, so the reader has to take the list lengths from the
    // groups themselves.
    Groups g = {{0, "SPLINE"}, {8, "0"}, {70, "8"}, {71, std::to_string(degree)}};
    for (double k : knots) g.push_back({40, G(k)});
    for (const auto& p : c) {
        g.push_back({10, G(p.first)});
        g.push_back({20, G(p.second)});
    }
    return g;
}
// A vertex's bulge (group 42) describes the segment from that vertex to the next, or back to the
// first for the last vertex of a closed polyline. It is written only when it isn't 0, so straight
// vertices also test the default.
Groups LwPolyline(const std::string& layer, bool closed, const std::vector<std::array<double, 3>>& v) {
    Groups g = {{0, "LWPOLYLINE"}, {8, layer}, {90, std::to_string(v.size())}, {70, closed ? "1" : "0"}};
    for (const auto& p : v) {
        g.push_back({10, N(p[0])});
        g.push_back({20, N(p[1])});
        if (p[2] != 0.0) g.push_back({42, N(p[2])});
    }
    return g;
}
// Corner i takes the codes 10 + i and 20 + i. With three corners the groups 13 and 23 are left
// out, and the import has to recognise the triangle.
Groups Solid(const std::string& layer, std::vector<std::pair<double, double>> c) {
    Groups g = {{0, "SOLID"}, {8, layer}};
    for (size_t i = 0; i < c.size(); ++i) {
        g.push_back({static_cast<int>(10 + i), N(c[i].first)});
        g.push_back({static_cast<int>(20 + i), N(c[i].second)});
    }
    return g;
}
// Writes control points (10, 20) and no knots, so the import can't evaluate a B-spline and falls
// back on Bezier pieces.
Groups ControlSpline(const std::string& layer, const std::vector<std::pair<double, double>>& c) {
    Groups g = {{0, "SPLINE"}, {8, layer}, {70, "8"}, {71, "3"}};
    for (const auto& p : c) {
        g.push_back({10, N(p.first)});
        g.push_back({20, N(p.second)});
    }
    return g;
}
// Writes fit points (11, 21) only. The curve has to be found from the points it passes through.
Groups FitSpline(const std::string& layer, const std::vector<std::pair<double, double>>& c) {
    Groups g = {{0, "SPLINE"}, {8, layer}, {70, "8"}, {71, "3"}};
    for (const auto& p : c) {
        g.push_back({11, N(p.first)});
        g.push_back({21, N(p.second)});
    }
    return g;
}
// Group 50 is simply added at the end, which works because the groups of Insert form one entity; a
// group placed after a following entity's group 0 would belong to that one.
Groups RotatedInsert(const std::string& name, const std::string& layer, double x, double y, double degrees) {
    Groups g = Insert(name, layer, x, y);
    g.push_back({50, N(degrees)});
    return g;
}

// An expected punch point without tangents. Comparing with it says nothing about a point's
// tangents, which the spline tests check separately.
struct Pt {
    int x, y;
    EPunchPointAttr attr;
};
bool operator==(const CPunchPoint& p, const Pt& e) { return p.x == e.x && p.y == e.y && p.attr == e.attr; }

// Gives the whole list as text for failure messages, with the attribute as its number, since one
// wrong point is easier to understand among its neighbours.
std::string Show(const dxf::CPunchList& l) {
    std::string s;
    for (const auto& p : l)
        s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ":" + std::to_string(p.attr) + ")";
    return s;
}

// On unequal sizes it stops before indexing and prints the list it got. The ASSERT ends this
// helper only, not the test that called it.
void ExpectList(const dxf::CPunchList& got, const std::vector<Pt>& want) {
    ASSERT_EQ(got.size(), want.size()) << Show(got);
    for (size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(got[i] == want[i]) << "point " << i << ": " << Show(got);
}

constexpr auto L = CPunchPoint::LINE;
constexpr auto A = CPunchPoint::ARC;
constexpr auto C = CPunchPoint::CIRCLE;
constexpr auto E = CPunchPoint::ELLIPSE;
constexpr auto S = CPunchPoint::SPLINE;

// Converts every object of a drawing with the default placement (1 drawing unit = 20 engine units).
std::vector<dxf::CPunchList> Convert(const std::string& text, double scale = 1.0, double unit = 1.0) {
    CDxfFile f;
    // EXPECT and not ASSERT, because ASSERT needs a function returning void. After a failed read
    // the conversion still runs on whatever f holds.
    EXPECT_EQ(ReadText(f, text), 0);
    // Only unit and scale are set; the other members keep their defaults, so drawing coordinates
    // are multiplied but not shifted.
    dxf::CPlacement placement;
    placement.unitFactor = unit;
    placement.scale = scale;
    std::vector<dxf::CPunchList> out;
    dxf::ConvertObjects(f.GetObjects(), dxf::CLayerFilter(), placement, out);
    return out;
}

// ---------------------------------------------------------------- entity conversion

TEST(DxfImportConversion, LinesArcsCirclesAndEllipses) {
    // An arc of up to half a turn becomes start, middle and end. A radius of 10 is 200 engine
    // units, so the quarter's middle at 45 degrees is 200 * 0.7071 = 141. The 270 degree arc is
    // split into two halves of 135 degrees that share their joint, giving points at 0, 67.5, 135,
    // 202.5 and 270 degrees. An ellipse's third point is the major axis turned clockwise and
    // shortened: (0, 100) becomes (100, 0), and times 0.4 it is (40, 0) from the centre.
    struct Case {
        const char* what;
        Groups entity;
        std::vector<Pt> want;  // empty: nothing
    };
    // clang-format off
    const Case cases[] = {
        {"line", Line("0", 1, 2, 3, -4), {{20, 40, L}, {60, -80, L}}},
        {"zero-length line", Line("0", 1, 2, 1.001, 2), {}},
        {"quarter arc", Arc("0", 0, 0, 10, 0, 90), {{200, 0, A}, {141, 141, A}, {0, 200, A}}},
        {"arc through 0 degrees", Arc("0", 0, 0, 10, 270, 90), {{0, -200, A}, {200, 0, A}, {0, 200, A}}},
        {"negative angles get 360", Arc("0", 0, 0, 10, -90, 0), {{0, -200, A}, {141, -141, A}, {200, 0, A}}},
        {"arc 0 to 360 is the circle", Arc("0", 0, 0, 10, 0, 360), {{200, 0, C}, {0, 0, C}}},
        {"a whole turn from -90 is the circle from its start", Arc("0", 1, 0, 10, -90, 270), {{20, -200, C}, {20, 0, C}}},
        {"ends that meet on the grid: the circle", Arc("0", 0, 0, 2.5, 270, 269.99999427), {{0, -50, C}, {0, 0, C}}},
        {"equal angles: nothing", Arc("0", 0, 0, 10, 30, 30), {}},
        {"arc in one hundredth", Arc("0", 0, 0, 10, 12.341, 12.349), {}},
        {"three quarters in two halves", Arc("0", 0, 0, 10, 0, 270),
         {{200, 0, A}, {77, 185, A}, {-141, 141, A}, {-185, -77, A}, {0, -200, A}}},
        {"ends apart after 359.9 degrees: two halves", Arc("0", 0, 0, 100, 0, 359.9),
         {{2000, 0, A}, {1, 2000, A}, {-2000, 2, A}, {-3, -2000, A}, {2000, -3, A}}},
        {"arc of radius 0", Arc("0", 5, 5, 0, 0, 90), {}},
        {"negative radius", Arc("0", 0, 0, -10, 0, 180), {{200, 0, A}, {0, 200, A}, {-200, 0, A}}},
        {"circle", Circle("0", 1, 2, 3), {{80, 40, C}, {20, 40, C}}},
        {"circle of radius 0", Circle("0", 1, 2, 0), {}},
        {"tiny circle", Circle("0", 1, 2, 0.001), {}},
        {"ellipse", Ellipse("0", 0, 0, 10, 0, 0.5), {{200, 0, E}, {0, 0, E}, {0, -100, E}}},
        {"tilted ellipse", Ellipse("0", 1, 1, 0, 5, 0.4), {{20, 120, E}, {20, 20, E}, {60, 20, E}}},
        {"degenerate ellipse", Ellipse("0", 1, 1, 0.001, 0, 0.4), {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lists = Convert(Drawing(c.entity));
        // Nothing means that no list is made; an empty list in the result would fail too, because
        // later steps take a list to be an outline.
        if (c.want.empty()) {
            EXPECT_TRUE(lists.empty());
            continue;
        }
        ASSERT_EQ(lists.size(), 1u);
        ExpectList(lists[0], c.want);
    }
}

TEST(DxfImportConversion, ThreePointRule) {
    const CPoint a(0, 0), b(10, 5), c(20, 0);
    // The rule for three points on the grid: an arc needs three different points that are not on
    // one line. Coinciding neighbours collapse, a middle point on the chord is dropped, and fewer
    // than two different points give nothing. Going out and back (a, b, a) has no circle, so it
    // stays as two lines.
    struct Case {
        CPoint p0, p1, p2;
        std::vector<Pt> want;
    };
    const Case cases[] = {
        {a, a, a, {}},
        {a, a, c, {{0, 0, L}, {20, 0, L}}},
        {a, c, c, {{0, 0, L}, {20, 0, L}}},
        {a, b, a, {{0, 0, L}, {10, 5, L}, {0, 0, L}}},
        {a, CPoint(10, 0), c, {{0, 0, L}, {20, 0, L}}},
        {CPoint(3, 0), CPoint(3, 7), CPoint(3, 9), {{3, 0, L}, {3, 9, L}}},
        {a, b, c, {{0, 0, A}, {10, 5, A}, {20, 0, A}}},
    };
    for (const Case& c : cases) {
        // AppendThreePoints adds to the list it is given, so each case starts with a fresh one.
        dxf::CPunchList out;
        dxf::AppendThreePoints(c.p0, c.p1, c.p2, out);
        ExpectList(out, c.want);
    }
}

TEST(DxfImportConversion, Polylines) {
    // A bulge is the tangent of a quarter of the arc's angle, so 1 is a half circle. The middle
    // point lies bulge times half the chord to the right of the direction of travel: from (0, 0)
    // to (200, 0) that is (100, -100), and on the way back (100, 100). After a straight segment
    // the shared point keeps LINE and only the arc's middle and end become ARC; an arc that opens
    // the list marks its start as ARC too.
    struct Case {
        const char* what;
        Groups entity;
        std::vector<Pt> want;
    };
    // clang-format off
    const Case cases[] = {
        {"open straight", LwPolyline("0", false, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), {{0, 0, L}, {20, 0, L}, {20, 20, L}}},
        {"closed gets the first point again", LwPolyline("0", true, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}),
         {{0, 0, L}, {20, 0, L}, {20, 20, L}, {0, 0, L}}},
        {"closed whose last vertex is its first ends with it once",
         LwPolyline("0", true, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}), {{0, 0, L}, {20, 0, L}, {20, 20, L}, {0, 0, L}}},
        {"repeated vertices are skipped", LwPolyline("0", false, {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}}),
         {{0, 0, L}, {20, 0, L}}},
        {"bulge 1 is the half circle below the chord", LwPolyline("0", false, {{0, 0, 1}, {10, 0, 0}}),
         {{0, 0, A}, {100, -100, A}, {200, 0, A}}},
        {"bulge -1 runs clockwise", LwPolyline("0", false, {{0, 0, -1}, {10, 0, 0}}),
         {{0, 0, A}, {100, 100, A}, {200, 0, A}}},
        {"line then bulge", LwPolyline("0", false, {{-1, 0, 0}, {0, 0, 1}, {10, 0, 0}}),
         {{-20, 0, L}, {0, 0, L}, {100, -100, A}, {200, 0, A}}},
        {"closing bulge", LwPolyline("0", true, {{0, 0, 0}, {10, 0, 1}}), {{0, 0, L}, {200, 0, L}, {100, 100, A}, {0, 0, A}}},
        {"bulge between points in one hundredth", LwPolyline("0", false, {{0, 0, 1}, {0.004, 0.004, 0}}), {}},
        {"single vertex", LwPolyline("0", false, {{1, 1, 0}}), {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lists = Convert(Drawing(c.entity));
        if (c.want.empty()) {
            EXPECT_TRUE(lists.empty());
            continue;
        }
        ASSERT_EQ(lists.size(), 1u);
        ExpectList(lists[0], c.want);
    }
}

TEST(DxfImportConversion, SmoothPolylineCurveFitVertices) {
    // POLYLINE, smooth (flag 4); vertices 2 and 4 are curve-fit points (vertex flag 1).
    auto vertex = [](double x, double y, int flags) {
        // Flag 1 in the last group marks a vertex that curve fitting inserted; such a point lies
        // on the curve between two real vertices.
        return Groups{{0, "VERTEX"}, {8, "0"}, {10, N(x)}, {20, N(y)}, {70, std::to_string(flags)}};
    };
    // Builds the old form of a polyline, where the vertices are entities of their own. Group 66
    // announces them and SEQEND ends them; without SEQEND the reader could not tell where the list
    // stops.
    auto polyline = [&](int flags, std::vector<Groups> vs) {
        Groups g = {{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {70, std::to_string(flags)}};
        for (auto& v : vs) g.insert(g.end(), v.begin(), v.end());
        g.push_back({0, "SEQEND"});
        return g;
    };
    // Closed (1) and smooth (4) together. The fit point (5, 5) becomes the middle of an arc from
    // the vertex before it to the one after it.
    const auto smooth =
        Convert(Drawing(polyline(4 | 1, {vertex(0, 0, 0), vertex(5, 5, 1), vertex(10, 0, 0), vertex(15, -5, 1)})));
    ASSERT_EQ(smooth.size(), 1u);
    // A fit point as last vertex ends the conversion: no closing segment.
    ExpectList(smooth[0], {{0, 0, A}, {100, 100, A}, {200, 0, A}});

    // The last segment has no fit point between its ends, so even in a smooth polyline it stays
    // straight and its end is a LINE point.
    const auto fitted =
        Convert(Drawing(polyline(4, {vertex(0, 0, 0), vertex(5, 5, 1), vertex(10, 0, 0), vertex(20, 0, 0)})));
    ASSERT_EQ(fitted.size(), 1u);
    ExpectList(fitted[0], {{0, 0, A}, {100, 100, A}, {200, 0, A}, {400, 0, L}});

    // Not smooth: the same vertices are straight.
    const auto plain = Convert(Drawing(polyline(0, {vertex(0, 0, 0), vertex(5, 5, 1), vertex(10, 0, 0)})));
    ASSERT_EQ(plain.size(), 1u);
    ExpectList(plain[0], {{0, 0, L}, {100, 100, L}, {200, 0, L}});
}

TEST(DxfImportConversion, SolidsAndControlPointSplines) {
    // DXF stores the corners of a SOLID in zigzag order, the third opposite the second's
    // neighbour. Taken as stored, this square would come out as a bow tie, so the fourth corner
    // has to come before the third.
    const auto four = Convert(Drawing(Solid("0", {{0, 0}, {1, 0}, {0, 1}, {1, 1}})));
    ASSERT_EQ(four.size(), 1u);
    // first, second, fourth, third, first
    ExpectList(four[0], {{0, 0, L}, {20, 0, L}, {20, 20, L}, {0, 20, L}, {0, 0, L}});
    const auto three = Convert(Drawing(Solid("0", {{0, 0}, {1, 0}, {0, 1}})));
    ASSERT_EQ(three.size(), 1u);
    ExpectList(three[0], {{0, 0, L}, {20, 0, L}, {0, 20, L}, {0, 0, L}});

    // Three control points: the quadratic Bezier curve at t = i / 20.
    const auto quad = Convert(Drawing(ControlSpline("0", {{0, 0}, {10, 20}, {20, 0}})));
    ASSERT_EQ(quad.size(), 1u);
    // Twenty steps give 21 points, both ends included. At i = 10 the weights are 1/4, 1/2 and 1/4,
    // so x = 5 + 5 = 10 and y = 20 / 2 = 10.
    ASSERT_EQ(quad[0].size(), 21u);
    EXPECT_TRUE(quad[0][0] == (Pt{0, 0, S}));
    EXPECT_TRUE(quad[0][10] == (Pt{200, 200, S}));  // t = 0.5: (10, 10)
    EXPECT_TRUE(quad[0][20] == (Pt{400, 0, S}));

    // Seven control points: two cubic pieces sharing point 3, the eighth point ignored.
    const auto cubic = Convert(
        Drawing(ControlSpline("0", {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {10, -10}, {20, -10}, {20, 0}, {99, 99}})));
    ASSERT_EQ(cubic.size(), 1u);
    // Two pieces of twenty steps and one start point make 41, so the shared control point appears
    // once, at index 20. Index 10 is the middle of the first piece: x = (3 * 10 + 10) / 8 = 5 and
    // y = (3 * 10 + 3 * 10) / 8 = 7.5.
    ASSERT_EQ(cubic[0].size(), 41u);
    EXPECT_TRUE(cubic[0][10] == (Pt{100, 150, S}));  // (5, 7.5)
    EXPECT_TRUE(cubic[0][20] == (Pt{200, 0, S}));
    EXPECT_TRUE(cubic[0][40] == (Pt{400, 0, S}));

    // Two control points are too few for a quadratic or cubic piece, and the spline is left out
    // and not drawn as a line.
    EXPECT_TRUE(Convert(Drawing(ControlSpline("0", {{0, 0}, {10, 20}}))).empty());
}

// The curve that a punch-point list draws, sampled at one engine unit.
std::vector<CPoint> Drawn(const dxf::CPunchList& l) {
    std::vector<CPoint> out;
    EXPECT_EQ(SamplePolyline(l, 1.0, PRI_POINT, 40000, out), err::SUCCESS);
    return out;
}
// The tolerance follows from the sampling: with samples one unit apart the nearest lies about half
// a unit away along the curve, and rounding it to the grid adds at most 0.71, which 1.5 covers.
bool Passes(const std::vector<CPoint>& drawn, double x, double y) {
    for (const CPoint& p : drawn)
        if (std::hypot(p.x - x, p.y - y) <= 1.5) return true;
    return false;
}

TEST(DxfImportConversion, EllipticalArcsAreSplineRunsFromStartToEnd) {
    const double pi = 3.141592653589793;
    // An end parameter that isn't above the start gets a whole turn added. From pi / 2 to 0 the
    // arc thus runs to 2 pi, and its middle is at 1.25 pi: (200 * -0.7071, 100 * -0.7071) = (-141,
    // -71). With the major axis pointing up the minor one is that axis turned counter-clockwise,
    // so the same formula gives points to the left.
    struct Case {
        const char* what;
        Groups entity;
        CPoint first, middle, last;  // the arc's start, the point halfway along its parameters, its end
    };
    // centre (0, 0), major axis (10, 0), ratio 0.5: the point at u is (200 cos u, 100 sin u)
    // clang-format off
    const Case cases[] = {
        {"quarter", EllipticArc(0, 0, 10, 0, 0.5, 0, pi / 2), {200, 0}, {141, 71}, {0, 100}},
        {"quarter through 0", EllipticArc(0, 0, 10, 0, 0.5, 1.5 * pi, 0), {0, -100}, {141, -71}, {200, 0}},
        {"three quarters from the end param back round", EllipticArc(0, 0, 10, 0, 0.5, pi / 2, 0), {0, 100}, {-141, -71}, {200, 0}},
        {"negative parameters", EllipticArc(0, 0, 10, 0, 0.5, -pi, -pi / 2), {-200, 0}, {-141, -71}, {0, -100}},
        {"major axis upwards: the minor one points left", EllipticArc(0, 0, 0, 10, 0.5, 0, pi / 2), {0, 200}, {-71, 141}, {-100, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lists = Convert(Drawing(c.entity));
        ASSERT_EQ(lists.size(), 1u);
        const auto& l = lists[0];
        // front() and back() below need a list that isn't empty, and a run needs at least two
        // points to draw anything.
        ASSERT_GE(l.size(), 2u);
        for (const CPunchPoint& p : l) EXPECT_EQ(p.attr, S);
        EXPECT_EQ(l.front().Position(), c.first);
        EXPECT_EQ(l.back().Position(), c.last);
        const auto drawn = Drawn(l);
        // The ends alone would also fit the arc that goes the other way round; the middle point
        // settles which of the two was taken.
        EXPECT_TRUE(Passes(drawn, c.middle.x, c.middle.y));
        // Not the whole ellipse: the point opposite the middle is not drawn.
        EXPECT_FALSE(Passes(drawn, -c.middle.x, -c.middle.y));
    }

    // Whole ellipses: parameters equal, a whole turn apart, or ends that meet on the grid.
    const std::vector<Pt> whole = {{200, 0, E}, {0, 0, E}, {0, -100, E}};
    // The third pair ends 1e-6 before its start. With the added turn it covers almost the whole
    // ellipse, and its ends are some 0.0002 engine units apart, the same grid point, so it has to
    // become the closed figure. The pair further down goes 1e-5 past its start instead and covers
    // next to nothing.
    for (const Groups& g : {EllipticArc(0, 0, 10, 0, 0.5, 1, 1), EllipticArc(0, 0, 10, 0, 0.5, 0.5, 0.5 + 2 * pi),
                            EllipticArc(0, 0, 10, 0, 0.5, 1, 1 - 1e-6)}) {
        const auto lists = Convert(Drawing(g));
        ASSERT_EQ(lists.size(), 1u);
        ExpectList(lists[0], whole);
    }
    // An arc shorter than the grid: nothing.
    EXPECT_TRUE(Convert(Drawing(EllipticArc(0, 0, 10, 0, 0.5, 1, 1 + 1e-5))).empty());
}

TEST(DxfImportConversion, BSplinesFollowTheirKnots) {
    const std::vector<std::pair<double, double>> c = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    // One clamped cubic span is the Bezier curve of its control points: through (5, 7.5) at t = 0.5,
    // leaving upwards and arriving downwards.
    const auto one = Convert(Drawing(KnotSpline(3, c, {0, 0, 0, 0, 1, 1, 1, 1})));
    ASSERT_EQ(one.size(), 1u);
    ASSERT_GE(one[0].size(), 2u);
    for (const CPunchPoint& p : one[0]) EXPECT_EQ(p.attr, S);
    EXPECT_TRUE(one[0].front() == (Pt{0, 0, S}));
    EXPECT_TRUE(one[0].back() == (Pt{200, 0, S}));
    // The end tangents follow the first and last legs of the control polygon: (0, 0) to (0, 10)
    // points up and (10, 10) to (10, 0) points down, hence 20000 and -20000 in y.
    EXPECT_EQ(one[0].front().tangentX, 0);
    EXPECT_EQ(one[0].front().tangentY, 20000);
    EXPECT_EQ(one[0].back().tangentY, -20000);
    EXPECT_TRUE(Passes(Drawn(one[0]), 100, 150));

    // Unclamped uniform knots: the curve runs from (1/6)(P0 + 4 P1 + P2) to (1/6)(P1 + 4 P2 + P3).
    const auto open = Convert(Drawing(KnotSpline(3, {{0, 0}, {0, 12}, {12, 12}, {12, 0}}, {0, 1, 2, 3, 4, 5, 6, 7})));
    // Without repeated end knots the curve doesn't reach its outer control points. The start is x
    // = (0 + 0 + 12) / 6 = 2 and y = (0 + 48 + 12) / 6 = 10, or (40, 200) in engine units; the end
    // works out as (10, 10).
    ASSERT_EQ(open.size(), 1u);
    EXPECT_TRUE(open[0].front() == (Pt{40, 200, S}));
    EXPECT_TRUE(open[0].back() == (Pt{200, 200, S}));

    // Degree 1: the control polygon as LINE points.
    const auto polygon = Convert(Drawing(KnotSpline(1, c, {0, 0, 1, 2, 3, 3})));
    ASSERT_EQ(polygon.size(), 1u);
    ExpectList(polygon[0], {{0, 0, L}, {0, 200, L}, {200, 200, L}, {200, 0, L}});

    // In a block reference turned by 90 degrees the tangents turn with the points.
    const Groups blocks = Block("S", 0, 0, KnotSpline(3, c, {0, 0, 0, 0, 1, 1, 1, 1}));
    // A quarter turn maps (x, y) to (-y, x). The end (200, 0) goes to (0, 200), the start tangent
    // (0, 20000) to (-20000, 0), and the end tangent (0, -20000) to (20000, 0). Turning the points
    // alone would leave the curve bent the wrong way between them.
    const auto turned = Convert(Drawing(RotatedInsert("S", "0", 0, 0, 90), &blocks));
    ASSERT_EQ(turned.size(), 1u);
    EXPECT_TRUE(turned[0].back() == (Pt{0, 200, S}));
    EXPECT_EQ(turned[0].front().tangentX, -20000);
    EXPECT_EQ(turned[0].front().tangentY, 0);
    EXPECT_EQ(turned[0].back().tangentX, 20000);

    // Knots that make no B-spline: the cubic Bezier pieces of the control points (21 samples).
    struct Bad {
        const char* what;
        int degree;
        std::vector<double> knots;
    };
    // Four control points of degree 3 need 4 + 3 + 1 = 8 knots that don't decrease and that leave
    // a span of some length. Each row breaks one condition or has a degree that can't be used.
    const Bad bad[] = {
        {"no knots", 3, {}},
        {"one knot short", 3, {0, 0, 0, 0, 1, 1, 1}},
        {"decreasing", 3, {0, 0, 0, 1, 0, 1, 1, 1}},
        {"no span", 3, {1, 1, 1, 1, 1, 1, 1, 1}},
        {"degree 0", 0, {0, 0, 0, 0}},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        const auto lists = Convert(Drawing(KnotSpline(b.degree, c, b.knots)));
        ASSERT_EQ(lists.size(), 1u);
        // The fallback doesn't drop the curve and doesn't look at the stated degree: four control
        // points make one cubic piece, even where the degree is 0.
        EXPECT_EQ(lists[0].size(), 21u);
    }
}

TEST(DxfImportConversion, FitPointSplinesAreSampledThroughTheirFitPoints) {
    const auto lists = Convert(Drawing(FitSpline("0", {{0, 0}, {10, 10}, {20, 0}, {30, 10}})));
    ASSERT_EQ(lists.size(), 1u);
    const auto& l = lists[0];
    ASSERT_GT(l.size(), 20u);
    EXPECT_TRUE(l.front() == (Pt{0, 0, S}));
    EXPECT_TRUE(l.back() == (Pt{600, 200, S}));
    bool passes = false;
    for (size_t i = 0; i < l.size(); ++i) {
        EXPECT_EQ(l[i].attr, S);
        // The samples carry no tangents, unlike the ends of a B-spline run, so whatever draws the
        // curve has to derive the directions from neighbouring samples.
        EXPECT_FALSE(l[i].HasTangent());
        // Neighbouring samples that round to the same grid point must have been merged; two equal
        // points in a row give no direction.
        if (i > 0) EXPECT_FALSE(l[i].x == l[i - 1].x && l[i].y == l[i - 1].y);
        if (l[i].x == 200 && l[i].y == 200) passes = true;
    }
    EXPECT_TRUE(passes) << "the samples pass through the fit point (10, 10)";
}

TEST(DxfImportConversion, BlockReferences) {
    // The block's objects land at insertion point - base point; rotation turns them about the
    // insertion point; layer "0" objects take the reference's layer; nested offsets add up.
    const Groups blocks =
        Concat({Block("B", 0, 0, Line("0", 0, 0, 10, 0)), Block("BASE", 5, 5, Line("0", 5, 5, 15, 5)),
                Block("SHAPES", 0, 0,
                      Concat({Solid("0", {{0, 0}, {1, 0}, {0, 1}}), ControlSpline("0", {{0, 0}, {10, 20}, {20, 0}})})),
                Block("OUTER", 0, 0, RotatedInsert("B", "0", 1, 0, 90)),
                Block("TINY", 0, 0, Concat({EllipticArc(0, 0, 0.01, 0, 0.5, 0, 1), Line("0", 0, 0, 10, 0)}))});
    // OUTER holds B at (1, 0) turned by 90 degrees, so B's line runs from (1, 0) to (1, 10).
    // Placed at (10, 10) it goes from (11, 10) to (11, 20), which is (220, 200) to (220, 400).
    // Turning OUTER as well gives (0, 1) to (-10, 1). Scaled, mirrored and arrayed references give
    // nothing, and a spacing makes an array only when a row or column count is above 1.
    struct Case {
        const char* what;
        Groups inserts;
        std::vector<std::vector<Pt>> want;
    };
    // clang-format off
    const Case cases[] = {
        {"rotation 90 at (100, 100)", RotatedInsert("B", "0", 100, 100, 90), {{{2000, 2000, L}, {2000, 2200, L}}}},
        {"base point (5, 5) at (0, 0)", Insert("BASE", "0", 0, 0), {{{0, 0, L}, {200, 0, L}}}},
        {"nested: inner rotation, then outer offset", Insert("OUTER", "0", 10, 10), {{{220, 200, L}, {220, 400, L}}}},
        {"nested rotations add up", RotatedInsert("OUTER", "0", 0, 0, 90), {{{0, 20, L}, {-200, 20, L}}}},
        {"scaled reference: nothing", Concat({Insert("B", "0", 0, 0), {{41, "2.0"}}}), {}},
        {"arrayed reference: nothing", Concat({Insert("B", "0", 0, 0), {{70, "2"}, {44, "5.0"}}}), {}},
        {"three rows: an array", Concat({Insert("B", "0", 0, 0), {{71, "3"}}}), {}},
        {"mirrored reference: nothing", Concat({Insert("B", "0", 0, 0), {{42, "-1.0"}}}), {}},
        {"spacing 1.0 without counts: a plain reference", Concat({Insert("B", "0", 0, 0), {{44, "1.0"}, {45, "1.0"}}}),
         {{{0, 0, L}, {200, 0, L}}}},
        {"spacing 1.0 beside counts of 1", Concat({Insert("B", "0", 0, 0), {{70, "1"}, {71, "1"}, {44, "1.0"}, {45, "1.0"}}}),
         {{{0, 0, L}, {200, 0, L}}}},
        {"a curve that comes to nothing leaves the next object turned", RotatedInsert("TINY", "0", 0, 0, 90),
         {{{0, 0, L}, {0, 200, L}}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The added line is 0.001 long, 0.02 engine units, and converts to nothing. The drawing
        // thus has an object outside the reference, while the lists counted below come from the
        // reference alone.
        const auto lists = Convert(Drawing(Concat({c.inserts, Line("0", 0, 0, 0, 0.001)}), &blocks));
        ASSERT_EQ(lists.size(), c.want.size());
        for (size_t i = 0; i < lists.size(); ++i) ExpectList(lists[i], c.want[i]);
    }

    // A SOLID and a SPLINE inside a block convert like the same objects outside it.
    const auto inside = Convert(Drawing(Insert("SHAPES", "0", 3, 4), &blocks));
    // The same shapes written with their coordinates already moved by (3, 4), the insertion point
    // used for the block.
    const auto outside = Convert(
        Drawing(Concat({Solid("0", {{3, 4}, {4, 4}, {3, 5}}), ControlSpline("0", {{3, 4}, {13, 24}, {23, 4}})})));
    ASSERT_EQ(inside.size(), 2u);
    ASSERT_EQ(outside.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // Sizes are asserted before the points are compared one by one, since k indexes both
        // lists.
        ASSERT_EQ(inside[i].size(), outside[i].size());
        for (size_t k = 0; k < inside[i].size(); ++k)
            EXPECT_TRUE(inside[i][k] == (Pt{outside[i][k].x, outside[i][k].y, outside[i][k].attr}));
    }
}

TEST(DxfImportConversion, UnitAndScale) {
    // unit 25.4 (inches) and scale 2: one drawing unit is 1016 engine units.
    const auto lists = Convert(Drawing(Line("0", 0, 0, 1, -1)), 2.0, 25.4);
    ASSERT_EQ(lists.size(), 1u);
    // 20 engine units per millimetre * 25.4 * 2 = 1016. The negative y shows that the axis is not
    // flipped.
    ExpectList(lists[0], {{0, 0, L}, {1016, -1016, L}});
}

// ---------------------------------------------------------------- the editor's extraction

class DxfImport : public ::testing::Test {
protected:
    DxfImport() : dir_("dxf_import"), editor_(CInitParams{}) {}

    // The counter gives each drawing a file name of its own, so a test can write several without
    // overwriting one whose path it still uses.
    std::string Write(const std::string& text) {
        const std::string path = dir_.File("drawing" + std::to_string(files_++) + ".dxf");
        WriteFile(path, text);
        return path;
    }
    // Goes through a real file and the editor's public entry point, so reading, placement, layer
    // choice and outline building are tested together. The path isn't returned; tests that need it
    // call Write themselves.
    EErrorCode Extract(const std::string& text, const CDxfOptions& o, CDxfExtraction& out, bool perLayer = false) {
        return editor_.ExtractDxfData(Write(text), o, perLayer, out);
    }
    // The order of the selections is kept, because the records per layer come out in that order.
    static CDxfOptions Layers(std::vector<CDxfLayerSelection> s) {
        CDxfOptions o;
        o.selectedLayers = std::move(s);
        return o;
    }

    ScratchDir dir_;
    CProgramEditor editor_;
    int files_ = 0;
};

// Shared by several tests that rely on its order and positions: the SEW line and circle are first
// and third, GUIDE lies at y = 5, and OTHER lies far to the lower left, where it would shift the
// extent if it were counted by mistake.
const Groups kLayered = Concat({Line("SEW", 0, 0, 10, 0), Line("GUIDE", 0, 5, 10, 5), Circle("SEW", 20, 20, 2),
                                Line("OTHER", -50, -50, -40, -50)});

TEST_F(DxfImport, AllLayersAsSewingDataWithoutSelection) {
    CDxfExtraction ex;
    ASSERT_EQ(Extract(Drawing(kLayered), CDxfOptions(), ex, true), err::SUCCESS);
    ASSERT_EQ(ex.outlines.size(), 4u);
    for (const COutline& o : ex.outlines) EXPECT_FALSE(o.IsGuide());
    EXPECT_EQ(ex.outlines[2].GetOutlineSubType(), COutline::SUBTYPE_CIRCLE);
    // Records per layer were asked for, but they are made for selected layers, and an empty
    // selection means the whole drawing without any records.
    EXPECT_TRUE(ex.layers.empty());
}

TEST_F(DxfImport, SewingLayersFirstThenGuideLayersAndOneRecordPerSelectedLayer) {
    CDxfExtraction ex;
    // GUIDE is listed before SEW on purpose. The combined outlines still put sewing data first,
    // while the records per layer follow the selection.
    const CDxfOptions o = Layers({{"GUIDE", true}, {"SEW", false}});
    ASSERT_EQ(Extract(Drawing(kLayered), o, ex, true), err::SUCCESS);
    ASSERT_EQ(ex.outlines.size(), 3u);
    EXPECT_EQ(ex.outlines[0].GetPunchPoints()[1].x, 200);  // the SEW line
    EXPECT_FALSE(ex.outlines[0].IsGuide());
    EXPECT_EQ(ex.outlines[1].GetOutlineSubType(), COutline::SUBTYPE_CIRCLE);
    EXPECT_FALSE(ex.outlines[1].IsGuide());
    EXPECT_TRUE(ex.outlines[2].IsGuide());  // the GUIDE line, without needle points
    EXPECT_EQ(ex.outlines[2].GetPunchPoints()[0].y, 100);

    ASSERT_EQ(ex.layers.size(), 2u);
    EXPECT_EQ(ex.layers[0].name, "GUIDE");
    ASSERT_EQ(ex.layers[0].outlines.size(), 1u);
    EXPECT_TRUE(ex.layers[0].outlines[0].IsGuide());
    EXPECT_EQ(ex.layers[1].name, "SEW");
    ASSERT_EQ(ex.layers[1].outlines.size(), 2u);
    EXPECT_FALSE(ex.layers[1].outlines[0].IsGuide());

    // The same layer as sewing data has needle points.
    ASSERT_EQ(Extract(Drawing(kLayered), Layers({{"GUIDE", false}}), ex), err::SUCCESS);
    ASSERT_EQ(ex.outlines.size(), 1u);
    EXPECT_GT(ex.outlines[0].NumNeedlePoints(), 1);
    // The same ex held two layer records from the call above; the next extraction has to clear
    // them when it makes none.
    EXPECT_TRUE(ex.layers.empty());
}

TEST_F(DxfImport, LayerZeroInsideABlockReferenceIsOnTheReferencesLayer) {
    const Groups blocks = Concat({Block("B", 0, 0, Concat({Line("0", 0, 0, 1, 0), Line("GUIDE", 0, 1, 1, 1)})),
                                  Block("NEST", 0, 0, Insert("B", "0", 0, 0))});
    // SEW is reached in two ways: directly through B, and through NEST, whose inner reference is
    // itself on layer "0" and so passes the outer layer on. The top-level line on "0" has no
    // reference to inherit from.
    const std::string text =
        Drawing(Concat({Insert("B", "SEW", 0, 0), Insert("NEST", "SEW", 5, 0), Line("0", 9, 9, 8, 8)}), &blocks);
    CDxfExtraction ex;
    ASSERT_EQ(Extract(text, Layers({{"SEW", false}}), ex), err::SUCCESS);
    ASSERT_EQ(ex.outlines.size(), 2u);  // the two layer-0 lines of the blocks, not the GUIDE ones
    // The second outline comes from NEST at x = 5, which is 100 engine units, so the nested
    // reference was resolved and the first one not listed twice.
    EXPECT_EQ(ex.outlines[1].GetPunchPoints()[0].x, 100);
    ASSERT_EQ(Extract(text, Layers({{"0", false}}), ex), err::SUCCESS);
    EXPECT_EQ(ex.outlines.size(), 1u);  // only the top-level line
    ASSERT_EQ(Extract(text, Layers({{"GUIDE", false}}), ex), err::SUCCESS);
    // An object on a named layer keeps it inside a block, so the GUIDE line turns up once for each
    // of the two references even though both are on SEW.
    EXPECT_EQ(ex.outlines.size(), 2u);
}

TEST_F(DxfImport, PlacementOverTheSelectedLayersAndCentring) {
    CDxfOptions o = Layers({{"SEW", false}, {"GUIDE", true}});
    o.doMoveToCenter = true;
    CDxfExtraction ex;
    // Extent of SEW and GUIDE (circle square included): x -0..22, y 0..22 -> centre (11, 11).
    ASSERT_EQ(Extract(Drawing(kLayered), o, ex), err::SUCCESS);
    ASSERT_EQ(ex.outlines.size(), 3u);
    // The centre (11, 11) moves to the origin, so the line's start at (0, 0) goes to -11 * 20 =
    // -220 on both axes. Had the unselected OTHER line counted, the extent would begin at -50 and
    // the result would differ.
    EXPECT_EQ(ex.outlines[0].GetPunchPoints()[0].x, -220);
    EXPECT_EQ(ex.outlines[0].GetPunchPoints()[0].y, -220);
    // Circle: point on the circle (22, 20) first, then the centre (20, 20).
    EXPECT_EQ(ex.outlines[1].GetPunchPoints()[0].x, 220);
    EXPECT_EQ(ex.outlines[1].GetPunchPoints()[1].x, 180);
    EXPECT_EQ(ex.outlines[1].GetPunchPoints()[1].y, 180);
}

TEST_F(DxfImport, FailuresAndTheirCodes) {
    CDxfExtraction ex;
    const std::string good = Drawing(kLayered);
    CDxfOptions zeroScale;
    zeroScale.scaleFactor = 0.0;
    CDxfOptions tinyScale;
    tinyScale.scaleFactor = 9e-7;
    CDxfOptions nanScale;
    // NaN compares false with everything, so a check written only as "less than the minimum" would
    // let it through; it has to be refused like a scale that is too small.
    nanScale.scaleFactor = std::nan("");
    EXPECT_EQ(Extract(good, zeroScale, ex), err::FAIL);
    EXPECT_EQ(Extract(good, tinyScale, ex), err::FAIL);
    EXPECT_EQ(Extract(good, nanScale, ex), err::FAIL);
    EXPECT_EQ(Extract("0\nSECTION\n", CDxfOptions(), ex), err::FAIL);
    EXPECT_EQ(editor_.ExtractDxfData(dir_.File("missing.dxf"), CDxfOptions(), false, ex), err::FAIL);

    // Selected layers without objects: no extent.
    EXPECT_EQ(Extract(good, Layers({{"NOPE", false}}), ex), err::FAIL_OUTLINE_MASK_OUT_OF_RANGE);
    // Only zero-length lines: nothing to import.
    EXPECT_EQ(Extract(Drawing(Concat({Line("0", 1, 1, 1, 1), Arc("0", 0, 0, 1, 30, 30)})), CDxfOptions(), ex),
              err::FAIL_NO_STITCH);
    // Placed too far out or too large.
    EXPECT_EQ(Extract(Drawing(Line("0", 0, 0, 50001, 0)), CDxfOptions(), ex), err::FAIL_OUTLINE_MASK_OUT_OF_RANGE);
    // A line to 50001 reaches 1,000,020 engine units and is refused. Centring is applied before
    // the range is judged: 100000 to 110000 lies far outside, but once centred it spans only
    // -100,000 to 100,000.
    CDxfOptions centred;
    centred.doMoveToCenter = true;
    EXPECT_EQ(Extract(Drawing(Line("0", 100000, 0, 110000, 0)), centred, ex), err::SUCCESS);
    EXPECT_EQ(Extract(Drawing(Line("0", 0, 0, 1e300, 0)), CDxfOptions(), ex), err::FAIL_OUTLINE_MASK_OUT_OF_RANGE);
    CDxfOptions inches;
    // 1968 inches are 1968 * 25.4 * 20 = 999,744 engine units and fit; 1969 inches are 1,000,252
    // and don't. With a scale of 2 the length that just fitted is twice as long and is refused
    // too.
    inches.unit = 25.4;
    EXPECT_EQ(Extract(Drawing(Line("0", 0, 0, 1968, 0)), inches, ex), err::SUCCESS);
    EXPECT_EQ(Extract(Drawing(Line("0", 0, 0, 1969, 0)), inches, ex), err::FAIL_OUTLINE_MASK_OUT_OF_RANGE);
    EXPECT_EQ(Extract(Drawing(Line("0", 0, 0, 1968, 0)), CDxfOptions{25.4, false, 2.0}, ex),
              err::FAIL_OUTLINE_MASK_OUT_OF_RANGE);

    // A builder failure other than the three that drop an outline empties the output.
    editor_.UpdateMachine(CMachineLimits{-1000, 1000, 1000, -1000, 101000, 400, 127, 1048576});
    // The machine's field is now 1000 units to each side of the origin. The first line ends at 200
    // and builds; the second ends at 2000 and fails, and the outline already built must not remain
    // in the output.
    editor_.SetCheckInRange(true);
    EXPECT_EQ(Extract(Drawing(Concat({Line("0", 0, 0, 10, 0), Line("0", 0, 0, 100, 0)})), CDxfOptions(), ex),
              err::FAIL_PUNCHPOINT_OUT_OF_RANGE);
    EXPECT_TRUE(ex.outlines.empty());
}

TEST_F(DxfImport, SmallOutlinesAreDroppedOnlyWhenAsked) {
    // 0.9 mm by 0.5 mm is dropped at a threshold of 1 mm; 1 mm by 0.1 mm is kept.
    const std::string text =
        Drawing(Concat({LwPolyline("0", false, {{0, 0, 0}, {0.9, 0, 0}, {0.9, 0.5, 0}}), Line("0", 5, 5, 6, 5.1)}));
    CDxfOptions o;
    CDxfExtraction ex;
    ASSERT_EQ(Extract(text, o, ex), err::SUCCESS);
    EXPECT_EQ(ex.outlines.size(), 2u);
    // A shape is dropped when both sides of its box are below the threshold. The first is 0.9 by
    // 0.5 and goes; the line is 1 by 0.1 and stays because its longer side reaches 1. The start at
    // x = 5 * 20 = 100 proves which of the two is left.
    o.removeSmallOutlines = true;
    ASSERT_EQ(Extract(text, o, ex), err::SUCCESS);
    ASSERT_EQ(ex.outlines.size(), 1u);
    EXPECT_EQ(ex.outlines[0].GetPunchPoints()[0].x, 100);
    // Now the line's longer side is below the threshold as well. Dropping the last outline is
    // reported as nothing to sew and not as a success with an empty list.
    o.smallOutlineThreshold = 1.01;
    EXPECT_EQ(Extract(text, o, ex), err::FAIL_NO_STITCH);
}

// ---------------------------------------------------------------- OpenDxfFile

TEST_F(DxfImport, OpenDxfFileMakesANewProgramThenAppends) {
    const std::string path = Write(Drawing(kLayered));
    ASSERT_EQ(editor_.OpenDxfFile(path, Layers({{"SEW", false}})), err::SUCCESS);
    CProgramHistory& data = editor_.History();
    EXPECT_EQ(data.GetOutlines().Count(), 2);
    EXPECT_TRUE(data.IsDirty());
    // The cursor stands on outline 2, one past the two imported ones, at point 0. Together with
    // the insert mode this puts new input after the import.
    EXPECT_EQ(editor_.DataInput().GetCursor(), CPointIndex(2, 0));
    EXPECT_EQ(editor_.DataInput().GetProperty().insertMode, INSERT_OUTLINE);

    // A program is open now, so the same call appends: the two sewing outlines stay and the guide
    // outline becomes the third.
    ASSERT_EQ(editor_.OpenDxfFile(path, Layers({{"GUIDE", true}})), err::SUCCESS);
    ASSERT_EQ(data.GetOutlines().Count(), 3);
    EXPECT_TRUE(data.GetOutlines()[2].IsGuide());
    EXPECT_EQ(editor_.DataInput().GetCursor(), CPointIndex(3, 0));

    // Failures leave the program as it was.
    EXPECT_EQ(editor_.OpenDxfFile(path, Layers({{"NOPE", false}})), err::FAIL_OUTLINE_MASK_OUT_OF_RANGE);
    EXPECT_EQ(editor_.OpenDxfFile(Write("garbage"), CDxfOptions()), err::FAIL);
    EXPECT_EQ(editor_.OpenDxfFile(Write(Drawing(Line("0", 1, 1, 1, 1))), CDxfOptions()), err::FAIL_NO_STITCH);
    EXPECT_EQ(data.GetOutlines().Count(), 3);

    // Each import is one undo step: the first undo removes the guide outline, the second both SEW
    // outlines at once. The failed imports in between must not have left steps of their own, or
    // the counts would lag behind.
    ASSERT_EQ(editor_.UndoRedo(true), err::SUCCESS);
    EXPECT_EQ(data.GetOutlines().Count(), 2);
    ASSERT_EQ(editor_.UndoRedo(true), err::SUCCESS);
    EXPECT_EQ(data.GetOutlines().Count(), 0);
}

TEST_F(DxfImport, ExportedProgramImportsBackToItsNeedlePoints) {
    // Export a program, import the file: each POLYLINE gives back the run's needle points.
    std::vector<CNeedlePoint> pts = {CNeedlePoint(-1, 3), CNeedlePoint(200, 3, CNeedlePoint::STITCH),
                                     CNeedlePoint(200, 250, CNeedlePoint::STITCH),
                                     CNeedlePoint(-20, 260, CNeedlePoint::STITCH)};
    COutline o;
    ASSERT_EQ(o.BuildStitchOutline(pts, CSewingProperty(), editor_.Machine()), err::SUCCESS);
    COutlineList list;
    list.push_back(o);
    ASSERT_EQ(editor_.History().CommitOutlines(list, true), err::SUCCESS);
    const std::string path = dir_.File("exported.dxf");
    ASSERT_EQ(editor_.SaveDxfFile(path), err::SUCCESS);

    // A second editor does the import, so the result can come only from the file and not from the
    // first editor's program.
    CProgramEditor other{CInitParams{}};
    CDxfExtraction ex;
    ASSERT_EQ(other.ExtractDxfData(path, CDxfOptions(), false, ex), err::SUCCESS);
    ASSERT_EQ(ex.outlines.size(), 1u);
    const auto& pp = ex.outlines[0].GetPunchPoints();
    // The points must come back exactly, with no tolerance. That includes -1 and 3, odd grid
    // values that are fractions of a millimetre in the file, -0.05 and 0.15, and so need enough
    // decimals there.
    ASSERT_EQ(pp.size(), pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        EXPECT_EQ(pp[i].x, pts[i].x);
        EXPECT_EQ(pp[i].y, pts[i].y);
    }
}

}  // namespace

namespace {

TEST_F(DxfImport, DrawingsBeyondTheConversionLimitsAreRefused) {
    // A fit-point spline zigzagging across the whole area: far more samples than any program.
    std::vector<std::pair<double, double>> zigzag;
    // x = 49000 is 980,000 engine units, still inside the permitted area, so the drawing can't be
    // refused for its extent. The length does it: 23 spans of about 1.96 million units each.
    for (int i = 0; i < 24; ++i) zigzag.push_back({i % 2 ? 49000.0 : -49000.0, i * 100.0});
    CDxfExtraction ex;
    EXPECT_EQ(Extract(Drawing(FitSpline("0", zigzag)), CDxfOptions(), ex), err::FAIL_LACK_OF_MEMORY);
    EXPECT_TRUE(ex.outlines.empty());

    // Outlines whose needle points together pass the extraction's limit.
    const std::vector<dxf::CPunchList> lists = {{{0, 0, L}, {100, 0, L}}, {{0, 10, L}, {100, 10, L}}};
    COutlineList out;
    // The count of needle points starts two short of the limit, so two short lines are enough to
    // pass it and no huge drawing is needed. Since the count comes in from outside, the limit
    // holds over several calls and not just for one list.
    size_t needles = dxf::kMaxExtractedNeedlePoints - 2;
    EXPECT_EQ(dxf::BuildOutlines(lists, false, CDxfOptions(), editor_.Machine(), CSewingProperty(), true, out, needles),
              err::FAIL_NUM_STITCH_OVER);
    // Lists that came before the failure are not kept either; the caller gets all outlines or
    // none.
    EXPECT_TRUE(out.empty());
    // As guide data the same lists have no needle points.
    needles = dxf::kMaxExtractedNeedlePoints - 2;
    EXPECT_EQ(dxf::BuildOutlines(lists, true, CDxfOptions(), editor_.Machine(), CSewingProperty(), true, out, needles),
              err::SUCCESS);
    EXPECT_EQ(out.size(), 2u);
}

}  // namespace
