// Smooth curves as spline runs (the segments follow the curve, corners break the run, the point
// limit holds) and B-splines as Bezier pieces (compared with the B-spline's own basis functions).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/bspline.h"
#include "geometry/curve_fit.h"
#include "geometry/spline.h"
#include "model/machine.h"
#include "model/outline.h"
#include "model/sewing_property.h"
#include "stitch/outline_build.h"

namespace {

// Pieces given by functions of a global parameter u in [u0, u1] per piece.
class CFunctionCurve : public CPiecewiseCurve {
public:
    using F = CPointD (*)(double);
    CFunctionCurve(F point, F derivative, std::vector<double> breaks)
        : point_(point), derivative_(derivative), breaks_(std::move(breaks)) {}
    size_t PieceCount() const override { return breaks_.size() - 1; }
    void Evaluate(size_t i, double t, CPointD& p, CPointD& d) const override {
        const double span = breaks_[i + 1] - breaks_[i];
        const double u = breaks_[i] + t * span;
        p = point_(u);
        d = derivative_(u) * span;
    }

private:
    F point_, derivative_;
    std::vector<double> breaks_;
};

// A circle of radius 2000 units about (100.3, -50.7).
CPointD CirclePoint(double u) { return CPointD(100.3 + 2000.0 * std::cos(u), -50.7 + 2000.0 * std::sin(u)); }
CPointD CircleDerivative(double u) { return CPointD(-2000.0 * std::sin(u), 2000.0 * std::cos(u)); }
// Two straight legs meeting at (1000, 0) at a right angle.
class CLegs : public CPiecewiseCurve {
public:
    size_t PieceCount() const override { return 2; }
    void Evaluate(size_t i, double t, CPointD& p, CPointD& d) const override {
        p = i == 0 ? CPointD(1000.0 * t, 0.0) : CPointD(1000.0, 1000.0 * t);
        d = i == 0 ? CPointD(1000.0, 0.0) : CPointD(0.0, 1000.0);
    }
};

// Largest distance of the engine's segments from the circle.
double FarthestFromCircle(const std::vector<CPunchPoint>& run) {
    double worst = 0.0;
    for (size_t i = 1; i < run.size(); ++i) {
        const CSplineCoefficients c = SplineSegmentCoefficients(run[i - 1], run[i]);
        for (int k = 0; k <= 32; ++k) {
            const CPointD p = c.PointAt(k / 32.0);
            worst = std::max(worst, std::fabs(std::hypot(p.x - 100.3, p.y + 50.7) - 2000.0));
        }
    }
    return worst;
}

TEST(CurveFit, SegmentsFollowTheCurveWithTangentsAlongIt) {
    for (const double tolerance : {0.2, 2.0}) {
        SCOPED_TRACE(tolerance);
        const CFunctionCurve arc(CirclePoint, CircleDerivative, {0.0, 1.0, 2.5});
        std::vector<CPunchPoint> run;
        ASSERT_TRUE(AppendCurveAsSplines(arc, tolerance, 1000, run));
        ASSERT_GE(run.size(), 3u);
        EXPECT_EQ(run.front().Position(), RoundPoint(CirclePoint(0.0)));
        EXPECT_EQ(run.back().Position(), RoundPoint(CirclePoint(2.5)));
        for (size_t i = 0; i < run.size(); ++i) {
            EXPECT_EQ(run[i].attr, CPunchPoint::SPLINE) << i;  // a smooth joint is no corner
            // the tangent runs along the circle, counterclockwise
            const CPointD radial(run[i].x - 100.3, run[i].y + 50.7);
            const CPointD t(run[i].tangentX, run[i].tangentY);
            EXPECT_NEAR(std::hypot(t.x, t.y), kTangentLength, 2.0);
            EXPECT_LT(std::fabs(Dot(radial, t)) / (2000.0 * kTangentLength), 1e-3) << i;
            EXPECT_GT(Cross(radial, t), 0.0) << i;
        }
        // rounding of the ends (at most half a unit per axis) and the tolerance
        EXPECT_LE(FarthestFromCircle(run), tolerance + 0.7072);
    }
    // A looser tolerance needs fewer points.
    const CFunctionCurve arc(CirclePoint, CircleDerivative, {0.0, 2.5});
    std::vector<CPunchPoint> fine, coarse;
    ASSERT_TRUE(AppendCurveAsSplines(arc, 0.2, 1000, fine));
    ASSERT_TRUE(AppendCurveAsSplines(arc, 10.0, 1000, coarse));
    EXPECT_LT(coarse.size(), fine.size());
}

TEST(CurveFit, PiecesMeetingAtAnAngleMakeACorner) {
    const CLegs legs;
    std::vector<CPunchPoint> run;
    ASSERT_TRUE(AppendCurveAsSplines(legs, 0.2, 100, run));
    // straight legs need no inner points: start, corner twice, end
    ASSERT_EQ(run.size(), 4u);
    EXPECT_EQ(run[0].Position(), CPoint(0, 0));
    EXPECT_EQ(run[1].Position(), CPoint(1000, 0));
    EXPECT_EQ(run[1].attr, CPunchPoint::SPLINE);
    EXPECT_EQ(run[1].tangentX, 20000);
    EXPECT_EQ(run[1].tangentY, 0);
    EXPECT_EQ(run[2].Position(), CPoint(1000, 0));
    EXPECT_EQ(run[2].attr, CPunchPoint::ATTR_NONE);
    EXPECT_EQ(run[2].tangentX, 0);
    EXPECT_EQ(run[2].tangentY, 20000);
    EXPECT_EQ(run[3].Position(), CPoint(1000, 1000));
}

// Two corners on one grid point, with a piece between them that stays on it: one corner.
class CCornersOnOnePoint : public CPiecewiseCurve {
public:
    explicit CCornersOnOnePoint(size_t pieces = 3) : pieces_(pieces) {}
    size_t PieceCount() const override { return pieces_; }
    void Evaluate(size_t i, double t, CPointD& p, CPointD& d) const override {
        switch (i) {
            case 0: p = CPointD(1000.0 * t, 0.0), d = CPointD(1000.0, 0.0); break;
            case 1: p = CPointD(1000.0 + 0.2 * t, 0.2 * t), d = CPointD(0.2, 0.2); break;
            default: p = CPointD(1000.2, 0.2 + 999.8 * t), d = CPointD(0.0, 999.8); break;
        }
    }

private:
    size_t pieces_;
};

TEST(CurveFit, CornersThatFallOnOneGridPointMakeOne) {
    std::vector<CPunchPoint> run;
    ASSERT_TRUE(AppendCurveAsSplines(CCornersOnOnePoint(), 0.2, 100, run));
    ASSERT_EQ(run.size(), 4u);
    EXPECT_EQ(run[1].attr, CPunchPoint::SPLINE);
    EXPECT_EQ(run[1].tangentX, 20000);
    EXPECT_EQ(run[2].attr, CPunchPoint::ATTR_NONE);
    EXPECT_EQ(run[2].Position(), run[1].Position());
    EXPECT_EQ(run[2].tangentX, 0);
    EXPECT_EQ(run[2].tangentY, 20000);
    EXPECT_EQ(run[3].Position(), CPoint(1000, 1000));
    // the outline builder takes the list
    COutline o;
    EXPECT_EQ(BuildOutline(o, run, CSewingProperty(), CMachine(), nullptr, false), err::SUCCESS);

    // Without the last leg the corner leads nowhere and is left out.
    run.clear();
    ASSERT_TRUE(AppendCurveAsSplines(CCornersOnOnePoint(2), 0.2, 100, run));
    ASSERT_EQ(run.size(), 2u);
    EXPECT_EQ(run[1].attr, CPunchPoint::SPLINE);
    EXPECT_EQ(run[1].Position(), CPoint(1000, 0));
}

TEST(CurveFit, ThePointLimitHolds) {
    const CFunctionCurve arc(CirclePoint, CircleDerivative, {0.0, 6.0});
    std::vector<CPunchPoint> run;
    EXPECT_FALSE(AppendCurveAsSplines(arc, 0.2, 5, run));
    EXPECT_LE(run.size(), 5u);
    // A curve that stays on one grid point gives that point alone.
    const CFunctionCurve dot([](double u) { return CPointD(7.1 + 0.1 * u, 3.0); },
                             [](double) { return CPointD(0.1, 0.0); }, {0.0, 1.0});
    run.clear();
    ASSERT_TRUE(AppendCurveAsSplines(dot, 0.2, 5, run));
    ASSERT_EQ(run.size(), 1u);
    EXPECT_EQ(run[0].Position(), CPoint(7, 3));
}

TEST(CurveFit, CurvesThatCannotBeFollowedEnd) {
    // Not finite somewhere: nothing.
    const CFunctionCurve broken([](double u) { return CPointD(u < 0.7 ? 100.0 * u : NAN, 0.0); },
                                [](double) { return CPointD(100.0, 0.0); }, {0.0, 1.0});
    std::vector<CPunchPoint> run = {CPunchPoint(5, 5, CPunchPoint::LINE)};
    EXPECT_TRUE(AppendCurveAsSplines(broken, 0.2, 1000, run));
    EXPECT_EQ(run.size(), 1u);
    // Wildly oscillating (no segment follows it at any length): the work per piece is bounded.
    const CFunctionCurve wild([](double u) { return CPointD(1000.0 * u, 500.0 * std::sin(1e9 * u)); },
                              [](double u) { return CPointD(1000.0, 5e11 * std::cos(1e9 * u)); }, {0.0, 1.0});
    run.clear();
    EXPECT_TRUE(AppendCurveAsSplines(wild, 0.2, 1'000'000, run));
    EXPECT_LT(run.size(), 70'000u);
}

// The B-spline at u by its basis functions (Cox-de Boor recursion), for comparison.
CPointD BasisSum(int p, const std::vector<CPointD>& c, const std::vector<double>& U, double u) {
    const size_t n = c.size();
    const bool atEnd = u >= U[n];
    std::vector<double> N(U.size() - 1, 0.0);
    for (size_t i = 0; i + 1 < U.size(); ++i)
        N[i] = (atEnd ? U[i] < U[i + 1] && U[i + 1] == U[n] && i < n : U[i] <= u && u < U[i + 1]) ? 1.0 : 0.0;
    for (int k = 1; k <= p; ++k)
        for (size_t i = 0; i + static_cast<size_t>(k) + 1 < U.size(); ++i) {
            double v = 0.0;
            if (U[i + k] > U[i]) v += (u - U[i]) / (U[i + k] - U[i]) * N[i];
            if (U[i + k + 1] > U[i + 1]) v += (U[i + k + 1] - u) / (U[i + k + 1] - U[i + 1]) * N[i + 1];
            N[i] = v;
        }
    CPointD s;
    for (size_t i = 0; i < n; ++i) s = s + c[i] * N[i];
    return s;
}

TEST(BezierPieces, EachPieceIsTheBSplineOnItsSpan) {
    const std::vector<CPointD> c = {{0, 0}, {20, 40}, {50, 50}, {70, 20}, {80, 60}, {100, 80}, {120, 30}, {140, 50}};
    struct Case {
        const char* what;
        int degree;
        std::vector<double> knots;
        size_t pieces;
    };
    const Case cases[] = {
        {"clamped cubic", 3, {0, 0, 0, 0, 1, 2, 3, 4, 5, 5, 5, 5}, 5},
        {"repeated inner knots", 3, {0, 0, 0, 0, 1, 2, 2, 2, 3, 3, 3, 3}, 3},
        {"unclamped quadratic", 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 6},
        {"uneven quartic", 4, {0, 0, 0, 0, 0, 0.3, 1.7, 2, 5, 5, 5, 5, 5}, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_TRUE(CBezierPieces::IsValid(k.degree, c.size(), k.knots));
        const CBezierPieces pieces(k.degree, c, k.knots);
        ASSERT_EQ(pieces.PieceCount(), k.pieces);
        const double lo = k.knots[static_cast<size_t>(k.degree)], hi = k.knots[c.size()];
        std::vector<double> ends;
        for (double v : k.knots)
            if (v >= lo && v <= hi && (ends.empty() || v != ends.back())) ends.push_back(v);
        ASSERT_EQ(ends.size(), k.pieces + 1);
        for (size_t i = 0; i < k.pieces; ++i)
            for (int j = 0; j <= 8; ++j) {
                const double t = j / 8.0;
                CPointD p, d;
                pieces.Evaluate(i, t, p, d);
                const CPointD want = BasisSum(k.degree, c, k.knots, ends[i] + t * (ends[i + 1] - ends[i]));
                EXPECT_NEAR(p.x, want.x, 1e-9) << i << " " << t;
                EXPECT_NEAR(p.y, want.y, 1e-9) << i << " " << t;
            }
    }
}

TEST(BezierPieces, WhatIsNoBSpline) {
    const std::vector<double> knots = {0, 0, 0, 0, 1, 1, 1, 1};
    EXPECT_TRUE(CBezierPieces::IsValid(3, 4, knots));
    EXPECT_FALSE(CBezierPieces::IsValid(3, 5, knots));  // one knot short
    EXPECT_FALSE(CBezierPieces::IsValid(0, 7, knots));
    EXPECT_FALSE(CBezierPieces::IsValid(kMaxBSplineDegree + 1, 4, knots));
    EXPECT_FALSE(CBezierPieces::IsValid(3, 4, {0, 0, 0, 1, 0, 1, 1, 1}));  // decreasing
    EXPECT_FALSE(CBezierPieces::IsValid(3, 4, {0, 0, 0, 0, 0, 0, 0, 0}));  // empty domain
    EXPECT_FALSE(CBezierPieces::IsValid(3, 4, {0, 0, 0, 0, 1, 1, 1, INFINITY}));
    EXPECT_FALSE(CBezierPieces::IsValid(3, 4, {-1e308, -1e308, -1e308, -1e308, 1e308, 1e308, 1e308, 1e308}));
}

}  // namespace
