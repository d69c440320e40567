// An R-tree of line segments by their boxes, with the two nearness rules of the canvas: the
// nearest point on any segment (snapping to stitch and feed lines) and the segment whose midpoint
// is nearest (picking an outline by its stroke). Each segment may carry an owner number.
import { PackedBoxes } from './rtreeIndex';

/** The nearest point found on a segment, with the segment's position and the squared distance. */
export interface SegmentHit {
  x: number;
  y: number;
  index: number;
  distanceSquared: number;
}

/** Collects segments for `SegmentIndex.rebuild`. */
export class SegmentCollector {
  private coords: Float64Array = new Float64Array(1024);
  private owners: Int32Array = new Int32Array(256);
  count = 0;

  add(ax: number, ay: number, bx: number, by: number, owner = -1): void {
    if (this.count === this.owners.length) {
      const coords = new Float64Array(this.coords.length * 2);
      coords.set(this.coords);
      this.coords = coords;
      const owners = new Int32Array(this.owners.length * 2);
      owners.set(this.owners);
      this.owners = owners;
    }
    const o = this.count * 4;
    this.coords[o] = ax;
    this.coords[o + 1] = ay;
    this.coords[o + 2] = bx;
    this.coords[o + 3] = by;
    this.owners[this.count++] = owner;
  }

  /** The segments as ax, ay, bx, by each, and their owners, trimmed to the count. */
  take(): { coords: Float64Array; owners: Int32Array } {
    return { coords: this.coords.slice(0, this.count * 4), owners: this.owners.slice(0, this.count) };
  }
}

export class SegmentIndex {
  private readonly boxes = new PackedBoxes();
  private coords: Float64Array = new Float64Array(0);
  private owners: Int32Array = new Int32Array(0);

  get size(): number {
    return this.owners.length;
  }

  /** Replaces the content with the collected segments. */
  rebuild(segments: SegmentCollector): void {
    const { coords, owners } = segments.take();
    this.coords = coords;
    this.owners = owners;
    this.boxes.load(owners.length, (add) => {
      for (let o = 0; o < coords.length; o += 4) {
        const ax = coords[o];
        const ay = coords[o + 1];
        const bx = coords[o + 2];
        const by = coords[o + 3];
        add(ax < bx ? ax : bx, ay < by ? ay : by, ax < bx ? bx : ax, ay < by ? by : ay);
      }
    });
  }

  prepare(): void {
    this.boxes.prepare();
  }

  clear(): void {
    this.coords = new Float64Array(0);
    this.owners = new Int32Array(0);
    this.boxes.clear();
  }

  /** The owner given with the segment at this position. */
  ownerOf(index: number): number {
    return this.owners[index];
  }

  /**
   * The nearest point within `radius` of (x, y) on the segments whose boxes meet the square of
   * side 2 radius: the projection clamped to the segment, a zero-length segment's start. Equal
   * distances go to the segment added first.
   */
  nearestPoint(x: number, y: number, radius: number): SegmentHit | null {
    if (!(radius >= 0) || !Number.isFinite(radius)) return null;
    const r2 = radius * radius;
    const c = this.coords;
    let best: SegmentHit | null = null;
    this.boxes.search(x - radius, y - radius, x + radius, y + radius, (index) => {
      const o = index * 4;
      const ax = c[o];
      const ay = c[o + 1];
      const vx = c[o + 2] - ax;
      const vy = c[o + 3] - ay;
      const len2 = vx * vx + vy * vy;
      let t = len2 > 0 ? ((x - ax) * vx + (y - ay) * vy) / len2 : 0;
      t = t < 0 ? 0 : t > 1 ? 1 : t;
      const px = ax + t * vx;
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
   * one whose midpoint is nearest to the point (equal distances: the one added first), or -1.
   */
  nearestByMidpoint(x: number, y: number, t: number): number {
    if (!(t >= 0) || !Number.isFinite(t)) return -1;
    const c = this.coords;
    let best = -1;
    let bestD = Infinity;
    this.boxes.search(x - t, y - t, x + t, y + t, (index) => {
      const o = index * 4;
      const mx = (c[o] + c[o + 2]) / 2 - x;
      const my = (c[o + 1] + c[o + 3]) / 2 - y;
      const d = mx * mx + my * my;
      if (d < bestD || (d === bestD && index < best)) {
        best = index;
        bestD = d;
      }
    });
    return best;
  }

  /** The segment at this position as ax, ay, bx, by. */
  segment(index: number): [number, number, number, number] {
    const o = index * 4;
    return [this.coords[o], this.coords[o + 1], this.coords[o + 2], this.coords[o + 3]];
  }
}
