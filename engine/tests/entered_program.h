// The program a user enters through the module functions, shape by shape with InputData, shared by
// the stitch reference test and the benchmarks; engine/bench/node/program.mjs enters the same
// program into the WebAssembly module. Outline i lies at column i % 40, row i / 40, 150 mm apart,
// with about 100 needle points: in every twenty, six rectangles 60 x 39 mm with V back tacks at
// both ends, four circles of radius 31.85 mm, four open splines through six points (about 200 mm),
// three N zigzag lines 100 mm long, 1.5 mm to each side, and three ellipses with semi-axes 40 and
// 24 mm, all at the default pitch of 2 mm.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "qorlib.h"

namespace entered_program {

// Outline i: 0 rectangle, 1 circle, 2 curve, 3 zigzag line, 4 ellipse.
inline int KindOf(int i) {
    const int r = i % 20;
    return r < 6 ? 0 : r < 10 ? 1 : r < 14 ? 2 : r < 17 ? 3 : 4;
}

// Enters outline i into the current editor; false when the input fails.
inline bool EnterOutline(int i) {
    const int kind = KindOf(i);
    const int x = (i % 40) * 3000;
    const int y = (i / 40) * 3000;
    QorLib::SetSewingProperty(SEWING_DATA_TYPE, kind == 3 ? ZIGZAG_N : RUNNING);
    QorLib::SetSewingProperty(ZIGZAG_WIDTH_LEFT, 30);
    QorLib::SetSewingProperty(ZIGZAG_WIDTH_RIGHT, 30);
    QorLib::SetSewingProperty(BACKTACK_ENTRY_MODE, kind == 0 ? V_BACK : BACKTACK_NONE);
    QorLib::SetSewingProperty(BACKTACK_EXIT_MODE, kind == 0 ? V_BACK : BACKTACK_NONE);
    QorLib::SetSewingProperty(ROTATE_DIRECTION, kind == 4 ? COUNTERCLOCKWISE : CLOCKWISE);
    std::string type;
    std::vector<CPoint> pts;
    switch (kind) {
        case 0:
            type = "rectangle";
            pts = {{x, y}, {x + 1200, y}, {x + 600, y + 780}};
            break;
        case 1:
            type = "circle-radius";
            pts = {{x, y}, {x + 637, y}};
            break;
        case 2:
            type = "curve";
            pts = {{x, y}, {x + 700, y + 300}, {x + 1400, y}, {x + 2100, y + 300}, {x + 2800, y}, {x + 2800, y + 900}};
            break;
        case 3:
            type = "line";
            pts = {{x, y}, {x + 2000, y}};
            break;
        default:
            type = "ellipse";
            pts = {{x - 800, y}, {x + 800, y}, {x, y + 480}};
            break;
    }
    return QorLib::InputData(type, pts) == err::SUCCESS;
}

// A fresh editor (Init) with the first n outlines entered, in a sewing area (40 columns wide, as
// many rows high as needed) and under a stitch limit sized for them; false when an input fails.
inline bool EnterProgram(int n) {
    const int rows = (n + 39) / 40;
    QorLib::Init(0.0f, -5000, rows * 3000 + 5000, 125000, -5000, false, 0, 0, 0, 0, std::max(400000, n * 150), 400, 127,
                 1 << 26);
    QorLib::SetForceAppendToEnd(true);
    for (int i = 0; i < n; ++i)
        if (!EnterOutline(i)) return false;
    return QorLib::GetOutlines().size() == static_cast<size_t>(n);
}

}  // namespace entered_program
