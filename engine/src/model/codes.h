// Engine result codes and editing statuses, numbered as the module publishes them.
#pragma once

namespace err {
// The order carries meaning: the three tests below sort codes by range, successes 0 to 7,
// confirmations 8 to 10, failures from 11. A new code has to go into the matching range, and the
// bounds of the tests must move with it.
enum ECode : int {
    SUCCESS = 0,
    COMPLETE = 1,
    // Returned, for example, by SetNeedlePointPosition for an index outside the list. It lies in
    // the success range, so a caller that must know whether something changed has to compare with
    // it directly.
    DONE_NOTHING = 2,
    SUCCESS_REACH_START = 3,
    SUCCESS_REACH_END = 4,
    SUCCESS_RETURN_TO_START = 5,
    SUCCESS_DELETE_START_POINT = 6,
    SUCCESS_MOVE_START_POINT = 7,
    CONFIRM_REMAKE_STITCH = 8,
    CONFIRM_CHANGE_PITCH = 9,
    CONFIRM_DIVIDE_AT_NEEDLEPOINT = 10,
    FAIL = 11,
    FAIL_NO_EDITOR_INSTANCE = 12,
    FAIL_NO_STITCH = 13,
    FAIL_INVALID_ARG = 14,
    FAIL_DUPLICATE_POINT = 15,
    FAIL_UNSOLVABLE = 16,
    FAIL_NO_AVAILABLE_POINT = 17,
    FAIL_PARALLEL = 18,
    FAIL_TOO_SMALL_OUTLINE = 19,
    FAIL_PUNCHPOINT_OUT_OF_RANGE = 20,
    FAIL_NEEDLEPOINT_OUT_OF_RANGE = 21,
    FAIL_OUTLINE_MASK_OUT_OF_RANGE = 22,
    FAIL_STRAIGHT = 23,
    FAIL_SEPARATE_ARC = 24,
    FAIL_IS_START_POINT = 25,
    FAIL_PITCH_OVER = 26,
    FAIL_NUM_STITCH_OVER = 27,
    FAIL_LACK_OF_MEMORY = 28,
    FAIL_EMB_COORD_OUT_OF_RANGE = 29,
    FAIL_CLOSED_OUTLINE_CONCAT = 30,
    FAIL_DIFFERENT_OUTLINE_TYPE_CONCAT = 31,
    FAIL_CANNOT_UNDO_REDO = 32,
    FAIL_NO_NEEDLEPOINT_IN_FIRST_OUTLINE = 33,
};

inline bool IsSuccess(int code) { return code >= SUCCESS && code <= SUCCESS_MOVE_START_POINT; }
inline bool IsConfirm(int code) { return code >= CONFIRM_REMAKE_STITCH && code <= CONFIRM_DIVIDE_AT_NEEDLEPOINT; }
// Open at the top, so codes appended after 33 count as failures without a change here. A negative
// value belongs to none of the three groups.
inline bool IsFailure(int code) { return code >= FAIL; }
}  // namespace err

using EErrorCode = err::ECode;

namespace prgstatus {
// The values run without gaps from 0 to 53, and the family tests below use them as literal
// numbers; inserting a status means adjusting the bounds there too.
enum EStatus : int {
    // input
    INPUT_LINE = 0,
    INPUT_SPLINE = 1,
    INPUT_ARC = 2,
    INPUT_RECTANGLE = 3,
    INPUT_CIRCLE_RADIUS = 4,
    INPUT_CIRCLE_DIAMETER = 5,
    INPUT_CIRCLE_3POINT = 6,
    INPUT_SEMICIRCLE = 7,
    INPUT_ELLIPSE = 8,
    INPUT_STITCH = 9,
    INPUT_FEED = 10,
    INPUT_BASTE = 11,
    INPUT_TRACE = 12,
    INPUT_START = 13,
    INPUT_NONE = 14,
    __DATA_END = 15,
    // outline edit
    DELETE_OUTLINE = 16,
    MOVE_OUTLINE = 17,
    COPY = 18,
    ROTATE = 19,
    MIRROR_MOVE = 20,
    MIRROR_COPY = 21,
    OFFSET_MOVE = 22,
    OFFSET_COPY = 23,
    SCALE = 24,
    EDIT_LINE_TYPE = 25,
    ADD_BACKTACK = 26,
    SWAP_OUTLINE = 27,
    EDIT_OUTLINE_CONNECTION = 28,
    CONCAT_OUTLINE = 29,
    SORT_OUTLINE = 30,
    EDIT_OUTLINE_NONE = 31,
    __EDIT_OUTLINE_END = 32,
    // punch-point edit
    DELETE_PUNCHPOINT = 33,
    MOVE_PUNCHPOINT = 34,
    ADD_PUNCHPOINT = 35,
    EDIT_SPLINE_TANGENT = 36,
    CHANGE_PUNCHPOINT_ATTR = 37,
    DIVIDE_PUNCHPOINT = 38,
    EDIT_PUNCHPOINT_NONE = 39,
    __EDIT_PUNCHPOINT_END = 40,
    // needle-point edit
    DELETE_NEEDLEPOINT = 41,
    MOVE_NEEDLEPOINT = 42,
    ADD_NEEDLEPOINT = 43,
    CHANGE_NEEDLEPOINT_ATTR = 44,
    DIVIDE_NEEDLEPOINT = 45,
    ADD_BACKTACK_AT_NEEDLEPOINT = 46,
    EDIT_CODE = 47,
    EDIT_END_CODE = 48,
    EDIT_NEEDLEPOINT_NONE = 49,
    __EDIT_NEEDLEPOINT_END = 50,
    // measure and confirm
    MEASURE = 51,
    CONFIRM_NONE = 52,
    __CONFIRM_END = 53,
};

// Families by value, as the editor dispatches on them.
inline bool IsInput(int s) { return s >= 0 && s <= 14; }
// Each later family starts at the end marker of the one before: 15, __DATA_END, counts as an
// outline edit, 32 as a punch-point edit, 40 as a needle-point edit and 50 as measure or confirm.
// The last marker, 53, falls in no family.
inline bool IsOutlineEdit(int s) { return s >= 15 && s <= 31; }
inline bool IsPunchPointEdit(int s) { return s >= 32 && s <= 39; }
inline bool IsNeedlePointEdit(int s) { return s >= 40 && s <= 49; }
inline bool IsMeasureOrConfirm(int s) { return s >= 50 && s <= 52; }
}  // namespace prgstatus

using EStatus = prgstatus::EStatus;
