// The page's own copies of the engine's value sets, numbered as the engine numbers them, so
// that page code can name values without asking the engine. Each maps name to number and number
// to name (EErrorCode.FAIL is 11, EErrorCode[11] is "FAIL").

/** Level of detail of the canvas (the page's own set). */
export enum LODLevel {
  OVERVIEW = 0,
  MEDIUM = 1,
  DETAIL = 2,
}

export enum EErrorCode {
  SUCCESS = 0,
  COMPLETE = 1,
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
}

export enum ECodeId {
  CODE_NONE = 0,
  SEWING_SPEED = 1,
  TENSION = 2,
  PRESS_HEIGHT = 3,
  TENSION_LEGACY = 4,
  REVERSE = 5,
  BASTE = 6,
  SLOW_SPEED = 7,
  OPTION_OUT3 = 8,
  TRIM = 9,
  TRIGGER = 10,
  SPLIT = 11,
  THICKNESS_DETECT = 12,
  MEASURE_REF_HEIGHT = 13,
  MUTE_NDL_BAR_BASE = 14,
  END = 15,
}

export enum ENeedlePointAttr {
  ATTR_NONE = 0,
  STITCH = 1,
  FEED = 2,
}

export enum EPunchPointAttr {
  ATTR_NONE = 0,
  LINE = 1,
  SPLINE = 2,
  ARC = 3,
  CIRCLE = 4,
  CIRCLE3 = 5,
  ELLIPSE = 6,
}

export enum EType {
  TYPE_OUTLINE = 0,
  TYPE_VIRTUAL = 1,
}

export enum ESubType {
  SUBTYPE_POLYLINE_OPEN = 0,
  SUBTYPE_POLYLINE_CLOSE = 1,
  SUBTYPE_CIRCLE = 2,
  SUBTYPE_CIRCLE3 = 3,
  SUBTYPE_ELLIPSE = 4,
}

/** Index of a field of an outline's sewing property. */
export enum ESewingProperty {
  SEWING_DATA_TYPE = 0,
  ZIGZAG_WIDTH_LEFT = 1,
  ZIGZAG_WIDTH_RIGHT = 2,
  ZIGZAG_NUM_STITCH = 3,
  ZIGZAG_PITCH = 4,
  ZIGZAG_START_MODE = 5,
  ZIGZAG_END_MODE = 6,
  RUNNING_PRIORITY = 7,
  RUNNING_ANGLE = 8,
  RUNNING_PITCH = 9,
  BACKTACK_ENTRY_MODE = 10,
  BACKTACK_ENTRY_NUM_STITCH = 11,
  BACKTACK_EXIT_MODE = 12,
  BACKTACK_EXIT_NUM_STITCH = 13,
  ROTATE_DIRECTION = 14,
  MAX_PITCH = 15,
  CONNECTION_TYPE = 16,
  /** The number of fields, not a field. */
  __EOF = 17,
}

export enum ESewingDataType {
  RUNNING = 0,
  ZIGZAG_V = 1,
  ZIGZAG_N = 2,
}

export enum EZigzagStartEnd {
  ZIGZAG_LEFT = 0,
  ZIGZAG_RIGHT = 1,
}

export enum ERunningPriority {
  PRI_POINT = 0,
  PRI_PITCH = 1,
}

export enum EBackTackMode {
  BACKTACK_NONE = 0,
  V_BACK = 1,
  N_BACK = 2,
  OVERLAP = 3,
}

export enum ERotateDirection {
  CLOCKWISE = 0,
  COUNTERCLOCKWISE = 1,
}

export enum EConnectionType {
  CONNECT_FEED = 0,
  CONNECT_STITCH = 1,
  CONNECT_RUNNING = 2,
  CONNECT_BASTE = 3,
}

export enum ESortType {
  SORT_FORWARD = 0,
  SORT_BACKWARD = 1,
  SORT_TOP = 2,
  SORT_END = 3,
}

/** The data-input setting that inserts split codes (not the engine's ESplit, whose NEEDLE_UP is 0). */
export enum ESplitAutoInsert {
  SPLIT_NONE = 0,
  NEEDLE_UP = 1,
  NEEDLE_DOWN = 2,
}

export enum EAppendMethod {
  APPEND_TO_END = 0,
  APPEND_TO_BEGIN = 1,
  APPEND_INSERT = 2,
}

export enum ECursorMoveMethod {
  MOVE_FREELY = 0,
  SNAP_TO_NEEDLE_POINT = 1,
}

export enum EInsertMode {
  INSERT_NONE = 0,
  INSERT_OUTLINE = 1,
  INSERT_PUNCH_POINT = 2,
  INSERT_NEEDLE_POINT = 3,
}

export enum ESeamMethod {
  SINGLE_SEAM = 0,
  MULTIPLE_SEAM = 1,
  OFFSET_SEAM = 2,
}

export enum EOffsetDirection {
  INLEFT = 0,
  OUTRIGHT = 1,
}

export enum EOffsetSeamMode {
  OFFSET_SAME_DIRECTION = 0,
  OFFSET_ROUND_TRIP = 1,
  OFFSET_ROUND_TRIP_CONNECT = 2,
}

export enum ECenterMode {
  ORIGIN = 0,
  MASK_CENTER = 1,
  SPECIFIED_POINT = 8,
}

export enum EMirrorAxis {
  X_AXIS = 0,
  Y_AXIS = 1,
  MASK_CENTER_HORIZONTAL = 2,
  MASK_CENTER_VERTICAL = 3,
  MASK_TOP_EDGE = 4,
  MASK_BOTTOM_EDGE = 5,
  MASK_LEFT_EDGE = 6,
  MASK_RIGHT_EDGE = 7,
  SPECIFIED_AXIS = 8,
}

/** Names of a numeric enum, in declaration order. */
export function enumNames(e: Record<string, string | number>): string[] {
  return Object.keys(e).filter((k) => Number.isNaN(Number(k)));
}

/** Codes 0 to 7: successes, never reported. */
export function isSuccess(code: number): boolean {
  return code >= EErrorCode.SUCCESS && code <= EErrorCode.SUCCESS_MOVE_START_POINT;
}
