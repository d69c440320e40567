// Editor side of the file operations: limits, replacing or appending the program, follow-ups.
#include <vector>

#include "editor/program_editor.h"
#include "file/file_io.h"

using namespace prgstatus;

namespace {
constexpr size_t kEmbReadLimit = 64u * 1024u * 1024u;
}

void CProgramEditor::AfterFileOpened(int endCode, const std::string& comment) {
    const int count = programData_->GetOutlines().Count();
    programData_->SetPreviousEditState(INPUT_NONE, CPointIndex(-1, 0), 0);
    programData_->SetEditState(INPUT_NONE, CPointIndex(count, 0), 0);
    programData_->SetEndCode(endCode & 0xFFFF, false);
    programData_->SetComment(comment);
    dataInput_->SetCursor(0, 0);
    dataInput_->GetProperty().insertMode = INSERT_OUTLINE;
    programData_->SetClean();
}

EErrorCode CProgramEditor::AppendConverted(const COutlineList& outlines, bool insertLeadingSplit) {
    COutlineList list = outlines;
    if (insertLeadingSplit && !list.empty() && !list.front().needlePoints.empty() &&
        !list.front().needlePoints.front().HasCode(CNeedlePointCode::SPLIT))
        list.Mut(0).AddCode(0, CNeedlePointCode::SPLIT, CNeedlePointCode::NEEDLE_UP);
    return programData_->AppendOutlines(list);
}

EErrorCode CProgramEditor::OpenSewFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, static_cast<size_t>(machine_->maxFileSize))) return err::FAIL;
    return err::FAIL;
}

EErrorCode CProgramEditor::AppendSewFile(const std::string& path, bool) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, static_cast<size_t>(machine_->maxFileSize))) return err::FAIL;
    return err::FAIL;
}

EErrorCode CProgramEditor::SaveSewFile(const std::string&) {
    const std::vector<CNeedlePoint> list = GetNeedlePoints();
    if (list.empty() || (list.size() == 1 && list.front().attr == CNeedlePoint::ATTR_NONE)) return err::FAIL_NO_STITCH;
    return err::FAIL;
}

EErrorCode CProgramEditor::OpenEmbFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, kEmbReadLimit)) return err::FAIL;
    return err::FAIL;
}

EErrorCode CProgramEditor::AppendEmbFile(const std::string& path, bool) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, kEmbReadLimit)) return err::FAIL;
    return err::FAIL;
}

EErrorCode CProgramEditor::SaveEmbFile(const std::string&, const std::string&) {
    if (programData_->GetTotalNumStitch() > machine_->maxStitches) return err::FAIL_NUM_STITCH_OVER;
    return err::FAIL;
}

std::string CProgramEditor::GetEmbModelName(const std::string&) const { return std::string(); }
