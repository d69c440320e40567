// libFuzzer target: a drawing the reader accepts is placed, converted and built into outlines
// without a crash, leak or undefined behaviour, and every converted list is a usable outline.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "file/dxf/dxf_file.h"
#include "file/dxf/dxf_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CDxfFile file;
    file.SetMaxCopiedItems(20000);
    if (file.ReadData(std::vector<uint8_t>(data, data + size)) != 0) return 0;

    // The first byte chooses the options.
    const uint8_t o = size ? data[0] : 0;
    // The bits combine freely: a first byte of '0' (0x30) sets 16 and 32, so layers are selected
    // while the unit and the scale stay 1.0.
    CDxfOptions options;
    options.unit = (o & 1) ? 25.4 : 1.0;
    options.doMoveToCenter = (o & 2) != 0;
    options.scaleFactor = (o & 4) ? 0.5 : 1.0;
    options.removeSmallOutlines = (o & 8) != 0;
    const std::vector<CDxfLayerInfo> layers = file.GetLayerInfo();
    if ((o & 16) && !layers.empty()) {
        options.selectedLayers.push_back({layers.front().name, (o & 32) != 0});
        // In a drawing with one layer, front and back coincide, so its name is entered twice,
        // perhaps with different flags.
        options.selectedLayers.push_back({layers.back().name, false});
    }

    dxf::CPlacement placement;
    // This stage uses a default filter, so selectedLayers matters only to ExtractOutlines below.
    if (dxf::ComputePlacement(file.GetObjects(), dxf::CLayerFilter(), options.unit == 1.0 ? 1.0 : 25.4,
                              options.scaleFactor, options.doMoveToCenter, placement) == err::SUCCESS) {
        std::vector<dxf::CPunchList> lists;
        dxf::ConvertObjects(file.GetObjects(), dxf::CLayerFilter(), placement, lists);
        for (const auto& l : lists) {
            // The size is tested first because front() on an empty list is undefined.
            if (l.size() < 2) __builtin_trap();
            if (l.front().attr < CPunchPoint::LINE || l.front().attr > CPunchPoint::ELLIPSE) __builtin_trap();
        }
    }

    CMachine machine;
    machine.SetSewingArea(-1'000'000, 1'000'000, 1'000'000, -1'000'000);
    machine.SetCheckInRange((o & 64) != 0);
    COutlineList outlines;
    std::vector<dxf::CDxfLayerOutlines> records;
    const EErrorCode rc = dxf::ExtractOutlines(file, options, machine, CSewingProperty(), outlines, &records);
    // SUCCESS and a filled list must go together; a refusal that leaves outlines empty is an
    // ordinary result.
    if (rc == err::SUCCESS && outlines.empty()) __builtin_trap();
    if (rc != err::SUCCESS && !outlines.empty()) __builtin_trap();
    return 0;
}
