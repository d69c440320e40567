/*
 * Flattens needle points, punch points and outlines into runs of 32-bit ints, so that one call
 * hands the page typed arrays instead of one handle per point. Needle lists grow through
 * CNeedleList, either in a local list that is copied out or in the one static list whose memory is
 * lent. Outlines are packed in two passes, sizes first and records second, and always leave as
 * copies. Codes vary in number, so they sit in an array of their own in point order.
 */
#include "readout_packing.h"

namespace page {

namespace {
constexpr int kNeedleInts = 6;
constexpr int kPunchInts = 5;
constexpr int kOutlineNeedleInts = 3;
// 3 leading ints and two masks of 4 make 11; the properties follow, then 5 counts and offsets,
// written below from the record's end.
constexpr int kOutlineInts = 11 + __NUM_SEWING_PROPERTY + 5;

void AppendCodes(std::vector<int32_t>& codes, const CNeedlePoint& p) {
    for (const CNeedlePointCode& c : p.codes) codes.insert(codes.end(), {c.id, c.data, c.subData});
}

// The ints, either copied into arrays of the page's own, or lent: views of the module's memory that
// the page reads before its next call into the module.
val Ints(const std::vector<int32_t>& v, bool lend) {
    // The view points into v's buffer, so it must not be lent from a vector that dies or grows
    // before the page has read it; slice makes the copy.
    val view(emscripten::typed_memory_view(v.size(), v.data()));
    return lend ? view : view.call<val>("slice");
}
}  // namespace

void CNeedleList::Add(const CNeedlePoint* list, size_t count) {
    const size_t at = needles.size();
    // Resizing may move the buffer, so r is taken afterwards. With 2 points present, at is 12, and
    // 3 more grow the vector to 30.
    needles.resize(at + count * kNeedleInts);
    int32_t* r = needles.data() + at;
    for (size_t i = 0; i < count; ++i, r += kNeedleInts) {
        const CNeedlePoint& p = list[i];
        r[0] = p.x;
        r[1] = p.y;
        r[2] = p.attr;
        r[3] = p.outlineIndex;
        r[4] = p.needlePointIndex;
        r[5] = static_cast<int32_t>(p.codes.size());
        if (!p.codes.empty()) AppendCodes(codes, p);
    }
}

val CNeedleList::ToJs(bool lend) const {
    val r = val::object();
    r.set("n", Ints(needles, lend));
    r.set("c", Ints(codes, false));
    return r;
}

// Each call empties the same list, so a view lent earlier is overwritten by the next lending call.
CNeedleList& LentNeedles() {
    static CNeedleList list;
    list.clear();
    return list;
}

val PackedNeedles(const std::vector<CNeedlePoint>& list, bool lend) {
    if (lend) {
        CNeedleList& packed = LentNeedles();
        packed.Add(list.data(), list.size());
        return packed.ToJs(true);
    }
    CNeedleList packed;
    packed.Add(list.data(), list.size());
    return packed.ToJs(false);
}

val PackedOutlines(const COutlineList& list, bool number) {
    std::vector<int32_t> outlines, punch, needles, codes, indices;
    size_t punchCount = 0, needleCount = 0;
    for (const COutline& o : list) {
        punchCount += o.punchPoints.size();
        needleCount += o.needlePoints.size();
    }
    // Exact sizes up front keep r, pp and q valid, since these three vectors never grow again.
    outlines.resize(list.size() * kOutlineInts);
    punch.resize(punchCount * kPunchInts);
    needles.resize(needleCount * kOutlineNeedleInts);
    if (!number) indices.reserve(needleCount * 2);
    int32_t* r = outlines.data();
    int32_t* pp = punch.data();
    int32_t* q = needles.data();
    for (const COutline& o : list) {
        r[0] = o.type;
        r[1] = o.subType;
        r[2] = static_cast<int32_t>(o.GetNumStitch());
        const CRect* masks[2] = {&o.outlineMask, &o.needlePointMask};
        for (int m = 0; m < 2; ++m) {
            r[3 + 4 * m] = masks[m]->left;
            r[4 + 4 * m] = masks[m]->top;
            r[5 + 4 * m] = masks[m]->right;
            r[6 + 4 * m] = masks[m]->bottom;
        }
        for (int i = 0; i < __NUM_SEWING_PROPERTY; ++i) r[11 + i] = o.sewingProperty.Get(i);
        r[kOutlineInts - 5] = o.NumPunchPoints();
        r[kOutlineInts - 4] = o.NumNeedlePoints();
        // Both starts count records, not ints, and are taken before the loops below advance pp and
        // q.
        r[kOutlineInts - 3] = static_cast<int32_t>((pp - punch.data()) / kPunchInts);
        r[kOutlineInts - 2] = static_cast<int32_t>((q - needles.data()) / kOutlineNeedleInts);
        // Unlike the two starts above, this one counts ints: after two codes it is 6.
        r[kOutlineInts - 1] = static_cast<int32_t>(codes.size());
        r += kOutlineInts;
        for (const CPunchPoint& p : o.punchPoints) {
            pp[0] = p.x;
            pp[1] = p.y;
            pp[2] = p.attr;
            pp[3] = p.tangentX;
            pp[4] = p.tangentY;
            pp += kPunchInts;
        }
        for (const CNeedlePoint& p : o.needlePoints) {
            q[0] = p.x;
            q[1] = p.y;
            // Attribute and count share one int: attr 2 with 3 codes gives 770. They can be told
            // apart only while attr stays within 0..255.
            q[2] = p.attr + 256 * static_cast<int32_t>(p.codes.size());
            q += kOutlineNeedleInts;
            if (!p.codes.empty()) AppendCodes(codes, p);
            if (!number) indices.insert(indices.end(), {p.outlineIndex, p.needlePointIndex});
        }
    }
    val js = val::object();
    js.set("o", Ints(outlines, false));
    js.set("p", Ints(punch, false));
    js.set("n", Ints(needles, false));
    js.set("c", Ints(codes, false));
    js.set("i", Ints(indices, false));
    return js;
}

}  // namespace page
