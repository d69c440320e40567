/*
 * Deep-copies drawing objects and answers layer queries on the drawing model. CloneObject picks
 * the concrete class by the object's kind, and copying a block reference calls it for each
 * contained object, so the two recurse through nested references. The layer list comes from a walk
 * over the same tree, with colours looked up in the layer table.
 */
#include "file/dxf/dxf_file.h"

#include <set>

CDxfFile::CDxfFile() = default;
CDxfFile::~CDxfFile() = default;

CDxfFile::CDxfFileBlock::CDxfFileBlock(const CDxfFileBlock& other)
    : CDxfFileObject(other), blockName(other.blockName), insertionPoint(other.insertionPoint), rotation(other.rotation),
      scaleX(other.scaleX), scaleY(other.scaleY), rowCount(other.rowCount), columnCount(other.columnCount),
      rowSpacing(other.rowSpacing), columnSpacing(other.columnSpacing), basePoint(other.basePoint),
      blockFlags(other.blockFlags) {
    // The objects are held by unique_ptr, so the member list above cannot copy them; each is
    // cloned, and the copy shares nothing with the source.
    objects.reserve(other.objects.size());
    for (const auto& o : other.objects) objects.push_back(CloneObject(*o));
}

CDxfFile::CDxfFileBlock& CDxfFile::CDxfFileBlock::operator=(const CDxfFileBlock& other) {
    if (this != &other) {
        // The full copy is made first and then moved in, so an exception while cloning leaves this
        // block unchanged.
        CDxfFileBlock copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// The casts rely on the kind set by each class's constructor. A new kind needs a case here, or its
// objects clone to null.
std::unique_ptr<CDxfFile::CDxfFileObject> CDxfFile::CloneObject(const CDxfFileObject& o) {
    switch (o.GetType()) {
        case OBJ_POINT: return std::make_unique<CDxfFileObjPoint>(static_cast<const CDxfFileObjPoint&>(o));
        case OBJ_LINE: return std::make_unique<CDxfFileLine>(static_cast<const CDxfFileLine&>(o));
        case OBJ_ARC: return std::make_unique<CDxfFileArc>(static_cast<const CDxfFileArc&>(o));
        case OBJ_CIRCLE: return std::make_unique<CDxfFileCircle>(static_cast<const CDxfFileCircle&>(o));
        case OBJ_ELLIPSE: return std::make_unique<CDxfFileEllipse>(static_cast<const CDxfFileEllipse&>(o));
        case OBJ_POLYLINE: return std::make_unique<CDxfFilePolyline>(static_cast<const CDxfFilePolyline&>(o));
        case OBJ_BLOCK: return std::make_unique<CDxfFileBlock>(static_cast<const CDxfFileBlock&>(o));
        case OBJ_SOLID: return std::make_unique<CDxfFileSolid>(static_cast<const CDxfFileSolid&>(o));
        case OBJ_SPLINE: return std::make_unique<CDxfFileSpline>(static_cast<const CDxfFileSpline&>(o));
    }
    return nullptr;
}

int CDxfFile::GetLayerColor(std::string_view layer) const {
    const auto it = layerColors_.find(layer);
    return it == layerColors_.end() ? 256 : it->second;
}

namespace {

void CollectLayers(const CDxfFile& file, const CDxfFile::CObjectList& list, std::set<std::string_view>& seen,
                   std::vector<CDxfLayerInfo>& out) {
    for (const auto& o : list) {
        // The set holds views into the objects' own layer strings, which stay valid because the
        // walk does not modify the model.
        if (seen.insert(o->layer).second) out.push_back(CDxfLayerInfo{o->layer, file.GetLayerColor(o->layer)});
        if (o->GetType() == CDxfFile::OBJ_BLOCK)
            CollectLayers(file, static_cast<const CDxfFile::CDxfFileBlock&>(*o).objects, seen, out);
    }
}

}  // namespace

std::vector<CDxfLayerInfo> CDxfFile::GetLayerInfo() const {
    std::vector<CDxfLayerInfo> out;
    std::set<std::string_view> seen;
    CollectLayers(*this, objects_, seen, out);
    return out;
}
