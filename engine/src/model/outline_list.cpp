/*
 * Keeps lists that share chunks and outlines independent of each other. Changes to an existing
 * chunk go through Own(), which detaches it if shared and otherwise marks its kept needle run
 * stale. Insertions and larger erasures in the middle flatten the list to pointers and refill it
 * with Assign(). All chunks but the last stay full throughout, because an index is split by
 * kChunk: outline 130 is item 2 of chunk 2.
 */
#include "model/outline_list.h"

namespace {
// An outline without needle points leaves r.last alone, so it neither makes nor hides a join.
// Outlines of 5 and 4 needle points give 4 + 3 = 7 stitches, and one join if the second starts
// elsewhere.
void Extend(COutlineList::CNeedleRun& r, const COutline& o) {
    r.stitches += static_cast<int>(o.GetNumStitch());
    if (o.needlePoints.empty()) return;
    const CPoint first = o.needlePoints.front().Position();
    if (!r.any) {
        r.any = true;
        r.first = first;
    } else if (first.x != r.last.x || first.y != r.last.y) {
        ++r.joins;
    }
    r.last = o.needlePoints.back().Position();
}
}  // namespace

COutlineList::CNeedleRun COutlineList::CChunk::Run() const {
    if (state_.load(std::memory_order_acquire) == kReady) return run_;
    CNeedleRun r;
    for (const Ptr_& p : items) Extend(r, *p);
    int expected = kStale;
    // The one thread that moves the state from kStale to kMaking writes run_; the release store
    // pairs with the acquire load above, so a reader that sees kReady sees the whole run.
    if (state_.compare_exchange_strong(expected, kMaking, std::memory_order_acq_rel)) {
        run_ = r;
        state_.store(kReady, std::memory_order_release);
    }
    return r;
}

COutlineList::CChunk& COutlineList::Own(size_t c) {
    auto& p = chunks_[c];
    if (p.use_count() > 1) p = std::make_shared<CChunk>(*p);
    else p->Changed();
    return *p;
}

COutline& COutlineList::Mut(size_t i) {
    // Own() must come first: cloning a shared chunk copies its pointers and so raises the use
    // count tested below. Tested earlier, the outline could look unshared and change in both
    // lists.
    CChunk& c = Own(i / kChunk);
    Ptr_& p = c.items[i % kChunk];
    if (p.use_count() > 1) p = std::make_shared<COutline>(*p);
    return *p;
}

void COutlineList::Set(size_t i, COutline o) {
    Own(i / kChunk).items[i % kChunk] = std::make_shared<COutline>(std::move(o));
}

void COutlineList::PushPtr(Ptr_ p) {
    if (chunks_.empty() || chunks_.back()->items.size() == kChunk) chunks_.push_back(std::make_shared<CChunk>());
    Own(chunks_.size() - 1).items.push_back(std::move(p));
    ++size_;
}

std::vector<COutlineList::Ptr_> COutlineList::Flat() const {
    std::vector<Ptr_> v;
    v.reserve(size_);
    for (const auto& c : chunks_) v.insert(v.end(), c->items.begin(), c->items.end());
    return v;
}

void COutlineList::Assign(const std::vector<Ptr_>& items) {
    clear();
    chunks_.reserve((items.size() + kChunk - 1) / kChunk);
    for (const Ptr_& p : items) PushPtr(p);
}

void COutlineList::insert(size_t pos, COutline o) {
    if (pos == size_) {
        push_back(std::move(o));
        return;
    }
    std::vector<Ptr_> v = Flat();
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(pos), std::make_shared<COutline>(std::move(o)));
    Assign(v);
}

void COutlineList::insert(size_t pos, const COutlineList& other) {
    if (pos == size_) {
        Append(other);
        return;
    }
    std::vector<Ptr_> v = Flat();
    const std::vector<Ptr_> added = other.Flat();
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(pos), added.begin(), added.end());
    Assign(v);
}

void COutlineList::Append(const COutlineList& other) {
    // Going through a copy keeps the source chunks fixed while this list grows.
    if (&other == this) {
        const COutlineList copy = other;
        Append(copy);
        return;
    }
    if (size_ % kChunk == 0) {  // every chunk here is full: the other's chunks follow as they are
        chunks_.insert(chunks_.end(), other.chunks_.begin(), other.chunks_.end());
        size_ += other.size_;
        return;
    }
    for (const auto& c : other.chunks_)
        for (const Ptr_& p : c->items) PushPtr(p);
}

void COutlineList::erase(size_t first, size_t last) {
    if (first >= last) return;
    if (last == size_ && first + kChunk > size_) {  // from the end: the last chunk or two
        while (size_ > first) pop_back();
        return;
    }
    std::vector<Ptr_> v = Flat();
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(first), v.begin() + static_cast<std::ptrdiff_t>(last));
    Assign(v);
}

void COutlineList::pop_back() {
    CChunk& c = Own(chunks_.size() - 1);
    c.items.pop_back();
    // An empty chunk left here would end up in front of chunks that Append() takes over, and
    // indexes would miss.
    if (c.items.empty()) chunks_.pop_back();
    --size_;
}

void COutlineList::swap_items(size_t a, size_t b) {
    if (a == b) return;
    Ptr_& pa = Own(a / kChunk).items[a % kChunk];
    Ptr_& pb = Own(b / kChunk).items[b % kChunk];
    std::swap(pa, pb);
}

std::vector<COutline> COutlineList::ToVector() const {
    std::vector<COutline> v;
    v.reserve(size_);
    for (const auto& c : chunks_)
        for (const Ptr_& p : c->items) v.push_back(*p);
    return v;
}
