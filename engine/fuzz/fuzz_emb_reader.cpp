// EMB reader on arbitrary bytes: reading and converting must answer a status, never crash, and
// hold no more needle points than the bytes can encode; a program that was read and can be
// written again must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "file/emb_file.h"
#include "model/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMachine machine;
    CEmbFile emb;
    if (emb.ReadImage(std::vector<uint8_t>(data, data + size), CEmbFile::kReadLimit) != err::SUCCESS) return 0;
    (void)emb.GetModelName();
    if (emb.ToOutlines(machine) != err::SUCCESS) return 0;
    // Memory follows what the file holds: no more room for needle points than it has 4-byte
    // records, whatever lengths it declares.
    size_t room = 0;
    for (const COutline& o : emb.GetOutlines()) room += o.needlePoints.capacity();
    if (room > size / 4) std::abort();

    CEmbFile out;
    out.SetBlockBufferSize(1u << 20);
    out.SetOutlines(emb.GetOutlines());
    out.SetComment(emb.GetComment());
    out.SetModelName(emb.GetModelName());
    out.SetEndCode(emb.GetEndCode());
    out.SetStartPoint(emb.GetStartPoint());
    if (out.MakeImage() != err::SUCCESS) return 0;

    CEmbFile again;
    if (again.ReadImage(out.Image(), CEmbFile::kReadLimit) != err::SUCCESS) std::abort();
    const EErrorCode rc = again.ToOutlines(machine);
    if (rc != err::SUCCESS && rc != err::DONE_NOTHING) std::abort();
    if (again.GetComment() != emb.GetComment() || again.GetModelName() != emb.GetModelName() ||
        again.GetEndCode() != emb.GetEndCode() || !(again.GetStartPoint() == emb.GetStartPoint()))
        std::abort();
    return 0;
}
