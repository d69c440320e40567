// Codes of an outline kept across a regeneration, placed back by relative position.
#pragma once

#include <vector>

#include "model/needle_point.h"

class COutline;

class CMemorizedCodes {
public:
    CMemorizedCodes() = default;
    virtual ~CMemorizedCodes() = default;

    void Clear();
    void Add(int position, const CNeedlePointCode& code);
    void SetTotal(int n) { total_ = n; }
    int GetTotal() const { return total_; }
    int Size() const { return static_cast<int>(codes_.size()); }
    bool Empty() const { return codes_.empty(); }
    // Advances the read cursor: the position and the code, or -1 past the end.
    int Next(CNeedlePointCode& out);
    void Rewind() { cursor_ = -1; }

    // Fills from every code of every needle point of the outline; total = its needle count.
    void Memorize(const COutline& outline);
    // Target index of position p on a new list of c points (c >= 1, total >= 1); the last old
    // position maps to the last new point.
    int TargetIndex(int p, int c) const;
    // Places every code on the outline's needle points by relative position; sets the
    // hand-edited flag for each code placed. Answers the number of codes placed.
    int PlaceOn(COutline& outline);

private:
    std::vector<int> positions_;
    std::vector<CNeedlePointCode> codes_;
    int total_ = 0;
    int cursor_ = -1;
};

// Seconds to sew a needle list; -1.0 for invalid speeds.
double EstimateSewingTime(const std::vector<CNeedlePoint>& list, double sewingSpeed, double feedSpeed, double trimTime);
