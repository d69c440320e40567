/*
 * Fills, addresses, reverses and compares the sewing parameters of an outline. Get and Set both go
 * through one index-to-member mapping, so an index means the same field in either direction. The
 * defaults are not all constants: the connection type comes from the process-wide setting at the
 * moment of the reset.
 */
#include "model/sewing_property.h"

#include <utility>

#include "model/settings.h"

// Reset repeats the member initialisers of the class except for connectionType, which it reads
// from the settings. Defaults changed in one place must be changed in the other.
CSewingProperty::CSewingProperty() { Reset(); }

void CSewingProperty::Reset() {
    sewingDataType = RUNNING;
    singleWidthFlag = false;
    singleWidth = 20;
    zigzagWidthLeft = 20;
    zigzagWidthRight = 20;
    zigzagNumStitch = 2;
    zigzagPitch = 40;
    zigzagStartMode = ZIGZAG_LEFT;
    zigzagEndMode = ZIGZAG_LEFT;
    unindexedValue = 30;
    runningPriority = PRI_POINT;
    runningAngle = 160;
    runningPitch = 40;
    backTackEntryMode = BACKTACK_NONE;
    backTackEntryNumStitch = 3;
    backTackExitMode = BACKTACK_NONE;
    backTackExitNumStitch = 3;
    rotateDirection = CLOCKWISE;
    maxPitch = 254;
    // Read once, here: a later SetDefaultConnection does not reach properties that already exist.
    connectionType = settings::DefaultConnection();
}

namespace {
// The single place that ties an index to a member. singleWidthFlag, singleWidth and unindexedValue
// have no index and can be reached only as members. An unknown index, __NUM_SEWING_PROPERTY
// included, gives nullptr.
int* Field(CSewingProperty& p, int index) {
    switch (index) {
        case SEWING_DATA_TYPE: return &p.sewingDataType;
        case ZIGZAG_WIDTH_LEFT: return &p.zigzagWidthLeft;
        case ZIGZAG_WIDTH_RIGHT: return &p.zigzagWidthRight;
        case ZIGZAG_NUM_STITCH: return &p.zigzagNumStitch;
        case ZIGZAG_PITCH: return &p.zigzagPitch;
        case ZIGZAG_START_MODE: return &p.zigzagStartMode;
        case ZIGZAG_END_MODE: return &p.zigzagEndMode;
        case RUNNING_PRIORITY: return &p.runningPriority;
        case RUNNING_ANGLE: return &p.runningAngle;
        case RUNNING_PITCH: return &p.runningPitch;
        case BACKTACK_ENTRY_MODE: return &p.backTackEntryMode;
        case BACKTACK_ENTRY_NUM_STITCH: return &p.backTackEntryNumStitch;
        case BACKTACK_EXIT_MODE: return &p.backTackExitMode;
        case BACKTACK_EXIT_NUM_STITCH: return &p.backTackExitNumStitch;
        case ROTATE_DIRECTION: return &p.rotateDirection;
        case MAX_PITCH: return &p.maxPitch;
        case CONNECTION_TYPE: return &p.connectionType;
        default: return nullptr;
    }
}
}  // namespace

int CSewingProperty::Get(int index) const {
    // The const_cast lets Get share Field with Set; the result is only read through a const
    // pointer. An unknown index reads as 0, which cannot be told from a field that holds 0.
    const int* f = Field(const_cast<CSewingProperty&>(*this), index);
    return f ? *f : 0;
}

void CSewingProperty::Set(int index, int value) {
    // The value is stored without a range check, and an unknown index is ignored silently.
    if (int* f = Field(*this, index)) *f = value;
}

// Left 20 and right 35 become left 35 and right 20. A second call restores the first state,
// provided rotateDirection holds one of its two enum values.
void CSewingProperty::Reverse() {
    std::swap(zigzagWidthLeft, zigzagWidthRight);
    std::swap(backTackEntryMode, backTackExitMode);
    std::swap(backTackEntryNumStitch, backTackExitNumStitch);
    rotateDirection = rotateDirection == CLOCKWISE ? COUNTERCLOCKWISE : CLOCKWISE;
}

// Covers all fields, also those without an index; a new field has to be added here too, or
// differences in it go unnoticed.
bool CSewingProperty::operator==(const CSewingProperty& o) const {
    return sewingDataType == o.sewingDataType && singleWidthFlag == o.singleWidthFlag && singleWidth == o.singleWidth &&
           zigzagWidthLeft == o.zigzagWidthLeft && zigzagWidthRight == o.zigzagWidthRight &&
           zigzagNumStitch == o.zigzagNumStitch && zigzagPitch == o.zigzagPitch &&
           zigzagStartMode == o.zigzagStartMode && zigzagEndMode == o.zigzagEndMode &&
           unindexedValue == o.unindexedValue && runningPriority == o.runningPriority &&
           runningAngle == o.runningAngle && runningPitch == o.runningPitch &&
           backTackEntryMode == o.backTackEntryMode && backTackEntryNumStitch == o.backTackEntryNumStitch &&
           backTackExitMode == o.backTackExitMode && backTackExitNumStitch == o.backTackExitNumStitch &&
           rotateDirection == o.rotateDirection && maxPitch == o.maxPitch && connectionType == o.connectionType;
}
