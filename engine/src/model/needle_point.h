// Needle points and the machine codes placed on them.
#pragma once

#include <cstdint>
#include <vector>

#include "model/types.h"

class CNeedlePointCode {
public:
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
    CNeedlePointCode(ECodeId i, int d, int s = 0)
        : id(i), data(static_cast<int16_t>(d)), subData(static_cast<int16_t>(s)) {}
    bool operator==(const CNeedlePointCode& o) const { return id == o.id && data == o.data && subData == o.subData; }
};

using ECodeId = CNeedlePointCode::ECodeId;

class CNeedlePoint : public CPoint {
public:
    // The kind of move that arrives at this point.
    enum ENeedlePointAttr : int {
        ATTR_NONE = 0,
        STITCH = 1,
        FEED = 2,
    };

    ENeedlePointAttr attr = ATTR_NONE;
    std::vector<CNeedlePointCode> codes;  // sorted by id; TRIGGER codes by subData
    int needlePointIndex = 0;
    int outlineIndex = 0;

    CNeedlePoint() = default;
    explicit CNeedlePoint(const CPoint& p) : CPoint(p.x, p.y) {}
    CNeedlePoint(int px, int py, ENeedlePointAttr a = ATTR_NONE) : CPoint(px, py), attr(a) {}
    CNeedlePoint(const CNeedlePoint&) = default;
    CNeedlePoint(CNeedlePoint&&) = default;
    // Assignment copies position, attribute and codes; the two indices stay.
    CNeedlePoint& operator=(const CNeedlePoint& o);
    CNeedlePoint& operator=(CNeedlePoint&& o) noexcept;

    ENeedlePointAttr GetAttr() const { return attr; }
    void SetAttr(ENeedlePointAttr a) { attr = a; }
    const std::vector<CNeedlePointCode>& GetCodes() const { return codes; }
    int GetNeedlePointIndex() const { return needlePointIndex; }
    int GetOutlineIndex() const { return outlineIndex; }
    CPoint Position() const { return CPoint(x, y); }

    // Code list operations (the list stays sorted).
    void InsertCode(const CNeedlePointCode& code);
    void InsertCode(ECodeId id, int data) { InsertCode(CNeedlePointCode(id, data)); }
    bool DeleteCode(ECodeId id);                  // first code with the id
    bool DeleteCode(ECodeId id, int subData);     // first code with the id and subData
    void ClearCodes() { codes.clear(); }
    void ClearCodesButBaste();                    // keeps one BASTE (data 0) when there was any
    bool HasCode(ECodeId id) const;
    const CNeedlePointCode* GetCode(ECodeId id) const;
    bool HasNonBasteCode() const;
    void MergeCodes(const CNeedlePoint& other);
};

using ENeedlePointAttr = CNeedlePoint::ENeedlePointAttr;
