// libFuzzer target: any byte string given to the DXF reader is read or refused, never a crash,
// leak or undefined behaviour; a drawing it accepts can be walked, listed and copied; the single
// pass answers as the reading in two passes does, and the file read in small pieces as the image
// in memory, with the same model.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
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

// A scratch file of this process for the reading in pieces (removed after each read).
const std::string& ScratchFile() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("qor_fuzz_dxf_" + std::to_string(::getpid()) + ".dxf")).string();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CDxfFile file;
    file.SetMaxCopiedItems(20000);  // refusing block bombs early keeps the executions fast
    CDxfFile twoPasses;
    twoPasses.SetMaxCopiedItems(20000);
    const int rc = file.ReadData(std::vector<uint8_t>(data, data + size));
    if (twoPasses.ReadDataInTwoPasses(std::vector<uint8_t>(data, data + size)) != rc) __builtin_trap();
    CDxfFile pieces;
    pieces.SetMaxCopiedItems(20000);
    pieces.SetReadChunk(16 + size % 61);
    if (FILE* f = std::fopen(ScratchFile().c_str(), "wb")) {
        const bool written = std::fwrite(data, 1, size, f) == size;
        if (std::fclose(f) == 0 && written) {
            const int rcPieces = pieces.Read(ScratchFile());
            std::remove(ScratchFile().c_str());
            if (rcPieces != rc) __builtin_trap();
            if (rc == 0 && dxftest::ModelText(pieces) != dxftest::ModelText(file)) __builtin_trap();
        }
    }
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
