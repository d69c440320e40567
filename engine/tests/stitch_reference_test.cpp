// Reference results of stitch generation over many shapes and properties, recorded as checksums of
// every needle point (position, attribute, codes) and return code. They guard the exact integer
// results of the generator and the curve samplers against changes made for speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "entered_program.h"
#include "geometry/angle_steps.h"
#include "geometry/curves.h"
#include "model/outline.h"
#include "qorlib.h"
#include "stitch/stitch_generator.h"

namespace {

// FNV-1a over the bytes of 64-bit values.
class Checksum {
public:
    // Bytes go in lowest first by shifting, so the result does not depend on the host's byte
    // order. A negative value is sign-extended to 64 bits: -1 is hashed as eight 0xff bytes.
    void Add(long long v) {
        const auto u = static_cast<std::uint64_t>(v);
        for (int i = 0; i < 8; ++i) {
            h_ ^= (u >> (8 * i)) & 0xffu;
            h_ *= 1099511628211ull;
        }
    }
    void Add(const std::vector<CNeedlePoint>& points) {
        // Each list is preceded by its length, as is each point's code list below. Without the
        // lengths, moving a point from the end of one outline to the start of the next would leave
        // the checksum unchanged.
        Add(static_cast<long long>(points.size()));
        for (const CNeedlePoint& p : points) {
            Add(p.x);
            Add(p.y);
            Add(p.attr);
            Add(static_cast<long long>(p.codes.size()));
            // The three parts of a code are hashed as one number: id 1, data 2 and subData 3 give
            // 65536 + 512 + 3 = 66051.
            for (const CNeedlePointCode& c : p.codes) Add((c.id << 16) ^ (c.data << 8) ^ c.subData);
        }
    }
    std::uint64_t Value() const { return h_; }

private:
    std::uint64_t h_ = 14695981039346656037ull;
};

std::string Hex(std::uint64_t v) {
    // "0x", sixteen zero-padded digits and the terminator need 19 characters. The fixed width
    // makes a failed comparison easy to read against the recorded string.
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// Hashes the outlines in program order, so a reordered program gives a different value even when
// its points are the same. The needle count is reset here, which lets a caller pass the same
// variable again.
std::uint64_t ProgramChecksum(long long& needles) {
    Checksum sum;
    needles = 0;
    for (const COutline& o : QorLib::GetOutlines()) {
        sum.Add(o.needlePoints);
        needles += o.NumNeedlePoints();
    }
    return sum.Value();
}

TEST(StitchReference, BenchmarkProgramAsEnteredAndRegenerated) {
    ASSERT_TRUE(entered_program::EnterProgram(1000));
    long long needles = 0;
    const std::uint64_t entered = ProgramChecksum(needles);
    EXPECT_EQ(needles, 103900);
    EXPECT_EQ(Hex(entered), "0xa1f702854b7eabe6");

    std::vector<int> all(1000);
    for (int i = 0; i < 1000; ++i) all[i] = i;
    ASSERT_EQ(QorLib::RegenerateSewingPoints(all), err::SUCCESS);
    // Compared with the value from entry, not with the literal, so a failure here points at
    // regeneration even when the entered program itself has changed.
    EXPECT_EQ(Hex(ProgramChecksum(needles)), Hex(entered));
    QorLib::Deinit();
}

// Every input shape under every combination of pitch, priority, stitch type, direction and back tack.
TEST(StitchReference, InputShapesUnderManyProperties) {
    struct Shape {
        const char* type;
        std::vector<CPoint> points;
    };
    // Includes extremes as well as ordinary sizes. The second curve has chords of about 41 and 55
    // units, together shorter than the largest pitch of 100. The second arc's middle point lies
    // only 2 units off its chord of about 3400, which makes a radius of roughly 722500.
    const std::vector<Shape> shapes = {
        {"line", {{0, 0}, {1500, 0}, {1530, 400}, {700, 1100}, {720, 1120}, {-300, 900}}},
        {"curve", {{0, 0}, {400, 700}, {1100, 650}, {1300, -200}, {2100, 100}}},
        {"curve", {{0, 0}, {37, 18}, {90, -5}}},
        {"arc", {{0, 0}, {500, 420}, {1000, 0}}},
        {"arc", {{0, 0}, {3, 1700}, {10, 3400}}},
        {"rectangle", {{0, 0}, {1000, 0}, {500, 700}}},
        {"circle-radius", {{0, 0}, {333, 211}}},
        {"circle-radius", {{0, 0}, {23, 0}}},
        {"circle-three", {{0, 0}, {800, 300}, {200, 900}}},
        {"semicircle", {{0, 0}, {1111, 77}}},
        {"ellipse", {{-900, 0}, {900, 0}, {0, 350}}},
        {"ellipse", {{-120, -500}, {0, 0}, {430, -90}}},
    };
    const int pitches[] = {10, 19, 27, 40, 63, 100};
    Checksum sum;
    int generated = 0;
    for (const Shape& shape : shapes) {
        for (int pitch : pitches) {
            for (int priority : {PRI_POINT, PRI_PITCH}) {
                for (int dataType : {RUNNING, ZIGZAG_V, ZIGZAG_N}) {
                    for (int rotate : {CLOCKWISE, COUNTERCLOCKWISE}) {
                        for (int backTack : {BACKTACK_NONE, V_BACK, N_BACK, OVERLAP}) {
                            // Init comes first in every combination, and the properties are set
                            // before InputData so that the shape is entered under them. Moving a
                            // property call below InputData would change what the checksum covers.
                            QorLib::Init(0, -30000, 20000, 30000, -20000, false, 0, 0, 0, 0, 400000, 400, 127, 1 << 24);
                            QorLib::SetSewingProperty(RUNNING_PITCH, pitch);
                            QorLib::SetSewingProperty(ZIGZAG_PITCH, pitch);
                            QorLib::SetSewingProperty(RUNNING_PRIORITY, priority);
                            QorLib::SetSewingProperty(RUNNING_ANGLE, pitch < 40 ? 160 : 120);
                            QorLib::SetSewingProperty(SEWING_DATA_TYPE, dataType);
                            // The pitch also selects the stitch counts, which varies them without
                            // another loop: pitch 27 gives 2 zigzag stitches and 5 entry back tack
                            // stitches, pitch 40 gives 3 and 2.
                            QorLib::SetSewingProperty(ZIGZAG_NUM_STITCH, 2 + pitch % 3);
                            QorLib::SetSewingProperty(ROTATE_DIRECTION, rotate);
                            QorLib::SetSewingProperty(BACKTACK_ENTRY_MODE, backTack);
                            // The exit mode is the value after the entry mode, wrapping at 4, so
                            // the two ends of an outline are given different modes in every round.
                            QorLib::SetSewingProperty(BACKTACK_EXIT_MODE, (backTack + 1) % 4);
                            QorLib::SetSewingProperty(BACKTACK_ENTRY_NUM_STITCH, 2 + pitch % 4);
                            const EErrorCode rc = QorLib::InputData(shape.type, shape.points);
                            // The return code is hashed before anything else and whether or not it
                            // is a success, so a shape that starts or stops being refused also
                            // changes the result.
                            sum.Add(rc);
                            for (const COutline& o : QorLib::GetOutlines()) {
                                sum.Add(o.needlePoints);
                                // The properties stored with the outline are part of the
                                // reference. Because the loop runs to __NUM_SEWING_PROPERTY,
                                // adding a property changes the checksum even if no needle point
                                // moves.
                                for (int f = 0; f < __NUM_SEWING_PROPERTY; ++f) sum.Add(o.sewingProperty.Get(f));
                                ++generated;
                            }
                        }
                    }
                }
            }
        }
    }
    QorLib::Deinit();
    // There are 12 * 6 * 2 * 3 * 2 * 4 = 3456 combinations. This floor shows that the checksum was
    // taken over real outlines and not mainly over refusals.
    EXPECT_GT(generated, 3000);
    EXPECT_EQ(Hex(sum.Value()), "0x90954aac53560391");
}

// A small deterministic generator for the random outlines below.
class Lcg {
public:
    explicit Lcg(std::uint64_t seed) : s_(seed) {}
    // Returns a value from 0 to n - 1; n must be positive. The shift keeps the upper 31 bits,
    // since the low bits of such a generator repeat after short periods. Each call advances the
    // state once, even for n = 1, so adding, removing or reordering a call changes every later
    // draw and with it the recorded checksum.
    int Next(int n) {
        s_ = s_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>((s_ >> 33) % static_cast<std::uint64_t>(n));
    }

private:
    std::uint64_t s_;
};

// Random polylines of straight, arc and spline pieces (random tangents, short and repeated points
// included), circles and ellipses, generated directly and then re-pitched as stitch data.
TEST(StitchReference, RandomOutlinesAndRepitching) {
    Lcg rng(20240611);
    Checksum sum;
    for (int c = 0; c < 3000; ++c) {
        std::vector<CPunchPoint> pts;
        // Kinds 0, 1 and 2 each take about a tenth of the cases; the other seven values build a
        // mixed polyline.
        const int kind = rng.Next(10);
        // The y of a point is drawn before its x: the order the reference checksum was recorded in.
        if (kind == 0) {
            const int py = rng.Next(2000) - 1000;
            const int px = rng.Next(2000) - 1000;
            const int cy = rng.Next(200) - 100;
            const int cx = rng.Next(200) - 100;
            pts = {CPunchPoint(px, py, CPunchPoint::CIRCLE), CPunchPoint(cx, cy, CPunchPoint::CIRCLE)};
        } else if (kind == 1) {
            const int cx = rng.Next(400) - 200, cy = rng.Next(400) - 200;
            const int ay = cy + rng.Next(3000) - 1500;
            const int ax = cx + rng.Next(3000) - 1500;
            const int by = cy + rng.Next(2000) - 1000;
            const int bx = cx + rng.Next(2000) - 1000;
            pts = {CPunchPoint(ax, ay, CPunchPoint::ELLIPSE), CPunchPoint(cx, cy, CPunchPoint::ELLIPSE),
                   CPunchPoint(bx, by, CPunchPoint::ELLIPSE)};
        } else if (kind == 2) {
            for (int i = 0; i < 3; ++i) {
                // Each coordinate is drawn in its own statement because C++ does not fix the order
                // in which function arguments are evaluated. Draws placed inside the emplace_back
                // call could give different points with another compiler.
                const int y = rng.Next(3000) - 1500;
                const int x = rng.Next(3000) - 1500;
                pts.emplace_back(x, y, CPunchPoint::CIRCLE3);
            }
        } else {
            // Asks for 2 to 10 points, but the last piece may overshoot: an arc adds two points
            // and a spline run up to four, so 9 points can grow to 13.
            const int n = 2 + rng.Next(9);
            int x = 0, y = 0;
            pts.emplace_back(x, y, CPunchPoint::ATTR_NONE);
            while (static_cast<int>(pts.size()) < n) {
                const int step = rng.Next(6) == 0 ? 30 : 1500;
                const int choice = rng.Next(4);
                // Moves the current position by up to step in each axis, x drawn before y. In
                // about one call out of twenty it stays put, which produces the repeated points.
                auto advance = [&] {
                    if (rng.Next(20) != 0) {
                        x += rng.Next(2 * step + 1) - step;
                        y += rng.Next(2 * step + 1) - step;
                    }
                };
                if (choice == 0) {
                    advance();
                    pts.emplace_back(x, y, CPunchPoint::ARC);
                    advance();
                    pts.emplace_back(x, y, CPunchPoint::ARC);
                } else if (choice == 1) {
                    const int run = 1 + rng.Next(4);
                    for (int k = 0; k < run; ++k) {
                        advance();
                        // The direction is drawn in tenths of a degree and stored as an integer
                        // vector of length about 20000: a draw of 900 is 90 degrees and gives (0,
                        // 20000).
                        const double a = rng.Next(3600) * 3.14159265358979 / 1800.0;
                        pts.emplace_back(x, y, CPunchPoint::SPLINE, static_cast<int>(std::lround(20000 * std::cos(a))),
                                         static_cast<int>(std::lround(20000 * std::sin(a))));
                    }
                } else {
                    advance();
                    pts.emplace_back(x, y, CPunchPoint::LINE);
                }
            }
            // The start point is added before the first piece is known, so its tangent is filled
            // in afterwards from the first spline point. pts[1] exists because n is at least 2.
            if (pts[1].attr == CPunchPoint::SPLINE) pts[0].SetTangent(pts[1].tangentX, pts[1].tangentY);
        }
        CSewingProperty s;
        s.runningPitch = 5 + rng.Next(120);
        s.zigzagPitch = 10 + rng.Next(80);
        s.runningPriority = rng.Next(2) ? PRI_PITCH : PRI_POINT;
        s.runningAngle = 90 + rng.Next(90);
        s.rotateDirection = rng.Next(2) ? COUNTERCLOCKWISE : CLOCKWISE;
        s.sewingDataType = rng.Next(4) == 0 ? 1 + rng.Next(2) : RUNNING;
        s.zigzagNumStitch = 2 + rng.Next(3);
        s.zigzagWidthLeft = rng.Next(60);
        s.zigzagWidthRight = rng.Next(60);
        s.zigzagStartMode = rng.Next(2) ? ZIGZAG_RIGHT : ZIGZAG_LEFT;
        s.backTackEntryMode = rng.Next(4);
        s.backTackExitMode = rng.Next(4);
        s.backTackEntryNumStitch = rng.Next(5);
        s.backTackExitNumStitch = rng.Next(5);
        std::vector<CNeedlePoint> out;
        const EErrorCode rc = GenerateOutlineStitches(pts, s, out);
        sum.Add(rc);
        // A refused outline adds only its return code and also skips the two draws for re-pitching
        // below. A changed return code therefore shifts the random sequence, and all later cases
        // become different outlines.
        if (rc != err::SUCCESS) continue;
        sum.Add(out);
        for (int f = 0; f < __NUM_SEWING_PROPERTY; ++f) sum.Add(s.Get(f));
        CSewingProperty r = s;
        r.runningPitch = 5 + rng.Next(100);
        r.runningPriority = rng.Next(2) ? PRI_PITCH : PRI_POINT;
        std::vector<CNeedlePoint> repitched;
        // Only the running pitch and its priority differ from the first generation. The code and
        // the points are both hashed without a success check, so whatever is left in the output
        // after a failure counts too.
        sum.Add(RepitchStitches(out, r, repitched));
        sum.Add(repitched);
    }
    EXPECT_EQ(Hex(sum.Value()), "0xeed39a934a818f6b");
}

// The circle and ellipse samplers round the same values as std::cos and std::sin of each sample's
// angle would give, on curves of every size, far from and near the origin.
std::vector<CPoint> CircleByLibrary(const std::vector<CPunchPoint>& pts, double pitch, int mode, bool ccw) {
    const CPointD p(pts[0]);
    const CPointD c(pts[1]);
    const double r = Distance(c, p);
    double n = 0.0, delta = 0.0;
    // A chord of length pitch spans the angle 2 * asin(pitch / 2r). With r = 100 and pitch 50 that
    // is about 28.96 degrees, or 12.43 steps to a turn. Pitch priority keeps this step and takes n
    // = 13: twelve full steps, then a shorter one back to the start.
    if (mode == PRI_PITCH) {
        delta = 2.0 * std::asin(pitch / (2.0 * r));
        n = std::trunc(kTwoPi / delta) + 1.0;
    } else {
        // Point priority rounds the step count up and shares the turn equally: the same circle
        // gets 13 steps of 27.69 degrees, with chords of about 47.9, a little under the pitch.
        n = std::max(1.0, std::ceil(kPi / std::asin(pitch / (2.0 * r))));
        delta = kTwoPi / n;
    }
    if (!ccw) delta = -delta;
    std::vector<CPoint> out;
    double theta = Angle(c, p);
    for (int i = 1; i < static_cast<int>(n); ++i) {
        // The angle is a running sum, normalized after each step. Computing start + i * delta
        // instead could differ in the last bits and round a point to another unit.
        theta = NormalizeAngle(theta + delta);
        out.push_back(RoundPoint(CPointD(c.x + r * std::cos(theta), c.y + r * std::sin(theta))));
    }
    // The circle closes on the exact input point, not on a computed one, so rounding cannot leave
    // a gap.
    out.push_back(pts[0].Position());
    return out;
}

std::vector<CPoint> EllipseByLibrary(const std::vector<CPunchPoint>& pts, double pitch, bool ccw) {
    CEllipseParameters e;
    EllipseParameters(pts, e);
    const int count = static_cast<int>(std::trunc(EllipseCircumference(e) / pitch));
    // The first and last samples share the same angle, so there is one step fewer than samples. A
    // circumference of 1000 at pitch 30 gives 33 samples and 32 steps of 11.25 degrees.
    const double delta = (ccw ? 1.0 : -1.0) * kTwoPi / (count - 1);
    const double ca = std::cos(e.thetaA), sa = std::sin(e.thetaA);
    std::vector<CPoint> out;
    double t = 0.0;
    for (int i = 0; i < count; ++i) {
        if (i > 0) t = NormalizeAngle(t + delta);
        const double ct = std::cos(t), st = std::sin(t);
        // The offset is rounded before the centre is added, unlike in the circle, where the sum is
        // rounded. For centre 7 and offset -2.5 this gives 7 - 3 = 4, while rounding 4.5 would
        // give 5.
        const CPoint q(AddSaturated(pts[1].x, RoundCoord(e.a * ca * ct - e.b * sa * st)),
                       AddSaturated(pts[1].y, RoundCoord(e.a * sa * ct + e.b * ca * st)));
        // A sample is kept only if it lies more than 2 units from the last kept one in x or y; the
        // widening avoids int overflow in the difference. The final sample, if too close, replaces
        // the last kept point so the curve still ends there, except when only the start has been
        // kept.
        if (i == 0 || std::abs(static_cast<long long>(q.x) - out.back().x) > 2 ||
            std::abs(static_cast<long long>(q.y) - out.back().y) > 2)
            out.push_back(q);
        else if (i == count - 1 && out.size() > 1) out.back() = q;
    }
    return out;
}

TEST(StitchReference, CircleAndEllipseSamplesMatchLibraryEvaluation) {
    Lcg rng(7);
    int compared = 0;
    for (int c = 0; c < 3000; ++c) {
        // The centre range cycles through four scales while the reach stays below about 5000. At
        // the largest scale, small curves therefore lie far from the origin, where adding the
        // centre costs the most precision.
        const int scale = c % 4 == 0 ? 100 : c % 4 == 1 ? 3000 : c % 4 == 2 ? 60000 : 3000000;
        const int cx = rng.Next(2 * scale + 1) - scale, cy = rng.Next(2 * scale + 1) - scale;
        const int reach = 5 + rng.Next(std::min(scale, 5000));
        const double pitch = 1.0 + rng.Next(200) / 4.0;
        const bool ccw = rng.Next(2) == 1;
        // The y of a point is drawn before its x, as in RandomOutlinesAndRepitching.
        const int py = cy + rng.Next(2 * reach + 1) - reach;
        const int px = cx + rng.Next(2 * reach + 1) - reach;
        const std::vector<CPunchPoint> circle = {CPunchPoint(px, py, CPunchPoint::CIRCLE),
                                                 CPunchPoint(cx, cy, CPunchPoint::CIRCLE)};
        const int mode = rng.Next(2) ? PRI_PITCH : PRI_POINT;
        std::vector<CPoint> sampled;
        // Only curves the sampler accepts are compared. Up to 6000 comparisons are possible, and
        // the floor at the end keeps the test from passing because most inputs were refused.
        if (SampleCircle(circle, pitch, mode, ccw, 2'000'000, sampled) == err::SUCCESS) {
            ASSERT_EQ(sampled, CircleByLibrary(circle, pitch, mode, ccw)) << "circle " << c;
            ++compared;
        }
        const int ay = cy + rng.Next(2 * reach + 1) - reach;
        const int ax = cx + rng.Next(2 * reach + 1) - reach;
        const int by = cy + rng.Next(2 * reach + 1) - reach;
        const int bx = cx + rng.Next(2 * reach + 1) - reach;
        const std::vector<CPunchPoint> ellipse = {CPunchPoint(ax, ay, CPunchPoint::ELLIPSE),
                                                  CPunchPoint(cx, cy, CPunchPoint::ELLIPSE),
                                                  CPunchPoint(bx, by, CPunchPoint::ELLIPSE)};
        sampled.clear();
        if (SampleEllipse(ellipse, pitch, ccw, sampled) == err::SUCCESS) {
            ASSERT_EQ(sampled, EllipseByLibrary(ellipse, pitch, ccw)) << "ellipse " << c;
            ++compared;
        }
    }
    EXPECT_GT(compared, 4500);
}

// The stepped cosine and sine stay within their bound of the library values, and a value is rounded
// only when the bound cannot change the result.
TEST(StitchReference, AngleStepsStayWithinTheirBound) {
    Lcg rng(11);
    for (int run = 0; run < 2000; ++run) {
        double angle = rng.Next(1 << 30) * (kTwoPi / (1 << 30));
        // Odd runs draw steps of up to half a turn either way, even runs steps of at most 0.01
        // radian, so both coarse and very fine stepping are covered.
        const double step = (rng.Next(1 << 30) * (2.0 / (1 << 30)) - 1.0) * (run % 2 ? kPi : 0.01);
        CAngleSteps steps(angle, step);
        for (int i = 0; i < 200; ++i) {
            angle = NormalizeAngle(angle + step);
            steps.Next(angle);
            // The allowed difference is a quarter of the reported error, so the test fails well
            // before the bound itself is broken.
            ASSERT_LE(std::fabs(steps.Cos() - std::cos(angle)), steps.Error() / 4.0) << run << " " << i;
            ASSERT_LE(std::fabs(steps.Sin() - std::sin(angle)), steps.Error() / 4.0) << run << " " << i;
        }
    }
    int out = 0;
    // 2.4999 plus or minus 1e-6 stays below 2.5, so 2 is certain. 2.5000001 with the same bound
    // reaches across 2.5 and could be 2 or 3, so it must be refused, as must NaN and values
    // outside the int range.
    EXPECT_TRUE(RoundCoordClear(2.4999, 1e-6, out));
    EXPECT_EQ(out, 2);
    EXPECT_TRUE(RoundCoordClear(-7.5001, 1e-6, out));
    EXPECT_EQ(out, -8);
    EXPECT_FALSE(RoundCoordClear(2.5000001, 1e-6, out));
    EXPECT_FALSE(RoundCoordClear(-2.4999999, 1e-6, out));
    EXPECT_FALSE(RoundCoordClear(3e9, 1e-6, out));
    EXPECT_FALSE(RoundCoordClear(std::nan(""), 1e-6, out));
}

// The inline rounding equals std::round with saturation, at and next to every kind of half.
TEST(StitchReference, RoundCoordMatchesLibraryRounding) {
    // Saturation is tested before the cast because converting an out-of-range double to int is
    // undefined in C++. NaN is handled first, since it fails every comparison and would reach the
    // cast.
    auto reference = [](double v) -> int {
        if (std::isnan(v)) return 0;
        const double r = std::round(v);
        if (r >= 2147483647.0) return 2147483647;
        if (r <= -2147483648.0) return -2147483647 - 1;
        return static_cast<int>(r);
    };
    // 0.49999999999999994 is the largest double below one half. Adding 0.5 to it yields exactly
    // 1.0, so rounding by floor(v + 0.5) would return 1 where std::round returns 0.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.49999999999999994,
                                  -0.49999999999999994,
                                  1e-300,
                                  -1e-300,
                                  2147483646.5,
                                  -2147483646.5,
                                  2147483647.0,
                                  -2147483648.5,
                                  1e12,
                                  -1e12,
                                  std::nan(""),
                                  HUGE_VAL,
                                  -HUGE_VAL};
    // Each value is tried with both signs and with its neighbouring doubles. For -2.5 the value
    // itself must give -3, while the next double towards zero must give -2.
    for (long k : {0L, 1L, 2L, 3L, 1023L, 65535L, 1048575L, 1073741823L, 2147483645L})
        for (double sign : {1.0, -1.0})
            for (double base : {k + 0.5, static_cast<double>(k), k + 0.25, k + 0.75}) {
                const double v = sign * base;
                values.push_back(v);
                values.push_back(std::nextafter(v, HUGE_VAL));
                values.push_back(std::nextafter(v, -HUGE_VAL));
            }
    for (double v : values) EXPECT_EQ(RoundCoord(v), reference(v)) << v;
}

}  // namespace
