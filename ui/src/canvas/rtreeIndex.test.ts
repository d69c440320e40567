import { describe, expect, it } from 'vitest';
import { PackedBoxes, RTreeIndex, type Box } from './rtreeIndex';

interface Item {
  id: string;
  x: number;
  y: number;
}

const item = (id: string, x: number, y: number): Item => ({ id, x, y });
const ids = (items: readonly Item[]) => items.map((i) => i.id);

function pointTree(items: Item[]): RTreeIndex<Item> {
  const tree = new RTreeIndex<Item>();
  tree.rebuild(items, (i) => i);
  return tree;
}

/** A fixed pseudo-random sequence, so that failures repeat. */
function random(seed: number): () => number {
  let s = seed;
  return () => (s = (s * 16807) % 2147483647) / 2147483647;
}

describe('nearest point', () => {
  const items = [item('a', 0, 0), item('b', 10, 0), item('c', 3, 4), item('d', 3, 4)];
  const tree = pointTree(items);

  it.each<[string, number, number, number, string | null]>([
    ['the nearest of several in range', 4, 4, 10, 'c'],
    ['a point exactly at the radius', 0, -5, 5, 'a'],
    ['nothing beyond the radius', 0, -5.01, 5, null],
    ['inside the square but outside the circle', 4, -4, 5, null],
    ['radius 0 on a point', 10, 0, 0, 'b'],
    ['equal distances: the earlier in the list', 5, -1, 5.2, 'a'],
    ['the same position twice: the earlier in the list', 3, 4, 1, 'c'],
    ['negative radius', 0, 0, -1, null],
    ['radius NaN', 0, 0, NaN, null],
    ['radius Infinity', 0, 0, Infinity, null],
    ['pointer NaN', NaN, 0, 5, null],
  ])('%s', (_, x, y, r, expected) => {
    expect(tree.findNearestPoint(x, y, r)?.id ?? null).toBe(expected);
  });

  it('leaves out the items that are not accepted', () => {
    expect(tree.findNearestPoint(4, 4, 10, (i) => i.id !== 'c' && i.id !== 'd')?.id).toBe('a');
    expect(tree.findNearestIndex(4, 4, 10, (i) => i.id === 'd')).toBe(3);
  });

  it('lists everything within the radius nearest first, equal distances in list order', () => {
    expect(ids(tree.findNearestPoints(5, 0, 5))).toEqual(['c', 'd', 'a', 'b']);
    expect(ids(tree.findNearestPoints(5, 0, 4.9))).toEqual(['c', 'd']);
    expect(tree.findNearestPoints(100, 100, 5)).toEqual([]);
  });

  it('breaks ties by list order whatever the order inside the tree', () => {
    // Two points at equal distance, listed in both orders among many others: one of the two lists
    // disagrees with the packed tree's order.
    const rnd = random(3);
    const filler = Array.from({ length: 2000 }, (_, i) => item(`f${i}`, 5000 + rnd() * 5000, 5000 + rnd() * 5000));
    const left = item('left', 990, 1000);
    const right = item('right', 1010, 1000);
    for (const [first, second] of [
      [left, right],
      [right, left],
    ]) {
      const t = pointTree([...filler.slice(0, 700), first, ...filler.slice(700), second]);
      expect(t.findNearestPoint(1000, 1000, 20)).toBe(first);
      expect(t.findNearestPoints(1000, 1000, 20)).toEqual([first, second]);
    }
  });

  it('agrees with a scan of every item on a random cloud', () => {
    const rnd = random(7);
    const cloud = Array.from({ length: 3000 }, (_, i) =>
      item(String(i), Math.round(rnd() * 2000), Math.round(rnd() * 2000)),
    );
    const t = pointTree(cloud);
    for (let k = 0; k < 300; k++) {
      const x = rnd() * 2000;
      const y = rnd() * 2000;
      const r = rnd() * 60;
      const within = cloud
        .map((c, i) => ({ i, d: (c.x - x) ** 2 + (c.y - y) ** 2 }))
        .filter((c) => c.d <= r * r)
        .sort((a, b) => a.d - b.d || a.i - b.i)
        .map((c) => cloud[c.i].id);
      expect(ids(t.findNearestPoints(x, y, r))).toEqual(within);
      expect(t.findNearestPoint(x, y, r)?.id ?? null).toBe(within[0] ?? null);
    }
  });
});

describe('rectangle queries', () => {
  const grid: Item[] = [];
  for (let x = 0; x <= 10; x++) for (let y = 0; y <= 10; y++) grid.push(item(`${x},${y}`, x * 10, y * 10));
  const tree = pointTree(grid);

  it('finds the points inside, edges included, in list order', () => {
    expect(ids(tree.findPointsInRect({ minX: 10, minY: 20, maxX: 20, maxY: 30 }))).toEqual([
      '1,2',
      '1,3',
      '2,2',
      '2,3',
    ]);
    expect(tree.findPointsInRect({ minX: 11, minY: 11, maxX: 19, maxY: 19 })).toEqual([]);
    expect(tree.findPointsInRect({ minX: -1000, minY: -1000, maxX: 1000, maxY: 1000 })).toHaveLength(121);
  });

  it('finds nothing for a box with min above max or without finite edges', () => {
    expect(tree.findPointsInRect({ minX: 20, minY: 20, maxX: 10, maxY: 30 })).toEqual([]);
    expect(tree.findPointsInRect({ minX: NaN, minY: 0, maxX: 10, maxY: 10 })).toEqual([]);
  });

  it('finds rectangles only when they lie wholly inside', () => {
    const rects: (Item & Box)[] = [
      { id: 'inside', x: 0, y: 0, minX: 10, minY: 10, maxX: 20, maxY: 20 },
      { id: 'touching', x: 0, y: 0, minX: 0, minY: 0, maxX: 100, maxY: 5 },
      { id: 'crossing', x: 0, y: 0, minX: 90, minY: 90, maxX: 110, maxY: 95 },
      { id: 'outside', x: 0, y: 0, minX: 200, minY: 200, maxX: 210, maxY: 210 },
      // min and max swapped: still a box from 30 to 40
      { id: 'swapped', x: 0, y: 0, minX: 40, minY: 40, maxX: 30, maxY: 30 },
    ];
    const t = new RTreeIndex<Item & Box>();
    t.rebuildRects(rects, (r) => r);
    expect(ids(t.findRectsInRect({ minX: 0, minY: 0, maxX: 100, maxY: 100 }))).toEqual([
      'inside',
      'touching',
      'swapped',
    ]);
    expect(t.search({ minX: 95, minY: 92, maxX: 300, maxY: 300 }).map((e) => [e.item.id, e.index])).toEqual([
      ['crossing', 2],
      ['outside', 3],
    ]);
    expect(t.search({ minX: 35, minY: 35, maxX: 35, maxY: 35 })[0]).toMatchObject({
      minX: 30,
      minY: 30,
      maxX: 40,
      maxY: 40,
      index: 4,
    });
  });
});

describe('rebuild and clear', () => {
  it('a rebuild replaces the whole content; clear empties it', () => {
    const tree = pointTree([item('old', 0, 0)]);
    tree.rebuild([item('new', 100, 100)], (i) => i);
    expect(tree.findNearestPoint(0, 0, 10)).toBeNull();
    expect(tree.findNearestPoint(100, 100, 10)?.id).toBe('new');
    tree.clear();
    expect(tree.size).toBe(0);
    expect(tree.findNearestPoint(100, 100, 10)).toBeNull();
    expect(tree.findPointsInRect({ minX: 0, minY: 0, maxX: 200, maxY: 200 })).toEqual([]);
  });

  it('an empty list gives an empty tree', () => {
    const tree = pointTree([]);
    expect(tree.findNearestPoints(0, 0, 100)).toEqual([]);
    expect(tree.search({ minX: -1, minY: -1, maxX: 1, maxY: 1 })).toEqual([]);
  });

  it('reads each point once, at the rebuild', () => {
    const moving = item('m', 0, 0);
    const tree = pointTree([moving]);
    moving.x = 500;
    expect(tree.findNearestPoint(0, 0, 1)?.id).toBe('m');
    expect(tree.findNearestPoint(500, 0, 1)).toBeNull();
  });
});

describe('leaf runs of consecutive boxes', () => {
  const boxesOf = (points: [number, number][]) => Float64Array.from(points.flatMap(([x, y]) => [x, y, x, y]));

  it('groups neighbours in the list into runs, within the run length and extent', () => {
    const packed = new PackedBoxes();
    // 40 stitches 10 apart: runs of 16, 16 and 8.
    packed.load(boxesOf(Array.from({ length: 40 }, (_, i): [number, number] => [i * 10, 0])));
    expect(packed.runCount).toBe(3);
    // Stitches 100 apart: at most 6 fit within 512 units.
    packed.load(boxesOf(Array.from({ length: 12 }, (_, i): [number, number] => [i * 100, 0])));
    expect(packed.runCount).toBe(2);
    // Points that jump across the sheet: each its own run.
    packed.load(boxesOf(Array.from({ length: 10 }, (_, i): [number, number] => [(i % 2) * 5000, i])));
    expect(packed.runCount).toBe(10);
    packed.load(boxesOf(Array.from({ length: 10 }, (_, i): [number, number] => [i, (i % 2) * 5000])));
    expect(packed.runCount).toBe(10);
    // A box wider than the extent is a run of its own.
    packed.load(Float64Array.from([0, 0, 0, 0, 0, 0, 1000, 10, 5, 5, 5, 5]));
    expect(packed.runCount).toBe(3);
    packed.load(new Float64Array(0));
    expect(packed.runCount).toBe(0);
    expect(packed.searchIndices(-1e9, -1e9, 1e9, 1e9)).toEqual(new Uint32Array(0));
  });

  it('finds exactly what a scan finds in stitch-like lists of every kind of run', () => {
    const rnd = random(11);
    // Random walks of varying step (runs of many boxes and of one) with short segments as boxes.
    const boxes: number[] = [];
    let x = 0;
    let y = 0;
    for (let i = 0; i < 6000; i++) {
      const step = i % 1000 < 500 ? 20 : 900;
      x = Math.max(-20000, Math.min(20000, x + (rnd() - 0.5) * step));
      y = Math.max(-20000, Math.min(20000, y + (rnd() - 0.5) * step));
      const w = rnd() < 0.1 ? rnd() * 800 : 0;
      boxes.push(x, y, x + w, y + w / 2);
    }
    const packed = new PackedBoxes();
    packed.load(Float64Array.from(boxes));
    expect(packed.runCount).toBeGreaterThan(600);
    expect(packed.runCount).toBeLessThan(6000);
    for (let k = 0; k < 200; k++) {
      const cx = x + (rnd() - 0.5) * 8000;
      const cy = y + (rnd() - 0.5) * 8000;
      const half = k % 2 ? rnd() * 50 : rnd() * 3000;
      const [x0, y0, x1, y1] = [cx - half, cy - half, cx + half, cy + half];
      const expected: number[] = [];
      for (let i = 0; i < boxes.length / 4; i++) {
        const o = i * 4;
        if (boxes[o] <= x1 && boxes[o + 2] >= x0 && boxes[o + 1] <= y1 && boxes[o + 3] >= y0) expected.push(i);
      }
      expect(Array.from(packed.searchIndices(x0, y0, x1, y1))).toEqual(expected);
    }
  });

  it('picks like a scan in a list in sewing order', () => {
    const rnd = random(5);
    let x = 0;
    let y = 0;
    const walk = Array.from({ length: 5000 }, (_, i) => {
      x += Math.round((rnd() - 0.5) * 60);
      y += Math.round((rnd() - 0.5) * 60);
      return item(String(i), x, y);
    });
    const t = pointTree(walk);
    for (let k = 0; k < 300; k++) {
      const p = walk[Math.floor(rnd() * walk.length)];
      const [px, py, r] = [p.x + (rnd() - 0.5) * 40, p.y + (rnd() - 0.5) * 40, 5 + rnd() * 40];
      const within = walk
        .map((c, i) => ({ i, d: (c.x - px) ** 2 + (c.y - py) ** 2 }))
        .filter((c) => c.d <= r * r)
        .sort((a, b) => a.d - b.d || a.i - b.i)
        .map((c) => walk[c.i].id);
      expect(ids(t.findNearestPoints(px, py, r))).toEqual(within);
    }
  });
});
