import { describe, expect, it } from 'vitest';
import type { Point } from '@/engine';
import type { SegmentRecord } from '@/state/records';
import { SegmentIndex } from './segmentIndex';

const seg = (fromX: number, fromY: number, toX: number, toY: number): SegmentRecord => ({ fromX, fromY, toX, toY });

function random(seed: number): () => number {
  let s = seed;
  return () => (s = (s * 16807) % 2147483647) / 2147483647;
}

/** The nearest point on a segment by the book. */
function nearestOn(s: SegmentRecord, x: number, y: number): Point {
  const vx = s.toX - s.fromX;
  const vy = s.toY - s.fromY;
  const len2 = vx * vx + vy * vy;
  const t = len2 > 0 ? Math.min(1, Math.max(0, ((x - s.fromX) * vx + (y - s.fromY) * vy) / len2)) : 0;
  return { x: s.fromX + t * vx, y: s.fromY + t * vy };
}

describe('nearest point on the segments', () => {
  it.each<[string, SegmentRecord, Point, Point | null]>([
    ['a rising diagonal', seg(0, 0, 100, 100), { x: 54, y: 46 }, { x: 50, y: 50 }],
    ['the same, travelled the other way', seg(100, 100, 0, 0), { x: 54, y: 46 }, { x: 50, y: 50 }],
    ['a falling diagonal', seg(0, 100, 100, 0), { x: 46, y: 46 }, { x: 50, y: 50 }],
    ['the same, travelled the other way', seg(100, 0, 0, 100), { x: 46, y: 46 }, { x: 50, y: 50 }],
    ['a vertical line', seg(10, 0, 10, 100), { x: 14, y: 30 }, { x: 10, y: 30 }],
    ['past the start: the start', seg(0, 100, 100, 0), { x: -3, y: 104 }, { x: 0, y: 100 }],
    ['past the end: the end', seg(0, 100, 100, 0), { x: 104, y: -3 }, { x: 100, y: 0 }],
    ['a zero-length segment: its point', seg(7, 7, 7, 7), { x: 10, y: 11 }, { x: 7, y: 7 }],
    ['beyond the radius', seg(0, 100, 100, 0), { x: 0, y: 0 }, null],
  ])('%s', (_, s, p, expected) => {
    const index = new SegmentIndex();
    index.rebuild([s]);
    const hit = index.nearestPoint(p.x, p.y, 10);
    expect(hit && { x: hit.x, y: hit.y }).toEqual(expected);
  });

  it('agrees with a scan over random segments', () => {
    const rnd = random(17);
    const segments = Array.from({ length: 2000 }, () => {
      const x = rnd() * 5000;
      const y = rnd() * 5000;
      return seg(x, y, x + (rnd() - 0.5) * 300, y + (rnd() - 0.5) * 300);
    });
    const index = new SegmentIndex();
    index.rebuild(segments);
    for (let k = 0; k < 300; k++) {
      const [x, y, r] = [rnd() * 5000, rnd() * 5000, 5 + rnd() * 40];
      let best: { p: Point; d: number; i: number } | null = null;
      segments.forEach((s, i) => {
        const p = nearestOn(s, x, y);
        const d = (p.x - x) ** 2 + (p.y - y) ** 2;
        if (d <= r * r && (!best || d < best.d)) best = { p, d, i };
      });
      const hit = index.nearestPoint(x, y, r);
      const expected = best as { p: Point; d: number; i: number } | null;
      expect(hit?.index ?? null).toBe(expected?.i ?? null);
      if (hit && expected) {
        expect(hit.x).toBeCloseTo(expected.p.x, 6);
        expect(hit.y).toBeCloseTo(expected.p.y, 6);
      }
    }
  });
});

describe('paths and owners', () => {
  it('numbers the segments of each path with the path, and picks by the nearest midpoint', () => {
    const index = new SegmentIndex();
    index.rebuildPaths([
      [
        { x: 0, y: 0 },
        { x: 100, y: 0 },
        { x: 100, y: 100 },
      ],
      [{ x: 500, y: 500 }],
      [],
      [
        { x: 0, y: 10 },
        { x: 30, y: 10 },
      ],
    ]);
    expect(index.size).toBe(3);
    expect(index.ownerOf(index.nearestByMidpoint(20, 6, 10))).toBe(3);
    expect(index.ownerOf(index.nearestByMidpoint(95, 60, 10))).toBe(0);
    expect(index.nearestByMidpoint(500, 500, 10)).toBe(-1);
    index.rebuild([seg(0, 0, 1, 1)]);
    expect(index.ownerOf(0)).toBe(-1);
  });
});
