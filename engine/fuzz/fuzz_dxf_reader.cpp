// libFuzzer target: any byte string given to the DXF reader is read or refused, never a crash,
// leak or undefined behaviour; a drawing it accepts can be walked, listed and copied; the single
// pass answers as the reading in two passes does, with the same model.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "../tests/dxf_model_text.h"
#include "file/dxf/dxf_file.h"

namespace {

size_t Walk(const CDxfFile::CObjectList& list) {
    size_t n = 0;
    for (const auto& o : list) {
        ++n;
        if (o->GetType() == CDxfFile::OBJ_BLOCK) n += Walk(static_cast<const CDxfFile::CDxfFileBlock&>(*o).objects);
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CDxfFile file;
    file.SetMaxCopiedItems(20000);  // refusing block bombs early keeps the executions fast
    CDxfFile twoPasses;
    twoPasses.SetMaxCopiedItems(20000);
    const int rc = file.ReadData(std::vector<uint8_t>(data, data + size));
    if (twoPasses.ReadDataInTwoPasses(std::vector<uint8_t>(data, data + size)) != rc) __builtin_trap();
    if (rc != 0) return 0;
    if (dxftest::ModelText(file) != dxftest::ModelText(twoPasses)) __builtin_trap();
    if (file.GetObjects().empty()) __builtin_trap();  // success means at least one object
    const size_t objects = Walk(file.GetObjects());
    if (file.GetLayerInfo().size() > objects) __builtin_trap();
    for (const auto& o : file.GetObjects()) {
        const auto copy = CDxfFile::CloneObject(*o);
        if (!copy || copy->GetType() != o->GetType() || copy->layer != o->layer) __builtin_trap();
    }
    return 0;
}
