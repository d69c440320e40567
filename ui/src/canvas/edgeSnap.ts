// Edge snapping of a dragged object: its vertical edges move onto the nearest grid line or
// registered vertical edge line, its horizontal edges likewise, within the snap radius.
import type { Point } from '@/engine';
import type { ObjectEdge, SnapEdge, SnapEdgeContext, SnapEdgeLine, SnapGridSettings } from './snapTypes';

interface OrderedLine {
  line: SnapEdgeLine;
  order: number;
}

/** The nearest line found, or a grid line (no `line`). */
interface LineHit {
  value: number;
  distance: number;
  line: SnapEdgeLine | null;
}

/** The registered edge lines of one read-back, kept sorted by value per axis. */
export class SnapEdgeLines {
  private x: OrderedLine[] = [];
  private y: OrderedLine[] = [];

  get size(): number {
    return this.x.length + this.y.length;
  }

  /** Replaces the lines; lines without a finite value are left out. */
  register(lines: readonly SnapEdgeLine[]): void {
    const sorted = (axis: 'x' | 'y') =>
      lines
        .map((line, order) => ({ line, order }))
        .filter(({ line }) => line.axis === axis && Number.isFinite(line.value))
        .sort((a, b) => a.line.value - b.line.value || a.order - b.order);
    this.x = sorted('x');
    this.y = sorted('y');
  }

  clear(): void {
    this.x = [];
    this.y = [];
  }

  /**
   * The line of the axis nearest to `value` within `radius` whose id is not excluded; equal
   * distances go to the line registered first.
   */
  nearest(axis: 'x' | 'y', value: number, radius: number, exclude: ReadonlySet<string>): LineHit | null {
    const lines = axis === 'x' ? this.x : this.y;
    let lo = 0;
    let hi = lines.length;
    const from = value - radius;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (lines[mid].line.value < from) lo = mid + 1;
      else hi = mid;
    }
    let best: OrderedLine | null = null;
    let bestD = Infinity;
    for (let i = lo; i < lines.length && lines[i].line.value <= value + radius; i++) {
      const entry = lines[i];
      if (exclude.has(entry.line.id)) continue;
      const d = Math.abs(entry.line.value - value);
      if (d > radius) continue;
      if (d < bestD || (d === bestD && best && entry.order < best.order)) {
        best = entry;
        bestD = d;
      }
    }
    return best ? { value: best.line.value, distance: bestD, line: best.line } : null;
  }
}

/** The edge's position across its axis: x of a vertical edge (axis "y"), y of a horizontal one. */
function position(edge: ObjectEdge): number {
  return edge.axis === 'y' ? edge.start.x : edge.start.y;
}

interface Correction {
  hit: LineHit;
  edge: ObjectEdge;
  delta: number;
}

/**
 * The best correction over the object's edges of one axis: each edge is offered the grid line
 * nearest to it and the nearest registered line; the smallest move within the radius wins (the
 * earlier edge, and the grid before a line, on equal moves).
 */
function correction(
  edges: readonly ObjectEdge[],
  edgeAxis: 'x' | 'y',
  lines: SnapEdgeLines,
  margin: number | null,
  radius: number,
  exclude: ReadonlySet<string>,
): Correction | null {
  // A vertical edge (axis "y") lands on vertical lines (axis "x") and the reverse.
  const lineAxis = edgeAxis === 'y' ? 'x' : 'y';
  let best: Correction | null = null;
  for (const edge of edges) {
    if (edge.axis !== edgeAxis) continue;
    const at = position(edge);
    if (!Number.isFinite(at)) continue;
    let hit: LineHit | null = null;
    if (margin !== null) {
      const value = Math.round(at / margin) * margin;
      const distance = Math.abs(value - at);
      if (distance <= radius) hit = { value, distance, line: null };
    }
    const line = lines.nearest(lineAxis, at, radius, exclude);
    if (line && (!hit || line.distance < hit.distance)) hit = line;
    if (hit && (!best || hit.distance < best.hit.distance)) best = { hit, edge, delta: hit.value - at };
  }
  return best;
}

export interface EdgeSnapOptions {
  /** Grid lines take part: the grid is visible and snapping to it is on. */
  snapToGrid: boolean;
  gridSettings: SnapGridSettings;
  radius: number;
}

export interface EdgeSnapResult {
  point: Point;
  snapEdges: SnapEdge[];
}

const usableMargin = (m: number) => (m > 0 && Number.isFinite(m) ? m : null);

/**
 * The pointer moved by the horizontal and vertical corrections that bring the dragged object's
 * edges onto grid or edge lines, with the lines the indicator shows; null when neither applies.
 */
export function getSnapPointForEdges(
  pointer: Point,
  context: SnapEdgeContext,
  lines: SnapEdgeLines,
  options: EdgeSnapOptions,
): EdgeSnapResult | null {
  const exclude = new Set(context.excludeIds);
  const { snapToGrid, gridSettings, radius } = options;
  const marginX = snapToGrid ? usableMargin(gridSettings.marginX) : null;
  const marginY = snapToGrid ? usableMargin(gridSettings.marginY) : null;
  const horizontal = correction(context.objectEdges, 'y', lines, marginX, radius, exclude);
  const vertical = correction(context.objectEdges, 'x', lines, marginY, radius, exclude);
  if (!horizontal && !vertical) return null;
  const dx = horizontal?.delta ?? 0;
  const dy = vertical?.delta ?? 0;
  const snapEdges: SnapEdge[] = [];
  if (horizontal) {
    const x = horizontal.hit.value;
    const { start, end } = horizontal.edge;
    snapEdges.push({ start: { x, y: Math.min(start.y, end.y) + dy }, end: { x, y: Math.max(start.y, end.y) + dy } });
    const line = horizontal.hit.line;
    if (line) snapEdges.push({ start: { x, y: line.rangeMin }, end: { x, y: line.rangeMax } });
  }
  if (vertical) {
    const y = vertical.hit.value;
    const { start, end } = vertical.edge;
    snapEdges.push({ start: { x: Math.min(start.x, end.x) + dx, y }, end: { x: Math.max(start.x, end.x) + dx, y } });
    const line = vertical.hit.line;
    if (line) snapEdges.push({ start: { x: line.rangeMin, y }, end: { x: line.rangeMax, y } });
  }
  return { point: { x: pointer.x + dx, y: pointer.y + dy }, snapEdges };
}
