// The whole drawing model of a CDxfFile as text (numbers exact, in hexadecimal floating point),
// for comparing two readings of the same drawing.
#pragma once

#include <cstdio>
#include <string>

#include "file/dxf/dxf_file.h"

namespace dxftest {

// The leading space separates values. The %a form keeps the full value, so two doubles give the
// same text only if they are equal, and 0.0 and -0.0 still differ. The longest finite value, such
// as -0x1.fffffffffffffp+1023, takes 24 characters, so 40 leaves room for the space and the
// terminator.
inline void AppendNumber(std::string& s, double v) {
    char buf[40];
    std::snprintf(buf, sizeof(buf), " %a", v);
    s += buf;
}

inline void AppendPoint(std::string& s, const CDxfFile::CDxfPoint& p) {
    AppendNumber(s, p.x);
    AppendNumber(s, p.y);
}

// Writes one line per object in list order, indented by two spaces per depth, and calls itself for
// the contents of a block. The casts rely on GetType() naming the real class of the object. A type
// without a case here gets only its number, layer and color, so differences in its other fields
// would not show in a comparison.
inline void AppendObjects(std::string& s, const CDxfFile::CObjectList& list, int depth) {
    using F = CDxfFile;
    for (const auto& o : list) {
        s.append(static_cast<size_t>(depth) * 2, ' ');
        s += std::to_string(static_cast<int>(o->GetType())) + " [" + o->layer + "] " + std::to_string(o->colorNumber);
        switch (o->GetType()) {
            case F::OBJ_POINT: AppendPoint(s, static_cast<const F::CDxfFileObjPoint&>(*o).point); break;
            case F::OBJ_LINE: {
                const auto& l = static_cast<const F::CDxfFileLine&>(*o);
                AppendPoint(s, l.start);
                AppendPoint(s, l.end);
                break;
            }
            case F::OBJ_ARC: {
                const auto& a = static_cast<const F::CDxfFileArc&>(*o);
                AppendPoint(s, a.center);
                AppendNumber(s, a.radius);
                AppendNumber(s, a.startAngle);
                AppendNumber(s, a.endAngle);
                break;
            }
            case F::OBJ_CIRCLE: {
                const auto& c = static_cast<const F::CDxfFileCircle&>(*o);
                AppendPoint(s, c.center);
                AppendNumber(s, c.radius);
                break;
            }
            case F::OBJ_ELLIPSE: {
                const auto& e = static_cast<const F::CDxfFileEllipse&>(*o);
                AppendPoint(s, e.center);
                AppendPoint(s, e.majorAxis);
                AppendNumber(s, e.ratio);
                AppendNumber(s, e.startParam);
                AppendNumber(s, e.endParam);
                break;
            }
            case F::OBJ_POLYLINE: {
                const auto& p = static_cast<const F::CDxfFilePolyline&>(*o);
                s += p.closed ? " closed" : " open";
                s += p.smooth ? " smooth" : "";
                for (const auto& v : p.vertices) {
                    // The bar marks where each vertex begins, and the kind is written as its enum
                    // number.
                    s += " |" + std::to_string(static_cast<int>(v.kind));
                    AppendPoint(s, v.point);
                    AppendNumber(s, v.bulge);
                }
                break;
            }
            case F::OBJ_SOLID: {
                const auto& so = static_cast<const F::CDxfFileSolid&>(*o);
                // Every corner is written even when the solid has only three, so two readings must
                // agree on the unused one as well.
                for (const auto& c : so.corners) AppendPoint(s, c);
                s += so.hasFourthCorner ? " four" : " three";
                break;
            }
            case F::OBJ_SPLINE: {
                const auto& sp = static_cast<const F::CDxfFileSpline&>(*o);
                s += " " + std::to_string(sp.flags) + " " + std::to_string(sp.degree);
                AppendPoint(s, sp.startTangent);
                AppendPoint(s, sp.endTangent);
                // The words fit, control and knots mark where each list starts. Without them, a
                // point moved from the end of the fit points to the start of the control points
                // would give the same text.
                s += " fit";
                for (const auto& p : sp.fitPoints) AppendPoint(s, p);
                s += " control";
                for (const auto& p : sp.controlPoints) AppendPoint(s, p);
                s += " knots";
                for (double k : sp.knots) AppendNumber(s, k);
                break;
            }
            case F::OBJ_BLOCK: {
                const auto& b = static_cast<const F::CDxfFileBlock&>(*o);
                s += " " + b.blockName;
                AppendPoint(s, b.insertionPoint);
                AppendNumber(s, b.rotation);
                AppendNumber(s, b.scaleX);
                AppendNumber(s, b.scaleY);
                s += " " + std::to_string(b.rowCount) + " " + std::to_string(b.columnCount);
                AppendNumber(s, b.rowSpacing);
                AppendNumber(s, b.columnSpacing);
                AppendPoint(s, b.basePoint);
                // The block ends its own line here, before its contents, so that the nested
                // objects start on lines of their own.
                s += " " + std::to_string(b.blockFlags) + "\n";
                AppendObjects(s, b.objects, depth + 1);
                // This continues the loop over the objects, skipping the line end after the
                // switch, which would otherwise add an empty line after each block.
                continue;
            }
        }
        s += "\n";
    }
}

inline std::string ModelText(const CDxfFile& f) {
    std::string s = "sections";
    // Section positions are part of the text, so two readings must also agree on where they found
    // each section. The cast needs the ESection values to run from 0 without gaps.
    for (int i = 0; i < CDxfFile::NUM_SECTIONS; ++i)
        s += " " + std::to_string(f.GetSectionPosition(static_cast<CDxfFile::ESection>(i)));
    s += "\nlayers";
    for (const auto& [name, color] : f.GetLayerColors()) s += " [" + name + "] " + std::to_string(color);
    s += "\n";
    AppendObjects(s, f.GetObjects(), 0);
    return s;
}

}  // namespace dxftest
