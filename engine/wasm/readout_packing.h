// The bulk read-outs: points and outlines packed into typed arrays of ints that
// qorlib_readout.js wraps in light objects with the members of the bound classes. Records, in ints:
//   needle point   x, y, attr, outlineIndex, needlePointIndex, code count (its codes follow in the
//                  code array, in order, as id, data, subData)
//   punch point    x, y, attr, tangentX, tangentY
//   outline        type, subType, numStitch, outline mask (left, top, right, bottom), needle-point
//                  mask, the sewing-property fields 0..16, punch-point count, needle-point count,
//                  and where its punch points, needle points and codes begin in their arrays
//   outline's needle point   x, y, attr + 256 x code count; its outline index and index in the
//                  outline in the index array (two ints each), which is empty when they are the
//                  outline's place in the list and the point's place in the outline
#pragma once

#include <emscripten/val.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "qorlib.h"

namespace page {

using emscripten::val;

// A needle list packed as it grows.
struct CNeedleList {
    std::vector<int32_t> needles, codes;

    void clear() {
        needles.clear();
        codes.clear();
    }
    void Add(const CNeedlePoint* list, size_t count);
    // {n, c}; lend: the needle records as a view of the module's memory, which the page reads
    // before its next call into the module. The codes are always copied (the page's needle
    // points keep them).
    val ToJs(bool lend) const;
};

// The list that GetNeedlePoints and FindCodes lend the page, kept between calls; emptied.
CNeedleList& LentNeedles();
// {n, c} of a needle list, lent or copied.
val PackedNeedles(const std::vector<CNeedlePoint>& list, bool lend);
// {o, p, n, c, i}, copies. number: the needle points are numbered by their places.
val PackedOutlines(const COutlineList& list, bool number);

}  // namespace page
