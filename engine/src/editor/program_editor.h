// The engine's facade: one editor that owns the machine, the program data and the edit objects,
// keeps the editing status and routes every module function to the edit family it belongs to.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "edit/data_input.h"
#include "edit/needle_point_edit.h"
#include "edit/optimizer.h"
#include "edit/outline_edit.h"
#include "edit/punch_point_edit.h"
#include "edit/rubberband.h"
#include "history/program_history.h"
#include "model/codes.h"
#include "model/edit_params.h"
#include "model/machine.h"
#include "model/outline_list.h"

class CEmbFile;
class CSewFile;

struct CInitParams {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool autoStart = false;
    int startX = 0;
    int startY = 0;
    int maxStitches = 101000;
    int maxPitch = 400;
    int connectStep = 127;
    int maxFileSize = 1048576;
};

struct CMachineLimits {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int maxStitches = 0;
    int maxPitch = 0;
    int connectStep = 0;
    int maxFileSize = 0;
};

class CProgramEditor {
public:
    explicit CProgramEditor(const CInitParams& params);
    virtual ~CProgramEditor();

    // Settings.
    void UpdateMachine(const CMachineLimits& limits);
    void SetCheckInRange(bool on) { machine_->SetCheckInRange(on); }
    void SetDefaultOutlineConnection(int connection);
    void SetForceAppendToEnd(bool on) { forceAppendToEnd_ = on; }
    void SetSewingProperty(int index, int value);
    void SetInputProperty(int index, int value);

    // Status machine.
    void ChangeStatus(EStatus newStatus, const CPoint& cursorIn, CPoint& cursorOut);
    EStatus GetStatus() const { return status_; }
    EStatus GetPreviousStatus() const { return previousStatus_; }

    // Files.
    EErrorCode OpenSewFile(const std::string& path);
    EErrorCode AppendSewFile(const std::string& path, bool insertLeadingSplit);
    EErrorCode SaveSewFile(const std::string& path);
    EErrorCode OpenEmbFile(const std::string& path);
    EErrorCode AppendEmbFile(const std::string& path, bool insertLeadingSplit);
    EErrorCode SaveEmbFile(const std::string& path, const std::string& model);
    std::string GetEmbModelName(const std::string& path) const;
    EErrorCode OpenDxfFile(const std::string& path, const CDxfOptions& options);
    EErrorCode ExtractDxfData(const std::string& path, const CDxfOptions& options, bool perLayer,
                              CDxfExtraction& out) const;
    std::vector<CDxfLayerInfo> GetDxfLayerInfo(const std::string& path) const;
    EErrorCode SaveDxfFile(const std::string& path);

    // Read-outs.
    CProgramHistory& History() { return *history_; }
    const CProgramHistory& History() const { return *history_; }
    const CMachine& Machine() const { return *machine_; }
    int ConnectStep() const { return connectStep_; }
    std::vector<CNeedlePoint> GetNeedlePoints() const { return history_->BuildNeedleList(connectStep_); }
    double GetEstimatedSewingTime(double sewingSpeed, double feedSpeed, double trimTime) const;

    // Program settings and history.
    void SetStartPoint(const CPoint& p) { history_->SetStartPoint(p, true); }
    EErrorCode SetStartPointToBeginning() { return history_->SetStartPointToBeginning(); }
    void SetEndCode(int code) { history_->SetEndCode(code, true); }
    EErrorCode UndoRedo(bool undo);
    void DeleteAll();

    // Checks.
    std::vector<CPoint> GetSmallPitchPoints(int threshold) const;
    std::vector<CPoint> GetNearbyPunchPoints(int threshold) const;
    std::vector<CPoint> GetDeviatedPitchPoints(double ratio) const;
    std::vector<CNeedlePoint> FindCodes(int codeId) const;

    // Input.
    EErrorCode InputData(EStatus status, const std::vector<CPoint>& points);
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

    // Edit objects, for the edit families and tests.
    CRubberband& RubberBand() { return *rubberBand_; }
    CDataInput& DataInput() { return *dataInput_; }
    COutlineEdit& OutlineEdit() { return *outlineEdit_; }
    CPunchPointEdit& PunchPointEdit() { return *punchPointEdit_; }
    CNeedlePointEdit& NeedlePointEdit() { return *needlePointEdit_; }
    CConfirm& Confirm() { return *confirm_; }
    const COutlineList& Clipboard() const { return clipboard_; }
    bool ForceAppendToEnd() const { return forceAppendToEnd_; }
    const CPoint& CursorPoint() const { return cursorPoint_; }

private:
    // Status change steps.
    void FinishPendingInput(EStatus oldStatus, EStatus newStatus);
    void EnterInput(EStatus newStatus, const CPoint& cursorIn);
    void SetInsertionPlaceAfterEditing();
    void EnterOutlineEdit(EStatus newStatus, const CPoint& cursorIn);
    void EnterPunchPointEdit(EStatus newStatus, const CPoint& cursorIn);
    void EnterNeedlePointEdit(EStatus newStatus, const CPoint& cursorIn);

    // Input completion and preparation of the next input.
    EErrorCode CompleteInput(EStatus status, bool confirmed, bool stitchInput);
    void PrepareNextInput(EStatus status);
    void RestartRubberBand(EStatus status, const CPoint& anchor);

    // Commit paths.
    EErrorCode CommitOutlineEdit(EStatus status);
    EErrorCode CommitPunchPointEdit(EStatus status);
    EErrorCode CommitNeedlePointEdit(EStatus status);
    EErrorCode RunOutlineEdit(EStatus status, const std::vector<int>& indices);
    EErrorCode ChangeNeedlePointAttrOf(const std::vector<CPointIndex>& refs, int attr, bool baste);
    EErrorCode EditCode(int outlineIndex, int needlePointIndex, const CNeedlePointCode& code, bool remove);

    // File follow-ups.
    void AfterFileOpened(int endCode, const std::string& comment);
    EErrorCode AppendConverted(const COutlineList& outlines, bool insertLeadingSplit);
    EErrorCode ReplaceFromFile(const COutlineList& outlines, const CPoint& startPoint, int endCode,
                               const std::string& comment);
    EErrorCode ReadSewOutlines(const std::string& path, int maxStitches, COutlineList& outlines, CSewFile& sew) const;
    EErrorCode ReadEmbOutlines(const std::string& path, CEmbFile& emb) const;

    CPoint OutlineStartPoint(int index) const { return history_->GetOutlineStartPoint(index); }

    std::unique_ptr<CMachine> machine_;
    std::unique_ptr<CRubberband> rubberBand_;
    EStatus status_ = prgstatus::INPUT_NONE;
    EStatus previousStatus_ = prgstatus::INPUT_NONE;
    int connectStep_ = 127;
    bool forceAppendToEnd_ = false;
    COutlineList clipboard_;
    std::unique_ptr<CDataInput> dataInput_;
    std::unique_ptr<COutlineEdit> outlineEdit_;
    std::unique_ptr<CSewingOrderOptimizer> optimizer_;
    std::unique_ptr<CProgramHistory> history_;
    std::unique_ptr<CPunchPointEdit> punchPointEdit_;
    std::unique_ptr<CNeedlePointEdit> needlePointEdit_;
    std::unique_ptr<CConfirm> confirm_;  // cursor of the measure and confirm statuses
    CPoint cursorPoint_;
};

// State index of each edit object for a status.
int RubberBandStateIndex(int status);
int OutlineEditStateIndex(int status);
int PunchPointEditStateIndex(int status);
int NeedlePointEditStateIndex(int status);
