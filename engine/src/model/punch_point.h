// An input vertex or control point of an outline.
#pragma once

#include "model/types.h"

class CPunchPoint : public CPoint {
public:
    // How the piece of the outline that ends at this point is made.
    enum EPunchPointAttr : int {
        ATTR_NONE = 0,
        LINE = 1,
        SPLINE = 2,
        ARC = 3,
        CIRCLE = 4,
        CIRCLE3 = 5,
        ELLIPSE = 6,
    };

    EPunchPointAttr attr = ATTR_NONE;
    int tangentX = 0;
    int tangentY = 0;

    CPunchPoint() = default;
    CPunchPoint(int px, int py, EPunchPointAttr a = ATTR_NONE, int tx = 0, int ty = 0)
        : CPoint(px, py), attr(a), tangentX(tx), tangentY(ty) {}
    CPunchPoint(const CPoint& p, EPunchPointAttr a = ATTR_NONE) : CPoint(p.x, p.y), attr(a) {}

    EPunchPointAttr GetAttr() const { return attr; }
    void SetAttr(EPunchPointAttr a) { attr = a; }
    void SetTangent(int tx, int ty) {
        tangentX = tx;
        tangentY = ty;
    }
    bool HasTangent() const { return tangentX != 0 || tangentY != 0; }
    CPoint Position() const { return CPoint(x, y); }
};

using EPunchPointAttr = CPunchPoint::EPunchPointAttr;

inline bool IsValidPunchPointAttr(int a) { return a >= CPunchPoint::ATTR_NONE && a <= CPunchPoint::ELLIPSE; }
