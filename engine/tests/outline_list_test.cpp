// The outline list in chunks: every copy behaves as an independent list through any sequence of
// changes, and the program's stitch count taken from its chunks equals an outline-by-outline count.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "history/program_history.h"
#include "model/outline_list.h"

namespace {

// An outline told apart by its needle points (none for some).
COutline Make(int id, int needles) {
    // The points lie at x = 10 * id + k, except that the last one sits at 10 * id + id % 3.
    // Make(3, 3) is thus (30, 3), (31, 3), (30, 3): it ends where it starts, so a second copy
    // right behind it needs no connection, and the count must notice that.
    COutline o;
    o.type = COutline::TYPE_VIRTUAL;
    for (int k = 0; k < needles; ++k)
        o.needlePoints.emplace_back(id * 10 + (k == needles - 1 ? id % 3 : k), id % 7, CNeedlePoint::STITCH);
    return o;
}

// Reduces an outline to its positions, which gtest can compare as one value; attributes and codes
// take no part.
std::vector<CPoint> Signature(const COutline& o) {
    std::vector<CPoint> s;
    for (const auto& p : o.needlePoints) s.push_back(p.Position());
    return s;
}

bool Same(const COutline& a, const COutline& b) {
    // Checking the sizes first keeps the indexing below in range.
    if (a.needlePoints.size() != b.needlePoints.size()) return false;
    for (size_t k = 0; k < a.needlePoints.size(); ++k)
        if (a.needlePoints[k].Position() != b.needlePoints[k].Position()) return false;
    return true;
}

// The count outline by outline, as the history defines it.
int PlainCount(const std::vector<COutline>& list, const CPoint& start) {
    // The end of the last outline that had needle points. One without points leaves it alone, so a
    // connection is measured across the empty outline.
    CPoint prevEnd = start;
    int total = 0;
    for (const COutline& o : list) {
        if (!o.needlePoints.empty()) {
            const CPoint first = o.needlePoints.front().Position();
            // A gap to the previous end costs one stitch on top of the outline's own; for the
            // first outline the gap is taken from the start point.
            if (first.x != prevEnd.x || first.y != prevEnd.y) ++total;
            prevEnd = o.needlePoints.back().Position();
        }
        total += static_cast<int>(o.GetNumStitch());
    }
    return total;
}

// Returns void because a failing ASSERT leaves only this function; a caller that must stop as well
// has to check for the failure.
void ExpectEqual(const COutlineList& list, const std::vector<COutline>& model, const char* what) {
    ASSERT_EQ(list.size(), model.size()) << what;
    size_t i = 0;
    for (const COutline& o : list) {  // through the iterators
        ASSERT_TRUE(Same(o, model[i])) << what << " at " << i;
        ++i;
    }
    // Index access is sampled at every seventh outline, since the iterators have already visited
    // all of them.
    for (size_t k = 0; k < model.size(); k += 7) ASSERT_EQ(Signature(list[k]), Signature(model[k])) << what;
    if (!model.empty()) {
        EXPECT_EQ(Signature(list.front()), Signature(model.front()));
        EXPECT_EQ(Signature(list.back()), Signature(model.back()));
        EXPECT_EQ(list.end() - list.begin(), static_cast<std::ptrdiff_t>(model.size()));
    }
    for (const CPoint start : {CPoint(0, 0), CPoint(10, 0)})
        EXPECT_EQ(CProgramHistory::CountStitches(list, start), PlainCount(model, start)) << what;
}

TEST(OutlineList, CopiesStayIndependentThroughEveryChange) {
    std::mt19937 rng(99);
    // lists[k] and models[k] belong together: each change is made to both under the same index.
    std::vector<COutlineList> lists(1);
    std::vector<std::vector<COutline>> models(1);
    int next = 1;
    // n must be at least 1: for 0 the upper bound n - 1 would wrap round to the largest size_t.
    auto pick = [&](size_t n) { return static_cast<size_t>(std::uniform_int_distribution<size_t>(0, n - 1)(rng)); };
    for (int step = 0; step < 4000; ++step) {
        const size_t w = pick(lists.size());
        COutlineList& l = lists[w];
        std::vector<COutline>& m = models[w];
        int op = std::uniform_int_distribution<int>(0, 13)(rng);
        // Operations 0 to 6 can make a list longer; above 400 outlines they turn into erasing a
        // range.
        if (m.size() > 400 && op <= 6) op = 8;  // keep the lists within a few hundred
        const int needles = std::uniform_int_distribution<int>(0, 4)(rng);
        // An empty list lands here whatever the operation, so the branches below may pick an index
        // from m without a check.
        if (op <= 3 || m.empty()) {
            l.push_back(Make(next, needles));
            m.push_back(Make(next++, needles));
        } else if (op == 4) {
            const size_t pos = pick(m.size() + 1);
            l.insert(pos, Make(next, needles));
            m.insert(m.begin() + static_cast<std::ptrdiff_t>(pos), Make(next++, needles));
        } else if (op == 5) {  // another list inserted or appended, shared
            const size_t o = pick(lists.size());
            const COutlineList other = lists[o];
            // Both are copied first because o may equal w: std::vector does not allow inserting a
            // range of its own elements.
            const std::vector<COutline> om = models[o];
            const size_t pos = pick(2) ? m.size() : pick(m.size() + 1);
            if (pos == m.size() && pick(2)) l.Append(other);
            else l.insert(pos, other);
            m.insert(m.begin() + static_cast<std::ptrdiff_t>(pos), om.begin(), om.end());
        } else if (op == 6) {
            const size_t o = pick(lists.size());
            if (!models[o].empty()) {
                const size_t i = pick(models[o].size());
                const COutlineList other = lists[o];
                l.AppendFrom(other, i);
                m.push_back(models[o][i]);
            }
        } else if (op == 7) {
            const size_t i = pick(m.size());
            l.erase(i);
            m.erase(m.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (op == 8) {
            // a and b may be equal, and the empty range must then erase nothing.
            const size_t a = pick(m.size() + 1), b = pick(m.size() + 1);
            const size_t lo = std::min(a, b), hi = std::max(a, b);
            l.erase(lo, hi);
            m.erase(m.begin() + static_cast<std::ptrdiff_t>(lo), m.begin() + static_cast<std::ptrdiff_t>(hi));
        } else if (op == 9) {
            l.pop_back();
            m.pop_back();
        } else if (op == 10) {
            const size_t i = pick(m.size());
            l.Set(i, Make(next, needles));
            m[i] = Make(next++, needles);
        } else if (op == 11) {  // an outline changed in place
            const size_t i = pick(m.size());
            // The negative y sets this point apart from those of Make, whose y is 0 to 6.
            const CNeedlePoint p(next * 10, -next, CNeedlePoint::STITCH);
            ++next;
            l.Mut(i).needlePoints.push_back(p);
            m[i].needlePoints.push_back(p);
        } else if (op == 12) {
            const size_t a = pick(m.size()), b = pick(m.size());
            l.swap_items(a, b);
            std::swap(m[a], m[b]);
        } else if (lists.size() < 6) {  // a copy, changed from now on on its own
            // Growing the vectors may move their elements, so l and m must not be used after this
            // within the step.
            lists.push_back(l);
            models.push_back(m);
        } else if (pick(20) == 0) {
            l.clear();
            m.clear();
        }
        // All lists are checked, not just the changed one: a change that leaked through a shared
        // chunk shows up in another list.
        for (size_t k = 0; k < lists.size(); ++k) ASSERT_NO_FATAL_FAILURE(ExpectEqual(lists[k], models[k], "list"));
    }
    size_t longest = 0;
    for (const auto& m : models) longest = std::max(longest, m.size());
    EXPECT_GT(longest, 3 * COutlineList::kChunk);  // the changes crossed many chunks
}

TEST(OutlineList, ToVectorCopiesAndConstructorsKeepOrder) {
    std::vector<COutline> v;
    // Outlines with 0, 1 and 2 needle points take turns.
    for (int i = 0; i < 150; ++i) v.push_back(Make(i, i % 3));
    const COutlineList l(v);
    ExpectEqual(l, v, "from a vector");
    const std::vector<COutline> back = l.ToVector();
    ASSERT_EQ(back.size(), v.size());
    for (size_t i = 0; i < v.size(); ++i) EXPECT_EQ(Signature(back[i]), Signature(v[i]));
    const COutlineList small{Make(1, 2), Make(2, 0), Make(3, 1)};
    ExpectEqual(small, {Make(1, 2), Make(2, 0), Make(3, 1)}, "from a list");
}

}  // namespace
