// R-trees of the canvas, over flatbush (a static packed R-tree): every tree is bulk loaded anew
// after a read-back and only searched until the next one. Loading copies the boxes at once; the
// packing (sort and node build) waits for the first search, so that a tree that is never asked
// before the next read-back costs only the copy. `prepare` packs at once.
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

const finite = (...values: number[]) => values.every(Number.isFinite);

/** A box search over numbered boxes; packed on the first search after loading. */
export class PackedBoxes {
  private tree: Flatbush | null = null;
  private packed = false;

  /** The number of boxes loaded. */
  get size(): number {
    return this.tree?.numItems ?? 0;
  }

  /** Replaces the content with `count` boxes written by `write` (called once per box, in order). */
  load(count: number, write: (add: (minX: number, minY: number, maxX: number, maxY: number) => void) => void): void {
    this.clear();
    if (count <= 0) return;
    const tree = new Flatbush(count);
    write((minX, minY, maxX, maxY) => {
      tree.add(minX, minY, maxX, maxY);
    });
    this.tree = tree;
  }

  /** Replaces the content with the boxes of `boxes` (minX, minY, maxX, maxY per box). */
  loadArray(boxes: ArrayLike<number>, count: number): void {
    this.clear();
    if (count <= 0) return;
    const tree = new Flatbush(count);
    for (let i = 0, o = 0; i < count; i++, o += 4) tree.add(boxes[o], boxes[o + 1], boxes[o + 2], boxes[o + 3]);
    this.tree = tree;
  }

  /** Packs the loaded boxes now instead of at the first search. */
  prepare(): void {
    if (this.tree && !this.packed) {
      this.tree.finish();
      this.packed = true;
    }
  }

  /** Visits every box that meets the given one (edges touching count); nothing for a box with NaN or infinities. */
  search(minX: number, minY: number, maxX: number, maxY: number, visit: BoxVisitor): void {
    if (!this.tree || !finite(minX, minY, maxX, maxY) || minX > maxX || minY > maxY) return;
    this.prepare();
    this.tree.search(minX, minY, maxX, maxY, (index, x0, y0, x1, y1) => {
      visit(index, x0, y0, x1, y1);
      return false;
    });
  }

  /** The positions of the boxes that meet the given one, in ascending order. */
  searchIndices(minX: number, minY: number, maxX: number, maxY: number): Uint32Array {
    if (!this.tree || !finite(minX, minY, maxX, maxY) || minX > maxX || minY > maxY) return new Uint32Array(0);
    this.prepare();
    return Uint32Array.from(this.tree.search(minX, minY, maxX, maxY)).sort();
  }

  clear(): void {
    this.tree = null;
    this.packed = false;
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
    this.items = items;
    this.boxes.load(items.length, (add) => {
      for (const item of items) {
        const { x, y } = pointOf(item);
        add(x, y, x, y);
      }
    });
  }

  /** Replaces the content with the items, each by its rectangle; min and max may come in either order. */
  rebuildRects(items: readonly T[], rectOf: (item: T) => Box): void {
    this.items = items;
    this.boxes.load(items.length, (add) => {
      for (const item of items) {
        const r = rectOf(item);
        add(Math.min(r.minX, r.maxX), Math.min(r.minY, r.maxY), Math.max(r.minX, r.maxX), Math.max(r.minY, r.maxY));
      }
    });
  }

  /** Packs the tree now instead of at the first query. */
  prepare(): void {
    this.boxes.prepare();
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
