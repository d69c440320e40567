/*
 * Joins the needle points of a list of outlines into one program list, and cuts such a list back
 * into outlines. The builder is a template that appends to a vector or to a buffer handing points
 * to a consumer in pieces; it touches only the last two points, since earlier ones may be gone
 * from the buffer. For each outline it makes the connection to the first point, then copies the
 * rest, adding trims before feeds and closing with TRIM and END. Cutting works in groups that
 * share their border point.
 */
#include "stitch/program_needle_list.h"

#include <iterator>
#include <utility>

#include "model/outline.h"
#include "model/punch_point.h"
#include "model/settings.h"
#include "stitch/stitch_generator.h"

namespace {
bool SamePosition(const CPoint& a, const CPoint& b) { return a.x == b.x && a.y == b.y; }

bool IsStitchOrBaste(const CNeedlePoint& p) {
    return p.attr == CNeedlePoint::STITCH || p.HasCode(CNeedlePointCode::BASTE);
}

void AddTrimOnce(CNeedlePoint& p) {
    if (!p.HasCode(CNeedlePointCode::TRIM)) p.InsertCode(CNeedlePointCode::TRIM, 0);
}
}  // namespace

namespace {
// The list is built on a vector or handed on in pieces; out is only ever changed at its last two
// points.
template <class List>
EErrorCode BuildProgramNeedlePoints(const COutlineList& outlines, const CPoint& start, int step, List& out,
                                    int& count) {
    out.clear();
    count = 0;
    if (outlines.empty()) {
        count = -1;
        return err::DONE_NOTHING;
    }
    size_t total = 1;
    for (const COutline& o : outlines) total += o.needlePoints.size();
    out.reserve(total + 2);
    out.emplace_back(start.x, start.y, CNeedlePoint::ATTR_NONE);

    int stitches = 0;
    std::vector<CNeedlePoint> running;
    for (int i = 0; i < outlines.Count(); ++i) {
        const COutline& o = outlines[static_cast<size_t>(i)];
        const std::vector<CNeedlePoint>& points = o.needlePoints;
        if (points.empty()) continue;  // a guide

        const CNeedlePoint& f = points.front();
        bool feed = false;
        if (SamePosition(out.back(), f)) {
            // No point is added when the outline starts where the list ends: the shared point
            // takes over f's codes, the indices below are not set, and the connection type plays
            // no part.
            out.back().MergeCodes(f);
        } else {
            switch (o.sewingProperty.connectionType) {
                case CONNECT_STITCH: {
                    const CPoint move = f.Position() - out.back().Position();
                    out.push_back(f);
                    if (move.IsWithin(step)) {
                        out.back().attr = CNeedlePoint::STITCH;
                        ++stitches;
                    } else {
                        out.back().attr = CNeedlePoint::FEED;
                        feed = true;
                    }
                    break;
                }
                case CONNECT_RUNNING: {
                    running.clear();
                    // On failure running holds a plain feed point, which is not used; f itself is
                    // added as the feed so that its codes come along.
                    if (RunningConnection(out.back().Position(), f.Position(), o.sewingProperty, running) ==
                            err::SUCCESS &&
                        !running.empty()) {
                        for (CNeedlePoint& r : running) {
                            if (r.attr == CNeedlePoint::STITCH) ++stitches;
                            out.push_back(std::move(r));
                        }
                        // The last running stitch lies on f but was generated without codes, so it
                        // takes f's.
                        out.back().MergeCodes(f);
                    } else {
                        out.push_back(f);
                        out.back().attr = CNeedlePoint::FEED;
                        feed = true;
                    }
                    break;
                }
                case CONNECT_BASTE:
                    out.push_back(f);
                    out.back().attr = CNeedlePoint::FEED;
                    // feed stays false here, so a baste connection gets no trim before it.
                    out.back().InsertCode(CNeedlePointCode::BASTE, 0);
                    break;
                default:
                    out.push_back(f);
                    out.back().attr = CNeedlePoint::FEED;
                    feed = true;
                    break;
            }
            // The connection's last point stands for the outline's first needle point.
            out.back().outlineIndex = i;
            out.back().needlePointIndex = 0;
        }
        if (feed && out.size() >= 2) {
            // The trim belongs on the last point before the feed, which is now second from the
            // end.
            CNeedlePoint& before = out[out.size() - 2];
            if (IsStitchOrBaste(before)) AddTrimOnce(before);
        }

        const CNeedlePoint* const q0 = points.data();
        const size_t n = points.size();
        for (size_t j = 1; j < n; ++j) {
            const CNeedlePoint& q = q0[j];
            // Must precede the push: back() is still the point the feed leaves from.
            if (q.attr == CNeedlePoint::FEED && !q.HasCode(CNeedlePointCode::BASTE) && IsStitchOrBaste(out.back()))
                AddTrimOnce(out.back());
            stitches += q.attr == CNeedlePoint::STITCH ? 1 : 0;
            out.push_back(q);
            CNeedlePoint& added = out.back();
            added.outlineIndex = i;
            added.needlePointIndex = static_cast<int>(j);
        }
    }

    if (settings::AutoFeedInsertToStart() && out.size() >= 2 && !SamePosition(out.back(), out.front())) {
        CNeedlePoint back(out.front());
        back.attr = CNeedlePoint::FEED;
        out.push_back(std::move(back));
    }
    // After a return feed these codes land on that feed's point, not on the last stitch.
    AddTrimOnce(out.back());
    if (!out.back().HasCode(CNeedlePointCode::END)) out.back().InsertCode(CNeedlePointCode::END, 0);
    count = stitches;
    return err::SUCCESS;
}
}  // namespace

EErrorCode MakeProgramNeedlePoints(const COutlineList& outlines, const CPoint& start, int step,
                                   std::vector<CNeedlePoint>& out, int& count) {
    return BuildProgramNeedlePoints(outlines, start, step, out, count);
}

EErrorCode MakeProgramNeedlePoints(const COutlineList& outlines, const CPoint& start, int step, CNeedleListPieces& out,
                                   int& count) {
    const EErrorCode rc = BuildProgramNeedlePoints(outlines, start, step, out, count);
    out.Finish();
    return rc;
}

// ---------------------------------------------------------------- pieces

CNeedleListPieces::CNeedleListPieces(Consumer consumer, size_t pieceSize)
    : consumer_(std::move(consumer)), pieceSize_(pieceSize < 3 ? 3 : pieceSize), room_(pieceSize_) {
    // Both buffers get full capacity once, as HandOn swaps them. The size is at least 3, because
    // two points stay back and a hand-on must pass at least one.
    points_.reserve(pieceSize_);
    spare_.reserve(pieceSize_);
}

void CNeedleListPieces::clear() {
    points_.clear();
    first_.reset();
    handed_ = 0;
    room_ = pieceSize_;
}

void CNeedleListPieces::HandOn() {
    // With pieceSize_ 512 the first hand-on passes 510 points and keeps 2; room_ then becomes 510,
    // so the next one again comes at 512 held points and passes 510.
    const size_t n = points_.size() - 2;
    consumer_(points_.data(), n);
    if (handed_ == 0) first_.emplace(points_.front());
    handed_ += n;
    // The last two move to the front of the other buffer; constructed, not assigned, so that
    // their indices go with them.
    spare_.clear();
    spare_.push_back(std::move(points_[n]));
    spare_.push_back(std::move(points_[n + 1]));
    points_.swap(spare_);
    room_ = pieceSize_ - 2;
}

void CNeedleListPieces::Finish() {
    if (points_.empty()) return;
    consumer_(points_.data(), points_.size());
    if (handed_ == 0) first_.emplace(points_.front());
    handed_ += points_.size();
    points_.clear();
    room_ = pieceSize_;
}

EErrorCode RunningConnection(const CPoint& a, const CPoint& b, const CSewingProperty& property,
                             std::vector<CNeedlePoint>& out) {
    // A copy, since GenerateRunning may change the property and the priority is forced to
    // PRI_POINT here.
    CSewingProperty s = property;
    s.runningPriority = PRI_POINT;
    const std::vector<CPunchPoint> line{CPunchPoint(a, CPunchPoint::ATTR_NONE), CPunchPoint(b, CPunchPoint::LINE)};
    std::vector<CNeedlePoint> stitched;
    // GenerateRunning fails on an empty list, so a goes in first and is left out again when the
    // result is copied. A line of 100 units at pitch 30 is divided into ceil(3.33) = 4 parts and
    // yields points at 25, 50, 75 and 100.
    stitched.emplace_back(a.x, a.y, CNeedlePoint::STITCH);
    const EErrorCode rc = GenerateRunning(line, s, stitched);
    if (rc != err::SUCCESS || stitched.size() < 2 || !SamePosition(stitched.back(), b)) {
        // A connection that cannot be stitched becomes a plain feed; nothing half-made is kept.
        out.emplace_back(b.x, b.y, CNeedlePoint::FEED);
        return rc != err::SUCCESS ? rc : err::FAIL;
    }
    out.insert(out.end(), std::make_move_iterator(stitched.begin() + 1), std::make_move_iterator(stitched.end()));
    return err::SUCCESS;
}

namespace {
// The groups of StitchesToOutlines; with Take the points are moved out of the list. A group's last
// point is also the next group's first point, which keeps only its position and attribute once
// an outline has been made before it, so that taking its codes along changes nothing.
template <bool Take, class List>
EErrorCode CutIntoOutlines(List& list, const CMachine& machine, COutlineList& out) {
    out.clear();
    EErrorCode result = err::FAIL;
    const CSewingProperty property;
    bool carry = false;
    const size_t n = list.size();
    size_t k = 0;
    // n > 0 keeps the unsigned n - 1 from wrapping. k is the group's shared first point and j ends
    // one past its last. With point 0, stitches 1 to 4, feed 5 and stitches 6 to 8, the groups are
    // 0-4, the lone feed 4-5, and 5-8, which gives two outlines of 5 and 4 points.
    while (n > 0 && k < n - 1) {
        const ENeedlePointAttr attr = list[k + 1].attr;
        const bool baste = list[k + 1].HasCode(CNeedlePointCode::BASTE);
        size_t j = k + 1;
        while (j < n && list[j].attr == attr && list[j].HasCode(CNeedlePointCode::BASTE) == baste) {
            ++j;
            // SPLIT closes a stitch group right after its point, even if the next one has the same
            // attribute.
            if (attr != CNeedlePoint::FEED && list[j - 1].HasCode(CNeedlePointCode::SPLIT)) break;
        }
        const bool reachedEnd = j >= n;
        // j - k is 2 for a single feed, as the group includes the shared point. Two or more feeds
        // in a row, or a feed at the end of the list, become an outline of their own.
        if (!reachedEnd && attr == CNeedlePoint::FEED && !baste && j - k < 3) {
            carry = true;  // a lone feed between stitch runs: the next outline's connection
        } else {
            const auto first = list.begin() + static_cast<std::ptrdiff_t>(k);
            const auto last = list.begin() + static_cast<std::ptrdiff_t>(j);
            std::vector<CNeedlePoint> group = [&] {
                if constexpr (Take)
                    return std::vector<CNeedlePoint>(std::make_move_iterator(first), std::make_move_iterator(last));
                else return std::vector<CNeedlePoint>(first, last);
            }();
            group.front().attr = CNeedlePoint::ATTR_NONE;
            // Without a carried feed these are the codes of the previous group's last point,
            // which the previous outline already holds.
            if (!carry && !out.empty()) group.front().ClearCodes();
            // The program list builder sets END on its last point itself; one kept here would end
            // up in the middle once other outlines follow.
            group.back().DeleteCode(CNeedlePointCode::END);
            COutline outline;
            outline.BuildStitchOutline({}, property, machine);
            const EErrorCode rc = outline.SetNeedlePoints(std::move(group), machine, machine.checkInRange);
            if (rc != err::SUCCESS) return rc;
            out.push_back(std::move(outline));
            carry = false;
            result = err::SUCCESS;
        }
        // The group's last point starts the next one; j is at least k + 2 here, so k still grows.
        k = j - 1;
    }
    return result;
}
}  // namespace

EErrorCode StitchesToOutlines(const std::vector<CNeedlePoint>& list, const CMachine& machine, COutlineList& out) {
    return CutIntoOutlines<false>(list, machine, out);
}

EErrorCode StitchesToOutlines(std::vector<CNeedlePoint>&& list, const CMachine& machine, COutlineList& out) {
    return CutIntoOutlines<true>(list, machine, out);
}
