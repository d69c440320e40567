/*
 * Switches the editor between input and the outline, punch point and needle point edit families,
 * and turns finished edits and undo steps into history changes and a new cursor point.
 * ChangeStatus completes a pending shape, stores the previous status and then runs the enter step
 * of the new family. An enter step takes its starting place from the object of the family being
 * left, so it resets the other objects last. The commit functions let an edit object compute a new
 * outline list, pass it to the history and record the edit state, which UndoRedo later reads to
 * restore the position. history_, status_, previousStatus_ and cursorPoint_ are the state these
 * steps share.
 */
#include "editor/program_editor.h"

#include <algorithm>

#include "model/settings.h"
#include "stitch/memorized_codes.h"

using namespace prgstatus;

// The numbers are the indices CRubberband::ChangeState takes. Line, arc and spline must stay
// within 1 to 3, because IsPolylineState tests that range. A status that collects no shape gives
// 0.
int RubberBandStateIndex(int status) {
    switch (status) {
        case INPUT_LINE: return 1;
        case INPUT_SPLINE: return 3;
        case INPUT_ARC: return 2;
        case INPUT_RECTANGLE: return 4;
        case INPUT_CIRCLE_RADIUS: return 5;
        case INPUT_CIRCLE_DIAMETER: return 6;
        case INPUT_CIRCLE_3POINT: return 7;
        case INPUT_SEMICIRCLE: return 8;
        case INPUT_ELLIPSE: return 9;
        case INPUT_STITCH: return 10;
        case INPUT_FEED: return 11;
        case INPUT_BASTE: return 12;
        default: return 0;
    }
}

// The index is the status minus a fixed offset, so the statuses of the range must stay consecutive
// and the offset must follow if they are renumbered. A status outside the range gives 0. The punch
// point and needle point versions below work the same way with their own offsets.
int OutlineEditStateIndex(int status) { return status >= DELETE_OUTLINE && status <= SORT_OUTLINE ? status - 15 : 0; }
int PunchPointEditStateIndex(int status) {
    return status >= DELETE_PUNCHPOINT && status <= DIVIDE_PUNCHPOINT ? status - 32 : 0;
}
int NeedlePointEditStateIndex(int status) {
    return status >= DELETE_NEEDLEPOINT && status <= EDIT_END_CODE ? status - 40 : 0;
}

// Creation order matters: the data input is built on *machine_ and the optimizer on *history_, so
// the machine and the history must exist before them.
CProgramEditor::CProgramEditor(const CInitParams& p) {
    machine_ = std::make_unique<CMachine>();
    rubberBand_ = std::make_unique<CRubberband>(p.autoStart);
    dataInput_ = std::make_unique<CDataInput>(*machine_);
    outlineEdit_ = std::make_unique<COutlineEdit>();
    history_ = std::make_unique<CProgramHistory>(CPoint(p.startX, p.startY), p.maxStitches);
    optimizer_ = std::make_unique<CSewingOrderOptimizer>(*history_);
    punchPointEdit_ = std::make_unique<CPunchPointEdit>();
    needlePointEdit_ = std::make_unique<CNeedlePointEdit>();
    confirm_ = std::make_unique<CConfirm>();
    machine_->SetSewingArea(p.left, p.top, p.right, p.bottom);
    // The stitch limit is held twice, here in the machine and, through its constructor, in the
    // history.
    machine_->SetMaxStitches(p.maxStitches);
    machine_->SetMaxPitch(p.maxPitch);
    machine_->SetMaxFileSize(p.maxFileSize);
    connectStep_ = p.connectStep;
    clipboard_.clear();
}

CProgramEditor::~CProgramEditor() = default;

// ---------------------------------------------------------------- settings

void CProgramEditor::UpdateMachine(const CMachineLimits& l) {
    machine_->SetSewingArea(l.left, l.top, l.right, l.bottom);
    machine_->SetMaxStitches(l.maxStitches);
    machine_->SetMaxPitch(l.maxPitch);
    // The history keeps its own stitch capacity and has to change together with the machine's
    // limit, or the two would disagree on how large a program may become.
    history_->SetStitchCapacity(l.maxStitches);
    machine_->SetMaxFileSize(l.maxFileSize);
    connectStep_ = l.connectStep;
}

void CProgramEditor::UpdateMachine(int left, int top, int right, int bottom, int maxStitches, int maxPitch,
                                   int connectStep, int maxFileSize) {
    UpdateMachine(CMachineLimits{left, top, right, bottom, maxStitches, maxPitch, connectStep, maxFileSize});
}

void CProgramEditor::SetCheckInRange(bool on) { machine_->SetCheckInRange(on); }

// The names are matched exactly, including case. Any other text, "feed" among them, selects
// CONNECT_FEED.
void CProgramEditor::SetDefaultOutlineConnection(const std::string& connection) {
    int value = CONNECT_FEED;
    if (connection == "stitch") value = CONNECT_STITCH;
    else if (connection == "running") value = CONNECT_RUNNING;
    else if (connection == "baste") value = CONNECT_BASTE;
    SetDefaultOutlineConnection(value);
}

void CProgramEditor::SetAutoFeedInsertToStart(bool on) { settings::SetAutoFeedInsertToStart(on); }

void CProgramEditor::SetForceAppendToEnd(bool on) { forceAppendToEnd_ = on; }

// Writes the value both to the global settings and to the current input properties, so the next
// input uses it too. Unlike SetSewingProperty this works in every status.
void CProgramEditor::SetDefaultOutlineConnection(int connection) {
    settings::SetDefaultConnection(connection);
    dataInput_->SetSewingProperty(CONNECTION_TYPE, connection);
}

// Ignored outside the input statuses. The rubber band holds its own copy of the rotate direction,
// so a change has to be passed on to it as well; EnterInput does the same when an input begins.
void CProgramEditor::SetSewingProperty(int index, int value) {
    if (!IsInput(status_)) return;
    dataInput_->SetSewingProperty(index, value);
    if (index == ROTATE_DIRECTION) rubberBand_->SetRotateDirection(value);
}

void CProgramEditor::SetInputProperty(int index, int value) {
    if (!IsInput(status_)) return;
    dataInput_->SetProperty(index, value);
    const COutlineList& outlines = history_->GetOutlines();
    // Read after SetProperty, so the test sees the value that this call may just have stored.
    const bool snap = dataInput_->GetProperty().cursorMoveMethod == SNAP_TO_NEEDLE_POINT;
    if (index == 1) {
        // Property 1 affects where the next input begins, so the anchor is computed again and the
        // rubber band restarted from it. The anchor is clamped first, so that cursor and rubber
        // band get the same adjusted point.
        CPoint anchor = dataInput_->NextInputAnchor(outlines, history_->GetStartPoint());
        machine_->Clamp(anchor);
        cursorPoint_ = anchor;
        RestartRubberBand(status_, anchor);
        if (snap) needlePointEdit_->SetPosition(outlines, dataInput_->SnapCursor(outlines));
    } else if (index == 2 && snap) {
        // With snapping on, the needle point position follows the input cursor. While the start
        // point is being entered the position is outline -1, point 0, which belongs to no outline
        // in the list.
        needlePointEdit_->SetPosition(outlines,
                                      status_ == INPUT_START ? CPointIndex(-1, 0) : dataInput_->SnapCursor(outlines));
    }
}

// ---------------------------------------------------------------- status change

void CProgramEditor::ChangeStatus(EStatus newStatus, const CPoint& cursorIn, CPoint& cursorOut) {
    // A pending shape is completed before the status changes, so that the enter step below already
    // works on the program that contains it.
    if (IsInput(status_)) FinishPendingInput(status_, newStatus);
    // Must be stored before the enter steps run: they use it to decide which object knows the
    // place where editing goes on.
    previousStatus_ = status_;
    status_ = newStatus;
    if (IsInput(newStatus)) EnterInput(newStatus, cursorIn);
    else if (IsOutlineEdit(newStatus)) EnterOutlineEdit(newStatus, cursorIn);
    else if (IsPunchPointEdit(newStatus)) EnterPunchPointEdit(newStatus, cursorIn);
    else if (IsNeedlePointEdit(newStatus)) EnterNeedlePointEdit(newStatus, cursorIn);
    // A status outside the four families runs no enter step. The edit objects then stay as they
    // are, cursorIn is ignored and the caller gets the last cursor point back.
    cursorOut = cursorPoint_;
}

void CProgramEditor::FinishPendingInput(EStatus o, EStatus n) {
    auto polylineFamily = [](int s) { return s == INPUT_LINE || s == INPUT_SPLINE || s == INPUT_ARC; };
    // Line, spline and arc segments can be mixed in one shape, so a change among these three
    // leaves the collected points pending.
    if (polylineFamily(o) && polylineFamily(n)) return;
    if (o < 0 || o > INPUT_BASTE) return;
    auto& points = rubberBand_->GetPoints();
    if (points.size() <= 1) return;
    // A copy, not a reference into the list, because AddPoint works on that same list. Adding the
    // last point again is how a polyline is ended: with (0,0) and (10,0) collected, a second
    // (10,0) gives COMPLETE and the shape goes to CompleteInput. With any other answer nothing is
    // completed here.
    const CPoint last(points.back().x, points.back().y);
    if (rubberBand_->AddPoint(last) == err::COMPLETE) {
        const bool stitchInput = o == INPUT_STITCH || o == INPUT_FEED || o == INPUT_BASTE;
        CompleteInput(o, true, stitchInput);
    }
}

// Makes input continue where editing stopped: the position of the edit object goes to the input
// cursor, and insertMode is set to the kind of point that position counts. Must run before the
// edit objects are reset. Without data the input properties and cursor stay unchanged.
void CProgramEditor::SetInsertionPlaceAfterEditing() {
    if (!history_->HasData()) return;
    CDataInputProperty& prop = dataInput_->GetProperty();
    // The forced append wins over the edit position, which is then not read at all.
    if (forceAppendToEnd_ && previousStatus_ > __DATA_END) {
        prop.insertMode = INSERT_OUTLINE;
        prop.appendMethod = APPEND_TO_END;
        return;
    }
    if (IsOutlineEdit(previousStatus_) && previousStatus_ >= DELETE_OUTLINE) {
        dataInput_->SetCursor(outlineEdit_->GetCurrentOutline(), 0);
        prop.insertMode = INSERT_OUTLINE;
        prop.appendMethod = APPEND_INSERT;
    } else if (previousStatus_ >= DELETE_PUNCHPOINT && previousStatus_ <= EDIT_PUNCHPOINT_NONE) {
        dataInput_->SetCursor(punchPointEdit_->GetPosition());
        prop.insertMode = INSERT_PUNCH_POINT;
        prop.appendMethod = APPEND_INSERT;
    } else if (previousStatus_ >= DELETE_NEEDLEPOINT) {
        dataInput_->SetCursor(needlePointEdit_->GetPosition());
        prop.insertMode = INSERT_NEEDLE_POINT;
        prop.appendMethod = APPEND_INSERT;
    }
}

void CProgramEditor::EnterInput(EStatus newStatus, const CPoint& cursorIn) {
    if (previousStatus_ > __DATA_END) {
        rubberBand_->Reset();
        SetInsertionPlaceAfterEditing();
    }
    // True means that the collected points were dropped. False means that a shape goes on, for
    // example when the user changes from line to arc halfway.
    const bool reset = rubberBand_->ChangeState(RubberBandStateIndex(newStatus));
    rubberBand_->SetRotateDirection(dataInput_->GetSewingProperty().rotateDirection);
    // A fresh input starts at the anchor that follows from the insertion place. A continued shape,
    // or the first input in an empty program that was not entered from editing, starts at the
    // caller's cursor.
    if (reset && (history_->HasData() || previousStatus_ > __DATA_END)) {
        CPoint anchor = dataInput_->NextInputAnchor(history_->GetOutlines(), history_->GetStartPoint());
        machine_->Clamp(anchor);
        cursorPoint_ = anchor;
    } else {
        cursorPoint_ = cursorIn;
    }
    rubberBand_->Begin(cursorPoint_);
    // Reset last, because SetInsertionPlaceAfterEditing above still needed their positions.
    outlineEdit_->Reset();
    punchPointEdit_->Reset();
    needlePointEdit_->Reset();
}

void CProgramEditor::EnterOutlineEdit(EStatus newStatus, const CPoint& cursorIn) {
    const COutlineList& outlines = history_->GetOutlines();
    if (history_->HasData() && !outlines.empty()) {
        // Coming from another family, the edit begins anew on the outline that family was at.
        // Coming from an outline edit no branch applies, so the current outline carries over to
        // the new tool.
        if (IsInput(previousStatus_)) {
            outlineEdit_->Begin(outlines);
            outlineEdit_->SetCurrentOutline(dataInput_->InsertionCursor(outlines).outline);
        } else if (IsPunchPointEdit(previousStatus_)) {
            outlineEdit_->Begin(outlines);
            outlineEdit_->SetCurrentOutline(punchPointEdit_->GetCurrentOutline());
        } else if (IsNeedlePointEdit(previousStatus_)) {
            outlineEdit_->Begin(outlines);
            outlineEdit_->SetCurrentOutline(needlePointEdit_->GetCurrentOutline());
        }
        cursorPoint_ = OutlineStartPoint(outlineEdit_->GetCurrentOutline());
    } else if (history_->HasData()) {
        // The program can hold data without any outline; the start point is then the place to
        // show.
        cursorPoint_ = history_->GetStartPoint();
    } else {
        outlineEdit_->Reset();
        cursorPoint_ = cursorIn;
    }
    outlineEdit_->SetState(OutlineEditStateIndex(newStatus));
    // The other objects are reset only now, since their current outline was read above.
    rubberBand_->Reset();
    punchPointEdit_->Reset();
    needlePointEdit_->Reset();
}

bool CProgramEditor::PointEditEntry(int kind, CPointIndex& at) const {
    if (IsInput(previousStatus_)) {
        const CPointIndex c = dataInput_->InsertionCursor(history_->GetOutlines());
        // The second number of the index counts punch points or needle points depending on
        // insertMode, so it is kept only when the kinds match. With input inserting punch points
        // at (2, 5), a punch point edit begins at (2, 5) but a needle point edit at (2, 0).
        at = dataInput_->GetProperty().insertMode == kind ? c : CPointIndex(c.outline, 0);
        return true;
    }
    int outline = 0;
    if (IsOutlineEdit(previousStatus_)) outline = outlineEdit_->GetCurrentOutline();
    else if (IsPunchPointEdit(previousStatus_) && kind != INSERT_PUNCH_POINT)
        outline = punchPointEdit_->GetCurrentOutline();
    else if (IsNeedlePointEdit(previousStatus_) && kind != INSERT_NEEDLE_POINT)
        outline = needlePointEdit_->GetCurrentOutline();
    else return false;
    at = CPointIndex(outline, 0);
    return true;
}

void CProgramEditor::EnterPunchPointEdit(EStatus newStatus, const CPoint& cursorIn) {
    const COutlineList& outlines = history_->GetOutlines();
    if (history_->HasData() && !outlines.empty()) {
        CPointIndex at;
        if (PointEditEntry(INSERT_PUNCH_POINT, at)) {
            punchPointEdit_->Begin(outlines);
            punchPointEdit_->SetPosition(outlines, at);
        }
        CPoint p;
        // When the edit object has no point to show, the cursor stays where the caller had it.
        cursorPoint_ = punchPointEdit_->CursorPoint(outlines, history_->GetStartPoint(), p) ? p : cursorIn;
    } else {
        punchPointEdit_->Begin(outlines);
        cursorPoint_ = cursorIn;
    }
    punchPointEdit_->SetState(PunchPointEditStateIndex(newStatus));
    rubberBand_->Reset();
    outlineEdit_->Reset();
    needlePointEdit_->Reset();
}

void CProgramEditor::EnterNeedlePointEdit(EStatus newStatus, const CPoint& cursorIn) {
    const COutlineList& outlines = history_->GetOutlines();
    if (history_->HasData() && !outlines.empty()) {
        CPointIndex at;
        if (PointEditEntry(INSERT_NEEDLE_POINT, at)) {
            needlePointEdit_->Begin(outlines);
            needlePointEdit_->SetPosition(outlines, at);
        }
        CPoint p;
        needlePointEdit_->CursorPoint(outlines, history_->GetStartPoint(), p);
        cursorPoint_ = p;
    } else if (history_->HasData()) {
        cursorPoint_ = history_->GetStartPoint();
    } else {
        cursorPoint_ = cursorIn;
    }
    // The state is set after the position, and the reset of the other objects follows once
    // PointEditEntry has read them.
    needlePointEdit_->SetState(NeedlePointEditStateIndex(newStatus));
    rubberBand_->Reset();
    outlineEdit_->Reset();
    punchPointEdit_->Reset();
}

// ---------------------------------------------------------------- commits

EErrorCode CProgramEditor::CommitOutlineEdit(EStatus status) {
    // The edit object writes its result to a separate list, so the program stays unchanged until
    // CommitOutlines accepts it. A failure drops the selection; a code that is neither SUCCESS nor
    // a failure is returned with the selection kept.
    COutlineList out;
    const EErrorCode rc = outlineEdit_->Execute(history_->GetOutlines(), *machine_, false, out);
    if (rc == err::SUCCESS) {
        const EErrorCode commit = history_->CommitOutlines(out, false);
        if (commit == err::SUCCESS) outlineEdit_->RecordEditStates(*history_, status);
        // Runs for a refused commit too, so the cursor matches the current outline either way.
        cursorPoint_ = OutlineStartPoint(outlineEdit_->GetCurrentOutline());
        return commit;
    }
    if (err::IsFailure(rc)) {
        outlineEdit_->ClearSelection();
        cursorPoint_ = OutlineStartPoint(outlineEdit_->GetCurrentOutline());
    }
    return rc;
}

EErrorCode CProgramEditor::CommitPunchPointEdit(EStatus status) {
    COutlineList out;
    // Taken before Execute, so that the history can store the place from before the edit next to
    // the one after it.
    const CPointIndex before = punchPointEdit_->GetPosition();
    EErrorCode rc = punchPointEdit_->Execute(history_->GetOutlines(), *machine_, false, out);
    if (rc == err::SUCCESS) {
        rc = history_->CommitOutlines(out, false);
        if (rc == err::SUCCESS) {
            history_->SetPreviousEditState(status, before, 0);
            // The range has to follow the committed outlines before the position is read and
            // recorded, as the edit may have removed the point it was on.
            punchPointEdit_->UpdateRange(history_->GetOutlines());
            history_->SetEditState(status, punchPointEdit_->GetPosition(), 0);
        }
        const COutlineList& now = history_->GetOutlines();
        CPoint p;
        // After the last outline is gone, or when no point can be shown, the cursor falls back to
        // the start point.
        if (now.empty() || !punchPointEdit_->CursorPoint(now, history_->GetStartPoint(), p))
            p = history_->GetStartPoint();
        cursorPoint_ = p;
        punchPointEdit_->ClearPendingStep();
        return rc;
    }
    // Here every result other than SUCCESS clears the selection, while the outline and needle
    // point commits clear it only on a failure.
    punchPointEdit_->ClearSelection();
    return rc;
}

EErrorCode CProgramEditor::CommitNeedlePointEdit(EStatus status) {
    COutlineList out;
    const CPointIndex before = needlePointEdit_->GetPosition();
    const EErrorCode rc = needlePointEdit_->Execute(history_->GetOutlines(), *machine_, false, out);
    // The two extra codes are successes that also concern the start point. They steer the commit
    // below and are not passed on: the caller gets the result of CommitOutlines.
    if (rc == err::SUCCESS || rc == err::SUCCESS_DELETE_START_POINT || rc == err::SUCCESS_MOVE_START_POINT) {
        // Only a move takes the start point along; the vector is whatever the last move set (a
        // refused one too), so any other edit leaves it alone. MoveNeedlePoints has checked
        // that the moved start point fits.
        CPoint movedStart = history_->GetStartPoint();
        if (rc == err::SUCCESS_MOVE_START_POINT) movedStart = movedStart + needlePointEdit_->GetParams().moveVector;
        const EErrorCode commit = history_->CommitOutlines(out, rc == err::SUCCESS_DELETE_START_POINT);
        if (commit == err::SUCCESS) {
            // The start point moves only once the outlines are accepted, and before CursorPoint
            // below reads it. With the start at (100,50) and a move vector of (10,-5) it becomes
            // (110,45).
            if (rc == err::SUCCESS_MOVE_START_POINT) history_->SetStartPoint(movedStart, false);
            history_->SetPreviousEditState(status, before, 0);
            needlePointEdit_->UpdateRange(history_->GetOutlines());
            history_->SetEditState(status, needlePointEdit_->GetPosition(), 0);
        }
        CPoint p;
        needlePointEdit_->CursorPoint(history_->GetOutlines(), history_->GetStartPoint(), p);
        cursorPoint_ = p;
        needlePointEdit_->ClearPendingStep();
        return commit;
    }
    if (err::IsFailure(rc)) needlePointEdit_->ClearSelection();
    return rc;
}

// ---------------------------------------------------------------- history

EErrorCode CProgramEditor::UndoRedo(bool undo) {
    // During input the points being entered are dropped, and cursor and anchor are rebuilt from
    // the edit state of the history, whatever Undo or Redo returned.
    if (IsInput(status_)) {
        const EErrorCode rc = undo ? history_->Undo() : history_->Redo();
        rubberBand_->Reset();
        const CEditState st = history_->GetEditState();
        const COutlineList& outlines = history_->GetOutlines();
        const int insertMode = dataInput_->GetProperty().insertMode;
        const CPointIndex whole = st.position;
        const CPointIndex outlineOnly(st.position.outline, 0);
        CPointIndex cursor;
        // The recorded position is used whole only if it counts the kind of point that input
        // inserts at. A needle point edit recorded at (3, 7) gives (3, 0) while input inserts
        // punch points, because 7 would be an index into the wrong list.
        if (IsInput(st.status)) cursor = st.cursorKind == insertMode ? whole : outlineOnly;
        else if (IsOutlineEdit(st.status)) cursor = outlineOnly;
        else if (IsPunchPointEdit(st.status)) cursor = insertMode == INSERT_PUNCH_POINT ? whole : outlineOnly;
        else cursor = insertMode == INSERT_NEEDLE_POINT ? whole : outlineOnly;
        dataInput_->SetCursor(cursor);
        CPoint anchor = dataInput_->NextInputAnchor(outlines, history_->GetStartPoint());
        machine_->Clamp(anchor);
        RestartRubberBand(status_, anchor);
        return rc;
    }
    if (IsOutlineEdit(status_)) {
        EErrorCode rc = err::DONE_NOTHING;
        // An undo with a selection only drops the selection and returns DONE_NOTHING, leaving the
        // history alone. Redo goes to the history regardless.
        if (!undo || !outlineEdit_->HasSelection()) {
            rc = undo ? history_->Undo() : history_->Redo();
            if (rc == err::SUCCESS) {
                outlineEdit_->UpdateRange(history_->GetOutlines());
                outlineEdit_->SetCurrentOutline(history_->GetEditState().position.outline);
            }
        }
        outlineEdit_->ClearSelection();
        return rc;
    }
    if (IsPunchPointEdit(status_)) {
        EErrorCode rc = err::DONE_NOTHING;
        // For the point edits a pending step counts like a selection: the first undo cancels it
        // and the program stays as it is.
        if (!undo || (!punchPointEdit_->HasSelection() && !punchPointEdit_->HasPendingStep())) {
            rc = undo ? history_->Undo() : history_->Redo();
            if (rc == err::SUCCESS) {
                const COutlineList& outlines = history_->GetOutlines();
                const CEditState st = history_->GetEditState();
                // The outlines may have changed in number, so the range is updated before a
                // position is set in it.
                punchPointEdit_->UpdateRange(outlines);
                const bool whole =
                    (IsInput(st.status) && st.cursorKind == INSERT_PUNCH_POINT) || IsPunchPointEdit(st.status);
                punchPointEdit_->SetPosition(outlines, whole ? st.position : CPointIndex(st.position.outline, 0));
            }
        }
        punchPointEdit_->ClearPendingStep();
        punchPointEdit_->ClearSelection();
        return rc;
    }
    if (IsNeedlePointEdit(status_)) {
        EErrorCode rc = err::DONE_NOTHING;
        if (!undo || (!needlePointEdit_->HasSelection() && !needlePointEdit_->HasPendingStep())) {
            rc = undo ? history_->Undo() : history_->Redo();
            if (rc == err::SUCCESS) {
                const COutlineList& outlines = history_->GetOutlines();
                const CEditState st = history_->GetEditState();
                needlePointEdit_->UpdateRange(outlines);
                // The whole position is valid here only if it was recorded for needle points;
                // otherwise the edit goes to the first point of that outline.
                const bool whole =
                    (IsInput(st.status) && st.cursorKind == INSERT_NEEDLE_POINT) || st.status >= DELETE_NEEDLEPOINT;
                needlePointEdit_->SetPosition(outlines, whole ? st.position : CPointIndex(st.position.outline, 0));
            }
        }
        needlePointEdit_->ClearPendingStep();
        needlePointEdit_->ClearSelection();
        return rc;
    }
    return err::DONE_NOTHING;
}

// The input cursor refers to a place among the outlines just deleted, so it has to be reset with
// them.
void CProgramEditor::DeleteAll() {
    history_->DeleteAll();
    dataInput_->ResetCursor();
}

double CProgramEditor::GetEstimatedSewingTime(double sewingSpeed, double feedSpeed, double trimTime) const {
    const std::vector<CNeedlePoint> list = GetNeedlePoints();
    // An empty program takes no time and is answered without calling the estimate.
    if (list.empty()) return 0.0;
    return EstimateSewingTime(list, sewingSpeed, feedSpeed, trimTime);
}
