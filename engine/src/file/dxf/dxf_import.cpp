/*
 * Converts the objects of a DXF drawing into the program's outlines. ExtractOutlines drives three
 * stages: ComputePlacement measures the objects that pass the layer filter and fixes the mapping
 * to engine units, ConvertObjects turns each object into a list of punch points, and BuildOutlines
 * makes outlines from those lists. The measuring walk and the converting walk must agree on block
 * offsets, skipped references and effective layers. Limits on points and needle points bound the
 * work, and exceeding one is reported to the caller.
 */
#include "file/dxf/dxf_import.h"

#include <algorithm>
#include <cmath>

#include "geometry/bspline.h"
#include "geometry/curve_fit.h"
#include "geometry/plane.h"
#include "geometry/spline.h"
#include "model/outline.h"
#include "stitch/outline_build.h"

namespace dxf {

namespace {

using F = CDxfFile;
using DPoint = CDxfFile::CDxfPoint;

// The factor is 1/180.
constexpr double kDegree = kPi * 0.005555555555555556;  // radians per degree
constexpr double kEngineUnitMm = 0.05;
// Bound on each placed coordinate in engine units; at 0.05 mm per unit it is 50 m to either side
// of the origin.
constexpr double kPlacedLimit = 1'000'000.0;
constexpr double kPlacedSpan = 2'000'000.0;
// Largest distance (engine units) between a curve and the spline segments it becomes, besides the
// rounding of their end points to the grid.
constexpr double kCurveTolerance = 0.2;

DPoint Add(const DPoint& a, const DPoint& b) { return DPoint{a.x + b.x, a.y + b.y}; }
DPoint Sub(const DPoint& a, const DPoint& b) { return DPoint{a.x - b.x, a.y - b.y}; }

// Offset of the objects inside a block reference: the outer offset + insertion point - base point.
DPoint BlockOffset(const F::CDxfFileBlock& b, const DPoint& outer) {
    // An object at the block's base point lands on the insertion point. With no outer offset,
    // insertion (100, 50) and base (10, 10) give (90, 40), which takes (10, 10) to (100, 50).
    return Sub(Add(outer, b.insertionPoint), b.basePoint);
}

// The layer an object counts as being on.
std::string_view EffectiveLayer(const F::CDxfFileObject& o, std::string_view holder) {
    // Objects on layer "0" inside a block take the layer of the reference. The holder passed down
    // is itself an effective layer, so "0" inside "0" inside a reference on layer A still counts
    // as A. At the top level the holder is empty and the object's own layer stands.
    return (!holder.empty() && o.layer == "0") ? holder : std::string_view(o.layer);
}

// ---------------------------------------------------------------- extent

class CExtent {
public:
    void Add(double x, double y) {
        // One non-finite coordinate makes the extent unusable for good, whatever is added later,
        // since the flag is never set back.
        if (!std::isfinite(x) || !std::isfinite(y)) {
            finite_ = false;
            return;
        }
        // The first point sets all four bounds; otherwise the initial zeros would pull the origin
        // into the extent.
        if (!any_) {
            minX_ = maxX_ = x;
            minY_ = maxY_ = y;
            any_ = true;
            return;
        }
        minX_ = std::min(minX_, x);
        maxX_ = std::max(maxX_, x);
        minY_ = std::min(minY_, y);
        maxY_ = std::max(maxY_, y);
    }
    void Add(const DPoint& p, const DPoint& d) { Add(p.x + d.x, p.y + d.y); }
    // The square centre +- r.
    void AddSquare(const DPoint& c, double r, const DPoint& d) {
        // Two opposite corners are enough for the bounds. A NaN radius reaches Add through them
        // and marks the extent unusable.
        const double x = c.x + d.x, y = c.y + d.y;
        Add(x - r, y - r);
        Add(x + r, y + r);
    }

    bool Usable() const { return any_ && finite_; }
    double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;

private:
    bool any_ = false;
    bool finite_ = true;
};

// Grows the extent by each object that passes the filter, in drawing units. Block references are
// followed by offset alone; their rotation is not applied here.
void Extend(const F::CObjectList& list, const CLayerFilter& filter, const DPoint& d, std::string_view holder,
            CExtent& ext) {
    for (const auto& obj : list) {
        const F::CDxfFileObject& o = *obj;
        if (o.GetType() == F::OBJ_BLOCK) {
            const auto& b = static_cast<const F::CDxfFileBlock&>(o);
            // The converter leaves out arrayed or scaled references, so they must not affect the
            // centring either.
            if (b.IsArrayedOrScaled()) continue;
            // The reference itself is not filtered. Its objects are tested one by one, because
            // those on a layer of their own can pass although the reference's layer does not.
            Extend(b.objects, filter, BlockOffset(b, d), EffectiveLayer(o, holder), ext);
            continue;
        }
        if (!filter.Pass(EffectiveLayer(o, holder))) continue;
        switch (o.GetType()) {
            // Points count towards the extent, although the converter makes no outline from them.
            case F::OBJ_POINT: ext.Add(static_cast<const F::CDxfFileObjPoint&>(o).point, d); break;
            case F::OBJ_LINE: {
                const auto& l = static_cast<const F::CDxfFileLine&>(o);
                ext.Add(l.start, d);
                ext.Add(l.end, d);
                break;
            }
            case F::OBJ_ARC: {
                const auto& a = static_cast<const F::CDxfFileArc&>(o);
                // The square of the full circle is used whatever the angles: a quarter arc of
                // radius 10 counts as 20 by 20.
                ext.AddSquare(a.center, std::fabs(a.radius), d);
                break;
            }
            case F::OBJ_CIRCLE: {
                const auto& c = static_cast<const F::CDxfFileCircle&>(o);
                ext.AddSquare(c.center, std::fabs(c.radius), d);
                break;
            }
            case F::OBJ_ELLIPSE: {
                const auto& e = static_cast<const F::CDxfFileEllipse&>(o);
                const double major = std::hypot(e.majorAxis.x, e.majorAxis.y);
                const double minor = std::fabs(e.ratio) * major;
                // std::max(major, NaN) returns major and would hide a bad ratio, so a NaN is
                // passed on as it is to make the extent unusable.
                ext.AddSquare(e.center, std::isnan(minor) ? minor : std::max(major, minor), d);
                break;
            }
            case F::OBJ_POLYLINE:
                for (const auto& v : static_cast<const F::CDxfFilePolyline&>(o).vertices) ext.Add(v.point, d);
                break;
            case F::OBJ_SOLID: {
                const auto& s = static_cast<const F::CDxfFileSolid&>(o);
                for (const DPoint& c : s.corners) ext.Add(c, d);
                break;
            }
            case F::OBJ_SPLINE: {
                const auto& s = static_cast<const F::CDxfFileSpline&>(o);
                for (const DPoint& p : s.fitPoints) ext.Add(p, d);
                // Control points may lie off the curve, so the extent can be larger than the
                // spline itself.
                for (const DPoint& p : s.controlPoints) ext.Add(p, d);
                break;
            }
            case F::OBJ_BLOCK: break;
        }
    }
}

// ---------------------------------------------------------------- conversion

// T(p) before rounding.
CPointD Placed(const CPlacement& pl, const DPoint& p, const DPoint& offset) {
    // The centre is added in drawing units, before unit and scale are applied. One inch at scale 1
    // becomes 1 x 25.4 / 0.05 = 508 engine units.
    return CPointD((p.x + offset.x + pl.center.x) * pl.unitFactor * pl.scale / kEngineUnitMm,
                   (p.y + offset.y + pl.center.y) * pl.unitFactor * pl.scale / kEngineUnitMm);
}

// A block reference's rotation: about the converted insertion point.
struct CTurn {
    double cs = 1.0, sn = 0.0;
    CPointD about;

    CPointD Point(const CPointD& p) const {
        const double x = p.x - about.x, y = p.y - about.y;
        return CPointD(about.x + x * cs - y * sn, about.y + x * sn + y * cs);
    }
    // A direction has no position, so it is turned without the shift to and from the centre that
    // Point makes.
    CPointD Vector(const CPointD& v) const { return CPointD(v.x * cs - v.y * sn, v.x * sn + v.y * cs); }
};

// An elliptical arc in engine units: centre + major cos u + minor sin u for u from start over
// sweep, in pieces of at most a quarter turn.
class CEllipticArc : public CPiecewiseCurve {
public:
    // The piece count is the sweep divided by a quarter turn, rounded up, and at least one: a
    // sweep of 2.0 radians gives 2 pieces of 1.0. Subtracting 1e-9 keeps rounding noise from
    // adding a piece when the sweep is an exact number of quarter turns.
    CEllipticArc(const CPointD& centre, const CPointD& major, const CPointD& minor, double start, double sweep)
        : centre_(centre), major_(major), minor_(minor), start_(start),
          pieces_(static_cast<size_t>(std::max(1.0, std::ceil(sweep / kHalfPi - 1e-9)))),
          step_(sweep / static_cast<double>(pieces_)) {}

    size_t PieceCount() const override { return pieces_; }
    void Evaluate(size_t piece, double t, CPointD& point, CPointD& derivative) const override {
        const double u = start_ + step_ * (static_cast<double>(piece) + t);
        const double c = std::cos(u), s = std::sin(u);
        point = centre_ + major_ * c + minor_ * s;
        // The derivative is taken with respect to t, not the angle, hence the factor step_.
        derivative = (minor_ * c - major_ * s) * step_;
    }

private:
    CPointD centre_, major_, minor_;
    double start_;
    // Must stay declared before step_, whose initialiser divides by it; members are initialised in
    // declaration order.
    size_t pieces_;
    double step_;
};

// Compares the values cut to two decimals, towards zero: 1.231 and 1.239 count as the same, and so
// do -0.005 and 0.005.
bool SameHundredths(double a, double b) { return std::trunc(a * 100.0) == std::trunc(b * 100.0); }

double ReduceDegrees(double degrees) {
    // fmod keeps the sign of its argument, so negative angles need the extra turn: -450 gives -90
    // and then 270.
    double a = std::fmod(degrees, 360.0);
    if (a < 0.0) a += 360.0;
    return a;
}

// Walks the object tree and appends one punch list per object that yields one. It keeps references
// to the filter, the placement and the output, which must outlive it. The rotation stack and the
// point budget are shared by the whole walk, so an instance serves one conversion.
class CConverter {
public:
    CConverter(const CLayerFilter& filter, const CPlacement& placement, std::vector<CPunchList>& out)
        : filter_(filter), placement_(placement), out_(out) {}

    // True once the point budget did not suffice. The lists finished before that remain in the
    // output.
    bool Exhausted() const { return exhausted_; }

    void Objects(const F::CObjectList& list, const DPoint& d, std::string_view holder) {
        for (const auto& obj : list) {
            // Tested for each object so that running out inside a nested block also ends the loops
            // of the blocks around it.
            if (exhausted_) return;
            const F::CDxfFileObject& o = *obj;
            if (o.GetType() == F::OBJ_BLOCK) {
                Block(static_cast<const F::CDxfFileBlock&>(o), d, EffectiveLayer(o, holder));
                continue;
            }
            if (!filter_.Pass(EffectiveLayer(o, holder))) continue;
            CPunchList list;
            // Reset for each object; the curve converters set it when they have already applied
            // the block rotations themselves.
            turnedList_ = false;
            switch (o.GetType()) {
                case F::OBJ_LINE: Line(static_cast<const F::CDxfFileLine&>(o), d, list); break;
                case F::OBJ_ARC: Arc(static_cast<const F::CDxfFileArc&>(o), d, list); break;
                case F::OBJ_CIRCLE: Circle(static_cast<const F::CDxfFileCircle&>(o), d, list); break;
                case F::OBJ_ELLIPSE: Ellipse(static_cast<const F::CDxfFileEllipse&>(o), d, list); break;
                case F::OBJ_POLYLINE: Polyline(static_cast<const F::CDxfFilePolyline&>(o), d, list); break;
                case F::OBJ_SOLID: Solid(static_cast<const F::CDxfFileSolid&>(o), d, list); break;
                case F::OBJ_SPLINE: Spline(static_cast<const F::CDxfFileSpline&>(o), d, list); break;
                case F::OBJ_POINT:
                case F::OBJ_BLOCK: break;
            }
            // An empty list is how the converters say that an object gives nothing, for example
            // because it shrinks to one grid point.
            if (list.empty()) continue;
            if (!Take(list.size())) return;
            out_.push_back(std::move(list));
            // turned_ grows in step with out_, which is what makes the index k - base_ in Block
            // valid.
            turned_.push_back(turnedList_);
        }
    }

private:
    // Places and rounds but does not turn. Lists made with it are turned later by Block, whereas
    // those made with Exact must not be.
    CPoint T(const DPoint& p, const DPoint& d) const { return placement_.Convert(p, d); }
    // A point and a drawing-unit vector placed and turned by the block references around them, not
    // rounded (for curves that round their points once, in their final place).
    CPointD Exact(const DPoint& p, const DPoint& d) const {
        CPointD q = Placed(placement_, p, d);
        // The innermost rotation has to act first. The stack holds the outermost one first, so it
        // is walked backwards.
        for (auto it = turns_.rbegin(); it != turns_.rend(); ++it) q = it->Point(q);
        return q;
    }
    CPointD ExactVector(const DPoint& v) const {
        const double f = placement_.unitFactor * placement_.scale / kEngineUnitMm;
        // Only unit and scale apply to a vector; offset and centre would shift it like a position.
        CPointD q(v.x * f, v.y * f);
        for (auto it = turns_.rbegin(); it != turns_.rend(); ++it) q = it->Vector(q);
        return q;
    }
    // Appends the curve as a spline run; the list is then in its final place.
    void AppendCurve(const CPiecewiseCurve& curve, CPunchList& list) {
        // The curve was evaluated through Exact, so Block must not rotate this list again.
        turnedList_ = true;
        if (!AppendCurveAsSplines(curve, kCurveTolerance, budget_, list)) {
            exhausted_ = true;
            // A curve cut short by the budget is thrown away whole, so no partial outline reaches
            // the output.
            list.clear();
            return;
        }
        if (list.size() < 2) list.clear();
    }

    // Takes n points from the budget; false (and exhausted) when it does not hold them.
    bool Take(size_t n) {
        if (exhausted_ || n > budget_) {
            exhausted_ = true;
            return false;
        }
        budget_ -= n;
        return true;
    }
    // Tests an estimate before the work is done and takes nothing from the budget; Take charges
    // the actual list size afterwards.
    bool Fits(size_t n) {
        if (n <= budget_) return true;
        exhausted_ = true;
        return false;
    }

    // Appends p unless it repeats the list's last point.
    static void Push(CPunchList& list, const CPoint& p, EPunchPointAttr attr) {
        // Compares positions only. When a point repeats the last one, the attribute of the point
        // already there stays.
        if (!list.empty() && list.back().x == p.x && list.back().y == p.y) return;
        list.emplace_back(p.x, p.y, attr);
    }
    // Goes through a temporary list because AppendThreePoints does not look at what the list
    // already holds. Two arcs that meet share the joint, so they give 5 points instead of 6.
    static void PushThree(CPunchList& list, const CPoint& p0, const CPoint& p1, const CPoint& p2) {
        CPunchList three;
        AppendThreePoints(p0, p1, p2, three);
        for (const CPunchPoint& p : three) Push(list, p.Position(), p.attr);
    }

    void Line(const F::CDxfFileLine& l, const DPoint& d, CPunchList& list) const {
        const CPoint a = T(l.start, d), b = T(l.end, d);
        // A line whose ends round to the same grid point disappears.
        if (a == b) return;
        list.emplace_back(a.x, a.y, CPunchPoint::LINE);
        list.emplace_back(b.x, b.y, CPunchPoint::LINE);
    }

    // An ARC runs counterclockwise from its start angle to its end angle. Equal angles give
    // nothing; angles a whole number of turns apart, or whose ends meet on the grid after more than
    // half a turn, give the circle from the start point; more than half a turn is made of two
    // halves, each a three-point arc that the grid cannot bend.
    void Arc(const F::CDxfFileArc& a, const DPoint& d, CPunchList& list) const {
        double start = a.startAngle, end = a.endAngle;
        if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(a.radius)) return;
        // The raw angles are compared here, before reduction. That keeps 0 to 360 apart from 0 to
        // 0: the former reaches the circle case below, the latter gives nothing.
        if (a.radius == 0.0 || start == end) return;
        if (start < 0.0) start += 360.0;
        if (end < 0.0) end += 360.0;
        start = ReduceDegrees(start);
        end = ReduceDegrees(end);
        const double r = std::fabs(a.radius);
        auto at = [&](double deg) {
            const double phi = deg * kDegree;
            return T(DPoint{a.center.x + r * std::cos(phi), a.center.y + r * std::sin(phi)}, d);
        };
        // Counterclockwise sweep across the zero direction: 350 to 10 gives 10 + 360 - 350 = 20
        // degrees.
        const double sweep = start < end ? end - start : end + 360.0 - start;
        const CPoint first = at(start), last = at(end);
        if (start == end || (first == last && sweep > 180.0)) {
            const CPoint centre = T(a.center, d);
            if (first == centre) return;
            // A circle is stored as a point on it followed by its centre.
            list.emplace_back(first.x, first.y, CPunchPoint::CIRCLE);
            list.emplace_back(centre.x, centre.y, CPunchPoint::CIRCLE);
            return;
        }
        if (sweep <= 180.0) {
            // When the arc crosses zero, the start is taken one turn back. For 350 to 10 the
            // middle is (-10 + 10) / 2 = 0, where a plain average would give 180, on the wrong
            // side.
            const double middle = start < end ? (start + end) / 2.0 : (start - 360.0 + end) / 2.0;
            AppendThreePoints(first, at(middle), last, list);
            return;
        }
        // From 0 to 270 the quarter is 67.5, so the halves run through 0, 67.5, 135 and 135,
        // 202.5, 270. Angles past 360 need no reduction, as they go straight into sine and cosine.
        const double quarter = sweep / 4.0;
        PushThree(list, first, at(start + quarter), at(start + 2.0 * quarter));
        PushThree(list, at(start + 2.0 * quarter), at(start + 3.0 * quarter), last);
        if (list.size() < 2) list.clear();
    }

    void Circle(const F::CDxfFileCircle& c, const DPoint& d, CPunchList& list) const {
        if (c.radius == 0.0) return;
        // The point at angle 0 is used. A radius too small for the grid puts it on the centre, and
        // the circle is dropped.
        const CPoint on = T(DPoint{c.center.x + std::fabs(c.radius), c.center.y}, d);
        const CPoint centre = T(c.center, d);
        if (on == centre) return;
        list.emplace_back(on.x, on.y, CPunchPoint::CIRCLE);
        list.emplace_back(centre.x, centre.y, CPunchPoint::CIRCLE);
    }

    // A partial ELLIPSE (start and end parameters not equal and not a whole turn apart, its ends
    // apart on the grid) becomes a spline run along the arc, counterclockwise from the start; any
    // other the whole ellipse.
    void Ellipse(const F::CDxfFileEllipse& e, const DPoint& d, CPunchList& list) {
        const double len = std::hypot(e.majorAxis.x, e.majorAxis.y);
        // Equal parameters mean the whole ellipse. That includes an entity without groups 41 and
        // 42, since both default to 0.
        if (len > 0.0 && std::isfinite(len) && std::isfinite(e.ratio) && e.ratio != 0.0 &&
            std::isfinite(e.startParam) && std::isfinite(e.endParam) && e.startParam != e.endParam) {
            // Both parameters are brought into one turn, so 0 to 2 pi ends up with equal values
            // and is drawn whole below.
            double start = std::fmod(e.startParam, kTwoPi);
            if (start < 0.0) start += kTwoPi;
            double end = std::fmod(e.endParam, kTwoPi);
            if (end < 0.0) end += kTwoPi;
            if (start != end) {
                const double sweep = start < end ? end - start : end + kTwoPi - start;
                // The minor axis: the major one turned counterclockwise by a quarter turn, times the ratio.
                const DPoint minorAxis{-e.majorAxis.y * e.ratio, e.majorAxis.x * e.ratio};
                // Centre and axes are placed and turned unrounded, so the points of the curve are
                // rounded once, in their final place.
                const CEllipticArc arc(Exact(e.center, d), ExactVector(e.majorAxis), ExactVector(minorAxis), start,
                                       sweep);
                CPointD p0, p1, unused;
                arc.Evaluate(0, 0.0, p0, unused);
                arc.Evaluate(arc.PieceCount() - 1, 1.0, p1, unused);
                // An arc of more than half a turn whose ends round to one grid point is closed as
                // far as the grid can show, and is made as a whole ellipse.
                if (!(RoundPoint(p0) == RoundPoint(p1) && sweep > kPi)) {
                    AppendCurve(arc, list);
                    return;
                }
            }
        }
        WholeEllipse(e, d, list);
    }

    void WholeEllipse(const F::CDxfFileEllipse& e, const DPoint& d, CPunchList& list) const {
        const double len = std::hypot(e.majorAxis.x, e.majorAxis.y);
        const CPoint c = T(e.center, d);
        const CPoint m = T(Add(e.center, e.majorAxis), d);
        // Written as !(len > 0.0) so that a NaN length is rejected together with zero.
        if (m == c || !(len > 0.0) || !std::isfinite(len)) return;
        // The major direction turned clockwise by a quarter turn, times the minor semi-axis.
        const double minor = e.ratio * len;
        // With centre (0, 0), major axis (10, 0) and ratio 0.5, the minor semi-axis is 5 and the
        // point is (0, -5).
        const CPoint n =
            T(DPoint{e.center.x + minor * e.majorAxis.y / len, e.center.y - minor * e.majorAxis.x / len}, d);
        if (m == n) return;
        list.emplace_back(m.x, m.y, CPunchPoint::ELLIPSE);
        list.emplace_back(c.x, c.y, CPunchPoint::ELLIPSE);
        list.emplace_back(n.x, n.y, CPunchPoint::ELLIPSE);
    }

    // The arc from a to b with bulge u (positive: counterclockwise), three-point rule appended.
    void Bulge(const DPoint& a, const DPoint& b, double u, const DPoint& d, CPunchList& list) const {
        // Ends that agree to two decimals in drawing units are taken as one point; there is no
        // chord to bend.
        if (SameHundredths(a.x, b.x) && SameHundredths(a.y, b.y)) return;
        // With a = (0, 0), b = (10, 0) and u = 1, the middle point is (5, -5): a half circle that
        // runs counterclockwise from a through the lower side to b.
        const double dx = b.x - a.x, dy = b.y - a.y;
        // Midpoint of the chord moved by u x half the chord, to the right of a -> b.
        const DPoint mid{(a.x + b.x) / 2.0 + u * dy / 2.0, (a.y + b.y) / 2.0 - u * dx / 2.0};
        PushThree(list, T(a, d), T(mid, d), T(b, d));
    }

    void Polyline(const F::CDxfFilePolyline& pl, const DPoint& d, CPunchList& list) const {
        using V = F::CDxfFilePolyline;
        const auto& v = pl.vertices;
        const size_t n = v.size();
        if (n < 2) return;
        bool ended = false;
        // a is the vertex where the current segment starts and i the one it runs to. They are not
        // always neighbours of the next pair, since a curve-fit point moves both on by two.
        size_t a = 0;
        size_t i = 1;
        while (i < n) {
            const V::CVertex& A = v[a];
            const V::CVertex& B = v[i];
            // In a smooth polyline a curve-fit vertex is the middle of an arc through its two
            // neighbours. In one that is not smooth it falls through and is treated as an ordinary
            // vertex.
            if (B.kind == V::VERTEX_CURVE_FIT && pl.smooth) {
                if (i + 1 == n) {
                    // A curve-fit point at the very end has no third point for its arc. It is left
                    // out, and the flag also suppresses the closing segment.
                    ended = true;
                    break;
                }
                const V::CVertex& C = v[i + 1];
                PushThree(list, T(A.point, d), T(B.point, d), T(C.point, d));
                a = i + 1;
                i += 2;
                continue;
            }
            // The bulge belongs to the vertex where the segment starts, so A is tested and not B.
            if (A.kind == V::VERTEX_BULGE) {
                Bulge(A.point, B.point, A.bulge, d, list);
            } else {
                const CPoint ta = T(A.point, d), tb = T(B.point, d);
                if (ta != tb) {
                    // The start point is needed only for the first segment; afterwards the list
                    // already ends where this segment begins.
                    if (list.empty()) list.emplace_back(ta.x, ta.y, CPunchPoint::LINE);
                    Push(list, tb, CPunchPoint::LINE);
                }
            }
            a = i;
            ++i;
        }
        if (list.empty() || ended || !pl.closed) return;
        const V::CVertex& L = v[n - 1];
        const V::CVertex& Fv = v[0];
        // The closing segment runs from the last vertex to the first and is bent by the last
        // vertex's bulge.
        if (L.kind == V::VERTEX_BULGE) {
            Bulge(L.point, Fv.point, L.bulge, d, list);
        } else {
            const CPoint tf = T(Fv.point, d);
            if (tf != T(L.point, d)) Push(list, tf, CPunchPoint::LINE);
        }
    }

    void Solid(const F::CDxfFileSolid& s, const DPoint& d, CPunchList& list) const {
        // corners: first, second, fourth, third; the fourth is left out when it is the third.
        const bool four = s.hasFourthCorner && !(s.corners[2] == s.corners[3]);
        // The outline is closed by repeating the first corner, so four distinct corners give five
        // points. Push drops neighbours that round to the same place.
        Push(list, T(s.corners[0], d), CPunchPoint::LINE);
        Push(list, T(s.corners[1], d), CPunchPoint::LINE);
        if (four) Push(list, T(s.corners[2], d), CPunchPoint::LINE);
        Push(list, T(s.corners[3], d), CPunchPoint::LINE);
        Push(list, T(s.corners[0], d), CPunchPoint::LINE);
        if (list.size() < 2) list.clear();
    }

    void Spline(const F::CDxfFileSpline& s, const DPoint& d, CPunchList& list) {
        // Fit points take precedence; when there are any, the control points and knots are not
        // looked at.
        if (!s.fitPoints.empty()) {
            // A spline run through the fit points, refined, then sampled at one engine unit.
            CPunchList run;
            run.reserve(s.fitPoints.size());
            for (const DPoint& p : s.fitPoints) {
                const CPoint q = T(p, d);
                if (!run.empty() && run.back().x == q.x && run.back().y == q.y) continue;
                run.emplace_back(q.x, q.y, CPunchPoint::SPLINE);
                UpdateSplineTangents(run);
            }
            if (run.size() < 2) return;
            // The refinement adds floor(chord / 400) + 1 points to every longer segment.
            double refinedCount = 1.0;
            // Counts the refined points before they are made. A chord of 1000 adds 1 for its end
            // and floor(2.5) + 1 = 3 in between; a chord of exactly 400 adds only its end.
            for (size_t i = 1; i < run.size(); ++i) {
                const double chord = Distance(run[i - 1], run[i]);
                refinedCount += 1.0 + (chord > 400.0 ? std::floor(chord / 400.0) + 1.0 : 0.0);
            }
            // The count is kept as a double and capped, because converting a value beyond the
            // range of size_t would be undefined. The test comes before the refinement allocates
            // anything.
            if (!Fits(static_cast<size_t>(std::min(refinedCount, 1e18)))) return;
            CPunchList refined;
            RefineSplineRun(run, refined);
            // Segment by segment (the same samples as the whole run), within the budget.
            std::vector<CPoint> samples;
            for (size_t i = 0; i + 1 < refined.size(); ++i) {
                const CPunchList segment{refined[i], refined[i + 1]};
                if (SampleSplineRun(segment, 1.0, samples) != err::SUCCESS) return;
                // Checked after each segment, so a long run stops soon after the samples outgrow
                // the budget.
                if (!Fits(samples.size())) return;
            }
            list.reserve(samples.size());
            for (const CPoint& p : samples) Push(list, p, CPunchPoint::SPLINE);
            if (list.size() < 2) list.clear();
            return;
        }
        const auto& c = s.controlPoints;
        // The exact conversion needs degree, control points and knots that fit together; otherwise
        // the sampled curve below is used.
        if (CBezierPieces::IsValid(s.degree, c.size(), s.knots)) {
            BSpline(s, d, list);
            return;
        }
        // Without a knot vector to go by: cubic Bezier pieces on the control points.
        if (c.size() < 3) return;
        // An upper bound on the samples, 21 per piece: 7 control points allow for 2 x 21 + 21 =
        // 63, while their 2 pieces make at most 42.
        if (!Fits(c.size() / 3 * 21 + 21)) return;
        std::vector<DPoint> samples;
        if (c.size() == 3) {
            // Three control points are too few for a cubic piece, so they are sampled as one
            // quadratic piece.
            for (int i = 0; i <= 20; ++i) {
                const double t = i / 20.0, u = 1.0 - t;
                samples.push_back(DPoint{u * u * c[0].x + 2.0 * u * t * c[1].x + t * t * c[2].x,
                                         u * u * c[0].y + 2.0 * u * t * c[1].y + t * t * c[2].y});
            }
        } else {
            // Neighbouring pieces share a control point, hence the step of 3: points 0 to 6 make
            // the pieces 0-3 and 3-6.
            for (size_t k = 0; k + 3 < c.size(); k += 3) {
                for (int i = 0; i <= 20; ++i) {
                    const double t = i / 20.0, u = 1.0 - t;
                    const double b0 = u * u * u, b1 = 3.0 * u * u * t, b2 = 3.0 * u * t * t, b3 = t * t * t;
                    const DPoint p{b0 * c[k].x + b1 * c[k + 1].x + b2 * c[k + 2].x + b3 * c[k + 3].x,
                                   b0 * c[k].y + b1 * c[k + 1].y + b2 * c[k + 2].y + b3 * c[k + 3].y};
                    // Mainly drops the first sample of a piece, which repeats the last one of the
                    // piece before.
                    if (!samples.empty() && std::hypot(p.x - samples.back().x, p.y - samples.back().y) < 1e-5) continue;
                    samples.push_back(p);
                }
            }
        }
        for (const DPoint& p : samples) Push(list, T(p, d), CPunchPoint::SPLINE);
        if (list.size() < 2) list.clear();
    }

    // A non-rational B-spline (the weights of a rational one are not read: taken as equal): each
    // knot span's Bezier piece, degree 1 as LINE points, higher degrees as a spline run.
    void BSpline(const F::CDxfFileSpline& s, const DPoint& d, CPunchList& list) {
        std::vector<CPointD> points;
        points.reserve(s.controlPoints.size());
        // Placing and turning the control points places and turns the curve, so the pieces come
        // out in engine units and in their final position.
        for (const DPoint& p : s.controlPoints) points.push_back(Exact(p, d));
        const CBezierPieces pieces(s.degree, points, s.knots);
        if (s.degree > 1) {
            AppendCurve(pieces, list);
            return;
        }
        // These points come from Exact as well, so Block must leave the list alone.
        turnedList_ = true;
        if (!Fits(pieces.PieceCount() + 1)) return;
        list.reserve(pieces.PieceCount() + 1);
        for (size_t i = 0; i < pieces.PieceCount(); ++i) {
            const CPointD* b = pieces.Bezier(i);
            // Each later piece starts where the one before it ended, so the start is pushed only
            // for the first.
            if (i == 0) Push(list, RoundPoint(b[0]), CPunchPoint::LINE);
            Push(list, RoundPoint(b[1]), CPunchPoint::LINE);
        }
        if (list.size() < 2) list.clear();
    }

    void Block(const F::CDxfFileBlock& b, const DPoint& d, std::string_view layer) {
        // Matches the references that Extend skips; the two tests have to change together.
        if (b.IsArrayedOrScaled() || b.objects.empty()) return;
        // Lists from this index on come from this reference, including those of references nested
        // in it.
        const size_t first = out_.size();
        const double phi = b.rotation * kDegree;
        if (!std::isfinite(phi)) return;  // no direction to turn the objects to
        const bool turned = b.rotation != 0.0;
        const double cs = std::cos(phi), sn = std::sin(phi);
        // The insertion point is placed but not turned by outer references. Their rotation follows
        // when the recursion returns to them and turns the finished lists, so the inner turn comes
        // first, as it does in Exact.
        const CPoint P = T(b.insertionPoint, d);
        // The rotation is on the stack only while the block's own objects are converted; leaving
        // it there would turn the curves that follow.
        if (turned) turns_.push_back(CTurn{cs, sn, CPointD(P)});
        Objects(b.objects, BlockOffset(b, d), layer);
        if (!turned) return;
        turns_.pop_back();
        const double px = P.x, py = P.y;
        for (size_t k = first; k < out_.size(); ++k) {
            if (turned_[k - base_]) continue;  // already in place
            for (CPunchPoint& p : out_[k]) {
                // Both differences are taken before p is written, as each new coordinate needs
                // both. About (100, 0) by 90 degrees, (110, 0) has x = 10, y = 0 and goes to (100,
                // 10).
                const double x = p.x - px, y = p.y - py;
                p.x = RoundCoord(px + x * cs - y * sn);
                p.y = RoundCoord(py + x * sn + y * cs);
            }
        }
    }

    const CLayerFilter& filter_;
    const CPlacement& placement_;
    std::vector<CPunchList>& out_;
    // The output may already hold lists when the converter is made. Declared after out_, from
    // which it is initialised.
    const size_t base_ = out_.size();
    std::vector<bool> turned_;  // per list from base_: made in its final place (block rotations applied)
    bool turnedList_ = false;   // the list being made is so
    std::vector<CTurn> turns_;  // rotations of the block references being converted, outermost first
    // Punch points that may still be added; lowered by the size of each list accepted into the
    // output.
    size_t budget_ = kMaxConvertedPoints;
    bool exhausted_ = false;
};

// Failures that concern a single outline: it is left out and the import goes on, even in strict
// mode.
bool IsDroppedFailure(EErrorCode rc) {
    return rc == err::FAIL_TOO_SMALL_OUTLINE || rc == err::FAIL_NUM_STITCH_OVER || rc == err::FAIL_DUPLICATE_POINT;
}

}  // namespace

CPoint CPlacement::Convert(const DPoint& p, const DPoint& offset) const { return RoundPoint(Placed(*this, p, offset)); }

// Appends an arc through three points, or lines where the points do not define one. Three equal
// points give nothing, and two equal neighbours or three points on one horizontal or vertical give
// a single line. If the ends coincide, the line runs to the middle point and back. Points on one
// slanted line are not singled out and are passed on as an arc.
void AppendThreePoints(const CPoint& p0, const CPoint& p1, const CPoint& p2, CPunchList& out) {
    auto line = [&](const CPoint& p) { out.emplace_back(p.x, p.y, CPunchPoint::LINE); };
    if (p0 == p1 && p1 == p2) return;
    if (p0 == p1) {
        line(p0);
        line(p2);
    } else if (p1 == p2) {
        line(p0);
        line(p1);
    } else if (p0 == p2) {
        line(p0);
        line(p1);
        line(p2);
    } else if ((p0.x == p1.x && p1.x == p2.x) || (p0.y == p1.y && p1.y == p2.y)) {
        line(p0);
        line(p2);
    } else {
        out.emplace_back(p0.x, p0.y, CPunchPoint::ARC);
        out.emplace_back(p1.x, p1.y, CPunchPoint::ARC);
        out.emplace_back(p2.x, p2.y, CPunchPoint::ARC);
    }
}

// Writes the placement only on success, so on failure the caller's object keeps its old value.
EErrorCode ComputePlacement(const CDxfFile::CObjectList& objects, const CLayerFilter& filter, double unitFactor,
                            double scale, bool moveToCenter, CPlacement& out) {
    CExtent ext;
    Extend(objects, filter, DPoint{}, std::string_view(), ext);
    // Also reached when no object passes the filter, since an extent without points is not usable.
    if (!ext.Usable()) return err::FAIL_OUTLINE_MASK_OUT_OF_RANGE;
    CPlacement p;
    p.unitFactor = unitFactor;
    p.scale = scale;
    // The centre is the negated middle of the extent: x from 10 to 30 gives -20, which places the
    // drawing from -10 to 10 before scaling.
    if (moveToCenter) p.center = DPoint{-(ext.minX_ + ext.maxX_) / 2.0, -(ext.minY_ + ext.maxY_) / 2.0};
    // Must stay the same formula as Placed, or the limits would be tested on other coordinates
    // than those the conversion produces.
    auto placed = [&](double v, double c) { return (v + c) * unitFactor * scale / kEngineUnitMm; };
    const double x0 = placed(ext.minX_, p.center.x), x1 = placed(ext.maxX_, p.center.x);
    const double y0 = placed(ext.minY_, p.center.y), y1 = placed(ext.maxY_, p.center.y);
    for (double v : {x0, x1, y0, y1})
        if (!std::isfinite(v) || v < -kPlacedLimit || v > kPlacedLimit) return err::FAIL_OUTLINE_MASK_OUT_OF_RANGE;
    if (x1 - x0 > kPlacedSpan || y1 - y0 > kPlacedSpan) return err::FAIL_OUTLINE_MASK_OUT_OF_RANGE;
    out = p;
    return err::SUCCESS;
}

// False means the point budget ran out; the output then holds the lists completed before that
// point.
bool ConvertObjects(const CDxfFile::CObjectList& objects, const CLayerFilter& filter, const CPlacement& placement,
                    std::vector<CPunchList>& out) {
    CConverter converter(filter, placement, out);
    converter.Objects(objects, DPoint{}, std::string_view());
    return !converter.Exhausted();
}

// Appends to out and adds to needlePoints, so the caller can run several groups against one limit.
// In strict mode an error other than a dropped outline empties out and is returned; otherwise
// failing outlines are skipped and what was built before the limit is kept.
EErrorCode BuildOutlines(const std::vector<CPunchList>& lists, bool guide, const CDxfOptions& options,
                         const CMachine& machine, const CSewingProperty& property, bool strict, COutlineList& out,
                         size_t& needlePoints) {
    for (const CPunchList& list : lists) {
        COutline o;
        const EErrorCode rc = BuildOutline(o, list, property, machine, nullptr, false, !guide, machine.checkInRange);
        if (rc != err::SUCCESS) {
            if (IsDroppedFailure(rc) || !strict) continue;
            out = COutlineList();
            return rc;
        }
        if (options.removeSmallOutlines) {
            const CRect& m = o.GetOutlineMask();
            // The longer side decides, so a long thin outline survives. A longer side of 30 units
            // is 1.5 mm and is dropped at a threshold of 2.
            const double side = std::max(static_cast<double>(m.Width()), static_cast<double>(m.Height()));
            if (side * 0.05 < options.smallOutlineThreshold) continue;
        }
        // Counted after the size test, so removed outlines do not use up the limit.
        needlePoints += o.needlePoints.size();
        if (needlePoints > kMaxExtractedNeedlePoints) {
            if (!strict) return err::FAIL_NUM_STITCH_OVER;
            out = COutlineList();
            return err::FAIL_NUM_STITCH_OVER;
        }
        out.push_back(std::move(o));
    }
    return err::SUCCESS;
}

EErrorCode ExtractOutlines(const CDxfFile& file, const CDxfOptions& options, const CMachine& machine,
                           const CSewingProperty& property, COutlineList& outlines,
                           std::vector<CDxfLayerOutlines>* layers) {
    outlines = COutlineList();
    if (layers) layers->clear();
    // The negated comparison also rejects NaN, for which a plain "less than" test would be false.
    if (!(options.scaleFactor >= 1e-6)) return err::FAIL;
    // Exactly 1.0 means millimetres; any other unit value is treated as inches.
    const double unitFactor = options.unit == 1.0 ? 1.0 : 25.4;
    const auto& objects = file.GetObjects();

    // Without a layer selection the whole drawing is converted for sewing, and the per-layer
    // records stay empty.
    if (options.selectedLayers.empty()) {
        CPlacement placement;
        EErrorCode rc = ComputePlacement(objects, CLayerFilter(), unitFactor, options.scaleFactor,
                                         options.doMoveToCenter, placement);
        if (rc != err::SUCCESS) return rc;
        std::vector<CPunchList> lists;
        if (!ConvertObjects(objects, CLayerFilter(), placement, lists)) return err::FAIL_LACK_OF_MEMORY;
        size_t needlePoints = 0;
        rc = BuildOutlines(lists, false, options, machine, property, true, outlines, needlePoints);
        if (rc != err::SUCCESS) return rc;
        return outlines.empty() ? err::FAIL_NO_STITCH : err::SUCCESS;
    }

    // The placement is computed once over all selected layers, so sewing and guide outlines keep
    // their positions relative to each other.
    std::vector<std::string> all, sewing, guide;
    for (const CDxfLayerSelection& s : options.selectedLayers) {
        all.push_back(s.name);
        (s.asGuide ? guide : sewing).push_back(s.name);
    }
    CPlacement placement;
    EErrorCode rc = ComputePlacement(objects, CLayerFilter(all), unitFactor, options.scaleFactor,
                                     options.doMoveToCenter, placement);
    if (rc != err::SUCCESS) return rc;
    size_t needlePoints = 0;
    // Sewing layers come first and guides after them, so the result follows this grouping and not
    // the order of the selection. Both passes share one needle-point count.
    for (const bool asGuide : {false, true}) {
        const std::vector<std::string>& names = asGuide ? guide : sewing;
        if (names.empty()) continue;
        std::vector<CPunchList> lists;
        if (!ConvertObjects(objects, CLayerFilter(names), placement, lists)) {
            outlines = COutlineList();
            return err::FAIL_LACK_OF_MEMORY;
        }
        rc = BuildOutlines(lists, asGuide, options, machine, property, true, outlines, needlePoints);
        if (rc != err::SUCCESS) return rc;
    }
    if (layers) {
        // The records repeat the conversion layer by layer and have a count of their own, so they
        // cannot make the result above fail. Once a record is incomplete, the count is set past
        // the limit, and the next outline that would be kept for a later layer stops that record.
        size_t recordNeedlePoints = 0;
        for (const CDxfLayerSelection& s : options.selectedLayers) {
            std::vector<CPunchList> lists;
            const bool complete = ConvertObjects(objects, CLayerFilter({s.name}), placement, lists);
            CDxfLayerOutlines record{s.name, COutlineList()};
            // A record that cannot be made in full holds what was made before the limit.
            if (BuildOutlines(lists, s.asGuide, options, machine, property, false, record.outlines,
                              recordNeedlePoints) != err::SUCCESS ||
                !complete)
                recordNeedlePoints = kMaxExtractedNeedlePoints + 1;
            layers->push_back(std::move(record));
        }
    }
    // Conversion can succeed and still leave nothing, for example when all outlines were dropped
    // as too small; the records are filled by then.
    return outlines.empty() ? err::FAIL_NO_STITCH : err::SUCCESS;
}

}  // namespace dxf
