// Integer point, rectangle and point address: the value types every engine part shares.
#pragma once

#include <cstdint>
#include <cstdlib>

// A position in units of 0.05 mm, y axis up.
class CPoint {
public:
    int x = 0;
    int y = 0;

    CPoint() = default;
    CPoint(int px, int py) : x(px), y(py) {}
    CPoint(const CPoint&) = default;
    CPoint(CPoint&&) = default;
    CPoint& operator=(const CPoint&) = default;
    CPoint& operator=(CPoint&&) = default;
    virtual ~CPoint() = default;

    void Set(int px, int py) {
        x = px;
        y = py;
    }
    void Set(const CPoint& p) {
        x = p.x;
        y = p.y;
    }
    CPoint& operator+=(const CPoint& p) {
        x += p.x;
        y += p.y;
        return *this;
    }
    CPoint& operator-=(const CPoint& p) {
        x -= p.x;
        y -= p.y;
        return *this;
    }
    friend CPoint operator+(CPoint a, const CPoint& b) {
        a += b;
        return CPoint(a.x, a.y);
    }
    friend CPoint operator-(CPoint a, const CPoint& b) {
        a -= b;
        return CPoint(a.x, a.y);
    }
    bool operator==(const CPoint& p) const { return x == p.x && y == p.y; }
    bool operator!=(const CPoint& p) const { return !(*this == p); }
    // True when both components lie within +-d: a move tested against a per-axis limit.
    bool IsWithin(int d) const {
        return std::abs(static_cast<long long>(x)) <= d && std::abs(static_cast<long long>(y)) <= d;
    }
};

// Axis-aligned rectangle; top is the larger y. Empty when left > right or top < bottom.
class CRect {
public:
    int left = 1;
    int top = -1;
    int right = -1;
    int bottom = 1;

    CRect() = default;
    CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

    void Clear() {
        left = 1;
        top = -1;
        right = -1;
        bottom = 1;
    }
    void Set(int l, int t, int r, int b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void Set(const CPoint& a, const CPoint& b);
    bool IsEmpty() const { return left > right || top < bottom; }

    void Union(const CRect& r);
    void Union(const CPoint& p);
    void Offset(const CPoint& v) {
        left += v.x;
        right += v.x;
        top += v.y;
        bottom += v.y;
    }

    CPoint Center() const { return CPoint((right + left) / 2, (top + bottom) / 2); }
    double CenterX() const { return (static_cast<double>(right) + left) / 2.0; }
    double CenterY() const { return (static_cast<double>(top) + bottom) / 2.0; }
    int Width() const { return right - left; }
    int Height() const { return top - bottom; }

    bool Contains(const CPoint& p) const { return left <= p.x && p.x <= right && bottom <= p.y && p.y <= top; }
    bool Contains(const CRect& r) const {
        return left <= r.left && r.right <= right && bottom <= r.bottom && r.top <= top;
    }
    bool operator==(const CRect& r) const {
        return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
    }
};

// Side of an offset: left of the direction of travel, or right.
enum EOffsetDirection : int { INLEFT = 0, OUTRIGHT = 1 };

// Address of a point: (outline index, point index). -1 as outline index means none
// (for needle points: the program's start point). Ordered lexicographically.
struct CPointIndex {
    int outline = -1;
    int point = 0;

    CPointIndex() = default;
    CPointIndex(int o, int p) : outline(o), point(p) {}
    bool operator==(const CPointIndex& o) const { return outline == o.outline && point == o.point; }
    bool operator!=(const CPointIndex& o) const { return !(*this == o); }
    bool operator<(const CPointIndex& o) const {
        return outline < o.outline || (outline == o.outline && point < o.point);
    }
    bool operator<=(const CPointIndex& o) const { return !(o < *this); }
    bool operator>(const CPointIndex& o) const { return o < *this; }
    bool operator>=(const CPointIndex& o) const { return !(*this < o); }
};
