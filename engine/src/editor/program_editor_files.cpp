// Editor side of the file operations: limits, replacing or appending the program, follow-ups.
#include <algorithm>
#include <vector>

#include "editor/program_editor.h"
#include "file/emb_file.h"
#include "file/sew_file.h"
#include "stitch/program_needle_list.h"

using namespace prgstatus;

// Opens, appends and saves programs as SEW or EMB files. Opening passes from a reader through
// ReplaceFromFile to AfterFileOpened; appending passes from the same reader to AppendConverted.
// Both count stitches against the history's capacity before touching it, so an oversized file is
// refused with the program intact. AfterFileOpened needs the new outlines in place, because it
// takes the edit position from their count. Saving builds a complete image first and writes to the
// path only when that has succeeded.
void CProgramEditor::AfterFileOpened(int endCode, const std::string& comment) {
    const int count = history_->GetOutlines().Count();
    history_->SetPreviousEditState(INPUT_NONE, CPointIndex(-1, 0), 0);
    history_->SetEditState(INPUT_NONE, CPointIndex(count, 0), 0);
    // Only the low 16 bits are kept: 0x12345 becomes 0x2345. The save methods apply the same mask.
    history_->SetEndCode(endCode & 0xFFFF, false);
    history_->SetComment(comment);
    dataInput_->SetCursor(0, 0);
    dataInput_->GetProperty().insertMode = INSERT_OUTLINE;
    // Must stay last, so that anything the calls above mark as changed is cleared and a freshly
    // opened program does not count as edited.
    history_->SetClean();
}

EErrorCode CProgramEditor::ReplaceFromFile(const COutlineList& outlines, const CPoint& startPoint, int endCode,
                                           const std::string& comment) {
    // Refused before the history moves, so that a file too large for it loses no redo entries.
    if (CProgramHistory::CountStitches(outlines, startPoint) > history_->GetStitchCapacity())
        return err::FAIL_NUM_STITCH_OVER;
    // The end code, comment and cursor are set only after this succeeds; a refusal leaves the
    // current ones in place.
    const EErrorCode rc = history_->ReplaceOutlines(outlines, startPoint);
    if (rc != err::SUCCESS) return rc;
    AfterFileOpened(endCode, comment);
    return err::SUCCESS;
}

EErrorCode CProgramEditor::AppendConverted(const COutlineList& outlines, bool insertLeadingSplit) {
    // The split is added to this copy, since the caller's list is const.
    COutlineList list = outlines;
    // A first needle point that already has a SPLIT code is left as it is, so the join does not
    // get a second one. An empty list or an empty first outline skips the step.
    if (insertLeadingSplit && !list.empty() && !list.front().needlePoints.empty() &&
        !list.front().needlePoints.front().HasCode(CNeedlePointCode::SPLIT))
        list.Mut(0).AddCode(0, CNeedlePointCode::SPLIT, CNeedlePointCode::NEEDLE_UP);
    // The limit is tested on a scratch copy of the joined program, not on the sum of two separate
    // counts, so the count covers the program as it would be after the append.
    COutlineList combined;
    if (history_->HasData()) combined = history_->GetOutlines();
    combined.Append(list);
    if (CProgramHistory::CountStitches(combined, history_->GetStartPoint()) > history_->GetStitchCapacity())
        return err::FAIL_NUM_STITCH_OVER;
    return history_->AppendOutlines(list);
}

// ---------------------------------------------------------------- SEW

EErrorCode CProgramEditor::ReadSewOutlines(const std::string& path, int maxStitches, COutlineList& outlines,
                                           CSewFile& sew) const {
    if (!sew.Read(path, machine_->maxFileSize)) return err::FAIL;
    // A failed decode is reported as too many stitches, whereas an unreadable file gives FAIL.
    if (!sew.DecodeStitches(maxStitches)) return err::FAIL_NUM_STITCH_OVER;
    // One entry would be the start point alone, with no stitch to build an outline from.
    if (sew.GetNeedleList().size() <= 1) return err::FAIL;
    return StitchesToOutlines(sew.TakeNeedleList(), *machine_, outlines);
}

EErrorCode CProgramEditor::OpenSewFile(const std::string& path) {
    CSewFile sew;
    COutlineList outlines;
    const EErrorCode rc = ReadSewOutlines(path, machine_->maxStitches, outlines, sew);
    if (rc != err::SUCCESS) return rc;
    // The decoded list, now taken by the outlines, began at the summary's first point.
    return ReplaceFromFile(outlines, sew.GetFirstPoint(), sew.GetEndCode(), sew.GetComment());
}

EErrorCode CProgramEditor::AppendSewFile(const std::string& path, bool insertLeadingSplit) {
    CSewFile sew;
    COutlineList outlines;
    // With 500 stitches of capacity left and a machine limit of 20000, decoding is limited to 500.
    // AppendConverted still checks the joined program afterwards.
    const int limit = std::min(history_->GetRemainingCapacity(), machine_->maxStitches);
    const EErrorCode rc = ReadSewOutlines(path, limit, outlines, sew);
    if (rc != err::SUCCESS) return rc;
    return AppendConverted(outlines, insertLeadingSplit);
}

EErrorCode CProgramEditor::SaveSewFile(const std::string& path) {
    // The program needle list goes to the writer in pieces as it is built, never whole.
    CSewFile sew;
    sew.SetComment(history_->GetComment());
    sew.SetEndCode(history_->GetEndCode() & 0xFFFF);
    // Size estimate for the writer: 1600 needle points give 1601 with the start point, plus 1601 /
    // 16 = 100, so 1701. The limit check below uses the real count.
    size_t expected = 1;
    for (const COutline& o : history_->GetOutlines()) expected += o.needlePoints.size();
    expected += expected / 16;  // connections and codes
    sew.BeginImage(machine_->maxStitches, machine_->maxPitch, machine_->maxFileSize, expected);
    // The callback feeds sew while BuildNeedleList runs, so BeginImage has to come before it and
    // EndImage after it. sew is captured by reference and must outlive list.
    CNeedleListPieces list([&](const CNeedlePoint* points, size_t count) { sew.AddNeedlePoints(points, count); });
    history_->BuildNeedleList(connectStep_, list);
    // A list of the start point alone (no outline with needle points) has nothing to sew.
    if (list.size() <= 1) return err::FAIL_NO_STITCH;
    if (list.size() > CSewFile::kMaxNeedleList) return err::FAIL_NUM_STITCH_OVER;
    // Stitch and pitch limits show up only here, when the last piece is in. Write is reached only
    // for IMAGE_OK, so a refused program never touches the path.
    switch (sew.EndImage()) {
        case CSewFile::IMAGE_OK: break;
        case CSewFile::IMAGE_PITCH_OVER: return err::FAIL_PITCH_OVER;
        case CSewFile::IMAGE_TOO_LARGE:
        case CSewFile::IMAGE_TOO_MANY_STITCHES: return err::FAIL_NUM_STITCH_OVER;
        default: return err::FAIL_INVALID_ARG;
    }
    return sew.Write(path) ? err::SUCCESS : err::FAIL;
}

// ---------------------------------------------------------------- EMB

EErrorCode CProgramEditor::ReadEmbOutlines(const std::string& path, CEmbFile& emb) const {
    const EErrorCode rc = emb.Read(path, CEmbFile::kReadLimit);
    if (rc != err::SUCCESS) return rc;
    // The outlines stay inside emb, so callers fetch them from there and must keep it alive while
    // using them.
    return emb.ToOutlines(*machine_);
}

EErrorCode CProgramEditor::OpenEmbFile(const std::string& path) {
    CEmbFile emb;
    const EErrorCode rc = ReadEmbOutlines(path, emb);
    if (rc != err::SUCCESS) return rc;  // DONE_NOTHING for a file without outlines
    return ReplaceFromFile(emb.GetOutlines(), emb.GetStartPoint(), emb.GetEndCode(), emb.GetComment());
}

EErrorCode CProgramEditor::AppendEmbFile(const std::string& path, bool insertLeadingSplit) {
    CEmbFile emb;
    const EErrorCode rc = ReadEmbOutlines(path, emb);
    if (rc != err::SUCCESS) return rc;
    return AppendConverted(emb.GetOutlines(), insertLeadingSplit);
}

EErrorCode CProgramEditor::SaveEmbFile(const std::string& path, const std::string& model) {
    // Checked before the outlines are handed over, so no image is built for a program over the
    // machine limit.
    if (history_->GetTotalNumStitch() > machine_->maxStitches) return err::FAIL_NUM_STITCH_OVER;
    CEmbFile emb;
    emb.SetOutlines(history_->GetOutlines());
    emb.SetComment(history_->GetComment());
    emb.SetModelName(model);
    emb.SetEndCode(history_->GetEndCode() & 0xFFFF);
    emb.SetSewingArea(machine_->Width(), machine_->Height());
    emb.SetStartPoint(history_->GetStartPoint());
    // The image is made from the values set above, so a new setter call belongs before this line.
    const EErrorCode rc = emb.MakeImage();
    if (rc != err::SUCCESS) return rc;
    return emb.Write(path) ? err::SUCCESS : err::FAIL;
}

std::string CProgramEditor::GetEmbModelName(const std::string& path) const {
    CEmbFile emb;
    // A read failure yields an empty name rather than an error code. The outlines are not
    // converted, as only the name is wanted.
    if (emb.Read(path, CEmbFile::kReadLimit) != err::SUCCESS) return std::string();
    return emb.GetModelName();
}
