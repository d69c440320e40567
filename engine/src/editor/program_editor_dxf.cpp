// Editor side of DXF import and export.
#include <vector>

#include "editor/program_editor.h"
#include "file/dxf/dxf_file.h"
#include "file/dxf/dxf_import.h"
#include "file/file_io.h"

using namespace prgstatus;

// Brings DXF drawings into the program and writes the program's needle list out as DXF. Import
// reads the file, turns it into outlines using the machine and the current sewing settings, then
// commits them to an empty program or appends them to an existing one. The cursor and edit state
// move only after the history has accepted the outlines, so a failed import leaves them alone.
EErrorCode CProgramEditor::ExtractDxfData(const std::string& path, const CDxfOptions& options, bool perLayer,
                                          CDxfExtraction& out) const {
    out.outlines = COutlineList();
    out.layers.clear();
    CDxfFile file;
    if (file.Read(path) != 0) return err::FAIL;
    std::vector<dxf::CDxfLayerOutlines> layers;
    const EErrorCode rc = dxf::ExtractOutlines(file, options, *machine_, dataInput_->GetSewingProperty(), out.outlines,
                                               perLayer ? &layers : nullptr);
    // Without perLayer this list is empty and out.layers stays cleared. The result code is
    // returned after the hand-over, so callers must test it before using out.
    out.layers.reserve(layers.size());
    for (auto& l : layers) out.layers.push_back(CDxfExtraction::Layer{std::move(l.name), std::move(l.outlines)});
    return rc;
}

EErrorCode CProgramEditor::OpenDxfFile(const std::string& path, const CDxfOptions& options) {
    CDxfExtraction extraction;
    EErrorCode rc = ExtractDxfData(path, options, false, extraction);
    if (rc != err::SUCCESS) return rc;
    if (extraction.outlines.empty()) return err::FAIL_NO_STITCH;
    rc = history_->GetOutlines().empty() ? history_->CommitOutlines(extraction.outlines, false)
                                         : history_->AppendOutlines(extraction.outlines);
    if (rc != err::SUCCESS) return rc;
    // Counted after the commit: if the program now holds 5 outlines, the cursor becomes (5, 0),
    // one past the last, ready for the next insertion.
    const int count = history_->GetOutlines().Count();
    history_->SetPreviousEditState(INPUT_NONE, CPointIndex(-1, 0), 0);
    history_->SetEditState(INPUT_NONE, CPointIndex(count, 0), 0);
    dataInput_->SetCursor(count, 0);
    dataInput_->GetProperty().insertMode = INSERT_OUTLINE;
    return err::SUCCESS;
}

std::vector<CDxfLayerInfo> CProgramEditor::GetDxfLayerInfo(const std::string& path) const {
    CDxfFile file;
    if (file.Read(path) != 0) return {};
    return file.GetLayerInfo();
}

EErrorCode CProgramEditor::SaveDxfFile(const std::string& path) {
    const std::vector<CNeedlePoint> list = GetNeedlePoints();
    // A single entry is just the start point.
    if (list.size() < 2) return err::FAIL_NO_STITCH;
    CDxfFile file;
    const int result = file.Write(path, list);
    if (result < 0) return err::FAIL;
    // The value is a set of flags only once negatives are ruled out; a negative number could also
    // have this bit set.
    if (result & CDxfFile::WRITE_NO_STITCH) return err::FAIL_NO_STITCH;
    return err::SUCCESS;
}
