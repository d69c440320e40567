// Line type and sewing parameters of one outline.
#pragma once

// Index of the addressable fields (Get / Set).
enum ESewingProperty : int {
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
    __NUM_SEWING_PROPERTY = 17,
};

enum ESewingDataType : int { RUNNING = 0, ZIGZAG_V = 1, ZIGZAG_N = 2 };
enum EZigzagMode : int { ZIGZAG_LEFT = 0, ZIGZAG_RIGHT = 1 };
enum ERunningPriority : int { PRI_POINT = 0, PRI_PITCH = 1 };
enum EBackTackMode : int { BACKTACK_NONE = 0, V_BACK = 1, N_BACK = 2, OVERLAP = 3 };
enum ERotateDirection : int { CLOCKWISE = 0, COUNTERCLOCKWISE = 1 };
enum EConnectionType : int { CONNECT_FEED = 0, CONNECT_STITCH = 1, CONNECT_RUNNING = 2, CONNECT_BASTE = 3 };

class CSewingProperty {
public:
    // Fields in declaration order.
    int sewingDataType = RUNNING;
    bool singleWidthFlag = false;  // set only by the EMB reader
    int singleWidth = 20;          // set only by the EMB reader
    int zigzagWidthLeft = 20;
    int zigzagWidthRight = 20;
    int zigzagNumStitch = 2;
    int zigzagPitch = 40;
    int zigzagStartMode = ZIGZAG_LEFT;
    int zigzagEndMode = ZIGZAG_LEFT;
    int unindexedValue = 30;  // kept for the EMB file
    int runningPriority = PRI_POINT;
    int runningAngle = 160;
    int runningPitch = 40;
    int backTackEntryMode = BACKTACK_NONE;
    int backTackEntryNumStitch = 3;
    int backTackExitMode = BACKTACK_NONE;
    int backTackExitNumStitch = 3;
    int rotateDirection = CLOCKWISE;
    int maxPitch = 254;
    int connectionType = CONNECT_FEED;

    // A new property holds the defaults, with the process-wide default connection.
    CSewingProperty();
    void Reset();

    int Get(int index) const;
    void Set(int index, int value);
    // Swaps the sides and ends, and the rotate direction (for a reversed outline).
    void Reverse();

    bool operator==(const CSewingProperty& o) const;
};
