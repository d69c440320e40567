// A program's outline list with value semantics. The outlines sit in chunks of up to kChunk that
// copies of a list share, and each outline is shared as well: a copy costs one pointer per chunk,
// and a change detaches only the chunk and the outline it touches (Mut() before an outline is
// changed), so every list behaves as an independent copy while history entries cost little.
#pragma once

#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

#include "model/outline.h"

class COutlineList {
public:
    static constexpr size_t kChunk = 64;

    // What counting a program's stitches needs of a run of outlines: the first needle point of its
    // first outline with needle points, the last needle point of its last one, the stitches of
    // all of them, and how many of those outlines after the first start elsewhere than the one
    // before them ended.
    struct CNeedleRun {
        bool any = false;
        CPoint first, last;
        int stitches = 0;
        int joins = 0;
    };

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = COutline;
        using difference_type = std::ptrdiff_t;
        using pointer = const COutline*;
        using reference = const COutline&;

        const_iterator() = default;
        const_iterator(const COutlineList* list, size_t i) : list_(list), i_(i) {}
        reference operator*() const { return (*list_)[i_]; }
        pointer operator->() const { return &(*list_)[i_]; }
        reference operator[](difference_type n) const {
            return (*list_)[static_cast<size_t>(static_cast<difference_type>(i_) + n)];
        }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            auto t = *this;
            ++i_;
            return t;
        }
        const_iterator& operator--() {
            --i_;
            return *this;
        }
        const_iterator operator--(int) {
            auto t = *this;
            --i_;
            return t;
        }
        const_iterator& operator+=(difference_type n) {
            i_ = static_cast<size_t>(static_cast<difference_type>(i_) + n);
            return *this;
        }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        const_iterator operator+(difference_type n) const {
            auto t = *this;
            return t += n;
        }
        const_iterator operator-(difference_type n) const {
            auto t = *this;
            return t -= n;
        }
        difference_type operator-(const const_iterator& o) const {
            return static_cast<difference_type>(i_) - static_cast<difference_type>(o.i_);
        }
        bool operator==(const const_iterator& o) const { return i_ == o.i_ && list_ == o.list_; }
        bool operator!=(const const_iterator& o) const { return !(*this == o); }
        bool operator<(const const_iterator& o) const { return i_ < o.i_; }
        bool operator>(const const_iterator& o) const { return i_ > o.i_; }
        bool operator<=(const const_iterator& o) const { return i_ <= o.i_; }
        bool operator>=(const const_iterator& o) const { return i_ >= o.i_; }

    private:
        const COutlineList* list_ = nullptr;
        size_t i_ = 0;
    };

    COutlineList() = default;
    COutlineList(std::initializer_list<COutline> items) {
        for (const auto& o : items) push_back(o);
    }
    explicit COutlineList(const std::vector<COutline>& items) {
        for (const auto& o : items) push_back(o);
    }

    size_t size() const { return size_; }
    int Count() const { return static_cast<int>(size_); }
    bool empty() const { return size_ == 0; }
    const COutline& operator[](size_t i) const { return *Ptr(i); }
    const COutline& front() const { return (*this)[0]; }
    const COutline& back() const { return (*this)[size_ - 1]; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size_); }

    // The outline at i, detached from every other list that shares it.
    COutline& Mut(size_t i);
    void Set(size_t i, COutline o);
    void push_back(COutline o) { PushPtr(std::make_shared<COutline>(std::move(o))); }
    void insert(size_t pos, COutline o);
    // Inserts the outlines of another list at pos (sharing them).
    void insert(size_t pos, const COutlineList& other);
    // Appends outline i of another list (sharing it).
    void AppendFrom(const COutlineList& other, size_t i) { PushPtr(other.Ptr(i)); }
    void Append(const COutlineList& other);
    void erase(size_t pos) { erase(pos, pos + 1); }
    void erase(size_t first, size_t last);
    void pop_back();
    void clear() {
        chunks_.clear();
        size_ = 0;
    }
    void reserve(size_t) {}
    void swap_items(size_t a, size_t b);
    std::vector<COutline> ToVector() const;

    // Calls f with the needle run of each chunk in order (kept in the chunk until it changes).
    template <class F>
    void ForEachNeedleRun(F&& f) const {
        for (const auto& c : chunks_) f(c->Run());
    }

private:
    using Ptr_ = std::shared_ptr<COutline>;

    struct CChunk {
        std::vector<Ptr_> items;
        CChunk() { items.reserve(kChunk); }
        CChunk(const CChunk& o) : items(o.items) { items.reserve(kChunk); }
        CChunk& operator=(const CChunk&) = delete;

        // Made on first use and kept; chunks shared between threads make it once (a thread that
        // finds another making it makes its own copy).
        CNeedleRun Run() const;
        void Changed() { state_.store(kStale, std::memory_order_relaxed); }

    private:
        enum : int { kStale = 0, kMaking = 1, kReady = 2 };
        mutable std::atomic<int> state_{kStale};
        mutable CNeedleRun run_;
    };

    const Ptr_& Ptr(size_t i) const { return chunks_[i / kChunk]->items[i % kChunk]; }
    // The chunk, owned by this list alone, marked as about to change.
    CChunk& Own(size_t c);
    void PushPtr(Ptr_ p);
    std::vector<Ptr_> Flat() const;
    void Assign(const std::vector<Ptr_>& items);

    std::vector<std::shared_ptr<CChunk>> chunks_;  // all full but the last
    size_t size_ = 0;
};
