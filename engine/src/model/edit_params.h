// Plain records that module functions hand to the edit objects.
#pragma once

#include <string>
#include <vector>

struct CLineType {
    int dataType = 0;
    int runningPriority = 0;
    int runningPitch = 0;
    int zigzagWidthLeft = 0;
    int zigzagWidthRight = 0;
    int zigzagNumStitch = 0;
    int zigzagPitch = 0;
};

struct CBackTack {
    int backTackEntryMode = 0;
    int backTackEntryNumStitch = 0;
    int backTackExitMode = 0;
    int backTackExitNumStitch = 0;
};

struct CNeedleBackTack {
    int numBackTack = 0;
    int numBackTackStitch = 0;
};

// Centre of a rotation or scaling.
enum ECenterMode : int { CENTER_ORIGIN = 0, CENTER_MASK_CENTER = 1, CENTER_SPECIFIED_POINT = 8 };

enum ESortType : int { SORT_FORWARD = 0, SORT_BACKWARD = 1, SORT_TOP = 2, SORT_END = 3 };

struct CDxfLayerSelection {
    std::string name;
    bool asGuide = false;
};

struct CDxfOptions {
    double unit = 1.0;
    bool doMoveToCenter = false;
    double scaleFactor = 1.0;
    std::vector<CDxfLayerSelection> selectedLayers;
    bool removeSmallOutlines = false;
    double smallOutlineThreshold = 1.0;
    bool extractPerLayerOutlines = false;
};

struct CDxfLayerInfo {
    std::string name;
    int colorNumber = 0;
};
