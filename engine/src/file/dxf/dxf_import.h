// Import of a DXF drawing model: layer filter, placement (unit, scale, centring), conversion of
// every object into punch-point lists in engine units, and the outlines built from those lists.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "file/dxf/dxf_file.h"
#include "model/codes.h"
#include "model/edit_params.h"
#include "model/machine.h"
#include "model/outline_list.h"
#include "model/punch_point.h"
#include "model/sewing_property.h"

namespace dxf {

using CPunchList = std::vector<CPunchPoint>;

// Layers whose objects are converted. A default filter passes every layer.
class CLayerFilter {
public:
    CLayerFilter() = default;
    explicit CLayerFilter(std::vector<std::string> names) : all_(false), names_(std::move(names)) {}

    bool Pass(std::string_view layer) const {
        if (all_) return true;
        for (const std::string& n : names_)
            if (n == layer) return true;
        return false;
    }

private:
    bool all_ = true;
    std::vector<std::string> names_;
};

// Where the drawing lands: T(p) = round((p + d + center) * unitFactor * scale / 0.05) per axis,
// d being the offset of the block references the point lies in.
struct CPlacement {
    double unitFactor = 1.0;
    double scale = 1.0;
    CDxfFile::CDxfPoint center;

    CPoint Convert(const CDxfFile::CDxfPoint& p, const CDxfFile::CDxfPoint& offset) const;
};

// Extent of the filtered objects (block offsets included; arrayed or scaled block references and
// rotations left out) and the placement over it. FAIL_OUTLINE_MASK_OUT_OF_RANGE when no object has
// a point, a value is not finite, or the placed extent leaves -1,000,000..1,000,000 engine units.
EErrorCode ComputePlacement(const CDxfFile::CObjectList& objects, const CLayerFilter& filter, double unitFactor,
                            double scale, bool moveToCenter, CPlacement& out);

// Most punch points one conversion makes (a drawing needing more is refused), and most needle
// points an extraction builds; both far beyond any program a machine can sew.
inline constexpr size_t kMaxConvertedPoints = 4'000'000;
inline constexpr size_t kMaxExtractedNeedlePoints = 2'000'000;

// Converts the filtered objects in file order; every object that yields points appends one list.
// An object inside a block reference on layer "0" is on the layer of the reference holding it.
// False when the conversion would exceed kMaxConvertedPoints (out then holds a part).
bool ConvertObjects(const CDxfFile::CObjectList& objects, const CLayerFilter& filter, const CPlacement& placement,
                    std::vector<CPunchList>& out);

// Three converted points as punch points: nothing, LINE points or three ARC points.
void AppendThreePoints(const CPoint& p0, const CPoint& p1, const CPoint& p2, CPunchList& out);

// Outlines of one layer, for the preview.
struct CDxfLayerOutlines {
    std::string name;
    COutlineList outlines;
};

// Builds one open outline per list (needle points unless guide) and appends the kept ones.
// FAIL_TOO_SMALL_OUTLINE, FAIL_NUM_STITCH_OVER and FAIL_DUPLICATE_POINT drop an outline; with
// strict, any other failure empties out and is answered, else it drops the outline too.
// needlePoints counts the needle points kept; beyond kMaxExtractedNeedlePoints the building stops
// with FAIL_NUM_STITCH_OVER (strict: out emptied).
EErrorCode BuildOutlines(const std::vector<CPunchList>& lists, bool guide, const CDxfOptions& options,
                         const CMachine& machine, const CSewingProperty& property, bool strict, COutlineList& out,
                         size_t& needlePoints);

// The whole extraction on a drawing already read: selected layers (sewing layers first, then
// guide layers) or all objects, placed and built; with layers, one record per selected layer.
// FAIL for a scale factor below 1e-6, the placement's code, a builder failure, FAIL_LACK_OF_MEMORY
// or FAIL_NUM_STITCH_OVER beyond the limits above, or FAIL_NO_STITCH when nothing was built.
EErrorCode ExtractOutlines(const CDxfFile& file, const CDxfOptions& options, const CMachine& machine,
                           const CSewingProperty& property, COutlineList& outlines,
                           std::vector<CDxfLayerOutlines>* layers);

}  // namespace dxf
