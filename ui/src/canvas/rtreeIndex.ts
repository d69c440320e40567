// R-trees of the canvas: every tree is bulk loaded anew after a read-back and only searched until
// the next one. The read-back lists come in sewing order, where neighbours in the list lie close
// together on the sheet; so the leaves are runs of consecutive boxes (up to RUN_LENGTH of them
// within RUN_EXTENT units), and flatbush (a static packed R-tree) indexes the runs' boxes. Loading
// is then one pass over the boxes plus a tree of up to sixteen times fewer; a list without that
// order falls back to runs of single boxes, a plain flatbush tree. A search checks the boxes of the
// runs it meets one by one.
import Flatbush from 'flatbush';
import type { Point } from '@/engine';

/** An axis-aligned box in program units, min below max. */
export interface Box {
  minX: number;
  minY: number;
  maxX: number;
  maxY: number;
}

/** One entry of an `RTreeIndex`: its box, its item and the item's position in the loaded list. */
export interface RTreeEntry<T> extends Box {
  item: T;
  index: number;
}

/** Called with a found item's position in the loaded list and its box. */
export type BoxVisitor = (index: number, minX: number, minY: number, maxX: number, maxY: number) => void;

/** At most this many consecutive boxes share a leaf run ... */
export const RUN_LENGTH = 16;
/** ... and a run's box spans at most this many units in x and in y. */
export const RUN_EXTENT = 512;

const usableBox = (minX: number, minY: number, maxX: number, maxY: number) =>
  Number.isFinite(minX) &&
  Number.isFinite(minY) &&
  Number.isFinite(maxX) &&
  Number.isFinite(maxY) &&
  minX <= maxX &&
  minY <= maxY;

// Room for the runs of the list being packed, shared by every tree (packing is synchronous).
let runStartRoom = new Uint32Array(1024);
let runBoxRoom = new Float64Array(4096);

/** Writes the leaf runs of the first n boxes into the shared room; returns their number. */
function computeRuns(boxes: Float64Array, n: number): number {
  if (runStartRoom.length < n + 1) {
    runStartRoom = new Uint32Array(Math.ceil((n + 1) * 1.25));
    runBoxRoom = new Float64Array(runStartRoom.length * 4);
  }
  const starts = runStartRoom;
  const runBoxes = runBoxRoom;
  let runs = 0;
  for (let i = 0; i < n;) {
    const start = i;
    let o = i * 4;
    let minX = boxes[o];
    let minY = boxes[o + 1];
    let maxX = boxes[o + 2];
    let maxY = boxes[o + 3];
    for (i++, o += 4; i < n && i - start < RUN_LENGTH; i++, o += 4) {
      const x0 = boxes[o] < minX ? boxes[o] : minX;
      const y0 = boxes[o + 1] < minY ? boxes[o + 1] : minY;
      const x1 = boxes[o + 2] > maxX ? boxes[o + 2] : maxX;
      const y1 = boxes[o + 3] > maxY ? boxes[o + 3] : maxY;
      if (x1 - x0 > RUN_EXTENT || y1 - y0 > RUN_EXTENT) break;
      minX = x0;
      minY = y0;
      maxX = x1;
      maxY = y1;
    }
    starts[runs] = start;
    const r = runs * 4;
    runBoxes[r] = minX;
    runBoxes[r + 1] = minY;
    runBoxes[r + 2] = maxX;
    runBoxes[r + 3] = maxY;
    runs++;
  }
  starts[runs] = n;
  return runs;
}

/**
 * The leaf runs of a list of boxes (minX, minY, maxX, maxY each): `starts` holds the first box of
 * each run and, last, the number of boxes; `boxes` each run's box.
 */
export function leafRuns(boxes: Float64Array): { starts: Uint32Array; boxes: Float64Array } {
  const runs = computeRuns(boxes, boxes.length >> 2);
  return { starts: runStartRoom.slice(0, runs + 1), boxes: runBoxRoom.slice(0, runs * 4) };
}

/**
 * A box search over numbered boxes (minX, minY, maxX, maxY each, min below max). The boxes are
 * written into the index's own room, which later loads reuse.
 */
export class PackedBoxes {
  private room: Float64Array = new Float64Array(0);
  private count = 0;
  /** The first box of each run, and the end of the last. */
  private runStarts: Uint32Array = new Uint32Array(1);
  private tree: Flatbush | null = null;

  /** The number of boxes loaded. */
  get size(): number {
    return this.count;
  }

  /** The number of leaf runs (for tests of the packing). */
  get runCount(): number {
    return this.runStarts.length - 1;
  }

  /** Room for `count` boxes, to be filled and then indexed by `pack` (the previous content is gone). */
  reserve(count: number): Float64Array {
    this.clearTree();
    if (this.room.length < count * 4) this.room = new Float64Array(Math.ceil(count * 1.25) * 4);
    return this.room.subarray(0, count * 4);
  }

  /** Indexes the `count` boxes written into the reserved room. */
  pack(count: number): void {
    this.count = count;
    const runs = computeRuns(this.room, count);
    this.runStarts = runStartRoom.slice(0, runs + 1);
    if (runs === 0) return;
    const tree = new Flatbush(runs);
    const b = runBoxRoom;
    for (let r = 0; r < runs * 4; r += 4) tree.add(b[r], b[r + 1], b[r + 2], b[r + 3]);
    tree.finish();
    this.tree = tree;
  }

  /** Replaces the content with a copy of these boxes. */
  load(boxes: Float64Array): void {
    this.reserve(boxes.length >> 2).set(boxes);
    this.pack(boxes.length >> 2);
  }

  /**
   * Visits every box that meets the given one (edges touching count), in no particular order;
   * nothing for a box with min above max, NaN or infinities.
   */
  search(minX: number, minY: number, maxX: number, maxY: number, visit: BoxVisitor): void {
    if (!this.tree || !usableBox(minX, minY, maxX, maxY)) return;
    const b = this.room;
    const starts = this.runStarts;
    this.tree.search(minX, minY, maxX, maxY, (run, x0, y0, x1, y1) => {
      const inside = x0 >= minX && x1 <= maxX && y0 >= minY && y1 <= maxY;
      for (let i = starts[run], o = i * 4, end = starts[run + 1]; i < end; i++, o += 4) {
        if (inside || (b[o] <= maxX && b[o + 2] >= minX && b[o + 1] <= maxY && b[o + 3] >= minY)) {
          visit(i, b[o], b[o + 1], b[o + 2], b[o + 3]);
        }
      }
      return false;
    });
  }

  /** Visits every box in the order loaded. */
  forEach(visit: BoxVisitor): void {
    const b = this.room;
    for (let i = 0, o = 0; i < this.count; i++, o += 4) visit(i, b[o], b[o + 1], b[o + 2], b[o + 3]);
  }

  /** The positions of the boxes that meet the given one, in ascending order. */
  searchIndices(minX: number, minY: number, maxX: number, maxY: number): Uint32Array {
    const found: number[] = [];
    this.search(minX, minY, maxX, maxY, (i) => {
      found.push(i);
    });
    return Uint32Array.from(found).sort();
  }

  /** Empties the index and gives its room back. */
  clear(): void {
    this.clearTree();
    this.room = new Float64Array(0);
  }

  private clearTree(): void {
    this.count = 0;
    this.runStarts = new Uint32Array(1);
    this.tree = null;
  }
}

/**
 * One R-tree of items, each by a point or a rectangle. Results come back in the order of the
 * loaded list where several are equal (equal distances go to the item that comes first).
 */
export class RTreeIndex<T> {
  private readonly boxes = new PackedBoxes();
  private items: readonly T[] = [];

  get size(): number {
    return this.boxes.size;
  }

  /** Replaces the content with the items, each at its point (read once, here). */
  rebuild(items: readonly T[], pointOf: (item: T) => Point): void {
    const boxes = this.boxes.reserve(items.length);
    for (let i = 0, o = 0; i < items.length; i++, o += 4) {
      const { x, y } = pointOf(items[i]);
      boxes[o] = boxes[o + 2] = x;
      boxes[o + 1] = boxes[o + 3] = y;
    }
    this.items = items;
    this.boxes.pack(items.length);
  }

  /**
   * Replaces the content with the items, each by its rectangle (read once, here, so `rectOf` may
   * reuse one object); min and max may come in either order.
   */
  rebuildRects(items: readonly T[], rectOf: (item: T) => Box): void {
    const boxes = this.boxes.reserve(items.length);
    for (let i = 0, o = 0; i < items.length; i++, o += 4) {
      const r = rectOf(items[i]);
      boxes[o] = Math.min(r.minX, r.maxX);
      boxes[o + 1] = Math.min(r.minY, r.maxY);
      boxes[o + 2] = Math.max(r.minX, r.maxX);
      boxes[o + 3] = Math.max(r.minY, r.maxY);
    }
    this.items = items;
    this.boxes.pack(items.length);
  }

  /** The item at this position of the loaded list. */
  itemAt(index: number): T | undefined {
    return this.items[index];
  }

  /**
   * The item nearest to (x, y) within `radius` (distance to the centre of its box), or null; the
   * candidates are the entries whose boxes meet the square of side 2 radius around the point.
   * `accept` leaves items out.
   */
  findNearestPoint(x: number, y: number, radius: number, accept?: (item: T, index: number) => boolean): T | null {
    const index = this.findNearestIndex(x, y, radius, accept);
    return index < 0 ? null : this.items[index];
  }

  /** The position in the loaded list of the item `findNearestPoint` finds, or -1. */
  findNearestIndex(x: number, y: number, radius: number, accept?: (item: T, index: number) => boolean): number {
    let best = -1;
    let bestD = Infinity;
    this.visitWithin(x, y, radius, (index, d) => {
      if (d < bestD || (d === bestD && index < best)) {
        if (accept && !accept(this.items[index], index)) return;
        best = index;
        bestD = d;
      }
    });
    return best;
  }

  /** Every item within `radius` of (x, y), nearest first. */
  findNearestPoints(x: number, y: number, radius: number, accept?: (item: T, index: number) => boolean): T[] {
    const found: { index: number; d: number }[] = [];
    this.visitWithin(x, y, radius, (index, d) => {
      if (!accept || accept(this.items[index], index)) found.push({ index, d });
    });
    found.sort((a, b) => a.d - b.d || a.index - b.index);
    return found.map((f) => this.items[f.index]);
  }

  /** The entries whose boxes meet the box (edges touching count), in list order. */
  search(box: Box): RTreeEntry<T>[] {
    const entries: RTreeEntry<T>[] = [];
    this.boxes.search(box.minX, box.minY, box.maxX, box.maxY, (index, minX, minY, maxX, maxY) => {
      entries.push({ minX, minY, maxX, maxY, item: this.items[index], index });
    });
    return entries.sort((a, b) => a.index - b.index);
  }

  /** The items whose points lie inside the box, its edges included, in list order. */
  findPointsInRect(box: Box): T[] {
    const indices = this.boxes.searchIndices(box.minX, box.minY, box.maxX, box.maxY);
    const items = new Array<T>(indices.length);
    for (let i = 0; i < indices.length; i++) items[i] = this.items[indices[i]];
    return items;
  }

  /** The items whose whole rectangles lie inside the box, its edges included, in list order. */
  findRectsInRect(box: Box): T[] {
    const inside: number[] = [];
    this.boxes.search(box.minX, box.minY, box.maxX, box.maxY, (index, minX, minY, maxX, maxY) => {
      if (minX >= box.minX && maxX <= box.maxX && minY >= box.minY && maxY <= box.maxY) inside.push(index);
    });
    return inside.sort((a, b) => a - b).map((i) => this.items[i]);
  }

  clear(): void {
    this.items = [];
    this.boxes.clear();
  }

  /** Calls `visit` with the position and squared distance of every entry within the radius. */
  private visitWithin(x: number, y: number, radius: number, visit: (index: number, d: number) => void): void {
    if (!(radius >= 0) || !Number.isFinite(radius)) return;
    const r2 = radius * radius;
    this.boxes.search(x - radius, y - radius, x + radius, y + radius, (index, minX, minY, maxX, maxY) => {
      const dx = (minX + maxX) / 2 - x;
      const dy = (minY + maxY) / 2 - y;
      const d = dx * dx + dy * dy;
      if (d <= r2) visit(index, d);
    });
  }
}
