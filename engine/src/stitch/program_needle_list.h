// The program needle list: every outline's needle points joined by their connections.
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "model/codes.h"
#include "model/machine.h"
#include "model/needle_point.h"
#include "model/outline_list.h"
#include "model/sewing_property.h"

// The program needle list handed on in pieces to a consumer that takes the points in order (the
// SEW writer), so that the whole list is never kept. The last two points stay back until Finish,
// since the list is still being built on them. Holds the part of a vector's interface that
// MakeProgramNeedlePoints uses.
class CNeedleListPieces {
public:
    using Consumer = std::function<void(const CNeedlePoint* points, size_t count)>;
    explicit CNeedleListPieces(Consumer consumer, size_t pieceSize = 512);

    // Points of the list so far, those handed on included.
    size_t size() const { return handed_ + points_.size(); }
    bool empty() const { return size() == 0; }
    void clear();  // before anything was handed on
    void reserve(size_t) {}
    CNeedlePoint& back() { return points_.back(); }
    // One of the last two points (i counts from the start of the list).
    CNeedlePoint& operator[](size_t i) { return points_[i - handed_]; }
    const CNeedlePoint& front() const { return handed_ ? *first_ : points_.front(); }
    void push_back(const CNeedlePoint& p) {
        points_.push_back(p);
        if (--room_ == 0) HandOn();
    }
    void push_back(CNeedlePoint&& p) {
        points_.push_back(std::move(p));
        if (--room_ == 0) HandOn();
    }
    void emplace_back(int x, int y, ENeedlePointAttr attr) { push_back(CNeedlePoint(x, y, attr)); }
    // Hands on the points kept back.
    void Finish();

private:
    void HandOn();  // all but the last two

    Consumer consumer_;
    size_t pieceSize_;
    std::vector<CNeedlePoint> points_;
    std::vector<CNeedlePoint> spare_;
    std::optional<CNeedlePoint> first_;  // the list's first point, once handed on
    size_t handed_ = 0;
    size_t room_;  // points until the next hand-on
};

// Builds the list from the start point; count receives the number of stitches (-1 without outlines).
EErrorCode MakeProgramNeedlePoints(const COutlineList& outlines, const CPoint& start, int step,
                                   std::vector<CNeedlePoint>& out, int& count);
// The same list handed on in pieces, all of it by the return.
EErrorCode MakeProgramNeedlePoints(const COutlineList& outlines, const CPoint& start, int step, CNeedleListPieces& out,
                                   int& count);
// Running stitches from a to b with the pitch of the property (the points after a).
EErrorCode RunningConnection(const CPoint& a, const CPoint& b, const CSewingProperty& property,
                             std::vector<CNeedlePoint>& out);
// Cuts a decoded stitch list into stitch-data outlines.
EErrorCode StitchesToOutlines(const std::vector<CNeedlePoint>& list, const CMachine& machine, COutlineList& out);
// The same, taking the points out of the list (left in an unspecified state).
EErrorCode StitchesToOutlines(std::vector<CNeedlePoint>&& list, const CMachine& machine, COutlineList& out);
