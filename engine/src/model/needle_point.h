// Needle points and the machine codes placed on them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <utility>
#include <vector>

#include "model/types.h"

// One machine code with its values. CCodeList moves these with memcpy and memmove, so the class
// has to stay trivially copyable: a member that owns memory, such as a string, would break the
// list.
class CNeedlePointCode {
public:
    // The numbers also set the order of the codes on a point, as InsertCode sorts by id.
    enum ECodeId : int {
        CODE_NONE = 0,
        SEWING_SPEED = 1,
        TENSION = 2,
        PRESS_HEIGHT = 3,
        TENSION_LEGACY = 4,
        REVERSE = 5,
        BASTE = 6,
        SLOW_SPEED = 7,
        OPTION_OUT3 = 8,
        TRIM = 9,
        TRIGGER = 10,
        SPLIT = 11,
        THICKNESS_DETECT = 12,
        MEASURE_REF_HEIGHT = 13,
        MUTE_NDL_BAR_BASE = 14,
        END = 15,
        __NUM_CODE = 16,
    };
    // Data of a SPLIT code.
    enum ESplit : int {
        NEEDLE_UP = 0,
        NEEDLE_DOWN = 1,
    };

    ECodeId id = CODE_NONE;
    int16_t data = 0;
    int16_t subData = 0;

    CNeedlePointCode() = default;
    // Both values are cut to 16 bits, so callers must stay within -32768 to 32767; 40000 would be
    // stored as -25536 on two's-complement machines.
    CNeedlePointCode(ECodeId i, int d, int s = 0)
        : id(i), data(static_cast<int16_t>(d)), subData(static_cast<int16_t>(s)) {}
    bool operator==(const CNeedlePointCode& o) const { return id == o.id && data == o.data && subData == o.subData; }
};

using ECodeId = CNeedlePointCode::ECodeId;

// The codes of one needle point: a small list with the interface of a vector that takes a single
// pointer and no allocation while it is empty, as it is on almost every point of a program.
class CCodeList {
public:
    using value_type = CNeedlePointCode;
    using size_type = size_t;
    using difference_type = std::ptrdiff_t;
    using reference = CNeedlePointCode&;
    using const_reference = const CNeedlePointCode&;
    using pointer = CNeedlePointCode*;
    using const_pointer = const CNeedlePointCode*;
    using iterator = CNeedlePointCode*;
    using const_iterator = const CNeedlePointCode*;

    CCodeList() noexcept = default;
    // The codes are taken in the order given; nothing in this class sorts them. A list meant for a
    // CNeedlePoint must therefore arrive sorted by id.
    CCodeList(std::initializer_list<CNeedlePointCode> codes) { Assign(codes.begin(), codes.size()); }
    CCodeList(const std::vector<CNeedlePointCode>& codes) { Assign(codes.data(), codes.size()); }
    CCodeList(const CCodeList& o) {
        if (o.block_) Assign(o.data(), o.size());
    }
    // Takes over the block and leaves o with none, so that just one destructor frees it.
    CCodeList(CCodeList&& o) noexcept : block_(std::exchange(o.block_, nullptr)) {}
    ~CCodeList() {
        if (block_) ::operator delete(block_);
    }
    CCodeList& operator=(const CCodeList& o) {
        // Without the test, self-assignment would copy a block onto itself with memcpy, which does
        // not allow overlap.
        if (this != &o) Assign(o.data(), o.size());
        return *this;
    }
    CCodeList& operator=(CCodeList&& o) noexcept {
        if (this != &o) {
            // The old block has to be freed before the pointer is overwritten; in a self-move that
            // would destroy the very codes to be kept, hence the test.
            clear();
            block_ = std::exchange(o.block_, nullptr);
        }
        return *this;
    }
    CCodeList& operator=(std::initializer_list<CNeedlePointCode> codes) {
        Assign(codes.begin(), codes.size());
        return *this;
    }
    operator std::vector<CNeedlePointCode>() const { return std::vector<CNeedlePointCode>(begin(), end()); }

    bool empty() const noexcept { return block_ == nullptr; }
    size_t size() const noexcept { return block_ ? block_->size : 0; }
    CNeedlePointCode* data() noexcept { return block_ ? Items() : nullptr; }
    const CNeedlePointCode* data() const noexcept { return block_ ? Items() : nullptr; }
    // With no block, begin() and end() are both null, and a loop over the list runs zero times.
    iterator begin() noexcept { return data(); }
    iterator end() noexcept { return data() + size(); }
    const_iterator begin() const noexcept { return data(); }
    const_iterator end() const noexcept { return data() + size(); }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }
    // No bounds check here or in front() and back(): the block must exist and the index must be
    // below size().
    CNeedlePointCode& operator[](size_t i) { return Items()[i]; }
    const CNeedlePointCode& operator[](size_t i) const { return Items()[i]; }
    CNeedlePointCode& front() { return Items()[0]; }
    const CNeedlePointCode& front() const { return Items()[0]; }
    CNeedlePointCode& back() { return Items()[block_->size - 1]; }
    const CNeedlePointCode& back() const { return Items()[block_->size - 1]; }

    // Gives the memory back too, unlike a vector's clear, so the list is a single null pointer
    // again.
    void clear() noexcept {
        if (block_) ::operator delete(block_);
        block_ = nullptr;
    }
    void reserve(size_t n) {
        if (n > Capacity()) Grow(n);
    }
    iterator insert(const_iterator pos, const CNeedlePointCode& code) {
        // Kept as an index because Grow may move the codes and leave pos pointing into freed
        // memory.
        const size_t at = static_cast<size_t>(pos - begin());
        const CNeedlePointCode value = code;  // code may lie in this list
        const size_t n = size();
        // Inserting one by one takes the capacity through 0, 2, 4, 8: the first code gets room for
        // two, and later growth doubles it.
        if (n == Capacity()) Grow(n < 2 ? 2 : 2 * n);
        CNeedlePointCode* items = Items();
        // Shifts the tail by one place; source and destination overlap, so memcpy would not do.
        std::memmove(items + at + 1, items + at, (n - at) * sizeof(CNeedlePointCode));
        items[at] = value;
        ++block_->size;
        return items + at;
    }
    void push_back(const CNeedlePointCode& code) { insert(end(), code); }
    template <class... Args>
    CNeedlePointCode& emplace_back(Args&&... args) {
        return *insert(end(), CNeedlePointCode(std::forward<Args>(args)...));
    }
    iterator erase(const_iterator first, const_iterator last) {
        const size_t at = static_cast<size_t>(first - begin());
        const size_t count = static_cast<size_t>(last - first);
        if (count == 0) return begin() + at;
        const size_t n = size();
        // When no code is left the block is freed, so the null returned equals the new end() and
        // an erasing loop stops there.
        if (count == n) {
            clear();
            return nullptr;
        }
        CNeedlePointCode* items = Items();
        // Copying forwards over overlapping ranges is allowed here because the target starts
        // before the source.
        if (at + count < n) std::copy(items + at + count, items + n, items + at);
        block_->size = static_cast<uint32_t>(n - count);
        return items + at;
    }
    iterator erase(const_iterator pos) { return erase(pos, pos + 1); }

    friend bool operator==(const CCodeList& a, const CCodeList& b) {
        return Equal(a.data(), a.size(), b.data(), b.size());
    }
    friend bool operator==(const CCodeList& a, const std::vector<CNeedlePointCode>& b) {
        return Equal(a.data(), a.size(), b.data(), b.size());
    }

private:
    // The list's storage: the header followed by the codes. Absent while the list is empty.
    struct Block {
        uint32_t size;
        uint32_t capacity;
    };
    // The codes start right behind the header, so its size and alignment must suit theirs.
    static_assert(alignof(CNeedlePointCode) <= alignof(Block) && sizeof(Block) % alignof(CNeedlePointCode) == 0);

    // Needs a block; block_ + 1 is the first address after the header.
    CNeedlePointCode* Items() const noexcept { return reinterpret_cast<CNeedlePointCode*>(block_ + 1); }
    size_t Capacity() const noexcept { return block_ ? block_->capacity : 0; }
    // Storage for at least n codes, the present ones kept.
    void Grow(size_t n) {
        // Allocated before the old block is touched: if new throws, the list is unchanged.
        Block* b = static_cast<Block*>(::operator new(sizeof(Block) + n * sizeof(CNeedlePointCode)));
        b->size = 0;
        b->capacity = static_cast<uint32_t>(n);
        if (block_) {
            b->size = block_->size;
            std::memcpy(reinterpret_cast<CNeedlePointCode*>(b + 1), Items(), block_->size * sizeof(CNeedlePointCode));
            ::operator delete(block_);
        }
        block_ = b;
    }
    void Assign(const CNeedlePointCode* codes, size_t n) {
        if (n == 0) {
            clear();
            return;
        }
        // Clearing first spares Grow from copying codes that are about to be overwritten. When the
        // room is enough, the block is reused with its capacity.
        if (n > Capacity()) {
            clear();
            Grow(n);
        }
        std::memcpy(Items(), codes, n * sizeof(CNeedlePointCode));
        block_->size = static_cast<uint32_t>(n);
    }
    static bool Equal(const CNeedlePointCode* a, size_t na, const CNeedlePointCode* b, size_t nb) {
        if (na != nb) return false;
        for (size_t i = 0; i < na; ++i)
            if (!(a[i] == b[i])) return false;
        return true;
    }

    Block* block_ = nullptr;
};

// Final, so that the destructor that CPoint makes virtual is called directly (and inlined) on lists.
class CNeedlePoint final : public CPoint {
public:
    // The kind of move that arrives at this point.
    enum ENeedlePointAttr : int {
        ATTR_NONE = 0,
        STITCH = 1,
        FEED = 2,
    };

    ENeedlePointAttr attr = ATTR_NONE;
    CCodeList codes;  // sorted by id; TRIGGER codes by subData
    int needlePointIndex = 0;
    int outlineIndex = 0;

    CNeedlePoint() = default;
    explicit CNeedlePoint(const CPoint& p) : CPoint(p.x, p.y) {}
    CNeedlePoint(int px, int py, ENeedlePointAttr a = ATTR_NONE) : CPoint(px, py), attr(a) {}
    // Copy construction carries needlePointIndex and outlineIndex along, whereas assignment keeps
    // those of the target: a point overwritten in place within a list retains its own number.
    CNeedlePoint(const CNeedlePoint&) = default;
    CNeedlePoint(CNeedlePoint&&) = default;
    // Assignment copies position, attribute and codes; the two indices stay.
    CNeedlePoint& operator=(const CNeedlePoint& o) {
        x = o.x;
        y = o.y;
        attr = o.attr;
        codes = o.codes;
        return *this;
    }
    CNeedlePoint& operator=(CNeedlePoint&& o) noexcept {
        x = o.x;
        y = o.y;
        attr = o.attr;
        // Leaves o without codes; its position and attribute stay as they were.
        codes = std::move(o.codes);
        return *this;
    }

    ENeedlePointAttr GetAttr() const { return attr; }
    void SetAttr(ENeedlePointAttr a) { attr = a; }
    const CCodeList& GetCodes() const { return codes; }
    int GetNeedlePointIndex() const { return needlePointIndex; }
    int GetOutlineIndex() const { return outlineIndex; }
    CPoint Position() const { return CPoint(x, y); }

    // Code list operations (the list stays sorted).
    void InsertCode(const CNeedlePointCode& code);
    // subData is 0 here, so a TRIGGER given this way can replace just the one with subData 0.
    void InsertCode(ECodeId id, int data) { InsertCode(CNeedlePointCode(id, data)); }
    bool DeleteCode(ECodeId id);               // first code with the id
    bool DeleteCode(ECodeId id, int subData);  // first code with the id and subData
    void ClearCodes() { codes.clear(); }
    void ClearCodesButBaste();  // keeps one BASTE (data 0) when there was any
    bool HasCode(ECodeId id) const { return GetCode(id) != nullptr; }
    // Null when the id is absent. The pointer leads into codes and must not be used after an
    // insertion or deletion. Of several TRIGGERs it gives the first, which in a sorted list has
    // the lowest subData.
    const CNeedlePointCode* GetCode(ECodeId id) const {
        for (const auto& c : codes)
            if (c.id == id) return &c;
        return nullptr;
    }
    bool HasNonBasteCode() const;
    void MergeCodes(const CNeedlePoint& other);
};

using ENeedlePointAttr = CNeedlePoint::ENeedlePointAttr;
