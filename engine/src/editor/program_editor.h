// The engine's facade: one editor that owns the machine, the program history and the edit objects,
// keeps the editing status and routes every module function to the edit family it belongs to.
#pragma once

#include <memory>
#include <optional>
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
#include "qorlib_functions.h"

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

    // The module functions (qorlib_functions.h), one member each; src/module/ forwards to them.
#define QORLIB_EDITOR_MEMBER_(result, name, answer, ...) result name(QORLIB_PARAMETERS(__VA_ARGS__));
#define QORLIB_CONST_EDITOR_MEMBER_(result, name, answer, ...) result name(QORLIB_PARAMETERS(__VA_ARGS__)) const;
    QORLIB_FUNCTIONS(QORLIB_EDITOR_MEMBER_, QORLIB_CONST_EDITOR_MEMBER_, QORLIB_NONE, QORLIB_NONE)
#undef QORLIB_EDITOR_MEMBER_
#undef QORLIB_CONST_EDITOR_MEMBER_

    // Settings in the engine's own terms.
    void UpdateMachine(const CMachineLimits& limits);
    void SetDefaultOutlineConnection(int connection);

    // Status machine.
    void ChangeStatus(EStatus newStatus, const CPoint& cursorIn, CPoint& cursorOut);
    EStatus GetStatus() const { return status_; }
    EStatus GetPreviousStatus() const { return previousStatus_; }

    // The DXF extraction of OpenDxfFile and ExtractDxfDataAsync; perLayer adds the per-layer lists.
    EErrorCode ExtractDxfData(const std::string& path, const CDxfOptions& options, bool perLayer,
                              CDxfExtraction& out) const;

    // The program and the machine.
    CProgramHistory& History() { return *history_; }
    const CProgramHistory& History() const { return *history_; }
    const CMachine& Machine() const { return *machine_; }
    int ConnectStep() const { return connectStep_; }

    // Input of a shape whose status is known.
    EErrorCode InputData(EStatus status, const std::vector<CPoint>& points);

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
    // Where a point edit of the kind (INSERT_PUNCH_POINT or INSERT_NEEDLE_POINT) begins, entered from
    // another family: after input the insertion cursor (the point itself when input inserts at this
    // kind of point), after an outline or the other point edit the first point of its outline.
    // False when the previous status was of this family or of none of them.
    bool PointEditEntry(int kind, CPointIndex& at) const;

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
