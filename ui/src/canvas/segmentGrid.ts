// A uniform grid over line segments for picking an outline near the pointer: the segments whose
// boxes meet the square of side 2 t around the point, won by the nearest midpoint.
export class SegmentGrid {
  private readonly cells = new Map<number, number[]>();
  /** Segments too long for the grid, checked on every pick. */
  private readonly long: number[] = [];
  private readonly size: number;

  /** `segs` holds ax, ay, bx, by per segment; `owners` the owner of each. */
  constructor(
    private readonly segs: Float64Array,
    private readonly owners: Int32Array,
    cellSize = 200,
  ) {
    this.size = cellSize;
    const n = owners.length;
    for (let i = 0; i < n; i++) {
      const o = i * 4;
      const c0 = Math.floor(Math.min(segs[o], segs[o + 2]) / cellSize);
      const c1 = Math.floor(Math.max(segs[o], segs[o + 2]) / cellSize);
      const r0 = Math.floor(Math.min(segs[o + 1], segs[o + 3]) / cellSize);
      const r1 = Math.floor(Math.max(segs[o + 1], segs[o + 3]) / cellSize);
      if ((c1 - c0 + 1) * (r1 - r0 + 1) > 64) {
        this.long.push(i);
        continue;
      }
      for (let c = c0; c <= c1; c++) {
        for (let r = r0; r <= r1; r++) {
          const key = c * 4194304 + r;
          const list = this.cells.get(key);
          if (list) list.push(i);
          else this.cells.set(key, [i]);
        }
      }
    }
  }

  get count(): number {
    return this.owners.length;
  }

  /** The segment indices whose boxes meet the square of half side t around (x, y). */
  candidates(x: number, y: number, t: number): number[] {
    const s = this.size;
    const out = new Set<number>();
    const c0 = Math.floor((x - t) / s);
    const c1 = Math.floor((x + t) / s);
    const r0 = Math.floor((y - t) / s);
    const r1 = Math.floor((y + t) / s);
    const test = (i: number) => {
      const o = i * 4;
      const a = this.segs;
      if (
        Math.min(a[o], a[o + 2]) <= x + t &&
        Math.max(a[o], a[o + 2]) >= x - t &&
        Math.min(a[o + 1], a[o + 3]) <= y + t &&
        Math.max(a[o + 1], a[o + 3]) >= y - t
      )
        out.add(i);
    };
    if ((c1 - c0 + 1) * (r1 - r0 + 1) <= 4096) {
      for (let c = c0; c <= c1; c++) for (let r = r0; r <= r1; r++) this.cells.get(c * 4194304 + r)?.forEach(test);
    } else {
      for (let i = 0; i < this.owners.length; i++) test(i);
    }
    this.long.forEach(test);
    return [...out].sort((p, q) => p - q);
  }

  /** The owner of the segment whose midpoint is nearest among the candidates; -1 for none. */
  pick(x: number, y: number, t: number): number {
    let best = -1;
    let bestD = Infinity;
    for (const i of this.candidates(x, y, t)) {
      const o = i * 4;
      const mx = (this.segs[o] + this.segs[o + 2]) / 2;
      const my = (this.segs[o + 1] + this.segs[o + 3]) / 2;
      const d = (mx - x) ** 2 + (my - y) ** 2;
      if (d < bestD) {
        bestD = d;
        best = i;
      }
    }
    return best >= 0 ? this.owners[best] : -1;
  }

  segment(i: number): [number, number, number, number] {
    const o = i * 4;
    return [this.segs[o], this.segs[o + 1], this.segs[o + 2], this.segs[o + 3]];
  }
}
