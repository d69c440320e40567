// A uniform grid over a list of points for picking the nearest ones to the pointer. Built in one
// pass (counting sort by cell), no object per point.
export class PointGrid {
  private readonly cellSize: number;
  private minX = 0;
  private minY = 0;
  private cols = 0;
  private rows = 0;
  private starts = new Int32Array(1);
  private order = new Int32Array(0);

  constructor(
    private readonly xs: ArrayLike<number>,
    private readonly ys: ArrayLike<number>,
    cellSize = 100,
  ) {
    const n = xs.length;
    let minX = Infinity;
    let minY = Infinity;
    let maxX = -Infinity;
    let maxY = -Infinity;
    for (let i = 0; i < n; i++) {
      if (xs[i] < minX) minX = xs[i];
      if (xs[i] > maxX) maxX = xs[i];
      if (ys[i] < minY) minY = ys[i];
      if (ys[i] > maxY) maxY = ys[i];
    }
    let size = cellSize;
    if (n > 0) {
      // Keep the grid to about four cells per point at most.
      while (((maxX - minX) / size + 1) * ((maxY - minY) / size + 1) > Math.max(4 * n, 1024)) size *= 2;
    }
    this.cellSize = size;
    if (n === 0) return;
    this.minX = minX;
    this.minY = minY;
    this.cols = Math.floor((maxX - minX) / size) + 1;
    this.rows = Math.floor((maxY - minY) / size) + 1;
    const cells = this.cols * this.rows;
    const cellOf = new Int32Array(n);
    const starts = new Int32Array(cells + 1);
    for (let i = 0; i < n; i++) {
      const c = Math.floor((xs[i] - minX) / size) * this.rows + Math.floor((ys[i] - minY) / size);
      cellOf[i] = c;
      starts[c + 1]++;
    }
    for (let c = 0; c < cells; c++) starts[c + 1] += starts[c];
    const fill = starts.slice(0, cells);
    const order = new Int32Array(n);
    for (let i = 0; i < n; i++) order[fill[cellOf[i]]++] = i;
    this.starts = starts;
    this.order = order;
  }

  /** The indices of the points within `radius` of (x, y), nearest first (ties by index). */
  within(x: number, y: number, radius: number): number[] {
    if (this.order.length === 0 || !(radius >= 0)) return [];
    const s = this.cellSize;
    const c0 = Math.max(0, Math.floor((x - radius - this.minX) / s));
    const c1 = Math.min(this.cols - 1, Math.floor((x + radius - this.minX) / s));
    const r0 = Math.max(0, Math.floor((y - radius - this.minY) / s));
    const r1 = Math.min(this.rows - 1, Math.floor((y + radius - this.minY) / s));
    const found: { i: number; d: number }[] = [];
    const r2 = radius * radius;
    for (let c = c0; c <= c1; c++) {
      for (let r = r0; r <= r1; r++) {
        const cell = c * this.rows + r;
        for (let k = this.starts[cell]; k < this.starts[cell + 1]; k++) {
          const i = this.order[k];
          const dx = this.xs[i] - x;
          const dy = this.ys[i] - y;
          const d = dx * dx + dy * dy;
          if (d <= r2) found.push({ i, d });
        }
      }
    }
    found.sort((a, b) => a.d - b.d || a.i - b.i);
    return found.map((f) => f.i);
  }

  nearest(x: number, y: number, radius: number): number {
    const all = this.within(x, y, radius);
    return all.length > 0 ? all[0] : -1;
  }
}
