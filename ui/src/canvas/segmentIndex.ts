// An R-tree of line segments by their boxes, with the two nearness rules of the canvas: the
// nearest point on any segment (snapping to stitch and feed lines) and the segment whose midpoint
// is nearest (picking an outline by its stroke). A segment is kept as its box and whether it runs
// along the box's falling diagonal; each may carry an owner number.
import type { Point } from '@/engine';
import type { SegmentRecord } from '@/state/records';
import { PackedBoxes, type BoxVisitor } from './rtreeIndex';

/** The nearest point found on a segment, with the segment's position and the squared distance. */
export interface SegmentHit {
  x: number;
  y: number;
  index: number;
  distanceSquared: number;
}

export class SegmentIndex {
  private readonly boxes = new PackedBoxes();
  /** 1 where the segment runs from (minX, maxY) to (maxX, minY), 0 from (minX, minY) to (maxX, maxY). */
  private falling: Uint8Array = new Uint8Array(0);
  private owners: Int32Array = new Int32Array(0);
  private owned = false;

  get size(): number {
    return this.boxes.size;
  }

  /** Replaces the content with the segment records (no owners). */
  rebuild(segments: readonly SegmentRecord[]): void {
    const n = segments.length;
    const boxes = this.boxes.reserve(n);
    const falling = this.flags(n);
    for (let i = 0; i < n; i++) {
      const s = segments[i];
      this.put(boxes, falling, i, s.fromX, s.fromY, s.toX, s.toY);
    }
    this.owned = false;
    this.boxes.pack(n);
  }

  /** Replaces the content with the consecutive pairs of each path's points, owned by the path's position. */
  rebuildPaths(paths: readonly (readonly Point[])[]): void {
    let n = 0;
    for (const path of paths) n += Math.max(path.length - 1, 0);
    const boxes = this.boxes.reserve(n);
    const falling = this.flags(n);
    if (this.owners.length < n) this.owners = new Int32Array(Math.ceil(n * 1.25));
    const owners = this.owners;
    let i = 0;
    paths.forEach((path, owner) => {
      for (let k = 1; k < path.length; k++, i++) {
        const a = path[k - 1];
        const b = path[k];
        this.put(boxes, falling, i, a.x, a.y, b.x, b.y);
        owners[i] = owner;
      }
    });
    this.owned = true;
    this.boxes.pack(n);
  }

  clear(): void {
    this.boxes.clear();
    this.falling = new Uint8Array(0);
    this.owners = new Int32Array(0);
    this.owned = false;
  }

  /** Visits the box of every segment in the order loaded. */
  forEachBox(visit: BoxVisitor): void {
    this.boxes.forEach(visit);
  }

  /** The owner of the segment at this position (its path's position), -1 for segments without owners. */
  ownerOf(index: number): number {
    return this.owned && index >= 0 && index < this.size ? this.owners[index] : -1;
  }

  /**
   * The nearest point within `radius` of (x, y) on the segments whose boxes meet the square of
   * side 2 radius: the projection clamped to the segment (a zero-length segment is its point).
   * Equal distances go to the segment that comes first.
   */
  nearestPoint(x: number, y: number, radius: number): SegmentHit | null {
    if (!(radius >= 0) || !Number.isFinite(radius)) return null;
    const r2 = radius * radius;
    const falling = this.falling;
    let best: SegmentHit | null = null;
    this.boxes.search(x - radius, y - radius, x + radius, y + radius, (index, minX, minY, maxX, maxY) => {
      const ay = falling[index] ? maxY : minY;
      const vx = maxX - minX;
      const vy = falling[index] ? minY - maxY : maxY - minY;
      const len2 = vx * vx + vy * vy;
      let t = len2 > 0 ? ((x - minX) * vx + (y - ay) * vy) / len2 : 0;
      t = t < 0 ? 0 : t > 1 ? 1 : t;
      const px = minX + t * vx;
      const py = ay + t * vy;
      const d = (px - x) * (px - x) + (py - y) * (py - y);
      if (d > r2) return;
      if (!best || d < best.distanceSquared || (d === best.distanceSquared && index < best.index)) {
        best = { x: px, y: py, index, distanceSquared: d };
      }
    });
    return best;
  }

  /**
   * Among the segments whose boxes meet the square of side 2 t around (x, y), the position of the
   * one whose midpoint is nearest to the point (equal distances: the one that comes first), or -1.
   */
  nearestByMidpoint(x: number, y: number, t: number): number {
    if (!(t >= 0) || !Number.isFinite(t)) return -1;
    let best = -1;
    let bestD = Infinity;
    this.boxes.search(x - t, y - t, x + t, y + t, (index, minX, minY, maxX, maxY) => {
      const mx = (minX + maxX) / 2 - x;
      const my = (minY + maxY) / 2 - y;
      const d = mx * mx + my * my;
      if (d < bestD || (d === bestD && index < best)) {
        best = index;
        bestD = d;
      }
    });
    return best;
  }

  private flags(n: number): Uint8Array {
    if (this.falling.length < n) this.falling = new Uint8Array(Math.ceil(n * 1.25));
    return this.falling;
  }

  private put(boxes: Float64Array, falling: Uint8Array, i: number, ax: number, ay: number, bx: number, by: number) {
    const o = i * 4;
    boxes[o] = ax < bx ? ax : bx;
    boxes[o + 1] = ay < by ? ay : by;
    boxes[o + 2] = ax < bx ? bx : ax;
    boxes[o + 3] = ay < by ? by : ay;
    falling[i] = (bx - ax) * (by - ay) < 0 ? 1 : 0;
  }
}
