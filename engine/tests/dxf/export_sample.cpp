// Writes a small program as DXF through the module's SaveDxfFile and prints the program needle
// list (x, y, attr per line) that the export was made from, for check_export.py.
#include <cstdio>
#include <string>
#include <vector>

#include "module/module_editor.h"
#include "qorlib.h"

namespace {

// Builds one outline from bare points, using a default-constructed sewing property and machine, so
// the callers' points are the only input that varies between outlines.
COutline StitchOutline(const std::vector<CNeedlePoint>& points) {
    COutline o;
    CMachine machine;
    o.BuildStitchOutline(points, CSewingProperty(), machine);
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    // Exit status 2 means wrong usage; 1 means the commit or the save failed.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.dxf\n", argv[0]);
        return 2;
    }
    QorLib::Init(0.f, -40000, 40000, 40000, -40000, false, 0, 0, 0, 0, 101000, 400, 127, 1048576);
    CProgramEditor* ed = QorLib::Editor();
    COutlineList list;
    // The first point of each outline is given without an attribute, while the later ones are
    // explicitly STITCH. Coordinates mix signs, so the export covers negative x and y.
    list.push_back(
        StitchOutline({CNeedlePoint(-1, 3), CNeedlePoint(200, 3, CNeedlePoint::STITCH),
                       CNeedlePoint(200, 250, CNeedlePoint::STITCH), CNeedlePoint(-20, 260, CNeedlePoint::STITCH)}));
    list.push_back(StitchOutline({CNeedlePoint(2000, -100), CNeedlePoint(2100, 300, CNeedlePoint::STITCH),
                                  CNeedlePoint(1999, 301, CNeedlePoint::STITCH)}));
    list.push_back(StitchOutline({CNeedlePoint(-12345, 6789), CNeedlePoint(-12300, 6700, CNeedlePoint::STITCH)}));
    // The outlines must be committed before the save. A failure here shows only in the exit
    // status.
    if (ed->History().CommitOutlines(list, true) != err::SUCCESS) return 1;
    const EErrorCode rc = QorLib::SaveDxfFile(argv[1]);
    if (rc != err::SUCCESS) {
        std::fprintf(stderr, "SaveDxfFile answered %d\n", static_cast<int>(rc));
        return 1;
    }
    // Points are read back from the module rather than from the literals above, and before Deinit.
    // Errors go to stderr, so stdout carries nothing but these rows.
    for (const CNeedlePoint& p : QorLib::GetNeedlePoints())
        std::printf("%d %d %d\n", p.x, p.y, static_cast<int>(p.attr));
    QorLib::Deinit();
    return 0;
}
