import { describe, expect, it } from 'vitest';
import { ECenterMode } from '@/engine';
import {
  arcThrough,
  averageSegmentLength,
  circumcircle,
  clampScaleFactor,
  dedupePoints,
  masksCenter,
  measureDistance,
  moveTowards,
  pointsEqual,
  rotationCenter,
  sampleArc,
  scaleFactorsFromDrag,
  scaleRect,
} from './geometry';

describe('distances and moves', () => {
  it('measures with the distance rounded to two decimals', () => {
    expect(measureDistance({ x: 0, y: 0 }, { x: 1, y: 1 })).toEqual({ dist: 1.41, dx: 1, dy: 1 });
  });

  it('moves at most the maximum distance towards the target', () => {
    const p = moveTowards({ x: 10, y: 10 }, { x: 10, y: 40 }, 20);
    expect(p).toEqual({ x: 10, y: 30 });
    expect(moveTowards({ x: 0, y: 0 }, { x: 3, y: 4 }, 5)).toEqual({ x: 3, y: 4 });
    expect(moveTowards({ x: 1, y: 2 }, { x: 3, y: 4 }, 0)).toEqual({ x: 1, y: 2 });
    expect(moveTowards({ x: 1, y: 2 }, { x: 1.001, y: 2 }, 10)).toEqual({ x: 1, y: 2 });
    expect(() => moveTowards({ x: 0, y: 0 }, { x: 1, y: 0 }, -1)).toThrow('maxDistance must be >= 0');
  });

  it('drops points within 0.1 of the last kept one', () => {
    const pts = [
      { x: 0, y: 0 },
      { x: 0.05, y: 0.05 },
      { x: 0.2, y: 0 },
      { x: 0.25, y: 0 },
      { x: 0, y: 0 },
    ];
    expect(dedupePoints(pts)).toEqual([pts[0], pts[2], pts[4]]);
    expect(pointsEqual({ x: 1, y: 1 }, { x: 1 + 1e-6, y: 1 })).toBe(true);
    expect(pointsEqual({ x: 1, y: 1 }, { x: 1.001, y: 1 })).toBe(false);
  });

  it('takes the mean segment length and the centres of masks', () => {
    expect(averageSegmentLength([{ x: 0, y: 0 }])).toBe(0);
    expect(
      averageSegmentLength([
        { x: 0, y: 0 },
        { x: 3, y: 4 },
        { x: 3, y: 5 },
      ]),
    ).toBe(3);
    const masks = [
      { left: 0, right: 10, top: 10, bottom: 0 },
      { left: 20, right: 30, top: 40, bottom: 30 },
    ];
    expect(masksCenter(masks)).toEqual({ x: 15, y: 20 });
    expect(masksCenter([])).toBeNull();
    const outlines = masks.map((mask) => ({ mask }));
    expect(rotationCenter(outlines, ECenterMode.ORIGIN, { x: 5, y: 5 })).toEqual({ x: 0, y: 0 });
    expect(rotationCenter(outlines, ECenterMode.SPECIFIED_POINT, { x: 5, y: 6 })).toEqual({ x: 5, y: 6 });
    expect(rotationCenter(outlines, ECenterMode.MASK_CENTER, { x: 5, y: 6 })).toEqual({ x: 15, y: 20 });
  });
});

describe('circles and arcs', () => {
  it('finds the circle through three points; collinear points have none', () => {
    const c = circumcircle({ x: 10, y: 0 }, { x: 0, y: 10 }, { x: -10, y: 0 })!;
    expect(c.cx).toBeCloseTo(0);
    expect(c.cy).toBeCloseTo(0);
    expect(c.r).toBeCloseTo(10);
    const d = circumcircle({ x: 5, y: 3 }, { x: 1, y: 7 }, { x: -4, y: -2 })!;
    for (const p of [
      { x: 5, y: 3 },
      { x: 1, y: 7 },
      { x: -4, y: -2 },
    ])
      expect(Math.hypot(p.x - d.cx, p.y - d.cy)).toBeCloseTo(d.r);
    expect(circumcircle({ x: 0, y: 0 }, { x: 1, y: 1 }, { x: 2, y: 2 })).toBeNull();
  });

  it('samples an arc through its middle point in either direction', () => {
    for (const mid of [
      { x: 0, y: 10 },
      { x: 0, y: -10 },
    ]) {
      const pts = sampleArc({ x: 10, y: 0 }, mid, { x: -10, y: 0 }, 4);
      expect(pts).toHaveLength(5);
      expect(pts[0].x).toBeCloseTo(10);
      expect(pts[2].x).toBeCloseTo(mid.x);
      expect(pts[2].y).toBeCloseTo(mid.y);
      expect(pts[4].x).toBeCloseTo(-10);
    }
    expect(arcThrough({ x: 10, y: 0 }, { x: 0, y: -10 }, { x: -10, y: 0 })!.clockwise).toBe(true);
    expect(arcThrough({ x: 10, y: 0 }, { x: 0, y: 10 }, { x: -10, y: 0 })!.clockwise).toBe(false);
    expect(arcThrough({ x: 0, y: 0 }, { x: 0, y: 0 }, { x: 1, y: 0 })).toBeNull();
    expect(sampleArc({ x: 0, y: 0 }, { x: 1, y: 0 }, { x: 2, y: 0 }, 8)).toEqual([
      { x: 0, y: 0 },
      { x: 2, y: 0 },
    ]);
  });
});

describe('scale handles', () => {
  const pivot = { x: 0, y: 0 };

  it.each([
    [0, 1],
    [-5, 5],
    [Infinity, 1],
    [NaN, 1],
    [-2, 2],
    [250, 100],
    [0.001, 0.01],
  ])('clamps the factor %f to %f', (f, out) => {
    expect(clampScaleFactor(f)).toBe(out);
  });

  it('scales uniformly by distance, or along one axis; across the pivot it does not mirror', () => {
    expect(scaleFactorsFromDrag({ x: 10, y: 0 }, { x: 0, y: 20 }, pivot)).toEqual({ scaleX: 2, scaleY: 2 });
    expect(scaleFactorsFromDrag({ x: 10, y: 5 }, { x: -30, y: 99 }, pivot, 'x')).toEqual({ scaleX: 3, scaleY: 1 });
    expect(scaleFactorsFromDrag({ x: 10, y: 5 }, { x: 0, y: 10 }, pivot, 'y')).toEqual({ scaleX: 1, scaleY: 2 });
    expect(scaleFactorsFromDrag({ x: 0, y: 0 }, { x: 50, y: 50 }, pivot)).toEqual({ scaleX: 1, scaleY: 1 });
    expect(scaleFactorsFromDrag({ x: 1, y: 0 }, { x: 500, y: 0 }, pivot, 'x').scaleX).toBe(100);
  });

  it("scales a rectangle's corners about the pivot, top the largest y", () => {
    expect(scaleRect({ left: 0, right: 10, top: 10, bottom: 0 }, { x: 10, y: 0 }, 2, 3)).toEqual({
      left: -10,
      right: 10,
      top: 30,
      bottom: 0,
    });
  });
});
