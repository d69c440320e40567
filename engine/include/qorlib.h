// QorLib: the module interface of the sewing-program engine.
//
// One editor per module, created by Init. Coordinates and lengths are integers in 0.05 mm,
// y axis up. Functions report failures by EErrorCode; before Init (or after Deinit) each answers
// its "no editor" value: file functions FAIL_NO_EDITOR_INSTANCE, editing functions DONE_NOTHING,
// UndoRedo / SetCode / DeleteCode FAIL, read-outs an empty result. The previews need no editor.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "editor/program_editor.h"
#include "model/codes.h"
#include "model/edit_params.h"
#include "model/needle_point.h"
#include "model/outline.h"
#include "model/punch_point.h"
#include "model/types.h"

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

struct COrderProposals {
    EErrorCode error = err::FAIL_NO_EDITOR_INSTANCE;
    std::vector<COrderEntry> distance;
    std::vector<COrderEntry> angle;
    std::vector<COrderEntry> overall;
};

// The one editor of the module, or nullptr before Init.
CProgramEditor* Editor();

// Setup and settings.
void Init(float ignored, int left, int top, int right, int bottom, bool autoStart, int startX, int startY, int ignored1,
          int ignored2, int maxStitches, int maxPitch, int connectStep, int maxFileSize);
void Deinit();
std::string GetVersion();
void UpdateMachine(int left, int top, int right, int bottom, int maxStitches, int maxPitch, int connectStep,
                   int maxFileSize);
void SetCheckInRange(bool on);
void SetDefaultOutlineConnection(const std::string& connection);
void SetAutoFeedInsertToStart(bool on);
void SetForceAppendToEnd(bool on);
void SetSewingProperty(int index, int value);
void SetInputProperty(int index, int value);

// Files.
EErrorCode OpenSewFile(const std::string& path);
EErrorCode AppendSewFile(const std::string& path, bool insertLeadingSplit);
EErrorCode SaveSewFile(const std::string& path);
EErrorCode OpenEmbFile(const std::string& path);
EErrorCode AppendEmbFile(const std::string& path, bool insertLeadingSplit);
EErrorCode SaveEmbFile(const std::string& path, const std::string& modelName);
std::string GetEmbModelName(const std::string& path);
EErrorCode OpenDxfFile(const std::string& path, const CDxfOptions& options);
std::vector<CDxfLayerInfo> GetDxfLayerInfo(const std::string& path);
EErrorCode SaveDxfFile(const std::string& path);
// Work of the two asynchronous DXF functions, run on a worker thread by the module binding.
EErrorCode ExtractDxfData(const std::string& path, const CDxfOptions& options, CDxfExtraction& out,
                          std::vector<CNeedlePoint>& needlePoints);
EErrorCode OpenDxfFileOnWorker(const std::string& path, const CDxfOptions& options);

// Read-out.
std::vector<COutline> GetOutlines();
std::vector<CNeedlePoint> GetNeedlePoints();
int GetEndCode();
int GetTotalNumStitch();
CPoint GetStartPoint();
std::optional<CImagePlacement> GetImage();
std::string GetComment();
bool IsDirty();
bool HasSewingData();
bool CanUndo();
bool CanRedo();
double GetEstimatedSewingTime(double sewingSpeed, double feedSpeed, double trimTime);
std::optional<CTangentInfo> GetPunchPointTangent(const CPointIndex& ref);

// Program settings and history.
void SetStartPoint(const CPoint& p);
EErrorCode SetStartPointToBeginning();
void SetEndCode(int code);
void SetComment(const std::string& text);
void SetImage(const CImagePlacement& image);
void SetClean();
EErrorCode UndoRedo(bool undo);
void DeleteAll();

// Checks.
std::vector<CPoint> GetSmallPitchPoints(int threshold);
std::vector<CPoint> GetNearbyPunchPoints(int threshold);
std::vector<CPoint> GetDeviatedPitchPoints(double ratio);
std::vector<CNeedlePoint> FindCodes(int codeId);

// Input.
EErrorCode InputData(const std::string& type, const std::vector<CPoint>& points);
EErrorCode AddEmptyOutlines();

// Outline editing.
EErrorCode DeleteOutlines(const std::vector<int>& indices);
EErrorCode MoveOutlines(const std::vector<int>& indices, const CPoint& vector);
EErrorCode BatchMoveOutlines(const std::vector<int>& indices, const std::vector<CPoint>& vectors);
EErrorCode RotateOutlines(const std::vector<int>& indices, int centerMode, const CPoint& center, double degrees);
EErrorCode CopyOutlines(const std::vector<int>& indices, const CPoint& vector);
EErrorCode CutOutlines(const std::vector<int>& indices);
EErrorCode PasteOutlines(const CPoint& vector);
EErrorCode MirrorMoveOutlines(const std::vector<int>& indices, int axis, const CPoint& start, const CPoint& end);
EErrorCode MirrorCopyOutlines(const std::vector<int>& indices, int axis, const CPoint& start, const CPoint& end);
EErrorCode OffsetMoveOutlines(const std::vector<int>& indices, int direction, double distance);
EErrorCode OffsetCopyOutlines(const std::vector<int>& indices, int direction, double distance, int copies);
EErrorCode ScaleOutlines(const std::vector<int>& indices, double scaleX, double scaleY, int centerMode,
                         const CPoint& center);
EErrorCode SetLineType(const std::vector<int>& indices, const CLineType& lineType);
EErrorCode SetBackTack(const std::vector<int>& indices, const CBackTack& backTack);
EErrorCode SwapOutlines(const std::vector<int>& indices);
EErrorCode ChangeConnection(const std::vector<int>& indices, int connection);
EErrorCode ConcatOutlines(const std::vector<int>& indices);
EErrorCode SortOutlines(const std::vector<int>& indices, int sortType);
EErrorCode ReorderOutlines(const std::vector<int>& order);
EErrorCode ConvertOutlinesToGuide(const std::vector<int>& indices);
EErrorCode ConvertGuideToOutlines(const std::vector<int>& indices);
EErrorCode RegenerateSewingPoints(const std::vector<int>& indices);
// Work of GetOptimizedSewingOrdersAsync on its copies (any thread).
COrderProposals ComputeOptimizedSewingOrders(const COutlineList& outlines, const CPoint& start, bool allowSwapStartEnd);
EErrorCode ApplyOptimizedSewingOrder(const std::vector<COrderEntry>& order);

// Needle points and codes.
EErrorCode DeleteNeedlePoints(const std::vector<CPointIndex>& refs);
EErrorCode MoveNeedlePoints(const std::vector<CPointIndex>& refs, const CPoint& vector);
EErrorCode AddNeedlePoint(const CPointIndex& ref, const CPoint& position);
EErrorCode ChangeNeedlePointsAttr(const std::vector<CPointIndex>& refs, int attr, bool baste);
EErrorCode ChangeNeedlePointAttr(const CPointIndex& ref, int attr, bool baste);
EErrorCode DivideNeedlePoint(const CPointIndex& ref);
EErrorCode SetBackTackOnNeedlePoint(const CPointIndex& ref, const CNeedleBackTack& backTack);
EErrorCode SetCode(int outlineIndex, int needlePointIndex, int id, int data, int subData);
EErrorCode DeleteCode(int outlineIndex, int needlePointIndex, int id, int subData);

// Punch points.
EErrorCode DeletePunchPoints(const std::vector<CPointIndex>& refs);
EErrorCode MovePunchPoints(const std::vector<CPointIndex>& refs, const CPoint& vector);
EErrorCode AddPunchPoint(const CPointIndex& ref);
EErrorCode DividePunchPoint(const CPointIndex& ref);
EErrorCode ChangePunchPointsAttr(const std::vector<CPointIndex>& refs, int attr);
EErrorCode ChangePunchPointSplineAttr(const CPointIndex& ref, double degrees);

// Previews (no editor needed).
std::vector<CPoint> PlotSpline(const std::vector<CPreviewPoint>& points, double pitch);
std::vector<CPoint> PlotSplineWithTangent(const std::vector<CPreviewPoint>& points, double pitch);
std::vector<CPoint> PlotOffsetPolyline(const std::vector<CPreviewPoint>& points, double distance, int direction,
                                       bool closed, double pitch);
std::vector<CPoint> PlotOffsetCircle(const std::vector<CPreviewPoint>& points, double distance, int direction,
                                     double pitch);
std::vector<CPoint> PlotOffsetCircle3(const std::vector<CPreviewPoint>& points, double distance, int direction,
                                      double pitch);
std::vector<CPoint> PlotOffsetEllipse(const std::vector<CPreviewPoint>& points, double distance, int direction,
                                      double pitch);

}  // namespace QorLib
