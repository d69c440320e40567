// Shape and data input: InputData, completion of an input and the start of the next one.
#include "editor/program_editor.h"

#include "stitch/outline_build.h"

using namespace prgstatus;

namespace {
// Turns a shape type and a list of points into outlines in the program. InputData sets the status
// and feeds the points to the rubber band, and CompleteInput converts the finished shape, inserts
// the result at the cursor and commits it. PrepareNextInput then anchors a new rubber band of the
// same kind, so inputs can follow one another. The rubber band holds the points between these
// steps, so the status change has to come before the first point.
EStatus InputStatusFor(const std::string& type, bool& ok) {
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

EErrorCode CProgramEditor::InputData(const std::string& type, const std::vector<CPoint>& points) {
    bool ok = false;
    const EStatus status = InputStatusFor(type, ok);
    // An unknown type ends here, before the status or the rubber band changes.
    if (!ok) return err::DONE_NOTHING;
    return InputData(status, points);
}

// Drops the collected points and begins the same kind of shape at the anchor. The state and rotate
// direction are set after Reset and before Begin, so the new shape starts with both.
void CProgramEditor::RestartRubberBand(EStatus status, const CPoint& anchor) {
    rubberBand_->Reset();
    rubberBand_->ChangeState(RubberBandStateIndex(status));
    rubberBand_->SetRotateDirection(dataInput_->GetSewingProperty().rotateDirection);
    rubberBand_->Begin(anchor);
}

void CProgramEditor::PrepareNextInput(EStatus status) {
    // The anchor depends on the outlines in the history, so after an input this must run once the
    // commit is done. It is clamped first, so the cursor and the rubber band get the same point
    // within the machine's range.
    CPoint anchor = dataInput_->NextInputAnchor(history_->GetOutlines(), history_->GetStartPoint());
    machine_->Clamp(anchor);
    cursorPoint_ = anchor;
    RestartRubberBand(status, anchor);
}

// The do-while runs once and serves as a common exit: a break on failure still reaches
// PrepareNextInput. The exception is a result that asks for confirmation, which returns directly
// and leaves the collected points in the rubber band.
EErrorCode CProgramEditor::CompleteInput(EStatus status, bool confirmed, bool stitchInput) {
    EErrorCode result = err::SUCCESS;
    do {
        // A fixed-size shape that never completed (a rectangle of two corners, say) is not built.
        if (!rubberBand_->IsShapeComplete() || !rubberBand_->FinishPoints()) {
            result = err::FAIL_UNSOLVABLE;
            break;
        }
        const std::vector<CPunchPoint>& points = rubberBand_->GetPoints();
        COutlineList built;
        if (stitchInput) {
            CNeedlePoint tmpl;
            // A baste is a FEED point that also carries a BASTE code, so only the code tells it
            // from a plain feed.
            tmpl.attr = status == INPUT_STITCH ? CNeedlePoint::STITCH : CNeedlePoint::FEED;
            if (status == INPUT_BASTE) tmpl.InsertCode(CNeedlePointCode::BASTE, 0);
            std::vector<CNeedlePoint> needles;
            needles.reserve(points.size());
            for (const auto& p : points) {
                CNeedlePoint np(tmpl);
                np.Set(p.x, p.y);
                needles.push_back(std::move(np));
            }
            // For feed and baste, the split setting puts one SPLIT code on the last point, with
            // the needle up or down. Stitch input gets none.
            if (status != INPUT_STITCH) {
                const int split = dataInput_->GetProperty().splitAutoInsert;
                if (split == SPLIT_NEEDLE_UP)
                    needles.back().InsertCode(CNeedlePointCode::SPLIT, CNeedlePointCode::NEEDLE_UP);
                else if (split == SPLIT_NEEDLE_DOWN)
                    needles.back().InsertCode(CNeedlePointCode::SPLIT, CNeedlePointCode::NEEDLE_DOWN);
            }
            COutline o;
            result = o.BuildStitchOutline(needles, dataInput_->GetSewingProperty(), *machine_);
            if (result != err::SUCCESS) break;
            built.push_back(std::move(o));
        } else {
            COutline o;
            result =
                BuildOutline(o, points, dataInput_->GetSewingProperty(), *machine_, nullptr, status == INPUT_RECTANGLE);
            if (result != err::SUCCESS) break;
            const int seam = dataInput_->GetProperty().seamMethod;
            // The seam methods build their outlines from o into built; only a plain seam moves o
            // itself.
            if (seam == MULTIPLE_SEAM) result = dataInput_->MakeMultipleSeam(o, *machine_, built);
            else if (seam == OFFSET_SEAM) result = dataInput_->MakeOffsetSeam(o, *machine_, built);
            else built.push_back(std::move(o));
            if (result != err::SUCCESS) break;
        }
        COutlineList next;
        CPointIndex recorded;
        int kind = 0;
        // Saved before InsertOutlines so that a refused commit can put the insert mode back along
        // with the cursor.
        const int insertMode = dataInput_->GetProperty().insertMode;
        result = dataInput_->InsertOutlines(history_->GetOutlines(), built, *machine_, confirmed, next, recorded, kind);
        if (err::IsConfirm(result)) return result;
        if (result != err::SUCCESS) break;
        result = history_->CommitOutlines(next, false);
        if (result != err::SUCCESS) {
            dataInput_->RestoreCursor();
            dataInput_->GetProperty().insertMode = insertMode;
            break;
        }
        // Fetched again after the commit, because the cursor positions below must refer to the
        // committed outlines, not the earlier ones.
        const COutlineList& now = history_->GetOutlines();
        history_->SetPreviousEditState(status, recorded, kind);
        history_->SetEditState(status, dataInput_->InsertionCursor(now), kind);
        if (dataInput_->GetProperty().cursorMoveMethod == SNAP_TO_NEEDLE_POINT)
            needlePointEdit_->SetPosition(now, dataInput_->SnapCursor(now));
    } while (false);
    PrepareNextInput(status);
    return result;
}

EErrorCode CProgramEditor::InputData(EStatus status, const std::vector<CPoint>& points) {
    CPoint cursor;
    ChangeStatus(status, CPoint(0, 0), cursor);
    // Kept because a refused point restarts the rubber band from here. With three points and the
    // second refused, the first is dropped too and nothing is built.
    const CPoint anchor = rubberBand_->GetAnchor();
    for (const CPoint& p : points) {
        const EErrorCode rc = rubberBand_->AddPoint(p);
        // Only failure codes stop the loop; other non-success codes let the next point follow.
        if (err::IsFailure(rc)) {
            RestartRubberBand(status, anchor);
            return rc;
        }
    }
    const bool stitchInput = status == INPUT_STITCH || status == INPUT_FEED || status == INPUT_BASTE;
    return CompleteInput(status, false, stitchInput);
}

EErrorCode CProgramEditor::AddEmptyOutlines() {
    COutlineList two;
    two.push_back(COutline());
    two.push_back(COutline());
    // Both outlines go in through one call, so a single code answers for the pair. No cursor or
    // edit state is set here.
    return history_->AppendOutlines(two);
}
