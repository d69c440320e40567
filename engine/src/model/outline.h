// One outline of a sewing program: punch points, sewing property, needle points and codes. The
// operations that need curve geometry are in geometry/outline_geometry.h, those that make needle
// points from punch points in stitch/outline_build.h.
#pragma once

#include <utility>
#include <vector>

#include "model/codes.h"
#include "model/machine.h"
#include "model/needle_point.h"
#include "model/punch_point.h"
#include "model/sewing_property.h"
#include "model/types.h"

class COutline {
public:
    enum EType : int {
        TYPE_OUTLINE = 0,  // made from punch points; its needle points are generated
        TYPE_VIRTUAL = 1,  // stitch data only, no punch points
    };
    enum ESubType : int {
        SUBTYPE_POLYLINE_OPEN = 0,
        SUBTYPE_POLYLINE_CLOSE = 1,
        SUBTYPE_CIRCLE = 2,
        SUBTYPE_CIRCLE3 = 3,
        SUBTYPE_ELLIPSE = 4,
    };
    // (needle-point index, data) of one PRESS_HEIGHT or OPTION_OUT3 code.
    using CodeRun = std::vector<std::pair<int, int>>;

    EType type = TYPE_OUTLINE;
    ESubType subType = SUBTYPE_POLYLINE_OPEN;
    CSewingProperty sewingProperty;
    std::vector<CPunchPoint> punchPoints;
    std::vector<CNeedlePoint> needlePoints;
    CRect outlineMask;
    CRect needlePointMask;
    CodeRun pressHeightRun;
    CodeRun optionOut3Run;
    bool handEdited = false;

    COutline() = default;
    COutline(const COutline&) = default;
    COutline(COutline&&) = default;
    COutline& operator=(const COutline&) = default;
    COutline& operator=(COutline&&) = default;
    virtual ~COutline() = default;

    void Clear();

    // Read-outs as the module publishes them.
    EType GetOutlineType() const { return type; }
    ESubType GetOutlineSubType() const { return subType; }
    const CSewingProperty& GetSewingProperty() const { return sewingProperty; }
    const std::vector<CPunchPoint>& GetPunchPoints() const { return punchPoints; }
    const std::vector<CNeedlePoint>& GetNeedlePoints() const { return needlePoints; }
    const CRect& GetOutlineMask() const { return outlineMask; }
    const CRect& GetNeedlePointMask() const { return needlePointMask; }
    unsigned int GetNumStitch() const {
        return needlePoints.empty() ? 0u : static_cast<unsigned int>(needlePoints.size() - 1);
    }
    int NumNeedlePoints() const { return static_cast<int>(needlePoints.size()); }
    int NumPunchPoints() const { return static_cast<int>(punchPoints.size()); }

    // Stitch data: a TYPE_VIRTUAL outline of the given needle points (the range check by the machine's flag).
    EErrorCode BuildStitchOutline(const std::vector<CNeedlePoint>& points, const CSewingProperty& property,
                                  const CMachine& machine);

    // Punch points.
    EErrorCode SetPunchPoints(const std::vector<CPunchPoint>& points, const CMachine& machine, bool rangeCheck);
    EErrorCode SetPunchPointAttr(int index, EPunchPointAttr attr);
    EErrorCode SetPunchPointTangent(int index, int tx, int ty);
    void AddPunchPoint(const CPunchPoint& p) { punchPoints.push_back(p); }
    void ClearPunchPoints() {
        punchPoints.clear();
        outlineMask.Clear();
    }

    // Needle points.
    EErrorCode SetNeedlePoints(const std::vector<CNeedlePoint>& points, const CMachine& machine, bool rangeCheck);
    EErrorCode SetNeedlePoints(std::vector<CNeedlePoint>&& points, const CMachine& machine, bool rangeCheck);
    void AppendNeedlePoint(const CNeedlePoint& p);
    EErrorCode SetNeedlePointAttr(int index, ENeedlePointAttr attr);
    EErrorCode ReplaceNeedlePoint(int index, const CNeedlePoint& p);
    EErrorCode SetNeedlePointPosition(int index, const CPoint& p);
    EErrorCode DeleteFirstNeedlePoint();
    void ClearNeedlePoints();

    // Codes.
    EErrorCode AddCode(int index, const CNeedlePointCode& code);
    EErrorCode AddCode(int index, ECodeId id, int data) { return AddCode(index, CNeedlePointCode(id, data)); }
    EErrorCode DeleteCode(int index, ECodeId id, int subData);
    void RebuildCodeRun(ECodeId id);
    // Records (index, data) in the PRESS_HEIGHT or OPTION_OUT3 run; other ids are ignored.
    void RecordCodeRun(ECodeId id, int index, int data);
    void EraseCodeRun(ECodeId id, int index);
    bool HasNonBasteCodes() const;

    // The needle-point mask; FAIL_NEEDLEPOINT_OUT_OF_RANGE for a point outside a checked machine's area.
    EErrorCode UpdateNeedlePointMask(const CMachine& machine);

    // Ends.
    EErrorCode GetStartPoint(CPoint& out) const;
    EErrorCode GetEndPoint(CPoint& out) const;
    EErrorCode GetFirstNeedlePoint(CPoint& out) const;
    EErrorCode GetLastNeedlePoint(CPoint& out) const;

    bool IsPolyline() const {
        return type == TYPE_OUTLINE && (subType == SUBTYPE_POLYLINE_OPEN || subType == SUBTYPE_POLYLINE_CLOSE);
    }
    bool IsClosedPolyline() const { return type == TYPE_OUTLINE && subType == SUBTYPE_POLYLINE_CLOSE; }
    bool IsGuide() const { return needlePoints.empty(); }

    // Sewing property.
    void SetSewingProperty(const CSewingProperty& p) { sewingProperty = p; }
    void SetSewingPropertyField(int index, int value) { sewingProperty.Set(index, value); }
    void SetConnectionType(int value) { sewingProperty.connectionType = value; }

    // Reverses the sewing direction: punch points, sides and ends of the property, needle points.
    EErrorCode Reverse();

    // Division at needle point k into two stitch-data outlines that share point k.
    EErrorCode DivideAtNeedlePoint(const CMachine& machine, int k, COutline& first, COutline& second) const;

    // Turn angles for the sewing-order optimiser: arriving at p with direction dir.
    double EntryTurnAngle(const CPoint& p, const CPoint& dir) const;
    double ExitTurnAngle(const CPoint& p, const CPoint& dir) const;

private:
    CodeRun* RunFor(ECodeId id);
};

using EType = COutline::EType;
using ESubType = COutline::ESubType;
