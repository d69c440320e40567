// The module functions over the one editor of the module: the forwarders of the table with their
// answers before Init, set-up, and the work of the asynchronous functions.
#include "qorlib.h"

#include <memory>
#include <system_error>
#include <thread>

#include "edit/optimizer.h"
#include "module/module_editor.h"
#include "stitch/program_needle_list.h"

namespace QorLib {
namespace {
// Sole owner of the editor. Pointers from Editor() are borrowed and end with the next Init or
// Deinit.
std::unique_ptr<CProgramEditor> g_editor;
}  // namespace

CProgramEditor* Editor() { return g_editor.get(); }

// ---------------------------------------------------------------- the table's editor functions

#define QORLIB_FORWARD_(result, name, answer, ...)      \
    result name(QORLIB_PARAMETERS(__VA_ARGS__)) {       \
        CProgramEditor* ed = g_editor.get();            \
        if (!ed) return answer;                         \
        return ed->name(QORLIB_ARGUMENTS(__VA_ARGS__)); \
    }
// Both forwarded kinds of table entry become functions that give their listed answer while there
// is no editor and otherwise call the editor's method of the same name. The other two kinds get
// QORLIB_NONE and are written by hand where needed.
QORLIB_FUNCTIONS(QORLIB_FORWARD_, QORLIB_FORWARD_, QORLIB_NONE, QORLIB_NONE)
#undef QORLIB_FORWARD_

// ---------------------------------------------------------------- setup

void Init(float, int left, int top, int right, int bottom, bool autoStart, int startX, int startY, int, int,
          int maxStitches, int maxPitch, int connectStep, int maxFileSize) {
    // The old editor goes before the new one is built, so two never exist side by side, and
    // Editor() is null in between. The unnamed parameters are accepted and not used.
    g_editor.reset();
    CInitParams p;
    p.left = left;
    p.top = top;
    p.right = right;
    p.bottom = bottom;
    p.autoStart = autoStart;
    p.startX = startX;
    p.startY = startY;
    p.maxStitches = maxStitches;
    p.maxPitch = maxPitch;
    p.connectStep = connectStep;
    p.maxFileSize = maxFileSize;
    g_editor = std::make_unique<CProgramEditor>(p);
}

void Deinit() { g_editor.reset(); }

std::string GetVersion() { return kVersion; }

// ---------------------------------------------------------------- for the binding

bool HasEditor() { return g_editor != nullptr; }

const COutlineList& ProgramOutlines() {
    // The function returns a reference, so the answer without an editor must be an object that
    // outlives the call.
    static const COutlineList kNone;
    return g_editor ? g_editor->History().GetOutlines() : kNone;
}

// Without an editor the consumer is never called. Finish must follow BuildNeedleList, as it ends
// the output that the list building feeds into pieces.
void ProgramNeedlePointsInPieces(const std::function<void(const CNeedlePoint* points, size_t count)>& consumer) {
    if (!g_editor) return;
    CNeedleListPieces pieces(consumer, 4096);
    g_editor->History().BuildNeedleList(g_editor->ConnectStep(), pieces);
    pieces.Finish();
}

// ---------------------------------------------------------------- work of the asynchronous functions

EErrorCode ExtractDxfData(const std::string& path, const CDxfOptions& options, CDxfExtraction& out,
                          std::vector<CNeedlePoint>& needlePoints) {
    // Cleared first, so that every early return leaves the caller with an empty list rather than
    // an old one.
    needlePoints.clear();
    CProgramEditor* ed = g_editor.get();
    if (!ed) return err::FAIL_NO_EDITOR_INSTANCE;
    EErrorCode rc = ed->ExtractDxfData(path, options, options.extractPerLayerOutlines, out);
    if (rc != err::SUCCESS) return rc;
    // The needle list starts at the first needle point of the first outline that has one; outlines
    // without any are passed over. If none has one, it starts at (0, 0).
    CPoint start(0, 0);
    for (const COutline& o : out.outlines)
        if (o.GetFirstNeedlePoint(start) == err::SUCCESS) break;
    int count = 0;
    const EErrorCode listRc = MakeProgramNeedlePoints(out.outlines, start, ed->ConnectStep(), needlePoints, count);
    // Only a failure is reported from the list building. Any other answer counts as done, and the
    // caller gets SUCCESS from the extraction.
    if (err::IsFailure(listRc)) {
        needlePoints.clear();
        return listRc;
    }
    return rc;
}

EErrorCode OpenDxfFileOnWorker(const std::string& path, const CDxfOptions& options) {
    CProgramEditor* ed = g_editor.get();
    if (!ed) return err::FAIL_NO_EDITOR_INSTANCE;
    return ed->OpenDxfFile(path, options);
}

// Takes copies of the outlines and the start point, so ComputeOptimizedSewingOrders can work on
// them without the editor. The outputs are written only after both checks have passed.
EErrorCode CopyProgramForOrders(COutlineList& outlines, CPoint& start) {
    CProgramEditor* ed = g_editor.get();
    if (!ed) return err::FAIL_NO_EDITOR_INSTANCE;
    const CProgramHistory& history = ed->History();
    if (!history.HasData() || history.GetOutlines().empty()) return err::FAIL;
    outlines = history.GetOutlines();
    start = history.GetStartPoint();
    return err::SUCCESS;
}

COrderProposals ComputeOptimizedSewingOrders(const COutlineList& outlines, const CPoint& start,
                                             bool allowSwapStartEnd) {
    COrderProposals r;
    // The three strategies only read the same outlines: the angle and the overall order are made
    // on threads of their own beside the distance order (one after the other when no thread starts).
    auto angle = [&] { r.angle = OptimizeByAngle(start, outlines, allowSwapStartEnd); };
    // Each strategy writes its own member of r, so the threads need no lock. The lambdas hold
    // references to locals, which is why both threads are joined before r is read or returned.
    auto overall = [&] { r.overall = OptimizeOverall(start, outlines, allowSwapStartEnd); };
    std::thread angleThread, overallThread;
    try {
        // If the first thread does not start, the second is not tried and both orders are computed
        // below by plain calls. If only the second fails, the angle order still runs on its
        // thread.
        angleThread = std::thread(angle);
        overallThread = std::thread(overall);
    } catch (const std::system_error&) {}
    r.distance = OptimizeByDistance(start, outlines, allowSwapStartEnd);
    if (angleThread.joinable()) angleThread.join();
    else angle();
    if (overallThread.joinable()) overallThread.join();
    else overall();
    // Each order must have one entry per outline; a shorter or longer one from any strategy makes
    // the whole result FAIL.
    const size_t n = outlines.size();
    r.error = (r.distance.size() == n && r.angle.size() == n && r.overall.size() == n) ? err::SUCCESS : err::FAIL;
    return r;
}

}  // namespace QorLib
