import { describe, expect, it, vi } from 'vitest';
import type { Point } from '@/engine';
import { LODLevel } from '@/engine/enums';
import type { PunchPointRecord } from '@/state/records';
import { needlePoint, outline, punchPoint } from '@/testing/programRecords';
import { outlinePickThreshold, pointPickRadius } from './pickTolerance';
import { SpatialIndex } from './spatialIndex';

const noGuides = () => [];
const label = (p: { outlineIndex: number; x: number; y: number } | null) =>
  p ? `${p.outlineIndex}:${p.x},${p.y}` : null;

describe('needle-point and punch-point picks', () => {
  // Two outlines' points; 0:100,0 and 1:100,0 share a position.
  const needles = [
    needlePoint(0, 0, 0, 0),
    needlePoint(0, 1, 100, 0),
    needlePoint(1, 0, 100, 0),
    needlePoint(1, 1, 130, 0),
  ];
  const punches = [punchPoint(0, 0, 0, 0), punchPoint(0, 1, 1000, 1000)];
  const index = new SpatialIndex();
  index.rebuildNeedlePointsIndex(needles);
  index.rebuildPunchPointsIndex(punches);

  // Pointer, scale and level of detail; the pick radius of a 20-pixel needle point.
  it.each<[string, Point, number, LODLevel, string | null]>([
    ['detail level: 20 px at scale 1 reach 20 units', { x: 119, y: 0 }, 1, LODLevel.DETAIL, '1:130,0'],
    ['detail level: 20 px at scale 2 reach 10 units', { x: 119, y: 0 }, 2, LODLevel.DETAIL, null],
    ['detail level: 20 px at scale 0.9 reach 22.2 units', { x: 78, y: 0 }, 0.9, LODLevel.DETAIL, '0:100,0'],
    ['detail level: 20 px at scale 1 do not reach 22 units', { x: 78, y: 0 }, 1, LODLevel.DETAIL, null],
    ['medium level: 20 units, not 40 at scale 0.5', { x: 75, y: 0 }, 0.5, LODLevel.MEDIUM, null],
    ['overview level: 20 units at scale 0.05', { x: 80, y: 0 }, 0.05, LODLevel.OVERVIEW, '0:100,0'],
    ['two records on one position: the first listed', { x: 101, y: 1 }, 1, LODLevel.DETAIL, '0:100,0'],
    ['nothing near', { x: 50, y: 50 }, 1, LODLevel.DETAIL, null],
  ])('%s', (_, p, scale, level, expected) => {
    expect(label(index.pickNeedlePoint(pointPickRadius(20, scale, level), p.x, p.y))).toBe(expected);
  });

  it('lists every needle point in reach nearest first, for the ambiguous click', () => {
    expect(index.pickAllNeedlePoints(40, 110, 0).map(label)).toEqual(['0:100,0', '1:100,0', '1:130,0']);
    expect(index.pickAllNeedlePoints(5, 50, 0)).toEqual([]);
  });

  it('picks punch points from their own index', () => {
    expect(index.pickPunchPoint(26, 990, 1010)).toBe(punches[1]);
    expect(index.pickPunchPoint(26, 130, 0)).toBeNull();
    expect(index.pickAllPunchPoints(1, 0, 0)).toEqual([punches[0]]);
  });

  it('a cleared index picks nothing until rebuilt', () => {
    const other = new SpatialIndex();
    other.rebuildNeedlePointsIndex(needles);
    other.clearNeedlePointsIndex();
    expect(other.pickNeedlePoint(1000, 0, 0)).toBeNull();
    other.rebuildNeedlePointsIndex(needles.slice(3));
    expect(other.pickNeedlePoint(1000, 0, 0)).toBe(needles[3]);
  });
});

describe('outline pick by stroke', () => {
  it('the segment whose midpoint is nearer wins, even when another passes closer', () => {
    // A long horizontal line passing 2 units below the pointer, its midpoint 1000 units away, and a
    // short segment 8 units above with its midpoint right there.
    const long = outline(0, [
      [-1000, -2],
      [3000, -2],
    ]);
    const short = outline(1, [
      [-5, 8],
      [5, 8],
    ]);
    const index = new SpatialIndex();
    index.rebuildOutlineStrokeIndex([long, short], noGuides);
    expect(index.pickOutline(0, 0, 10)).toBe(short);
    // Out of the short segment's reach the long line is the only one left.
    expect(index.pickOutline(2000, 0, 10)).toBe(long);
  });

  it.each<[string, Point, number, number | null]>([
    ['on the stroke', { x: 50, y: 0 }, outlinePickThreshold(1), 0],
    ['10 pixels off at scale 1', { x: 50, y: 10 }, outlinePickThreshold(1), 0],
    ['just beyond 10 pixels at scale 1', { x: 50, y: 10.01 }, outlinePickThreshold(1), null],
    ['10 pixels at scale 10 are 1 unit', { x: 50, y: 1.5 }, outlinePickThreshold(10), null],
    ['inside the box of a closed outline, far from its stroke', { x: 50, y: 50 }, outlinePickThreshold(1), null],
  ])('%s', (_, p, t, expected) => {
    const square = outline(0, [
      [0, 0],
      [100, 0],
      [100, 100],
      [0, 100],
      [0, 0],
    ]);
    const index = new SpatialIndex();
    index.rebuildOutlineStrokeIndex([square], noGuides);
    expect(index.pickOutline(p.x, p.y, t)?.index ?? null).toBe(expected);
  });

  it('takes a guide outline by the shape sampled from its punch points', () => {
    const guide = outline(
      4,
      [
        [100, 0],
        [0, 0],
      ],
      { guide: true },
    );
    // The sampled shape lies elsewhere than the punch points, so that only it can be picked.
    const sampler = vi.fn((points: readonly PunchPointRecord[]): Point[] => [
      { x: points[1].x, y: 500 },
      { x: points[0].x, y: 500 },
    ]);
    const index = new SpatialIndex();
    index.rebuildOutlineStrokeIndex([guide], sampler);
    expect(sampler).toHaveBeenCalledWith(guide.punchPoints);
    expect(index.pickOutline(50, 497, 5)).toBe(guide);
    // Between the punch points themselves there is no stroke.
    expect(index.pickOutline(50, 0, 5)).toBeNull();
  });

  it('a one-point outline has no stroke; clearing removes every stroke', () => {
    const dot = outline(0, [[10, 10]]);
    const line = outline(1, [
      [0, 0],
      [100, 0],
    ]);
    const index = new SpatialIndex();
    index.rebuildOutlineStrokeIndex([dot, line], noGuides);
    expect(index.pickOutline(10, 10, 1)).toBeNull();
    expect(index.pickOutline(10, 0, 1)).toBe(line);
    index.clearOutlineStrokeIndex();
    expect(index.pickOutline(10, 0, 1)).toBeNull();
  });
});

describe('rectangle selection', () => {
  const needles = [needlePoint(0, 0, 0, 0), needlePoint(0, 1, 50, 50), needlePoint(0, 2, 100, 100)];
  const a = outline(0, [
    [0, 0],
    [50, 50],
  ]);
  const b = outline(1, [
    [40, 40],
    [120, 60],
  ]);
  // A mask with top and bottom given the other way round is still the box 10..30.
  const c = outline(2, [[20, 20]], { mask: { left: 10, right: 30, top: 10, bottom: 30 } });
  const index = new SpatialIndex();
  index.rebuildNeedlePointsIndex(needles);
  index.rebuildOutlineMaskIndex([a, b, c]);

  it.each<[string, [number, number, number, number], number[]]>([
    ['edges included', [0, 0, 50, 50], [0, 1]],
    ['corners in any order', [50, 50, 0, 0], [0, 1]],
    ['from top left to bottom right', [0, 100, 100, 0], [0, 1, 2]],
    ['a zero-size rectangle on a point', [50, 50, 50, 50], [1]],
    ['nothing inside', [1, 1, 49, 49], []],
  ])('needle points: %s', (_, [x0, y0, x1, y1], expected) => {
    expect(index.findNeedlePointsInRect(x0, y0, x1, y1).map((p) => p.needlePointIndex)).toEqual(expected);
  });

  it.each<[string, [number, number, number, number], number[]]>([
    ['only whole masks count', [0, 0, 100, 100], [0, 2]],
    ['a mask on the edge counts', [0, 0, 120, 60], [0, 1, 2]],
    ['a rectangle inside a mask selects nothing', [45, 45, 46, 46], []],
  ])('outlines: %s', (_, [x0, y0, x1, y1], expected) => {
    expect(index.findOutlinesInRect(x0, y0, x1, y1).map((o) => o.index)).toEqual(expected);
  });

  it('punch points by their own index', () => {
    const punches = [punchPoint(0, 0, 0, 0), punchPoint(0, 1, 10, 10)];
    const p = new SpatialIndex();
    p.rebuildPunchPointsIndex(punches);
    expect(p.findPunchPointsInRect(5, 5, 10, 10)).toEqual([punches[1]]);
    p.clearPunchPointsIndex();
    expect(p.findPunchPointsInRect(-100, -100, 100, 100)).toEqual([]);
  });

  it('outline masks are cleared with their index', () => {
    const m = new SpatialIndex();
    m.rebuildOutlineMaskIndex([a]);
    m.clearOutlineMaskIndex();
    expect(m.findOutlinesInRect(-1000, -1000, 1000, 1000)).toEqual([]);
  });
});
