// Needle points of one outline from its punch points and sewing property: running stitch,
// V and N zigzag, back tacks, and the building blocks they share (running along a polyline,
// balanced and exact runs, attribute normalisation, re-pitching of stitch data).
#pragma once

#include <cstddef>
#include <vector>

#include "model/codes.h"
#include "model/needle_point.h"
#include "model/punch_point.h"
#include "model/sewing_property.h"
#include "model/types.h"
#include "stitch/back_tack.h"

// Most needle points one outline may get; more answers FAIL_NUM_STITCH_OVER instead of
// exhausting memory (ten times the largest machine program).
inline constexpr std::size_t kMaxOutlineNeedlePoints = 1'000'000;

// The needle points of a punch-point outline (out is replaced). The property may change:
// ROTATE_DIRECTION of a running three-point circle, and the back-tack counts of ends that get none.
EErrorCode GenerateOutlineStitches(const std::vector<CPunchPoint>& points, CSewingProperty& property,
                                   std::vector<CNeedlePoint>& out);
// Running stitches along the punch points at RUNNING_PITCH; the first point is already in out,
// the rest is appended. A three-point circle sets ROTATE_DIRECTION from its points.
EErrorCode GenerateRunning(const std::vector<CPunchPoint>& points, CSewingProperty& property,
                           std::vector<CNeedlePoint>& out);
// V or N zigzag around the centre line at ZIGZAG_WIDTH_LEFT / ZIGZAG_WIDTH_RIGHT (out is replaced).
// FAIL_NUM_STITCH_OVER when ZIGZAG_NUM_STITCH would make more than kMaxOutlineNeedlePoints.
EErrorCode GenerateZigzag(const std::vector<CNeedlePoint>& centre, const CSewingProperty& property,
                          std::vector<CNeedlePoint>& out);

// Stitches at straight-line distance pitch from each other along the polyline, crossing its
// vertices; neither end is appended. Answers the distance from the last stitch (or the start)
// to the end.
double RunAlongPolyline(const std::vector<CPoint>& polyline, double pitch, std::vector<CNeedlePoint>& out);
// The stitch count of the nominal pitch without a last stitch shorter than half a pitch. A single
// segment is divided equally and its end point left to AddEndPoint; a longer polyline ends on its end.
void RunBalanced(const std::vector<CPoint>& polyline, double pitch, std::vector<CNeedlePoint>& out);
// Stitches of exactly the pitch, then the end point however short the last stitch.
void RunExact(const std::vector<CPoint>& polyline, double pitch, std::vector<CNeedlePoint>& out);
// Moves the last point of out (not empty) onto end when closer than pitch / 2, else appends end.
void AddEndPoint(const CPoint& end, double pitch, std::vector<CNeedlePoint>& out);

// Back tacks at the start and end by the property's modes and counts (needle points changed in
// place). SUCCESS when one was added, DONE_NOTHING when not, FAIL_INVALID_ARG when a back tack
// would run over a feed (then nothing changes, the property neither).
EErrorCode ApplyBackTacks(CSewingProperty& property, std::vector<CNeedlePoint>& points);
// NormalizeAttributes (points, limit x, limit y) is declared with the back tack at one needle point.
// Existing stitch data redistributed at RUNNING_PITCH section by section, feeds kept, codes
// carried by relative position (out is replaced). FAIL_NO_STITCH below two points, FAIL when
// fewer than two points remain.
EErrorCode RepitchStitches(const std::vector<CNeedlePoint>& points, const CSewingProperty& property,
                           std::vector<CNeedlePoint>& out);
// Of consecutive needle points at one position only the first stays.
void RemoveDuplicates(std::vector<CNeedlePoint>& points);
