// Stitch generation for one outline: running stitch, zigzag, back tacks, re-pitching, and the
// wiring through COutline and the running connection.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "model/outline.h"
#include "stitch/memorized_codes.h"
#include "stitch/outline_build.h"
#include "stitch/program_needle_list.h"
#include "stitch/stitch_generator.h"

namespace {
using PP = CPunchPoint;
using NP = CNeedlePoint;
using Code = CNeedlePointCode;

struct XY {
    int x;
    int y;
    bool operator==(const XY& o) const { return x == o.x && y == o.y; }
};

std::vector<XY> Positions(const std::vector<NP>& points) {
    std::vector<XY> out;
    for (const auto& p : points) out.push_back({p.x, p.y});
    return out;
}

std::string Describe(const std::vector<NP>& points) {
    std::ostringstream s;
    for (const auto& p : points) s << "(" << p.x << "," << p.y << ":" << p.attr << ") ";
    return s.str();
}

std::string Describe(const std::vector<XY>& points) {
    std::ostringstream s;
    for (const auto& p : points) s << "(" << p.x << "," << p.y << ") ";
    return s.str();
}

// Punch points of a straight polyline: the first NONE, the rest LINE.
std::vector<PP> Polyline(std::initializer_list<XY> pts) {
    std::vector<PP> out;
    for (const XY& p : pts) out.emplace_back(p.x, p.y, out.empty() ? PP::ATTR_NONE : PP::LINE);
    return out;
}

CSewingProperty Running(int pitch, int priority = PRI_POINT) {
    CSewingProperty s;
    s.runningPitch = pitch;
    s.runningPriority = priority;
    return s;
}

CSewingProperty Zigzag(int type, int left, int right, int num, int start = ZIGZAG_LEFT) {
    CSewingProperty s;
    s.sewingDataType = type;
    s.zigzagWidthLeft = left;
    s.zigzagWidthRight = right;
    s.zigzagNumStitch = num;
    s.zigzagStartMode = start;
    return s;
}

std::vector<NP> Needles(std::initializer_list<XY> pts) {
    std::vector<NP> out;
    for (const XY& p : pts) out.emplace_back(p.x, p.y, out.empty() ? NP::ATTR_NONE : NP::STITCH);
    return out;
}

// Generates and expects success.
std::vector<NP> Generate(const std::vector<PP>& points, CSewingProperty& s) {
    std::vector<NP> out;
    const EErrorCode rc = GenerateOutlineStitches(points, s, out);
    EXPECT_EQ(rc, err::SUCCESS) << Describe(out);
    return out;
}

double Length(const NP& a, const NP& b) { return std::hypot(double(b.x) - a.x, double(b.y) - a.y); }

}  // namespace

// ---------------------------------------------------------------- running stitch, straight pieces

struct StraightCase {
    const char* name;
    std::vector<PP> points;
    int pitch;
    int priority;
    std::vector<XY> expected;
};

TEST(RunningStitch, StraightPiecesGiveExactNeedlePoints) {
    // clang-format off
    const std::vector<StraightCase> cases = {
        // ceil(10.2) = 11 equal parts of 37.09.
        {"10.2 pitches, equal division", Polyline({{0, 0}, {408, 0}}), 40, PRI_POINT,
         {{0, 0}, {37, 0}, {74, 0}, {111, 0}, {148, 0}, {185, 0}, {223, 0}, {260, 0}, {297, 0}, {334, 0}, {371, 0}, {408, 0}}},
        {"between one and two pitches: the middle", Polyline({{0, 0}, {60, 0}}), 40, PRI_POINT, {{0, 0}, {30, 0}, {60, 0}}},
        {"exactly two pitches", Polyline({{0, 0}, {80, 0}}), 40, PRI_POINT, {{0, 0}, {40, 0}, {80, 0}}},
        {"shorter than a pitch", Polyline({{0, 0}, {30, 0}}), 40, PRI_POINT, {{0, 0}, {30, 0}}},
        {"diagonal", Polyline({{0, 0}, {120, 160}}), 40, PRI_POINT,
         {{0, 0}, {24, 32}, {48, 64}, {72, 96}, {96, 128}, {120, 160}}},
        {"pitch first: a short last stitch", Polyline({{0, 0}, {100, 0}}), 40, PRI_PITCH,
         {{0, 0}, {40, 0}, {80, 0}, {100, 0}}},
        {"pitch first, exact multiple", Polyline({{0, 0}, {0, -120}}), 40, PRI_PITCH,
         {{0, 0}, {0, -40}, {0, -80}, {0, -120}}},
        // A square: the default running angle cuts every 90-degree corner, so each side is divided alone.
        {"square corners are needle points", Polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}), 40, PRI_POINT,
         {{0, 0}, {33, 0}, {67, 0}, {100, 0}, {100, 33}, {100, 67}, {100, 100}, {67, 100}, {33, 100}, {0, 100},
          {0, 67}, {0, 33}, {0, 0}}},
        // Three collinear points are one piece: 10.25 pitches, the trial pitch 0.97 wins
        // (0.99 and 0.98 still leave less than half a trial pitch), the last stitch 0.55 pitch.
        {"balanced run over a vertex", Polyline({{0, 0}, {500, 0}, {1025, 0}}), 100, PRI_POINT,
         {{0, 0}, {97, 0}, {194, 0}, {291, 0}, {388, 0}, {485, 0}, {582, 0}, {679, 0}, {776, 0}, {873, 0}, {970, 0},
          {1025, 0}}},
        // The same at pitch first: exact pitches across the vertex, a 25-unit last stitch.
        {"exact run over a vertex", Polyline({{0, 0}, {500, 0}, {1025, 0}}), 100, PRI_PITCH,
         {{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}, {500, 0}, {600, 0}, {700, 0}, {800, 0}, {900, 0}, {1000, 0},
          {1025, 0}}},
        // A piece shorter than one pitch repeats its first point, which is dropped.
        {"short multi-point piece", Polyline({{0, 0}, {10, 0}, {20, 0}}), 40, PRI_POINT, {{0, 0}, {20, 0}}},
        // The 0.05 mm grid: halves round away from zero on both sides of the origin.
        {"grid rounding, positive half", Polyline({{0, 0}, {5, 5}}), 4, PRI_POINT, {{0, 0}, {3, 3}, {5, 5}}},
        {"grid rounding, negative half", Polyline({{0, 0}, {-5, -5}}), 4, PRI_POINT, {{0, 0}, {-3, -3}, {-5, -5}}},
    };
    // clang-format on
    for (const auto& c : cases) {
        CSewingProperty s = Running(c.pitch, c.priority);
        const std::vector<NP> out = Generate(c.points, s);
        EXPECT_EQ(Positions(out), c.expected) << c.name << ": " << Describe(out);
        for (const auto& p : out) EXPECT_EQ(p.attr, NP::STITCH) << c.name;
        for (const auto& p : out) EXPECT_TRUE(p.codes.empty()) << c.name;
    }
}

TEST(RunningStitch, CornerAcrossWithoutCutIsMeasuredStraight) {
    // RUNNING_ANGLE 80 keeps the 90-degree corner inside one piece: the stitch after (80, 0) is
    // 40 long measured straight, so the corner itself is no needle point.
    CSewingProperty s = Running(40, PRI_PITCH);
    s.runningAngle = 80;
    const auto out = Generate(Polyline({{0, 0}, {100, 0}, {100, 100}}), s);
    EXPECT_EQ(Positions(out), (std::vector<XY>{{0, 0}, {40, 0}, {80, 0}, {100, 35}, {100, 75}, {100, 100}}))
        << Describe(out);

    // The default angle cuts there and stitches each side from its start.
    CSewingProperty cut = Running(40, PRI_PITCH);
    const auto out2 = Generate(Polyline({{0, 0}, {100, 0}, {100, 100}}), cut);
    EXPECT_EQ(Positions(out2), (std::vector<XY>{{0, 0}, {40, 0}, {80, 0}, {100, 0}, {100, 40}, {100, 80}, {100, 100}}));
}

TEST(RunningStitch, SquareWithWideRunningAngleHasNoCornerPoints) {
    CSewingProperty s = Running(40);
    s.runningAngle = 80;
    const auto out = Generate(Polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}), s);
    ASSERT_GE(out.size(), 10u) << Describe(out);
    for (size_t i = 1; i + 1 < out.size(); ++i) {
        const XY p{out[i].x, out[i].y};
        EXPECT_FALSE(p == (XY{100, 0}) || p == (XY{100, 100}) || p == (XY{0, 100})) << Describe(out);
    }
    EXPECT_EQ(Positions(out).back(), (XY{0, 0}));
    // Stitches are measured straight across the corners; none exceeds the pitch by more than rounding.
    for (size_t i = 1; i < out.size(); ++i) EXPECT_LE(Length(out[i - 1], out[i]), 40.0 * 1.5) << Describe(out);
}

TEST(RunningStitch, CurvedSegments) {
    // A half circle of radius 100 about (100, 0) as an arc: sampled in chords of half the pitch and
    // stitched at the pitch; every needle point lies on the arc.
    {
        CSewingProperty s = Running(40);
        const std::vector<PP> arc = {PP(0, 0), PP(100, 100, PP::ARC), PP(200, 0, PP::ARC)};
        const auto out = Generate(arc, s);
        ASSERT_EQ(out.size(), 9u) << Describe(out);  // seven stitches of 40 and a last one of about 32
        EXPECT_EQ(Positions(out).front(), (XY{0, 0}));
        EXPECT_EQ(Positions(out).back(), (XY{200, 0}));
        for (const auto& p : out) {
            const double r = std::hypot(p.x - 100.0, double(p.y));
            EXPECT_NEAR(r, 100.0, 1.5) << Describe(out);
            EXPECT_GE(p.y, 0);
        }
        for (size_t i = 1; i + 1 < out.size(); ++i) EXPECT_NEAR(Length(out[i - 1], out[i]), 40.0, 1.5) << Describe(out);
    }
    // A line, then an arc that starts tangent to it, then a spline: the curve kinds of one polyline.
    // With the spline leaving the arc's end in the arc's direction the path is one piece; turned by
    // 90 degrees there, the junction is cut and becomes a needle point.
    for (const bool corner : {false, true}) {
        CSewingProperty s = Running(40);
        std::vector<PP> pts = {PP(0, 0),
                               PP(200, 0, PP::LINE),
                               PP(270, 30, PP::ARC),
                               PP(300, 100, PP::ARC),
                               PP(400, 200, PP::SPLINE, 0, 20000),
                               PP(500, 300, PP::SPLINE, 20000, 0)};
        pts[3].SetTangent(corner ? 20000 : 0, corner ? 0 : 20000);
        const auto out = Generate(pts, s);
        ASSERT_GT(out.size(), 10u);
        EXPECT_EQ(Positions(out).front(), (XY{0, 0}));
        EXPECT_EQ(Positions(out).back(), (XY{500, 300}));
        bool onJunction = false;
        for (const auto& p : out) onJunction = onJunction || (p.x == 300 && p.y == 100);
        EXPECT_EQ(onJunction, corner) << Describe(out);
        for (size_t i = 1; i < out.size(); ++i) {
            EXPECT_LE(Length(out[i - 1], out[i]), 40.0 * 1.5 + 1.5) << Describe(out);
            EXPECT_GT(Length(out[i - 1], out[i]), 0.0);
        }
    }
    // A straight spline (tangents along the chord) is stitched like the line it is.
    {
        CSewingProperty s = Running(40);
        const std::vector<PP> spline = {PP(0, 0, PP::ATTR_NONE, 20000, 0), PP(300, 0, PP::SPLINE, 20000, 0)};
        const auto out = Generate(spline, s);
        ASSERT_GE(out.size(), 9u) << Describe(out);
        EXPECT_EQ(Positions(out).back(), (XY{300, 0}));
        for (const auto& p : out) EXPECT_EQ(p.y, 0);
        for (size_t i = 1; i < out.size(); ++i) EXPECT_LE(Length(out[i - 1], out[i]), 40.0);
    }
}

TEST(RunningStitch, Circles) {
    // Radius 100, pitch 40, clockwise: ceil(pi / asin(0.2)) = 16 equal chords, ending on the start.
    CSewingProperty s = Running(40);
    const std::vector<PP> circle = {PP(100, 0, PP::CIRCLE), PP(0, 0, PP::CIRCLE)};
    const auto out = Generate(circle, s);
    const std::vector<XY> expected = {{100, 0},   {92, -38},  {71, -71}, {38, -92}, {0, -100}, {-38, -92},
                                      {-71, -71}, {-92, -38}, {-100, 0}, {-92, 38}, {-71, 71}, {-38, 92},
                                      {0, 100},   {38, 92},   {71, 71},  {92, 38},  {100, 0}};
    EXPECT_EQ(Positions(out), expected) << Describe(out);

    // Counter-clockwise at pitch first: 16 chords of the pitch and a shorter closing chord.
    CSewingProperty ccw = Running(40, PRI_PITCH);
    ccw.rotateDirection = COUNTERCLOCKWISE;
    const auto out2 = Generate(circle, ccw);
    ASSERT_EQ(out2.size(), 17u) << Describe(out2);
    EXPECT_GT(out2[1].y, 0);
    EXPECT_EQ(Positions(out2).back(), (XY{100, 0}));
    for (size_t i = 1; i + 1 < out2.size(); ++i) EXPECT_NEAR(Length(out2[i - 1], out2[i]), 40.0, 1.0);
    EXPECT_LT(Length(out2[15], out2[16]), 40.0);
}

TEST(RunningStitch, ThreePointCircleSetsTheRotateDirection) {
    // Counter-clockwise points about (0, 0).
    CSewingProperty s = Running(40);
    s.rotateDirection = CLOCKWISE;
    const std::vector<PP> ccw = {PP(100, 0, PP::CIRCLE3), PP(0, 100, PP::CIRCLE3), PP(-100, 0, PP::CIRCLE3)};
    const auto out = Generate(ccw, s);
    EXPECT_EQ(s.rotateDirection, COUNTERCLOCKWISE);
    ASSERT_EQ(out.size(), 17u);
    EXPECT_EQ(Positions(out)[1], (XY{92, 38}));

    CSewingProperty s2 = Running(40);
    s2.rotateDirection = COUNTERCLOCKWISE;
    const std::vector<PP> cw = {PP(100, 0, PP::CIRCLE3), PP(0, -100, PP::CIRCLE3), PP(-100, 0, PP::CIRCLE3)};
    const auto out2 = Generate(cw, s2);
    EXPECT_EQ(s2.rotateDirection, CLOCKWISE);
    EXPECT_EQ(Positions(out2)[1], (XY{92, -38}));

    // A zigzag three-point circle leaves the outline's own direction as it was.
    CSewingProperty z = Zigzag(ZIGZAG_N, 10, 10, 2);
    z.rotateDirection = CLOCKWISE;
    std::vector<NP> zz;
    EXPECT_EQ(GenerateOutlineStitches(ccw, z, zz), err::SUCCESS);
    EXPECT_EQ(z.rotateDirection, CLOCKWISE);

    // Collinear points: a straight line from the first to the third point.
    CSewingProperty line = Running(40);
    const std::vector<PP> straight = {PP(0, 0, PP::CIRCLE3), PP(50, 0, PP::CIRCLE3), PP(100, 0, PP::CIRCLE3)};
    EXPECT_EQ(Positions(Generate(straight, line)), (std::vector<XY>{{0, 0}, {33, 0}, {67, 0}, {100, 0}}));
    // ... which still counts as a closed curve: fewer than four needle points are too small.
    CSewingProperty small = Running(40);
    std::vector<NP> none;
    const std::vector<PP> shortLine = {PP(0, 0, PP::CIRCLE3), PP(20, 0, PP::CIRCLE3), PP(40, 0, PP::CIRCLE3)};
    EXPECT_EQ(GenerateOutlineStitches(shortLine, small, none), err::FAIL_TOO_SMALL_OUTLINE);
}

TEST(RunningStitch, Ellipse) {
    // Semi-axes 200 and 100 about (0, 0); clockwise from the first semi-axis end.
    CSewingProperty s = Running(40);
    const std::vector<PP> ellipse = {PP(200, 0, PP::ELLIPSE), PP(0, 0, PP::ELLIPSE), PP(0, 100, PP::ELLIPSE)};
    const auto out = Generate(ellipse, s);
    ASSERT_GE(out.size(), 20u) << Describe(out);
    EXPECT_EQ(Positions(out).front(), (XY{200, 0}));
    EXPECT_EQ(Positions(out).back(), (XY{200, 0}));
    EXPECT_LT(out[1].y, 0);
    for (const auto& p : out) {
        const double e = (p.x / 200.0) * (p.x / 200.0) + (p.y / 100.0) * (p.y / 100.0);
        EXPECT_NEAR(e, 1.0, 0.05) << p.x << "," << p.y;
    }
    for (size_t i = 1; i < out.size(); ++i) EXPECT_LE(Length(out[i - 1], out[i]), 40.0 * 1.5 + 1.5);

    CSewingProperty ccw = Running(40);
    ccw.rotateDirection = COUNTERCLOCKWISE;
    EXPECT_GT(Generate(ellipse, ccw)[1].y, 0);
}

struct FailureCase {
    const char* name;
    std::vector<PP> points;
    CSewingProperty property;
    EErrorCode expected;
};

TEST(StitchGeneration, Failures) {
    CSewingProperty zeroPitch = Running(0);
    CSewingProperty fine = Running(1);
    CSewingProperty manyLegs = Zigzag(ZIGZAG_N, 20, 20, 2'000'000);
    CSewingProperty zeroZigzagPitch = Zigzag(ZIGZAG_N, 20, 20, 2);
    zeroZigzagPitch.zigzagPitch = 0;
    // clang-format off
    const std::vector<FailureCase> cases = {
        {"one punch point", {PP(0, 0)}, Running(40), err::FAIL},
        {"no punch points", {}, Running(40), err::FAIL},
        {"circle with a diameter below the pitch", {PP(15, 0, PP::CIRCLE), PP(0, 0, PP::CIRCLE)}, Running(40),
         err::FAIL_TOO_SMALL_OUTLINE},
        // Diameter equal to the pitch: two chords, three needle points.
        {"circle of fewer than four needle points", {PP(20, 0, PP::CIRCLE), PP(0, 0, PP::CIRCLE)}, Running(40),
         err::FAIL_TOO_SMALL_OUTLINE},
        {"circle of more than 40,000 points", {PP(1'000'000, 0, PP::CIRCLE), PP(0, 0, PP::CIRCLE)}, Running(40),
         err::FAIL_NUM_STITCH_OVER},
        {"ellipse below four pitches round",
         {PP(20, 0, PP::ELLIPSE), PP(0, 0, PP::ELLIPSE), PP(0, 10, PP::ELLIPSE)}, Running(40),
         err::FAIL_TOO_SMALL_OUTLINE},
        {"ellipse with its centre on an axis end",
         {PP(0, 0, PP::ELLIPSE), PP(0, 0, PP::ELLIPSE), PP(0, 10, PP::ELLIPSE)}, Running(40), err::FAIL},
        {"arc needing more than 40,000 chords",
         {PP(-1'000'000, 0), PP(0, 1'000'000, PP::ARC), PP(1'000'000, 0, PP::ARC)}, Running(40),
         err::FAIL_NUM_STITCH_OVER},
        {"punch attribute that does not belong in a polyline", {PP(0, 0), PP(100, 0, PP::CIRCLE3), PP(0, 50, PP::LINE)},
         Running(40), err::FAIL_INVALID_ARG},
        {"running pitch 0 (would never end)", Polyline({{0, 0}, {100, 0}}), zeroPitch, err::FAIL_INVALID_ARG},
        {"zigzag pitch 0", Polyline({{0, 0}, {100, 0}}), zeroZigzagPitch, err::FAIL_INVALID_ARG},
        {"more needle points than one outline may hold", Polyline({{0, 0}, {2'000'000, 0}}), fine,
         err::FAIL_NUM_STITCH_OVER},
        {"zigzag legs beyond the limit", Polyline({{0, 0}, {100, 0}}), manyLegs, err::FAIL_NUM_STITCH_OVER},
    };
    // clang-format on
    for (auto c : cases) {
        std::vector<NP> out = {NP(7, 7)};
        EXPECT_EQ(GenerateOutlineStitches(c.points, c.property, out), c.expected) << c.name;
        EXPECT_EQ(out.size(), 1u) << c.name << ": the output is only written on success";
    }
}

// ---------------------------------------------------------------- zigzag

struct ZigzagCase {
    const char* name;
    CSewingProperty property;
    std::vector<XY> expected;
};

TEST(Zigzag, CornersLegsAndWidths) {
    // Centre line (0,0) (40,0) (80,0); left is +y when sewing towards +x.
    CSewingProperty startRight = Zigzag(ZIGZAG_N, 20, 20, 2, ZIGZAG_RIGHT);
    // clang-format off
    const std::vector<ZigzagCase> cases = {
        {"N, two stitches per leg", Zigzag(ZIGZAG_N, 20, 20, 2), {{0, 20}, {0, -20}, {40, 20}, {40, -20}, {80, 20}}},
        {"N, starting right", startRight, {{0, -20}, {0, 20}, {40, -20}, {40, 20}, {80, -20}}},
        {"N, unequal widths", Zigzag(ZIGZAG_N, 30, 10, 2), {{0, 30}, {0, -10}, {40, 30}, {40, -10}, {80, 30}}},
        {"N, four stitches per leg: two inner points each",
         Zigzag(ZIGZAG_N, 20, 20, 4),
         {{0, 20}, {0, 7}, {0, -7}, {0, -20}, {13, -7}, {27, 7}, {40, 20}, {40, 7}, {40, -7}, {40, -20}, {53, -7},
          {67, 7}, {80, 20}}},
        {"V, to the far side's midpoints", Zigzag(ZIGZAG_V, 20, 20, 2), {{0, 20}, {20, -20}, {40, 20}, {60, -20}, {80, 20}}},
        {"V, three stitches per leg",
         Zigzag(ZIGZAG_V, 20, 20, 3),
         {{0, 20}, {10, 0}, {20, -20}, {30, 0}, {40, 20}, {50, 0}, {60, -20}, {70, 0}, {80, 20}}},
    };
    // clang-format on
    for (auto c : cases) {
        const auto out = Generate(Polyline({{0, 0}, {80, 0}}), c.property);
        EXPECT_EQ(Positions(out), c.expected) << c.name << ": " << Describe(out);
    }
}

TEST(Zigzag, PitchCheckAgainstMaxPitch) {
    // Across is left + right in y: 254 is allowed, 255 is not.
    CSewingProperty ok = Zigzag(ZIGZAG_N, 127, 127, 2);
    std::vector<NP> out;
    EXPECT_EQ(GenerateOutlineStitches(Polyline({{0, 0}, {80, 0}}), ok, out), err::SUCCESS);
    CSewingProperty over = Zigzag(ZIGZAG_N, 128, 127, 2);
    EXPECT_EQ(GenerateOutlineStitches(Polyline({{0, 0}, {80, 0}}), over, out), err::FAIL_PITCH_OVER);
    // A smaller MAX_PITCH of the outline is what counts.
    CSewingProperty tight = Zigzag(ZIGZAG_N, 20, 20, 2);
    tight.maxPitch = 39;
    EXPECT_EQ(GenerateOutlineStitches(Polyline({{0, 0}, {80, 0}}), tight, out), err::FAIL_PITCH_OVER);
    // A running stitch is not checked here, even beyond MAX_PITCH.
    CSewingProperty longRun = Running(300);
    EXPECT_EQ(GenerateOutlineStitches(Polyline({{0, 0}, {600, 0}}), longRun, out), err::SUCCESS);
    EXPECT_EQ(Positions(out), (std::vector<XY>{{0, 0}, {300, 0}, {600, 0}}));
}

TEST(Zigzag, ClosedCentreLineEndsOnItsFirstPoint) {
    CSewingProperty s = Zigzag(ZIGZAG_N, 10, 10, 2);
    const auto out = Generate(Polyline({{0, 0}, {80, 0}, {80, 80}, {0, 80}, {0, 0}}), s);
    ASSERT_GE(out.size(), 4u);
    EXPECT_EQ(Positions(out).front(), (XY{0, 10}));
    EXPECT_EQ(Positions(out).back(), Positions(out).front());
}

TEST(Zigzag, DirectCallOnDegenerateCentreLines) {
    CSewingProperty s = Zigzag(ZIGZAG_N, 20, 20, 2);
    std::vector<NP> out;
    EXPECT_EQ(GenerateZigzag({}, s, out), err::SUCCESS);
    EXPECT_TRUE(out.empty());
    // Coincident centre points have no direction: both corners are the centre point.
    EXPECT_EQ(GenerateZigzag(Needles({{5, 5}, {5, 5}}), s, out), err::SUCCESS);
    EXPECT_EQ(Positions(out), (std::vector<XY>{{5, 5}, {5, 5}, {5, 5}}));
    EXPECT_EQ(GenerateZigzag(Needles({{5, 5}}), s, out), err::SUCCESS);
    EXPECT_EQ(Positions(out), (std::vector<XY>{{5, 5}}));
}

// ---------------------------------------------------------------- back tacks

struct BackTackCase {
    const char* name;
    int entryMode, entryCount, exitMode, exitCount;
    std::vector<XY> expected;
    int entryAfter, exitAfter;
};

TEST(BackTacks, PatternsAtBothEnds) {
    // The line (0,0)-(160,0) at pitch 40: needle points 0, 40, 80, 120, 160.
    // clang-format off
    const std::vector<BackTackCase> cases = {
        {"none", BACKTACK_NONE, 3, BACKTACK_NONE, 3, {{0, 0}, {40, 0}, {80, 0}, {120, 0}, {160, 0}}, 0, 0},
        {"V entry", V_BACK, 2, BACKTACK_NONE, 3,
         {{80, 0}, {40, 0}, {0, 0}, {40, 0}, {80, 0}, {120, 0}, {160, 0}}, 2, 0},
        {"N entry", N_BACK, 2, BACKTACK_NONE, 3,
         {{0, 0}, {40, 0}, {80, 0}, {40, 0}, {0, 0}, {40, 0}, {80, 0}, {120, 0}, {160, 0}}, 2, 0},
        {"V exit", BACKTACK_NONE, 3, V_BACK, 2,
         {{0, 0}, {40, 0}, {80, 0}, {120, 0}, {160, 0}, {120, 0}, {80, 0}}, 0, 2},
        {"N exit", BACKTACK_NONE, 0, N_BACK, 2,
         {{0, 0}, {40, 0}, {80, 0}, {120, 0}, {160, 0}, {120, 0}, {80, 0}, {120, 0}, {160, 0}}, 0, 2},
        {"count cut to the stitches", V_BACK, 10, BACKTACK_NONE, 3,
         {{160, 0}, {120, 0}, {80, 0}, {40, 0}, {0, 0}, {40, 0}, {80, 0}, {120, 0}, {160, 0}}, 10, 0},
        {"overlap on an open outline adds nothing", OVERLAP, 3, OVERLAP, 2,
         {{0, 0}, {40, 0}, {80, 0}, {120, 0}, {160, 0}}, 0, 0},
        {"zero count", V_BACK, 0, N_BACK, -2, {{0, 0}, {40, 0}, {80, 0}, {120, 0}, {160, 0}}, 0, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        CSewingProperty s = Running(40);
        s.backTackEntryMode = c.entryMode;
        s.backTackEntryNumStitch = c.entryCount;
        s.backTackExitMode = c.exitMode;
        s.backTackExitNumStitch = c.exitCount;
        const auto out = Generate(Polyline({{0, 0}, {160, 0}}), s);
        EXPECT_EQ(Positions(out), c.expected) << c.name << ": " << Describe(out);
        EXPECT_EQ(s.backTackEntryNumStitch, c.entryAfter) << c.name;
        EXPECT_EQ(s.backTackExitNumStitch, c.exitAfter) << c.name;
        const bool added = out.size() > 5;
        // With a back tack the attributes are normalised: the first point none, the rest stitches.
        EXPECT_EQ(out.front().attr, added ? NP::ATTR_NONE : NP::STITCH) << c.name;
        for (size_t i = 1; i < out.size(); ++i) EXPECT_EQ(out[i].attr, NP::STITCH) << c.name;
    }
}

TEST(BackTacks, OverlapOnAClosedOutline) {
    // The square of 13 needle points; the entry starts 3 stitches before the closing point, the
    // exit continues 2 stitches past it.
    CSewingProperty s = Running(40);
    s.backTackEntryMode = OVERLAP;
    s.backTackEntryNumStitch = 3;
    s.backTackExitMode = OVERLAP;
    s.backTackExitNumStitch = 2;
    const auto out = Generate(Polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}), s);
    const std::vector<XY> expected = {{0, 100}, {0, 67},   {0, 33},   {0, 0},     {33, 0},   {67, 0},
                                      {100, 0}, {100, 33}, {100, 67}, {100, 100}, {67, 100}, {33, 100},
                                      {0, 100}, {0, 67},   {0, 33},   {0, 0},     {33, 0},   {67, 0}};
    EXPECT_EQ(Positions(out), expected) << Describe(out);
    EXPECT_EQ(s.backTackEntryNumStitch, 3);
    EXPECT_EQ(s.backTackExitNumStitch, 2);
}

TEST(BackTacks, CopiesKeepOnlyBasteAndLongMovesBecomeFeeds) {
    std::vector<NP> pts = Needles({{0, 0}, {100, 0}, {400, 0}, {450, 0}});
    pts[1].InsertCode(Code::TENSION, 30);
    pts[1].InsertCode(Code::BASTE, 4);
    CSewingProperty s;
    s.backTackEntryMode = V_BACK;
    s.backTackEntryNumStitch = 2;
    s.backTackExitMode = BACKTACK_NONE;
    EXPECT_EQ(ApplyBackTacks(s, pts), err::SUCCESS);
    // [N2, N1] + N: the move 400 -> 100 and 100 -> 400 exceed MAX_PITCH 254.
    ASSERT_EQ(Positions(pts), (std::vector<XY>{{400, 0}, {100, 0}, {0, 0}, {100, 0}, {400, 0}, {450, 0}}));
    const std::vector<ENeedlePointAttr> attrs = {NP::ATTR_NONE, NP::FEED, NP::STITCH, NP::STITCH, NP::FEED, NP::STITCH};
    for (size_t i = 0; i < pts.size(); ++i) EXPECT_EQ(pts[i].attr, attrs[i]) << i;
    // The copy keeps a BASTE (data 0) and nothing else; the original keeps everything.
    ASSERT_EQ(pts[1].codes.size(), 1u);
    EXPECT_EQ(pts[1].codes[0], Code(Code::BASTE, 0));
    EXPECT_TRUE(pts[3].HasCode(Code::TENSION));
    EXPECT_TRUE(pts[3].HasCode(Code::BASTE));
}

TEST(BackTacks, OverAFeedNothingChanges) {
    std::vector<NP> pts = Needles({{0, 0}, {40, 0}, {300, 0}, {340, 0}, {380, 0}});
    pts[2].attr = NP::FEED;
    const std::vector<NP> before = pts;
    for (int end = 0; end < 2; ++end) {
        CSewingProperty s;
        s.backTackEntryMode = end == 0 ? N_BACK : OVERLAP;  // the open-outline overlap is checked all the same
        s.backTackEntryNumStitch = 3;
        s.backTackExitMode = end == 1 ? V_BACK : BACKTACK_NONE;
        s.backTackExitNumStitch = 3;
        const CSewingProperty sBefore = s;
        EXPECT_EQ(ApplyBackTacks(s, pts), err::FAIL_INVALID_ARG) << end;
        EXPECT_EQ(Positions(pts), Positions(before));
        EXPECT_EQ(s, sBefore) << "the property is left as it was";
    }
    // Two stitches do not reach the feed.
    CSewingProperty s;
    s.backTackEntryMode = V_BACK;
    s.backTackEntryNumStitch = 2;
    EXPECT_EQ(ApplyBackTacks(s, pts), err::SUCCESS);
    // Without any points nothing happens.
    std::vector<NP> empty;
    CSewingProperty e;
    e.backTackEntryMode = N_BACK;
    EXPECT_EQ(ApplyBackTacks(e, empty), err::DONE_NOTHING);
    EXPECT_TRUE(empty.empty());
}

TEST(StitchAttributes, FirstNoneLongMovesFeedOthersStitch) {
    std::vector<NP> pts = Needles({{0, 0}, {100, 0}, {100, 300}, {110, 300}, {120, 300}});
    pts[0].attr = NP::STITCH;
    pts[1].attr = NP::ATTR_NONE;
    pts[4].attr = NP::FEED;
    NormalizeAttributes(pts, 254, 254);
    const std::vector<ENeedlePointAttr> attrs = {NP::ATTR_NONE, NP::STITCH, NP::FEED, NP::STITCH, NP::FEED};
    for (size_t i = 0; i < pts.size(); ++i) EXPECT_EQ(pts[i].attr, attrs[i]) << i;
    // The limits are per axis.
    std::vector<NP> q = Needles({{0, 0}, {100, 0}});
    NormalizeAttributes(q, 99, 1000);
    EXPECT_EQ(q[1].attr, NP::FEED);
    NormalizeAttributes(q, 100, 0);
    EXPECT_EQ(q[1].attr, NP::FEED) << "a feed within the limit stays a feed";
}

// ---------------------------------------------------------------- building blocks

TEST(RunBlocks, AlongPolylineAndEndPoint) {
    std::vector<NP> out;
    const std::vector<CPoint> poly = {CPoint(0, 0), CPoint(100, 0)};
    EXPECT_DOUBLE_EQ(RunAlongPolyline(poly, 40, out), 20.0);
    EXPECT_EQ(Positions(out), (std::vector<XY>{{40, 0}, {80, 0}}));
    AddEndPoint(CPoint(100, 0), 40, out);  // 20 is not closer than half a pitch: appended
    EXPECT_EQ(Positions(out), (std::vector<XY>{{40, 0}, {80, 0}, {100, 0}}));
    AddEndPoint(CPoint(110, 0), 40, out);  // 10 is: the last point moves
    EXPECT_EQ(Positions(out), (std::vector<XY>{{40, 0}, {80, 0}, {110, 0}}));

    out.clear();
    EXPECT_DOUBLE_EQ(RunAlongPolyline({CPoint(0, 0), CPoint(30, 0)}, 40, out), 30.0);
    EXPECT_TRUE(out.empty());
    EXPECT_DOUBLE_EQ(RunAlongPolyline({CPoint(5, 5)}, 40, out), 0.0);
    RunExact({CPoint(0, 0), CPoint(30, 0)}, 40, out);
    EXPECT_EQ(Positions(out), (std::vector<XY>{{30, 0}}));
    // A path that doubles back: the stitch after (80, 0) is found on the way back, 40 from it.
    out.clear();
    EXPECT_DOUBLE_EQ(RunAlongPolyline({CPoint(0, 0), CPoint(100, 0), CPoint(0, 0)}, 40, out), 0.0);
    EXPECT_EQ(Positions(out), (std::vector<XY>{{40, 0}, {80, 0}, {40, 0}, {0, 0}}));
}

TEST(RunBlocks, BalancedLengthBetweenOneAndTwoPitchesGetsTheMiddle) {
    std::vector<NP> out;
    RunBalanced({CPoint(0, 0), CPoint(0, 70)}, 40, out);
    EXPECT_EQ(Positions(out), (std::vector<XY>{{0, 35}})) << "the end point is left to AddEndPoint";
    out.clear();
    RunBalanced({CPoint(0, 0), CPoint(0, 30)}, 40, out);
    EXPECT_EQ(Positions(out), (std::vector<XY>{{0, 30}}));
}

// ---------------------------------------------------------------- re-pitching stitch data

TEST(RepitchStitches, SectionsFeedsAndCodes) {
    std::vector<NP> pts = Needles({{0, 0}, {300, 0}, {600, 0}, {1025, 0}, {2000, 0}, {2050, 0}});
    pts[0].InsertCode(Code::SEWING_SPEED, 3);
    pts[2].InsertCode(Code::TENSION, 5);
    pts[3].InsertCode(Code::PRESS_HEIGHT, 2);
    pts[4].attr = NP::FEED;
    pts[4].InsertCode(Code::TRIGGER, 1);
    CSewingProperty s = Running(100);
    std::vector<NP> out;
    ASSERT_EQ(RepitchStitches(pts, s, out), err::SUCCESS);
    // The straight section of 4 points is stitched like the 10.25-pitch polyline; the feed is kept;
    // the last section is shorter than a pitch.
    const std::vector<XY> expected = {{0, 0},   {97, 0},  {194, 0}, {291, 0}, {388, 0},  {485, 0},  {582, 0},
                                      {679, 0}, {776, 0}, {873, 0}, {970, 0}, {1025, 0}, {2000, 0}, {2050, 0}};
    ASSERT_EQ(Positions(out), expected) << Describe(out);
    EXPECT_TRUE(out[0].HasCode(Code::SEWING_SPEED));
    // The code at position 2 of 4 goes to index trunc((12 x 2 + 0.5) / 4) = 6 of the 12 new points.
    EXPECT_TRUE(out[6].HasCode(Code::TENSION)) << Describe(out);
    EXPECT_TRUE(out[11].HasCode(Code::PRESS_HEIGHT));  // the section's last point
    EXPECT_EQ(out[12].attr, NP::FEED);
    EXPECT_TRUE(out[12].HasCode(Code::TRIGGER));
    EXPECT_EQ(out[13].attr, NP::STITCH);
    int codes = 0;
    for (const auto& p : out) codes += static_cast<int>(p.codes.size());
    EXPECT_EQ(codes, 4);
}

TEST(RepitchStitches, CornersEndSectionsAndFailures) {
    std::vector<NP> pts = Needles({{0, 0}, {100, 0}, {100, 100}});
    pts[1].InsertCode(Code::TENSION, 9);
    CSewingProperty s = Running(40);
    std::vector<NP> out;
    ASSERT_EQ(RepitchStitches(pts, s, out), err::SUCCESS);
    EXPECT_EQ(Positions(out), (std::vector<XY>{{0, 0}, {33, 0}, {67, 0}, {100, 0}, {100, 33}, {100, 67}, {100, 100}}));
    EXPECT_TRUE(out[3].HasCode(Code::TENSION)) << "the corner keeps its code";
    EXPECT_EQ(out[0].attr, NP::ATTR_NONE);

    EXPECT_EQ(RepitchStitches(Needles({{0, 0}}), s, out), err::FAIL_NO_STITCH);
    EXPECT_EQ(RepitchStitches(Needles({{0, 0}, {0, 0}}), s, out), err::FAIL);
    CSewingProperty zero = Running(0);
    EXPECT_EQ(RepitchStitches(pts, zero, out), err::FAIL_INVALID_ARG);
}

TEST(RemoveDuplicates, KeepsTheFirstOfARun) {
    std::vector<NP> pts = Needles({{0, 0}, {1, 0}, {1, 0}, {1, 0}, {0, 0}});
    pts[1].InsertCode(Code::TENSION, 1);
    pts[2].InsertCode(Code::TRIM, 0);
    RemoveDuplicates(pts);
    EXPECT_EQ(Positions(pts), (std::vector<XY>{{0, 0}, {1, 0}, {0, 0}}));
    EXPECT_TRUE(pts[1].HasCode(Code::TENSION));
    EXPECT_FALSE(pts[1].HasCode(Code::TRIM));
}

// ---------------------------------------------------------------- wiring

TEST(StitchWiring, OutlineBuildGeneratesAndCarriesCodes) {
    CMachine machine;
    COutline o;
    CSewingProperty s = Running(40);
    ASSERT_EQ(BuildOutline(o, Polyline({{0, 0}, {160, 0}}), s, machine, nullptr, false), err::SUCCESS);
    ASSERT_EQ(Positions(o.needlePoints), (std::vector<XY>{{0, 0}, {40, 0}, {80, 0}, {120, 0}, {160, 0}}));
    for (int i = 0; i < o.NumNeedlePoints(); ++i) EXPECT_EQ(o.needlePoints[i].needlePointIndex, i);
    EXPECT_EQ(o.needlePointMask, CRect(0, 0, 160, 0));
    // The back-tack counts of ends without a back tack are zeroed on the outline's own property.
    EXPECT_EQ(o.sewingProperty.backTackEntryNumStitch, 0);
    EXPECT_EQ(o.sewingProperty.backTackExitNumStitch, 0);

    // Rebuilt at half the pitch with the codes memorized: they come back by relative position.
    ASSERT_EQ(o.AddCode(0, Code::SEWING_SPEED, 2), err::SUCCESS);
    ASSERT_EQ(o.AddCode(2, Code::PRESS_HEIGHT, 7), err::SUCCESS);
    ASSERT_EQ(o.AddCode(-1, Code::TRIM, 0), err::SUCCESS);
    CMemorizedCodes memo;
    memo.Memorize(o);
    COutline rebuilt;
    ASSERT_EQ(BuildOutline(rebuilt, o.punchPoints, Running(20), machine, &memo, false), err::SUCCESS);
    ASSERT_EQ(rebuilt.NumNeedlePoints(), 9);
    EXPECT_TRUE(rebuilt.needlePoints[0].HasCode(Code::SEWING_SPEED));
    EXPECT_TRUE(rebuilt.needlePoints[3].HasCode(Code::PRESS_HEIGHT));  // trunc((9 x 2 + 0.5) / 5) = 3
    ASSERT_EQ(rebuilt.pressHeightRun.size(), 1u);
    EXPECT_EQ(rebuilt.pressHeightRun[0], std::make_pair(3, 7));
    EXPECT_TRUE(rebuilt.needlePoints[8].HasCode(Code::TRIM)) << "the last point's code stays on the last point";
    EXPECT_TRUE(rebuilt.handEdited);

    // A failed regeneration leaves the needle points as they were.
    COutline keep = o;
    keep.sewingProperty.runningPitch = 0;
    EXPECT_EQ(GenerateNeedlePoints(keep, machine), err::FAIL_INVALID_ARG);
    EXPECT_EQ(Positions(keep.needlePoints), Positions(o.needlePoints));

    // A running three-point circle records its direction on the outline.
    COutline c3;
    CSewingProperty cs = Running(40);
    ASSERT_EQ(BuildOutline(c3, {PP(100, 0, PP::CIRCLE3), PP(0, 100, PP::CIRCLE3), PP(-100, 0, PP::CIRCLE3)}, cs,
                           machine, nullptr, false),
              err::SUCCESS);
    EXPECT_EQ(c3.subType, COutline::SUBTYPE_CIRCLE3);
    EXPECT_EQ(c3.sewingProperty.rotateDirection, COUNTERCLOCKWISE);
    EXPECT_EQ(c3.NumNeedlePoints(), 17);
}

TEST(StitchWiring, RunningConnectionUsesTheRunningStitch) {
    std::vector<NP> out;
    ASSERT_EQ(RunningConnection(CPoint(10, 0), CPoint(200, 0), Running(40, PRI_PITCH), out), err::SUCCESS);
    // Always equal division: 190 in ceil(4.75) = 5 parts of 38.
    EXPECT_EQ(Positions(out), (std::vector<XY>{{48, 0}, {86, 0}, {124, 0}, {162, 0}, {200, 0}}));
    for (const auto& p : out) EXPECT_EQ(p.attr, NP::STITCH);
}

TEST(StitchWiring, GenerationOnTwoThreadsAtOnce) {
    // The generator's scratch buffers are per thread: a worker (the DXF preview) and the page's
    // thread may generate at the same time.
    const std::vector<PP> ellipse = {PP(200, 0, PP::ELLIPSE), PP(0, 0, PP::ELLIPSE), PP(0, 100, PP::ELLIPSE)};
    const std::vector<PP> square = Polyline({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}});
    CSewingProperty s1 = Running(40), s2 = Running(30);
    const std::vector<NP> expect1 = Generate(ellipse, s1);
    const std::vector<NP> expect2 = Generate(square, s2);
    bool same1 = true, same2 = true;
    auto work = [](const std::vector<PP>& pts, int pitch, const std::vector<NP>& expect, bool& same) {
        for (int i = 0; i < 300 && same; ++i) {
            CSewingProperty s = Running(pitch);
            std::vector<NP> out;
            same = GenerateOutlineStitches(pts, s, out) == err::SUCCESS && Positions(out) == Positions(expect);
        }
    };
    std::thread a(work, std::cref(ellipse), 40, std::cref(expect1), std::ref(same1));
    std::thread b(work, std::cref(square), 30, std::cref(expect2), std::ref(same2));
    a.join();
    b.join();
    EXPECT_TRUE(same1);
    EXPECT_TRUE(same2);
}
