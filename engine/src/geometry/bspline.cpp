/*
 * Converts B-spline knot spans to Bezier form on demand and evaluates them there. The constructor
 * and the evaluation check nothing, so the input must have passed IsValid. Evaluate and
 * EndDirection both go through Bezier, which keeps the last piece converted, so repeated calls on
 * one piece cost one conversion. The point and knot vectors are only referenced: they must outlive
 * the object and stay unchanged, or the spans and the kept piece no longer match them.
 */
#include "geometry/bspline.h"

#include <cmath>

bool CBezierPieces::IsValid(int degree, size_t controlPoints, const std::vector<double>& knots) {
    if (degree < 1 || degree > kMaxBSplineDegree) return false;
    const size_t p = static_cast<size_t>(degree);
    // The sizes must be settled first, because the final test indexes knots[p] and
    // knots[controlPoints].
    if (controlPoints < p + 1 || knots.size() != controlPoints + p + 1) return false;
    for (size_t i = 0; i < knots.size(); ++i) {
        if (!std::isfinite(knots[i])) return false;
        if (i > 0 && knots[i] < knots[i - 1]) return false;
    }
    // finite differences too: the knot insertion divides by them
    return knots[p] < knots[controlPoints] && std::isfinite(knots.back() - knots.front());
}

CBezierPieces::CBezierPieces(int degree, const std::vector<CPointD>& controlPoints, const std::vector<double>& knots)
    : degree_(degree), points_(controlPoints), knots_(knots) {
    const size_t p = static_cast<size_t>(degree);
    // Degree 2 with knots 0 0 0 1 1 2 2 2 has 5 control points: k runs from 2 to 4 and keeps 2 and
    // 4, while the empty span at 3 is dropped.
    for (size_t k = p; k < controlPoints.size(); ++k)
        if (knots[k] < knots[k + 1]) spans_.push_back(k);
}

const CPointD* CBezierPieces::Bezier(size_t piece) const {
    // cached_ starts at the largest size_t, which is no piece index, so the first call converts.
    if (piece == cached_) return bezier_;
    const int p = degree_;
    const size_t k = spans_[piece];
    const double a = knots_[k], b = knots_[k + 1];
    // Bezier point j is the blossom with p - j arguments a and j arguments b: de Boor's steps on
    // the span's p + 1 control points, each level with its own argument.
    CPointD d[kMaxBSplineDegree + 1];
    for (int j = 0; j <= p; ++j) {
        for (int i = 0; i <= p; ++i) d[i] = points_[k - static_cast<size_t>(p) + static_cast<size_t>(i)];
        for (int r = 1; r <= p; ++r) {
            // With p = 3 and j = 1, levels 1 and 2 take a and level 3 takes b.
            const double x = r <= p - j ? a : b;
            // Downwards, so that d[i - 1] still holds the previous level's value.
            for (int i = p; i >= r; --i) {
                const size_t g = k - static_cast<size_t>(p) + static_cast<size_t>(i);
                const double lo = knots_[g], hi = knots_[g + static_cast<size_t>(p + 1 - r)];
                const double alpha = (x - lo) / (hi - lo);  // hi > lo: the span lies between them
                d[i] = d[i - 1] * (1.0 - alpha) + d[i] * alpha;
            }
        }
        bezier_[j] = d[p];
    }
    cached_ = piece;
    return bezier_;
}

void CBezierPieces::Evaluate(size_t piece, double t, CPointD& point, CPointD& derivative) const {
    const CPointD* b = Bezier(piece);
    const int p = degree_;
    const double u = 1.0 - t;
    if (p == 3) {
        const CPointD d0 = b[1] - b[0], d1 = b[2] - b[1], d2 = b[3] - b[2];
        point = b[0] * (u * u * u) + b[1] * (3.0 * u * u * t) + b[2] * (3.0 * u * t * t) + b[3] * (t * t * t);
        derivative = (d0 * (u * u) + d1 * (2.0 * u * t) + d2 * (t * t)) * 3.0;
        return;
    }
    if (p == 2) {
        point = b[0] * (u * u) + b[1] * (2.0 * u * t) + b[2] * (t * t);
        derivative = ((b[1] - b[0]) * u + (b[2] - b[1]) * t) * 2.0;
        return;
    }
    CPointD w[kMaxBSplineDegree + 1];
    for (int i = 0; i <= p; ++i) w[i] = b[i];
    // Stops at two points: their scaled difference is the derivative and their blend the point.
    // Degree 1 skips the loop.
    for (int level = p; level > 1; --level)
        for (int i = 0; i < level; ++i) w[i] = w[i] * u + w[i + 1] * t;
    derivative = (w[1] - w[0]) * static_cast<double>(p);
    point = w[0] * u + w[1] * t;
}

CPointD CBezierPieces::EndDirection(size_t piece, bool atEnd) const {
    // The first Bezier point that differs from the end point gives the direction.
    const CPointD* b = Bezier(piece);
    const int p = degree_;
    for (int i = 1; i <= p; ++i) {
        const CPointD v = atEnd ? b[p] - b[p - i] : b[i] - b[0];
        if (v.x != 0.0 || v.y != 0.0) return v;
    }
    return CPointD();
}
