// Non-rational B-splines as Bezier pieces: the polynomial of every non-empty knot span of the
// domain, found by inserting the span's end knots up to the degree (blossoming).
#pragma once

#include <cstddef>
#include <vector>

#include "geometry/curve_fit.h"

inline constexpr int kMaxBSplineDegree = 25;

class CBezierPieces : public CPiecewiseCurve {
public:
    // Whether degree, control points and knots make a B-spline: degree 1..kMaxBSplineDegree, at
    // least degree + 1 control points, control points + degree + 1 knots, non-decreasing, all
    // finite and the whole range too, and a domain [knot[degree], knot[control points]] of
    // non-zero length.
    static bool IsValid(int degree, size_t controlPoints, const std::vector<double>& knots);

    // The pieces of a valid B-spline (IsValid); the control points are kept by reference.
    CBezierPieces(int degree, const std::vector<CPointD>& controlPoints, const std::vector<double>& knots);

    int Degree() const { return degree_; }
    size_t PieceCount() const override { return spans_.size(); }
    void Evaluate(size_t piece, double t, CPointD& point, CPointD& derivative) const override;
    CPointD EndDirection(size_t piece, bool atEnd) const override;
    // The Bezier points of piece i (Degree() + 1 of them), valid until the next call.
    const CPointD* Bezier(size_t piece) const;

private:
    int degree_;
    const std::vector<CPointD>& points_;
    const std::vector<double>& knots_;
    std::vector<size_t> spans_;  // knot index k of each piece: [knot[k], knot[k + 1]]
    mutable size_t cached_ = static_cast<size_t>(-1);
    mutable CPointD bezier_[kMaxBSplineDegree + 1];
};
