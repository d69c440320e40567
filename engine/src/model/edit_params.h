// Plain records that the module functions take and give: edit parameters, sewing orders, the
// image placement, punch-point tangents, DXF options, layers and extractions.
#pragma once

#include <string>
#include <vector>

#include "model/outline_list.h"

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

// One entry of a sewing order.
struct COrderEntry {
    int index = 0;
    bool swap = false;  // sewn in reverse, entered at its end point
    bool operator==(const COrderEntry& o) const { return index == o.index && swap == o.swap; }
};

// Placement of the background image of a program.
struct CImagePlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    double scaleX = 0.0;
    double scaleY = 0.0;
    bool isLocked = false;
};

// A punch point's tangent with its direction in radians.
struct CTangentInfo {
    int tangentX = 0;
    int tangentY = 0;
    double radian = 0.0;
};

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

// Result of a DXF extraction (outlines, and per-layer lists when asked for).
struct CDxfExtraction {
    COutlineList outlines;
    struct Layer {
        std::string name;
        COutlineList outlines;
    };
    std::vector<Layer> layers;
};
