/*
 * Reads three punch points as an ellipse whose first axis runs from the centre to A. Sampling and
 * bounds go through EllipseParameters and take only the length of the second semi-axis from B,
 * placing that axis at a right angle to the first. OffsetEllipse works on the points directly and
 * moves A and B along their own rays from the centre.
 */
#include "geometry/ellipse.h"

#include <algorithm>

#include "geometry/angle_steps.h"

EErrorCode EllipseParameters(const std::vector<CPunchPoint>& points, CEllipseParameters& out) {
    if (points.size() < 3) return err::FAIL_INVALID_ARG;
    const CPunchPoint& a = points[0];
    const CPunchPoint& c = points[1];
    const CPunchPoint& b = points[2];
    if (c.Position() == a.Position() || c.Position() == b.Position()) return err::FAIL_DUPLICATE_POINT;
    out.centre = CPointD(c);
    out.thetaA = Angle(c, a);
    out.thetaB = Angle(c, b);
    out.a = Distance(a, c);
    out.b = Distance(b, c);
    return err::SUCCESS;
}

double EllipseCircumference(const CEllipseParameters& p) {
    // Written as a negation so that a NaN length also gives 0, which SampleEllipse then answers as
    // too small.
    if (!(p.a > 1.0 && p.b > 1.0)) return 0.0;
    const double q = (p.a - p.b) / (p.a + p.b);
    // Semi-axes 300 and 100 give q = 0.5 and h = 0.25, and a circumference of about 1336.5.
    const double h = q * q;
    return kPi * (p.a + p.b) * (1.0 + 3.0 * h / (10.0 + std::sqrt(4.0 - 3.0 * h)));
}

template <class P>
EErrorCode SampleEllipse(const std::vector<CPunchPoint>& points, double pitch, bool counterClockwise,
                         std::vector<P>& out) {
    if (points.size() < 3) {
        for (const auto& p : points) out.push_back(p.Position());
        return err::SUCCESS;
    }
    CEllipseParameters e;
    if (EllipseParameters(points, e) != err::SUCCESS) return err::FAIL;
    if (!(pitch > 0.0)) return err::FAIL_INVALID_ARG;
    // The count stays a double until it has passed both limits, so a huge quotient never reaches
    // the cast to int. A circumference of 1336.5 at pitch 100 gives 13 samples, hence 12 steps of
    // 30 degrees, the last sample falling on A again.
    const double n = std::trunc(EllipseCircumference(e) / pitch);
    if (n < 4.0) return err::FAIL_TOO_SMALL_OUTLINE;
    if (!(n <= kMaxSampleCount)) return err::FAIL_NUM_STITCH_OVER;
    const int count = static_cast<int>(n);
    double delta = kTwoPi / (count - 1);
    if (!counterClockwise) delta = -delta;
    const double ca = std::cos(e.thetaA);
    const double sa = std::sin(e.thetaA);
    // The sample at t is the centre plus (aCos cos t - bSin sin t, aSin cos t + bCos sin t).
    const double aCos = e.a * ca, bSin = e.b * sa, aSin = e.a * sa, bCos = e.b * ca;
    // The largest size each offset can reach; it scales the error of the stepped sine and cosine
    // into coordinate units.
    const double sizeX = std::fabs(aCos) + std::fabs(bSin);
    const double sizeY = std::fabs(aSin) + std::fabs(bCos);
    const CPoint& c = points[1];
    // Small moves are thinned against the last sample kept, so that a fine pitch never drops
    // whole stretches of the curve.
    const size_t first = out.size();
    double t = 0.0;
    CAngleSteps steps(t, delta);
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            t = NormalizeAngle(t + delta);
            steps.Next(t);
        }
        int dx = 0, dy = 0;
        // The stepped values serve while the rounding is clear within the error bound. If either
        // coordinate is in doubt, both are computed again from t itself.
        if (!RoundCoordClear(aCos * steps.Cos() - bSin * steps.Sin(), sizeX * steps.Error() + EvaluationSlack(sizeX),
                             dx) ||
            !RoundCoordClear(aSin * steps.Cos() + bCos * steps.Sin(), sizeY * steps.Error() + EvaluationSlack(sizeY),
                             dy)) {
            const double ct = std::cos(t);
            const double st = std::sin(t);
            dx = RoundCoord(aCos * ct - bSin * st);
            dy = RoundCoord(aSin * ct + bCos * st);
        }
        // The offset is rounded before the centre is added, so the samples keep the same shape
        // wherever the ellipse lies, short of saturation.
        const CPoint q(AddSaturated(c.x, dx), AddSaturated(c.y, dy));
        // The test for i == 0 comes first: out may be empty then, and points appended by earlier
        // calls must not thin the first sample.
        if (i == 0 || std::abs(static_cast<long long>(q.x) - out.back().x) > 2 ||
            std::abs(static_cast<long long>(q.y) - out.back().y) > 2)
            out.push_back(q);
        else if (i == count - 1 && out.size() > first + 1)
            out.back() = q;  // the closing sample replaces a kept one nearby, so the curve ends on A
    }
    return err::SUCCESS;
}

template EErrorCode SampleEllipse(const std::vector<CPunchPoint>&, double, bool, std::vector<CPoint>&);
template EErrorCode SampleEllipse(const std::vector<CPunchPoint>&, double, bool, std::vector<CGridPoint>&);

void EllipseBounds(const std::vector<CPunchPoint>& points, CRect& out) {
    CEllipseParameters e;
    if (EllipseParameters(points, e) != err::SUCCESS) {
        CRect r;
        for (const auto& p : points) r.Union(p.Position());
        out = r;
        return;
    }
    const double s = std::sin(e.thetaA);
    const double c = std::cos(e.thetaA);
    // Half extents of the turned ellipse, with the fraction cut off. Semi-axes 300 and 100 at 45
    // degrees give sqrt(50000) = 223.6, so 223 both ways.
    const int hw = TruncCoord(std::sqrt(e.b * e.b * s * s + e.a * e.a * c * c));
    const int hh = TruncCoord(std::sqrt(e.b * e.b * c * c + e.a * e.a * s * s));
    const CPoint& centre = points[1];
    // Top takes the larger y and bottom the smaller.
    out.Set(AddSaturated(centre.x, -hw), AddSaturated(centre.y, hh), AddSaturated(centre.x, hw),
            AddSaturated(centre.y, -hh));
}

EErrorCode OffsetEllipse(const std::vector<CPunchPoint>& points, double distance, bool outward,
                         std::vector<CPunchPoint>& out) {
    if (points.size() < 3) return err::FAIL_INVALID_ARG;
    const CPointD a(points[0]);
    const CPointD c(points[1]);
    const CPointD b(points[2]);
    const double la = Distance(c, a);
    const double lb = Distance(c, b);
    // At least 10 units of each semi-axis must remain: with distance 50 a length of 60 passes and
    // 59 is refused.
    if (!outward && (la < distance + 10.0 || lb < distance + 10.0)) return err::FAIL_TOO_SMALL_OUTLINE;
    const double d = outward ? distance : -distance;
    std::vector<CPunchPoint> r = {
        CPunchPoint(RoundPoint(PointTowards(c, a, la + d)), CPunchPoint::ELLIPSE),
        CPunchPoint(points[1].Position(), CPunchPoint::ELLIPSE),
        CPunchPoint(RoundPoint(PointTowards(c, b, lb + d)), CPunchPoint::ELLIPSE),
    };
    // Assigned last, so out may be the same vector as points.
    out = std::move(r);
    return err::SUCCESS;
}
