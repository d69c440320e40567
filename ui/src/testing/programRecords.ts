// Read-back records made by hand, for tests and benchmarks of the canvas logic.
import type { NeedlePointRecord, OutlineRecord, PunchPointRecord, RectRecord } from '@/state/records';

export function needlePoint(outlineIndex: number, needlePointIndex: number, x: number, y: number): NeedlePointRecord {
  return { needlePointIndex, outlineIndex, x, y, attr: 0, isFeed: false, codes: [] };
}

export function punchPoint(
  outlineIndex: number,
  punchPointIndex: number,
  x: number,
  y: number,
  attr = 0,
): PunchPointRecord {
  return { outlineIndex, punchPointIndex, x, y, attr, tangentX: 0, tangentY: 0, isStart: false, isEnd: false };
}

/** The box of the points, y up (top the largest y). */
export function boundsOf(points: readonly { x: number; y: number }[]): RectRecord {
  const xs = points.map((p) => p.x);
  const ys = points.map((p) => p.y);
  return { left: Math.min(...xs), right: Math.max(...xs), bottom: Math.min(...ys), top: Math.max(...ys) };
}

/**
 * An outline through the given needle points (or, with `guide`, a guide outline whose punch points
 * are the given points); the mask is the points' box unless given.
 */
export function outline(
  index: number,
  points: readonly [number, number][],
  options: { guide?: boolean; mask?: RectRecord } = {},
): OutlineRecord {
  const guide = options.guide ?? false;
  const needlePoints = guide ? [] : points.map(([x, y], i) => needlePoint(index, i, x, y));
  const punchPoints = guide ? points.map(([x, y], i) => punchPoint(index, i, x, y)) : [];
  const mask = options.mask ?? boundsOf(points.map(([x, y]) => ({ x, y })));
  return {
    index,
    numStitch: needlePoints.length,
    mask,
    needlePoints,
    punchPoints,
    isGuide: guide,
    GetSewingProperty: () => ({ Get: () => 0 }),
    GetOutlineType: () => 0,
    GetOutlineSubType: () => 0,
  };
}
