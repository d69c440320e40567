// Cosine and sine along an angle that advances by a fixed step, for the curve samplers: a rotation
// per step instead of two library calls, with a bound on the difference from the library values, so
// that a sampler can round the fast value whenever the bound cannot change the rounded result and
// fall back to the library otherwise. The samplers' integer results stay exactly those of
// std::cos and std::sin.
#pragma once

#include <cmath>

#include "geometry/plane.h"

class CAngleSteps {
public:
    // The library values are taken again after this many rotations.
    static constexpr int kExactEvery = 32;

    // Starts at angle; the caller advances its angle by angle = NormalizeAngle(angle + step).
    CAngleSteps(double angle, double step) : exactOnly_(!(std::fabs(step) <= kPi)) {
        if (!exactOnly_) {
            stepCos_ = std::cos(step);
            stepSin_ = std::sin(step);
        }
        Exact(angle);
    }

    // One step on; angle is the caller's angle after the step.
    void Next(double angle) {
        if (exactOnly_ || ++rotations_ == kExactEvery) {
            Exact(angle);
            return;
        }
        const double c = cos_ * stepCos_ - sin_ * stepSin_;
        sin_ = sin_ * stepCos_ + cos_ * stepSin_;
        cos_ = c;
    }

    double Cos() const { return cos_; }
    double Sin() const { return sin_; }
    // Bound on |Cos() - std::cos(angle)| and |Sin() - std::sin(angle)|; 0 when they are the library
    // values. Per rotation: under 8e-16 from the rounding of the rotation and of the step's cosine
    // and sine, under 1.6e-15 from the rounding of the caller's angle (the sum, the turn by 2 pi and
    // the distance of kTwoPi from 2 pi), and one unit in the last place of each library value at the
    // ends: under 3e-15 in all, taken with a margin of three.
    double Error() const { return 1e-14 * rotations_; }

private:
    void Exact(double angle) {
        cos_ = std::cos(angle);
        sin_ = std::sin(angle);
        rotations_ = 0;
    }

    bool exactOnly_;
    double stepCos_ = 1.0;
    double stepSin_ = 0.0;
    double cos_ = 1.0;
    double sin_ = 0.0;
    int rotations_ = 0;
};

// RoundCoord(v) into out when no half-integer lies within tol of v, so that every value within tol
// rounds alike; false otherwise and near the int32 limits (tol is far below 0.5).
inline bool RoundCoordClear(double v, double tol, int& out) {
    if (!(std::fabs(v) < 2.0e9)) return false;
    // The nearest integer: adding and taking away 1.5 * 2^52 rounds to the integer grid. How a tie
    // would go does not matter, as a tie is never clear; the difference is exact.
    constexpr double kShift = 6755399441055744.0;
    const double nearest = (v + kShift) - kShift;
    if (!(std::fabs(v - nearest) < 0.5 - tol)) return false;
    out = static_cast<int>(nearest);
    return true;
}

// The slack for evaluating a sum of terms of total magnitude m a second time with other but
// equally rounded operations: a few units in the last place.
inline double EvaluationSlack(double m) { return m * 1e-15; }
