// SEW reader on arbitrary bytes: reading, decoding and cutting into outlines must answer a status,
// never crash; a decoded list written again must decode to the same moves and codes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "file/sew_file.h"
#include "model/machine.h"
#include "model/outline_list.h"
#include "stitch/program_needle_list.h"

namespace {
// The list written as an image and decoded again; false when a step refuses.
bool Rewrite(const CSewFile& from, const std::vector<CNeedlePoint>& list, CSewFile& again, bool& tooLarge) {
    CSewFile out;
    out.SetComment(from.GetComment());
    out.SetEndCode(from.GetEndCode());
    out.SetStamp(0, std::tm{});
    if (!out.SetNeedleList(list)) return false;
    // Codes that take further records on writing can make the canonical image longer than the input.
    const int rc =
        out.MakeImage(std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), CSewFile::kMaxFileSizeLimit);
    tooLarge = rc == CSewFile::IMAGE_TOO_LARGE;
    if (rc != CSewFile::IMAGE_OK) return tooLarge;
    return again.ReadImage(out.Image(), CSewFile::kMaxFileSizeLimit) && again.DecodeStitches(101000);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMachine machine;
    CSewFile sew;
    if (!sew.ReadImage(std::vector<uint8_t>(data, data + size), machine.maxFileSize)) return 0;
    if (!sew.DecodeStitches(machine.maxStitches)) return 0;
    const std::vector<CNeedlePoint> list = sew.GetNeedleList();
    if (list.empty()) std::abort();
    COutlineList outlines;
    (void)StitchesToOutlines(list, machine, outlines);

    // Written again, the moves stay; code data beyond what the format stores may change once.
    CSewFile again;
    bool tooLarge = false;
    if (!Rewrite(sew, list, again, tooLarge)) std::abort();
    if (tooLarge) return 0;
    const std::vector<CNeedlePoint> back = again.GetNeedleList();
    if (back.size() != list.size() || again.GetComment() != sew.GetComment() || again.GetEndCode() != sew.GetEndCode())
        std::abort();
    for (size_t i = 0; i < list.size(); ++i)
        if (!(back[i].Position() == list[i].Position()) || back[i].attr != list[i].attr) std::abort();

    // A list that came from the writer comes back unchanged.
    CSewFile third;
    if (!Rewrite(again, back, third, tooLarge) || tooLarge) std::abort();
    const std::vector<CNeedlePoint>& last = third.GetNeedleList();
    if (last.size() != back.size()) std::abort();
    for (size_t i = 0; i < back.size(); ++i)
        if (!(last[i].Position() == back[i].Position()) || last[i].attr != back[i].attr ||
            last[i].codes != back[i].codes)
            std::abort();
    return 0;
}
