#include "edit/data_input.h"

void CDataInputProperty::Set(int index, int value) {
    switch (index) {
        case 0: splitAutoInsert = value; break;
        case 1: appendMethod = value; break;
        case 2: cursorMoveMethod = value; break;
        case 3: insertMode = value; break;
        case 4: seamMethod = value; break;
        case 5: offsetDirection = value; break;
        case 6: offsetWidth = static_cast<double>(value); break;
        case 7: offsetCount = value; break;
        case 8: offsetMethod = value; break;
        default: break;
    }
}

CDataInput::CDataInput(const CMachine& machine) { sewingProperty_.maxPitch = machine.maxPitch; }

CPointIndex CDataInput::InsertionCursor(const COutlineList& outlines) const {
    switch (property_.appendMethod) {
        case APPEND_TO_END: return CPointIndex(outlines.Count(), 0);
        case APPEND_TO_BEGIN: return CPointIndex(0, 0);
        default: return cursor_;
    }
}

CPointIndex CDataInput::SnapCursor(const COutlineList& outlines) const {
    if (outlines.empty()) return CPointIndex(-1, 0);
    switch (property_.appendMethod) {
        case APPEND_TO_END: return CPointIndex(outlines.Count() - 1, outlines.back().NumNeedlePoints() - 1);
        case APPEND_TO_BEGIN: return CPointIndex(0, 0);
        default: break;
    }
    if (property_.insertMode == INSERT_OUTLINE || property_.insertMode == INSERT_PUNCH_POINT)
        return CPointIndex(cursor_.outline, 0);
    return cursor_;
}

// Placement rules of new input are filled in with the outline builders.
CPoint CDataInput::NextInputAnchor(const COutlineList&, const CPoint& programStartPoint) const {
    return CPoint(programStartPoint.x, programStartPoint.y);
}

EErrorCode CDataInput::InsertOutlines(const COutlineList& current, const COutlineList& added, const CMachine&, bool,
                                      COutlineList& out, CPointIndex& recordedCursor, int& cursorKind) {
    out = current;
    out.Append(added);
    recordedCursor = cursor_;
    cursorKind = INSERT_OUTLINE;
    SetCursor(out.Count(), 0);
    return err::SUCCESS;
}

EErrorCode CDataInput::MakeOffsetSeam(const COutline& outline, const CMachine&, COutlineList& out) const {
    out.clear();
    out.push_back(outline);
    return err::SUCCESS;
}

EErrorCode CDataInput::MakeMultipleSeam(const COutline& outline, const CMachine&, COutlineList& out) const {
    out.clear();
    out.push_back(outline);
    return err::SUCCESS;
}
