// A program's outline list with value semantics. Copies share unchanged outlines;
// Mut() detaches one outline before it is changed, so every list behaves as an
// independent copy while history entries cost little memory.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

#include "model/outline.h"

class COutlineList {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = COutline;
        using difference_type = std::ptrdiff_t;
        using pointer = const COutline*;
        using reference = const COutline&;

        const_iterator() = default;
        explicit const_iterator(std::vector<std::shared_ptr<COutline>>::const_iterator it) : it_(it) {}
        reference operator*() const { return **it_; }
        pointer operator->() const { return it_->get(); }
        const_iterator& operator++() { ++it_; return *this; }
        const_iterator operator++(int) { auto t = *this; ++it_; return t; }
        const_iterator& operator--() { --it_; return *this; }
        const_iterator& operator+=(difference_type n) { it_ += n; return *this; }
        const_iterator operator+(difference_type n) const { return const_iterator(it_ + n); }
        difference_type operator-(const const_iterator& o) const { return it_ - o.it_; }
        bool operator==(const const_iterator& o) const { return it_ == o.it_; }
        bool operator!=(const const_iterator& o) const { return it_ != o.it_; }

    private:
        std::vector<std::shared_ptr<COutline>>::const_iterator it_;
    };

    COutlineList() = default;
    COutlineList(std::initializer_list<COutline> items) {
        for (const auto& o : items) push_back(o);
    }
    explicit COutlineList(const std::vector<COutline>& items) {
        items_.reserve(items.size());
        for (const auto& o : items) push_back(o);
    }

    size_t size() const { return items_.size(); }
    int Count() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    const COutline& operator[](size_t i) const { return *items_[i]; }
    const COutline& front() const { return *items_.front(); }
    const COutline& back() const { return *items_.back(); }
    const_iterator begin() const { return const_iterator(items_.begin()); }
    const_iterator end() const { return const_iterator(items_.end()); }

    // The outline at i, detached from every other list that shares it.
    COutline& Mut(size_t i) {
        auto& p = items_[i];
        if (p.use_count() > 1) p = std::make_shared<COutline>(*p);
        return *p;
    }
    void Set(size_t i, COutline o) { items_[i] = std::make_shared<COutline>(std::move(o)); }
    void push_back(COutline o) { items_.push_back(std::make_shared<COutline>(std::move(o))); }
    void insert(size_t pos, COutline o) {
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(pos), std::make_shared<COutline>(std::move(o)));
    }
    // Inserts the outlines of another list at pos (sharing them).
    void insert(size_t pos, const COutlineList& other) {
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(pos), other.items_.begin(), other.items_.end());
    }
    // Appends outline i of another list (sharing it).
    void AppendFrom(const COutlineList& other, size_t i) { items_.push_back(other.items_[i]); }
    void Append(const COutlineList& other) { items_.insert(items_.end(), other.items_.begin(), other.items_.end()); }
    void erase(size_t pos) { items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(pos)); }
    void erase(size_t first, size_t last) {
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(first), items_.begin() + static_cast<std::ptrdiff_t>(last));
    }
    void pop_back() { items_.pop_back(); }
    void clear() { items_.clear(); }
    void reserve(size_t n) { items_.reserve(n); }
    void swap_items(size_t a, size_t b) { std::swap(items_[a], items_[b]); }
    std::vector<COutline> ToVector() const {
        std::vector<COutline> v;
        v.reserve(items_.size());
        for (const auto& p : items_) v.push_back(*p);
        return v;
    }

private:
    std::vector<std::shared_ptr<COutline>> items_;
};
