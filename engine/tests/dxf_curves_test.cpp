// The import of arcs, elliptical arcs, B-splines and block references in a drawing written by
// ezdxf, compared with ezdxf's own flattening of each entity: the curve that the outline's punch
// points define stays within 0.05 mm (one engine unit) of it, both ways, and so do the needle points
// (apart from their own rounding to the grid).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/program_editor.h"
#include "file/dxf/dxf_file.h"
#include "file/dxf/dxf_import.h"
#include "geometry/plane.h"
#include "geometry/spline.h"

using nlohmann::json;

namespace {

#ifdef QOR_DXF_GENERATED_DIR
const std::string kDir = QOR_DXF_GENERATED_DIR;
#else
const std::string kDir;
#endif

using Polyline = std::vector<CPointD>;

constexpr double kUnit = 1.0;               // 0.05 mm
constexpr double kNeedleRounding = 0.7072;  // a needle point rounded to the grid

double DistanceTo(const Polyline& l, const CPointD& p) {
    if (l.size() == 1) return Distance(l[0], p);
    double best = INFINITY;
    for (size_t i = 1; i < l.size(); ++i) best = std::min(best, DistanceToSegment(l[i - 1], l[i], p));
    return best;
}

// Points along the arc from a through m to b (the circle through the three).
void AppendArc(const CPointD& a, const CPointD& m, const CPointD& b, Polyline& out) {
    CPointD c;
    double r = 0.0;
    if (IsCollinear(a, m, b) || Circumcircle(a, m, b, c, r) != err::SUCCESS) {
        out.push_back(a);
        out.push_back(b);
        return;
    }
    const double t0 = std::atan2(a.y - c.y, a.x - c.x);
    double sweep = NormalizeAngle(std::atan2(b.y - c.y, b.x - c.x) - t0);
    if (IsClockwise(c, a, m, b)) sweep -= kTwoPi;
    for (int i = 0; i <= 256; ++i) out.push_back(Polar(c, r, t0 + sweep * i / 256.0));
}

// The curve that the outline's punch points define, densely, in double precision.
Polyline CurveOf(const COutline& o) {
    const auto& p = o.GetPunchPoints();
    Polyline out;
    switch (o.GetOutlineSubType()) {
        case COutline::SUBTYPE_CIRCLE: {
            const CPointD on(p[0]), c(p[1]);
            for (int i = 0; i <= 1024; ++i) out.push_back(RotateAbout(on, c, kTwoPi * i / 1024.0));
            return out;
        }
        case COutline::SUBTYPE_ELLIPSE: {
            const CPointD a(p[0]), c(p[1]), b(p[2]);
            const double ra = Distance(c, a), rb = Distance(c, b), th = std::atan2(a.y - c.y, a.x - c.x);
            for (int i = 0; i <= 1024; ++i) {
                const double t = kTwoPi * i / 1024.0;
                const double x = ra * std::cos(t), y = rb * std::sin(t);
                out.push_back(
                    CPointD(c.x + x * std::cos(th) - y * std::sin(th), c.y + x * std::sin(th) + y * std::cos(th)));
            }
            return out;
        }
        default: break;
    }
    out.push_back(CPointD(p[0]));
    for (size_t i = 1; i < p.size(); ++i) {
        switch (p[i].attr) {
            case CPunchPoint::ARC:
                if (i + 1 < p.size() && p[i + 1].attr == CPunchPoint::ARC) {
                    AppendArc(p[i - 1], p[i], p[i + 1], out);
                    ++i;
                    break;
                }
                out.push_back(CPointD(p[i]));
                break;
            case CPunchPoint::SPLINE: {
                const CSplineCoefficients s = SplineSegmentCoefficients(p[i - 1], p[i]);
                for (int k = 1; k <= 64; ++k) out.push_back(s.PointAt(k / 64.0));
                break;
            }
            case CPunchPoint::ATTR_NONE: break;
            default: out.push_back(CPointD(p[i])); break;
        }
    }
    return out;
}

double Farthest(const Polyline& from, const Polyline& to) {
    double worst = 0.0;
    for (const CPointD& q : from) worst = std::max(worst, DistanceTo(to, q));
    return worst;
}

class DxfCurves : public ::testing::Test {
protected:
    void SetUp() override {
        if (kDir.empty()) GTEST_SKIP() << "no Python with ezdxf at configure time";
        std::ifstream in(kDir + "/curves.dxf.flat.json");
        cases_ = json::parse(in);
        ASSERT_GE(cases_.size(), 20u);
        ASSERT_EQ(file_.Read(kDir + "/curves.dxf"), 0);
        property_.runningPitch = 10;
    }

    // The case's layer imported as sewing data.
    EErrorCode Import(const std::string& layer, COutlineList& out) {
        CDxfOptions options;
        options.selectedLayers = {{layer, false}};
        return dxf::ExtractOutlines(file_, options, editor_.Machine(), property_, out, nullptr);
    }

    void CheckCase(const json& c) {
        const std::string kind = c["kind"];
        COutlineList outlines;
        const EErrorCode rc = Import(c["layer"], outlines);
        if (kind == "none") {
            // nothing converted, or (an array) nothing even placed
            EXPECT_TRUE(rc == err::FAIL_NO_STITCH || rc == err::FAIL_OUTLINE_MASK_OUT_OF_RANGE) << rc;
            EXPECT_TRUE(outlines.empty());
            return;
        }
        ASSERT_EQ(rc, err::SUCCESS);
        const json& curves = c["curves"];
        ASSERT_EQ(outlines.size(), curves.size());
        const COutline::ESubType want = kind == "circle"    ? COutline::SUBTYPE_CIRCLE
                                        : kind == "ellipse" ? COutline::SUBTYPE_ELLIPSE
                                                            : COutline::SUBTYPE_POLYLINE_OPEN;
        for (size_t i = 0; i < curves.size(); ++i) {
            SCOPED_TRACE("outline " + std::to_string(i));
            Polyline expected;
            for (const json& p : curves[i]) expected.push_back(CPointD(p[0].get<double>(), p[1].get<double>()));
            const COutline& o = outlines[i];
            EXPECT_EQ(o.GetOutlineSubType(), want);
            const Polyline curve = CurveOf(o);
            EXPECT_LE(Farthest(curve, expected), kUnit) << "the outline strays from the drawing";
            EXPECT_LE(Farthest(expected, curve), kUnit) << "the outline leaves out part of the drawing";
            Polyline needles;
            for (const CNeedlePoint& n : o.GetNeedlePoints()) needles.push_back(CPointD(n.x, n.y));
            ASSERT_GE(needles.size(), 2u);
            EXPECT_LE(Farthest(needles, expected), kUnit + kNeedleRounding) << "the needle points stray";
            if (want == COutline::SUBTYPE_POLYLINE_OPEN) {
                // from the drawing's start to its end
                EXPECT_LE(Distance(needles.front(), expected.front()), kUnit + kNeedleRounding);
                EXPECT_LE(Distance(needles.back(), expected.back()), kUnit + kNeedleRounding);
            }
        }
    }

    json cases_;
    CDxfFile file_;
    CProgramEditor editor_{CInitParams{}};
    CSewingProperty property_;
};

TEST_F(DxfCurves, OutlinesFollowEzdxfsFlattening) {
    for (const json& c : cases_) {
        SCOPED_TRACE(c["layer"].get<std::string>());
        CheckCase(c);
    }
}

// A knot of full multiplicity where the control polygon turns is a corner: the spline run breaks
// there (a SPLINE point, then an ATTR_NONE point at the same place) and a needle point is sewn on it.
TEST_F(DxfCurves, AKnotOfFullMultiplicityIsACorner) {
    COutlineList outlines;
    ASSERT_EQ(Import("S_REPEATED_KNOTS", outlines), err::SUCCESS);
    ASSERT_EQ(outlines.size(), 1u);
    const CPoint corner(240, 60);  // the control point (12, 3) at the triple knot 3
    const auto& pp = outlines[0].GetPunchPoints();
    int breaks = 0;
    for (size_t i = 1; i < pp.size(); ++i) {
        if (pp[i].attr != CPunchPoint::ATTR_NONE) continue;
        ++breaks;
        EXPECT_EQ(pp[i - 1].attr, CPunchPoint::SPLINE);
        EXPECT_EQ(pp[i].Position(), pp[i - 1].Position());
        EXPECT_EQ(pp[i].Position(), corner);
        EXPECT_NE(TangentAngle(pp[i]), TangentAngle(pp[i - 1]));
    }
    EXPECT_EQ(breaks, 1);
    bool sewn = false;
    for (const CNeedlePoint& n : outlines[0].GetNeedlePoints()) sewn = sewn || (n.x == corner.x && n.y == corner.y);
    EXPECT_TRUE(sewn);
}

// In the whole drawing the cases together give their outlines and nothing else.
TEST_F(DxfCurves, TheWholeDrawingImportsEveryCaseOnce) {
    size_t want = 0;
    for (const json& c : cases_) want += c["curves"].size();
    COutlineList outlines;
    ASSERT_EQ(dxf::ExtractOutlines(file_, CDxfOptions(), editor_.Machine(), property_, outlines, nullptr),
              err::SUCCESS);
    EXPECT_EQ(outlines.size(), want);
}

}  // namespace
