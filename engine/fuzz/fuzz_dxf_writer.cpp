// libFuzzer target: a needle list made from the input bytes is exported, and the reader must
// find in the image exactly the feed-separated runs of at least two points, in millimetres.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "file/dxf/dxf_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<CNeedlePoint> list;
    for (size_t i = 0; i + 9 <= size && list.size() < 4096; i += 9) {
        int32_t x, y;
        std::memcpy(&x, data + i, 4);
        std::memcpy(&y, data + i + 4, 4);
        list.emplace_back(x, y, static_cast<CNeedlePoint::ENeedlePointAttr>(data[i + 8] % 3));
    }
    const std::string image = CDxfFile::BuildImage(list);
    if (list.size() < 2) {
        if (!image.empty()) __builtin_trap();
        return 0;
    }
    // The runs the image must hold.
    std::vector<std::vector<const CNeedlePoint*>> runs;
    std::vector<const CNeedlePoint*> run;
    for (const CNeedlePoint& p : list) {
        if (p.attr == CNeedlePoint::FEED) {
            if (run.size() >= 2) runs.push_back(run);
            run.clear();
        }
        run.push_back(&p);
    }
    if (run.size() >= 2) runs.push_back(run);

    CDxfFile file;
    const int rc = file.ReadData(std::vector<uint8_t>(image.begin(), image.end()));
    if (runs.empty()) {
        if (rc != -1) __builtin_trap();  // no entities: the reader refuses the drawing
        return 0;
    }
    if (rc != 0 || file.GetObjects().size() != runs.size()) __builtin_trap();
    for (size_t r = 0; r < runs.size(); ++r) {
        const auto& obj = *file.GetObjects()[r];
        if (obj.GetType() != CDxfFile::OBJ_POLYLINE) __builtin_trap();
        const auto& pl = static_cast<const CDxfFile::CDxfFilePolyline&>(obj);
        if (pl.vertices.size() != runs[r].size() || pl.closed) __builtin_trap();
        for (size_t k = 0; k < pl.vertices.size(); ++k) {
            // Exact decimal text of x / 20, read back correctly rounded.
            if (pl.vertices[k].point.x != runs[r][k]->x / 20.0 || pl.vertices[k].point.y != runs[r][k]->y / 20.0)
                __builtin_trap();
        }
    }
    return 0;
}
