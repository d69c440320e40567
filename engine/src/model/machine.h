// Limits and sewing area of the target machine.
#pragma once

#include "model/types.h"

class CMachine {
public:
    int maxPitch = 400;         // largest per-axis move of one stitch, 0.05 mm
    int maxStitches = 101000;   // largest number of stitches of a program
    int maxFileSize = 1048576;  // largest SEW image in bytes
    CRect sewingArea;           // empty until set
    bool checkInRange = false;  // whether points must lie inside the sewing area

    void SetMaxPitch(int v) { maxPitch = v; }
    void SetMaxStitches(int v) { maxStitches = v; }
    void SetMaxFileSize(int v) { maxFileSize = v; }
    void SetCheckInRange(bool on) { checkInRange = on; }
    void SetSewingArea(int left, int top, int right, int bottom) { sewingArea.Set(left, top, right, bottom); }

    int Width() const { return sewingArea.Width(); }
    int Height() const { return sewingArea.Height(); }
    bool IsInRange(const CPoint& p) const { return sewingArea.Contains(p); }
    bool IsInRange(const CRect& r) const { return sewingArea.Contains(r); }
    // Moves p into the sewing area; true when anything changed.
    bool Clamp(CPoint& p) const;
};
