// The module functions over the one editor of the module.
#include "qorlib.h"

#include <cmath>
#include <memory>
#include <system_error>
#include <thread>

#include "model/settings.h"
#include "stitch/program_needle_list.h"

namespace QorLib {
namespace {
std::unique_ptr<CProgramEditor> g_editor;

EStatus InputStatusFor(const std::string& type, bool& ok) {
    using namespace prgstatus;
    ok = true;
    if (type == "line") return INPUT_LINE;
    if (type == "curve") return INPUT_SPLINE;
    if (type == "arc") return INPUT_ARC;
    if (type == "rectangle") return INPUT_RECTANGLE;
    if (type == "circle-radius") return INPUT_CIRCLE_RADIUS;
    if (type == "circle-diameter") return INPUT_CIRCLE_DIAMETER;
    if (type == "circle-three") return INPUT_CIRCLE_3POINT;
    if (type == "semicircle") return INPUT_SEMICIRCLE;
    if (type == "ellipse") return INPUT_ELLIPSE;
    if (type == "stitch") return INPUT_STITCH;
    if (type == "feed") return INPUT_FEED;
    if (type == "baste") return INPUT_BASTE;
    ok = false;
    return INPUT_NONE;
}
}  // namespace

CProgramEditor* Editor() { return g_editor.get(); }

#define EDITOR_OR(value)              \
    CProgramEditor* ed = g_editor.get(); \
    if (!ed) return value

// ---------------------------------------------------------------- setup

void Init(float, int left, int top, int right, int bottom, bool autoStart, int startX, int startY, int, int,
          int maxStitches, int maxPitch, int connectStep, int maxFileSize) {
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

void UpdateMachine(int left, int top, int right, int bottom, int maxStitches, int maxPitch, int connectStep,
                   int maxFileSize) {
    EDITOR_OR();
    ed->UpdateMachine(CMachineLimits{left, top, right, bottom, maxStitches, maxPitch, connectStep, maxFileSize});
}

void SetCheckInRange(bool on) {
    EDITOR_OR();
    ed->SetCheckInRange(on);
}

void SetDefaultOutlineConnection(const std::string& connection) {
    EDITOR_OR();
    int value = CONNECT_FEED;
    if (connection == "stitch") value = CONNECT_STITCH;
    else if (connection == "running") value = CONNECT_RUNNING;
    else if (connection == "baste") value = CONNECT_BASTE;
    ed->SetDefaultOutlineConnection(value);
}

void SetAutoFeedInsertToStart(bool on) {
    EDITOR_OR();
    settings::SetAutoFeedInsertToStart(on);
}

void SetForceAppendToEnd(bool on) {
    EDITOR_OR();
    ed->SetForceAppendToEnd(on);
}

void SetSewingProperty(int index, int value) {
    EDITOR_OR();
    ed->SetSewingProperty(index, value);
}

void SetInputProperty(int index, int value) {
    EDITOR_OR();
    ed->SetInputProperty(index, value);
}

// ---------------------------------------------------------------- files

EErrorCode OpenSewFile(const std::string& path) {
    EDITOR_OR(err::FAIL_NO_EDITOR_INSTANCE);
    return ed->OpenSewFile(path);
}
EErrorCode AppendSewFile(const std::string& path, bool insertLeadingSplit) {
    EDITOR_OR(err::FAIL_NO_EDITOR_INSTANCE);
    return ed->AppendSewFile(path, insertLeadingSplit);
}
EErrorCode SaveSewFile(const std::string& path) {
    EDITOR_OR(err::FAIL_NO_EDITOR_INSTANCE);
    return ed->SaveSewFile(path);
}
EErrorCode OpenEmbFile(const std::string& path) {
    EDITOR_OR(err::FAIL_NO_EDITOR_INSTANCE);
    return ed->OpenEmbFile(path);
}
EErrorCode AppendEmbFile(const std::string& path, bool insertLeadingSplit) {
    EDITOR_OR(err::FAIL_NO_EDITOR_INSTANCE);
    return ed->AppendEmbFile(path, insertLeadingSplit);
}
EErrorCode SaveEmbFile(const std::string& path, const std::string& modelName) {
    EDITOR_OR(err::FAIL_NO_EDITOR_INSTANCE);
    return ed->SaveEmbFile(path, modelName);
}
std::string GetEmbModelName(const std::string& path) {
    EDITOR_OR(std::string());
    return ed->GetEmbModelName(path);
}
EErrorCode OpenDxfFile(const std::string& path, const CDxfOptions& options) {
    EDITOR_OR(err::FAIL_NO_EDITOR_INSTANCE);
    return ed->OpenDxfFile(path, options);
}
std::vector<CDxfLayerInfo> GetDxfLayerInfo(const std::string& path) {
    EDITOR_OR({});
    return ed->GetDxfLayerInfo(path);
}
EErrorCode SaveDxfFile(const std::string& path) {
    EDITOR_OR(err::FAIL_NO_EDITOR_INSTANCE);
    return ed->SaveDxfFile(path);
}

EErrorCode ExtractDxfData(const std::string& path, const CDxfOptions& options, CDxfExtraction& out,
                          std::vector<CNeedlePoint>& needlePoints) {
    needlePoints.clear();
    EDITOR_OR(err::FAIL_NO_EDITOR_INSTANCE);
    EErrorCode rc = ed->ExtractDxfData(path, options, options.extractPerLayerOutlines, out);
    if (rc != err::SUCCESS) return rc;
    CPoint start(0, 0);
    for (const COutline& o : out.outlines)
        if (o.GetFirstNeedlePoint(start) == err::SUCCESS) break;
    int count = 0;
    const EErrorCode listRc = MakeProgramNeedlePoints(out.outlines, start, ed->ConnectStep(), needlePoints, count);
    if (err::IsFailure(listRc)) {
        needlePoints.clear();
        return listRc;
    }
    return rc;
}

EErrorCode OpenDxfFileOnWorker(const std::string& path, const CDxfOptions& options) {
    EDITOR_OR(err::FAIL_NO_EDITOR_INSTANCE);
    return ed->OpenDxfFile(path, options);
}

// ---------------------------------------------------------------- read-out

std::vector<COutline> GetOutlines() {
    EDITOR_OR({});
    const COutlineList& list = ed->History().GetOutlines();
    std::vector<COutline> out;
    out.reserve(list.size());
    for (int i = 0; i < list.Count(); ++i) {
        out.push_back(list[static_cast<size_t>(i)]);
        for (int j = 0; j < out.back().NumNeedlePoints(); ++j) {
            out.back().needlePoints[j].outlineIndex = i;
            out.back().needlePoints[j].needlePointIndex = j;
        }
    }
    return out;
}

std::vector<CNeedlePoint> GetNeedlePoints() {
    EDITOR_OR({});
    return ed->GetNeedlePoints();
}

int GetEndCode() {
    EDITOR_OR(0);
    return ed->History().GetEndCode();
}

int GetTotalNumStitch() {
    EDITOR_OR(0);
    return ed->History().GetTotalNumStitch();
}

CPoint GetStartPoint() {
    EDITOR_OR(CPoint(0, 0));
    return ed->History().GetStartPoint();
}

std::optional<CImagePlacement> GetImage() {
    EDITOR_OR(std::nullopt);
    const CImagePlacement& img = ed->History().GetImage();
    if (img.width == 0 && img.height == 0 && img.scaleX == 0 && img.scaleY == 0) return std::nullopt;
    return img;
}

std::string GetComment() {
    EDITOR_OR(std::string());
    return ed->History().GetComment();
}

bool IsDirty() {
    EDITOR_OR(false);
    return ed->History().IsDirty();
}

bool HasSewingData() {
    EDITOR_OR(false);
    return ed->History().HasSewingData();
}

bool CanUndo() {
    EDITOR_OR(false);
    return ed->History().CanUndo();
}

bool CanRedo() {
    EDITOR_OR(false);
    return ed->History().CanRedo();
}

double GetEstimatedSewingTime(double sewingSpeed, double feedSpeed, double trimTime) {
    EDITOR_OR(-1.0);
    return ed->GetEstimatedSewingTime(sewingSpeed, feedSpeed, trimTime);
}

std::optional<CTangentInfo> GetPunchPointTangent(const CPointIndex& ref) {
    EDITOR_OR(std::nullopt);
    const COutlineList& list = ed->History().GetOutlines();
    if (ref.outline < 0 || ref.outline >= list.Count()) return std::nullopt;
    const COutline& o = list[static_cast<size_t>(ref.outline)];
    if (ref.point < 0 || ref.point >= o.NumPunchPoints()) return std::nullopt;
    const CPunchPoint& p = o.punchPoints[static_cast<size_t>(ref.point)];
    return CTangentInfo{p.tangentX, p.tangentY, std::atan2(static_cast<double>(p.tangentY), static_cast<double>(p.tangentX))};
}

// ---------------------------------------------------------------- program settings

void SetStartPoint(const CPoint& p) {
    EDITOR_OR();
    ed->SetStartPoint(p);
}
EErrorCode SetStartPointToBeginning() {
    EDITOR_OR(err::FAIL_NO_EDITOR_INSTANCE);
    return ed->SetStartPointToBeginning();
}
void SetEndCode(int code) {
    EDITOR_OR();
    ed->SetEndCode(code);
}
void SetComment(const std::string& text) {
    EDITOR_OR();
    ed->History().SetComment(text);
}
void SetImage(const CImagePlacement& image) {
    EDITOR_OR();
    ed->History().SetImage(image);
}
void SetClean() {
    EDITOR_OR();
    ed->History().SetClean();
}
EErrorCode UndoRedo(bool undo) {
    EDITOR_OR(err::FAIL);
    return ed->UndoRedo(undo);
}
void DeleteAll() {
    EDITOR_OR();
    ed->DeleteAll();
}

// ---------------------------------------------------------------- checks

std::vector<CPoint> GetSmallPitchPoints(int threshold) {
    EDITOR_OR({});
    return ed->GetSmallPitchPoints(threshold);
}
std::vector<CPoint> GetNearbyPunchPoints(int threshold) {
    EDITOR_OR({});
    return ed->GetNearbyPunchPoints(threshold);
}
std::vector<CPoint> GetDeviatedPitchPoints(double ratio) {
    EDITOR_OR({});
    return ed->GetDeviatedPitchPoints(ratio);
}
std::vector<CNeedlePoint> FindCodes(int codeId) {
    EDITOR_OR({});
    return ed->FindCodes(codeId);
}

// ---------------------------------------------------------------- input

EErrorCode InputData(const std::string& type, const std::vector<CPoint>& points) {
    EDITOR_OR(err::DONE_NOTHING);
    bool ok = false;
    const EStatus status = InputStatusFor(type, ok);
    if (!ok) return err::DONE_NOTHING;
    return ed->InputData(status, points);
}

EErrorCode AddEmptyOutlines() {
    EDITOR_OR(err::FAIL_NO_EDITOR_INSTANCE);
    return ed->AddEmptyOutlines();
}

// ---------------------------------------------------------------- outline editing

#define OUTLINE_OP(call)               \
    EDITOR_OR(err::DONE_NOTHING);      \
    return ed->call

EErrorCode DeleteOutlines(const std::vector<int>& indices) { OUTLINE_OP(DeleteOutlines(indices)); }
EErrorCode MoveOutlines(const std::vector<int>& indices, const CPoint& vector) { OUTLINE_OP(MoveOutlines(indices, vector)); }
EErrorCode BatchMoveOutlines(const std::vector<int>& indices, const std::vector<CPoint>& vectors) {
    if (indices.size() != vectors.size()) return err::FAIL_INVALID_ARG;
    OUTLINE_OP(BatchMoveOutlines(indices, vectors));
}
EErrorCode RotateOutlines(const std::vector<int>& indices, int centerMode, const CPoint& center, double degrees) {
    OUTLINE_OP(RotateOutlines(indices, centerMode, center, degrees));
}
EErrorCode CopyOutlines(const std::vector<int>& indices, const CPoint& vector) { OUTLINE_OP(CopyOutlines(indices, vector)); }
EErrorCode CutOutlines(const std::vector<int>& indices) { OUTLINE_OP(CutOutlines(indices)); }
EErrorCode PasteOutlines(const CPoint& vector) { OUTLINE_OP(PasteOutlines(vector)); }
EErrorCode MirrorMoveOutlines(const std::vector<int>& indices, int axis, const CPoint& start, const CPoint& end) {
    OUTLINE_OP(MirrorMoveOutlines(indices, axis, start, end));
}
EErrorCode MirrorCopyOutlines(const std::vector<int>& indices, int axis, const CPoint& start, const CPoint& end) {
    OUTLINE_OP(MirrorCopyOutlines(indices, axis, start, end));
}
EErrorCode OffsetMoveOutlines(const std::vector<int>& indices, int direction, double distance) {
    OUTLINE_OP(OffsetMoveOutlines(indices, direction, distance));
}
EErrorCode OffsetCopyOutlines(const std::vector<int>& indices, int direction, double distance, int copies) {
    OUTLINE_OP(OffsetCopyOutlines(indices, direction, distance, copies));
}
EErrorCode ScaleOutlines(const std::vector<int>& indices, double scaleX, double scaleY, int centerMode,
                         const CPoint& center) {
    OUTLINE_OP(ScaleOutlines(indices, scaleX, scaleY, centerMode, center));
}
EErrorCode SetLineType(const std::vector<int>& indices, const CLineType& lineType) { OUTLINE_OP(SetLineType(indices, lineType)); }
EErrorCode SetBackTack(const std::vector<int>& indices, const CBackTack& backTack) { OUTLINE_OP(SetBackTack(indices, backTack)); }
EErrorCode SwapOutlines(const std::vector<int>& indices) { OUTLINE_OP(SwapOutlines(indices)); }
EErrorCode ChangeConnection(const std::vector<int>& indices, int connection) { OUTLINE_OP(ChangeConnection(indices, connection)); }
EErrorCode ConcatOutlines(const std::vector<int>& indices) { OUTLINE_OP(ConcatOutlines(indices)); }
EErrorCode SortOutlines(const std::vector<int>& indices, int sortType) { OUTLINE_OP(SortOutlines(indices, sortType)); }
EErrorCode ReorderOutlines(const std::vector<int>& order) { OUTLINE_OP(ReorderOutlines(order)); }
EErrorCode ConvertOutlinesToGuide(const std::vector<int>& indices) { OUTLINE_OP(ConvertOutlinesToGuide(indices)); }
EErrorCode ConvertGuideToOutlines(const std::vector<int>& indices) { OUTLINE_OP(ConvertGuideToOutlines(indices)); }
EErrorCode RegenerateSewingPoints(const std::vector<int>& indices) { OUTLINE_OP(RegenerateSewingPoints(indices)); }

COrderProposals ComputeOptimizedSewingOrders(const COutlineList& outlines, const CPoint& start, bool allowSwapStartEnd) {
    COrderProposals r;
    // The three strategies only read the same outlines: the angle and the overall order are made
    // on threads of their own beside the distance order (one after the other when no thread starts).
    auto angle = [&] { r.angle = OptimizeByAngle(start, outlines, allowSwapStartEnd); };
    auto overall = [&] { r.overall = OptimizeOverall(start, outlines, allowSwapStartEnd); };
    std::thread angleThread, overallThread;
    try {
        angleThread = std::thread(angle);
        overallThread = std::thread(overall);
    } catch (const std::system_error&) {
    }
    r.distance = OptimizeByDistance(start, outlines, allowSwapStartEnd);
    if (angleThread.joinable()) angleThread.join();
    else angle();
    if (overallThread.joinable()) overallThread.join();
    else overall();
    const size_t n = outlines.size();
    r.error = (r.distance.size() == n && r.angle.size() == n && r.overall.size() == n) ? err::SUCCESS : err::FAIL;
    return r;
}

EErrorCode ApplyOptimizedSewingOrder(const std::vector<COrderEntry>& order) {
    EDITOR_OR(err::FAIL_NO_EDITOR_INSTANCE);
    if (static_cast<int>(order.size()) != ed->History().GetOutlines().Count()) return err::FAIL;
    return ed->ApplyOptimizedSewingOrder(order);
}

#undef OUTLINE_OP

// ---------------------------------------------------------------- needle points, codes, punch points

EErrorCode DeleteNeedlePoints(const std::vector<CPointIndex>& refs) {
    EDITOR_OR(err::DONE_NOTHING);
    return ed->DeleteNeedlePoints(refs);
}
EErrorCode MoveNeedlePoints(const std::vector<CPointIndex>& refs, const CPoint& vector) {
    EDITOR_OR(err::DONE_NOTHING);
    return ed->MoveNeedlePoints(refs, vector);
}
EErrorCode AddNeedlePoint(const CPointIndex& ref, const CPoint& position) {
    EDITOR_OR(err::DONE_NOTHING);
    return ed->AddNeedlePoint(ref, position);
}
EErrorCode ChangeNeedlePointsAttr(const std::vector<CPointIndex>& refs, int attr, bool baste) {
    EDITOR_OR(err::DONE_NOTHING);
    return ed->ChangeNeedlePointsAttr(refs, attr, baste);
}
EErrorCode ChangeNeedlePointAttr(const CPointIndex& ref, int attr, bool baste) {
    EDITOR_OR(err::DONE_NOTHING);
    return ed->ChangeNeedlePointAttr(ref, attr, baste);
}
EErrorCode DivideNeedlePoint(const CPointIndex& ref) {
    EDITOR_OR(err::DONE_NOTHING);
    return ed->DivideNeedlePoint(ref);
}
EErrorCode SetBackTackOnNeedlePoint(const CPointIndex& ref, const CNeedleBackTack& backTack) {
    EDITOR_OR(err::DONE_NOTHING);
    return ed->SetBackTackOnNeedlePoint(ref, backTack);
}
EErrorCode SetCode(int outlineIndex, int needlePointIndex, int id, int data, int subData) {
    EDITOR_OR(err::FAIL);
    return ed->SetCode(outlineIndex, needlePointIndex, id, data, subData);
}
EErrorCode DeleteCode(int outlineIndex, int needlePointIndex, int id, int subData) {
    EDITOR_OR(err::FAIL);
    return ed->DeleteCode(outlineIndex, needlePointIndex, id, subData);
}
EErrorCode DeletePunchPoints(const std::vector<CPointIndex>& refs) {
    EDITOR_OR(err::DONE_NOTHING);
    return ed->DeletePunchPoints(refs);
}
EErrorCode MovePunchPoints(const std::vector<CPointIndex>& refs, const CPoint& vector) {
    EDITOR_OR(err::DONE_NOTHING);
    return ed->MovePunchPoints(refs, vector);
}
EErrorCode AddPunchPoint(const CPointIndex& ref) {
    EDITOR_OR(err::DONE_NOTHING);
    return ed->AddPunchPoint(ref);
}
EErrorCode DividePunchPoint(const CPointIndex& ref) {
    EDITOR_OR(err::DONE_NOTHING);
    return ed->DividePunchPoint(ref);
}
EErrorCode ChangePunchPointsAttr(const std::vector<CPointIndex>& refs, int attr) {
    EDITOR_OR(err::DONE_NOTHING);
    return ed->ChangePunchPointsAttr(refs, attr);
}
EErrorCode ChangePunchPointSplineAttr(const CPointIndex& ref, double degrees) {
    EDITOR_OR(err::DONE_NOTHING);
    return ed->ChangePunchPointSplineAttr(ref, degrees);
}

#undef EDITOR_OR

}  // namespace QorLib
