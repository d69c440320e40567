// Editor side of DXF import and export.
#include <vector>

#include "editor/program_editor.h"
#include "file/dxf/dxf_file.h"
#include "file/file_io.h"

using namespace prgstatus;

EErrorCode CProgramEditor::OpenDxfFile(const std::string&, const CDxfOptions&) { return err::FAIL; }

EErrorCode CProgramEditor::ExtractDxfData(const std::string&, const CDxfOptions&, bool, CDxfExtraction&) const {
    return err::FAIL;
}

std::vector<CDxfLayerInfo> CProgramEditor::GetDxfLayerInfo(const std::string& path) const {
    CDxfFile file;
    if (file.Read(path) != 0) return {};
    return file.GetLayerInfo();
}

EErrorCode CProgramEditor::SaveDxfFile(const std::string& path) {
    const std::vector<CNeedlePoint> list = GetNeedlePoints();
    if (list.size() < 2) return err::FAIL_NO_STITCH;
    CDxfFile file;
    const int result = file.Write(path, list);
    if (result < 0) return err::FAIL;
    if (result & CDxfFile::WRITE_NO_STITCH) return err::FAIL_NO_STITCH;
    return err::SUCCESS;
}
