// QorLib: the module interface of the sewing-program engine.
//
// One editor per module, created by Init. Coordinates and lengths are integers in 0.05 mm,
// y axis up. Functions report failures by EErrorCode; before Init (or after Deinit) each answers
// its "no editor" value: file functions FAIL_NO_EDITOR_INSTANCE, editing functions DONE_NOTHING,
// UndoRedo / SetCode / DeleteCode FAIL, read-outs an empty result. The previews need no editor.
// The functions are those of the table in qorlib_functions.h; this header declares them over the
// model's types and does not show the editor.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/codes.h"
#include "model/edit_params.h"
#include "model/needle_point.h"
#include "model/outline.h"
#include "model/outline_list.h"
#include "model/punch_point.h"
#include "model/types.h"
#include "qorlib_functions.h"

namespace QorLib {

inline constexpr const char* kVersion = "1.0.0";

// A point handed to the previews; hasTangent when the page object owns tangentX and tangentY.
struct CPreviewPoint {
    int x = 0;
    int y = 0;
    int attr = 0;
    bool hasTangent = false;
    int tangentX = 0;
    int tangentY = 0;
};

#define QORLIB_DECLARE_EDITOR_FUNCTION_(result, name, answer, ...) result name(QORLIB_PARAMETERS(__VA_ARGS__));
#define QORLIB_DECLARE_FREE_FUNCTION_(result, name, ...) result name(QORLIB_PARAMETERS(__VA_ARGS__));
QORLIB_FUNCTIONS(QORLIB_DECLARE_EDITOR_FUNCTION_, QORLIB_DECLARE_EDITOR_FUNCTION_, QORLIB_DECLARE_FREE_FUNCTION_,
                 QORLIB_NONE)
#undef QORLIB_DECLARE_EDITOR_FUNCTION_
#undef QORLIB_DECLARE_FREE_FUNCTION_

// ---------------------------------------------------------------- for the binding

// Whether Init has made the editor.
bool HasEditor();
// The current program's outlines (an empty list before Init), valid until the next call that
// changes the program.
const COutlineList& ProgramOutlines();
// The program needle list of GetNeedlePoints handed on piece by piece as it is built (nothing
// before Init).
void ProgramNeedlePointsInPieces(const std::function<void(const CNeedlePoint* points, size_t count)>& consumer);

// The work of the asynchronous functions, which the binding runs on worker threads.
// ExtractDxfDataAsync: the outlines (per layer when asked for) and the program needle list they make.
EErrorCode ExtractDxfData(const std::string& path, const CDxfOptions& options, CDxfExtraction& out,
                          std::vector<CNeedlePoint>& needlePoints);
// OpenDxfFileAsync.
EErrorCode OpenDxfFileOnWorker(const std::string& path, const CDxfOptions& options);
// GetOptimizedSewingOrdersAsync: the copies the proposals are made from (FAIL_NO_EDITOR_INSTANCE
// before Init, FAIL for a program without outlines), then the three proposals on them (any thread).
EErrorCode CopyProgramForOrders(COutlineList& outlines, CPoint& start);
struct COrderProposals {
    EErrorCode error = err::FAIL_NO_EDITOR_INSTANCE;
    std::vector<COrderEntry> distance;
    std::vector<COrderEntry> angle;
    std::vector<COrderEntry> overall;
};
COrderProposals ComputeOptimizedSewingOrders(const COutlineList& outlines, const CPoint& start, bool allowSwapStartEnd);

}  // namespace QorLib
