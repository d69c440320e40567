// Plane geometry shared by the canvas layers and the controllers. Units are program units, y up.
import { ECenterMode, type Point } from '@/engine';
import type { RectRecord } from '@/state/records';
import type { Bounds } from './types';

export function measureDistance(a: Point, b: Point): { dist: number; dx: number; dy: number } {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  return { dist: Math.round(Math.hypot(dx, dy) * 100) / 100, dx, dy };
}

/** The point at most `maxDistance` from `from` on the way to `to`. */
export function moveTowards(from: Point, to: Point, maxDistance: number): Point {
  if (maxDistance < 0) throw new Error('maxDistance must be >= 0');
  const { dist } = measureDistance(from, to);
  if (dist === 0 || maxDistance === 0) return { x: from.x, y: from.y };
  if (dist <= maxDistance) return { x: to.x, y: to.y };
  const length = Math.hypot(to.x - from.x, to.y - from.y);
  const t = maxDistance / length;
  return { x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t };
}

/** Drops each point that lies within 0.1 units of the last point kept. */
export function dedupePoints<T extends Point>(points: readonly T[]): T[] {
  const out: T[] = [];
  for (const p of points) {
    const last = out[out.length - 1];
    if (!last || (p.x - last.x) ** 2 + (p.y - last.y) ** 2 > 0.01) out.push(p);
  }
  return out;
}

export function pointsEqual(a: Point, b: Point, eps = 0.00001): boolean {
  return Math.abs(a.x - b.x) < eps && Math.abs(a.y - b.y) < eps;
}

/** The centre of the union of the rectangles (top is the larger y). */
export function masksCenter(masks: readonly RectRecord[]): Point | null {
  if (masks.length === 0) return null;
  let left = Infinity;
  let right = -Infinity;
  let bottom = Infinity;
  let top = -Infinity;
  for (const m of masks) {
    left = Math.min(left, m.left, m.right);
    right = Math.max(right, m.left, m.right);
    bottom = Math.min(bottom, m.bottom, m.top);
    top = Math.max(top, m.bottom, m.top);
  }
  return { x: (left + right) / 2, y: (bottom + top) / 2 };
}

export function rotationCenter(outlines: readonly { mask: RectRecord }[], mode: number, point: Point): Point | null {
  if (mode === ECenterMode.ORIGIN) return { x: 0, y: 0 };
  if (mode === ECenterMode.SPECIFIED_POINT) return { x: point.x, y: point.y };
  return masksCenter(outlines.map((o) => o.mask));
}

export function averageSegmentLength(points: readonly Point[]): number {
  if (points.length < 2) return 0;
  let sum = 0;
  for (let i = 1; i < points.length; i++)
    sum += Math.hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  return sum / (points.length - 1);
}

export interface Circle {
  cx: number;
  cy: number;
  r: number;
}

/** The circle through three points, or null when they are (nearly) collinear. */
export function circumcircle(p0: Point, p1: Point, p2: Point): Circle | null {
  const d = 2 * ((p1.x - p0.x) * (p2.y - p1.y) - (p1.y - p0.y) * (p2.x - p1.x));
  if (Math.abs(d) < 0.001) return null;
  const a = p0.x * p0.x + p0.y * p0.y;
  const b = p1.x * p1.x + p1.y * p1.y;
  const c = p2.x * p2.x + p2.y * p2.y;
  const cx = (a * (p1.y - p2.y) + b * (p2.y - p0.y) + c * (p0.y - p1.y)) / d;
  const cy = (a * (p2.x - p1.x) + b * (p0.x - p2.x) + c * (p1.x - p0.x)) / d;
  return { cx, cy, r: Math.hypot(p0.x - cx, p0.y - cy) };
}

export interface Arc {
  cx: number;
  cy: number;
  r: number;
  startAngle: number;
  endAngle: number;
  clockwise: boolean;
}

/** The arc from p0 through p1 to p2, or null when the three points make none. */
export function arcThrough(p0: Point, p1: Point, p2: Point): Arc | null {
  const ax = p1.x - p0.x;
  const ay = p1.y - p0.y;
  const bx = p2.x - p0.x;
  const by = p2.y - p0.y;
  const la = Math.hypot(ax, ay);
  const lb = Math.hypot(bx, by);
  if (la === 0 || lb === 0) return null;
  const cross = ax * by - ay * bx;
  if (Math.abs(cross) / (la * lb) < 0.001) return null;
  // Perpendicular bisectors of p0-p1 and p0-p2: ax * X + ay * Y = ca, bx * X + by * Y = cb.
  const ca = (ax * (p0.x + p1.x) + ay * (p0.y + p1.y)) / 2;
  const cb = (bx * (p0.x + p2.x) + by * (p0.y + p2.y)) / 2;
  const det = ax * by - ay * bx;
  if (Math.abs(det) < 0.000000001) return null;
  const cx = (ca * by - ay * cb) / det;
  const cy = (ax * cb - ca * bx) / det;
  return {
    cx,
    cy,
    r: Math.hypot(p0.x - cx, p0.y - cy),
    startAngle: Math.atan2(p0.y - cy, p0.x - cx),
    endAngle: Math.atan2(p2.y - cy, p2.x - cx),
    clockwise: cross <= 0,
  };
}

/** n + 1 points along the arc through the three points; the first and third point when there is none. */
export function sampleArc(p0: Point, p1: Point, p2: Point, n: number): Point[] {
  const arc = arcThrough(p0, p1, p2);
  if (!arc)
    return [
      { x: p0.x, y: p0.y },
      { x: p2.x, y: p2.y },
    ];
  let end = arc.endAngle;
  if (arc.clockwise && end > arc.startAngle) end -= 2 * Math.PI;
  if (!arc.clockwise && end < arc.startAngle) end += 2 * Math.PI;
  const out: Point[] = [];
  for (let i = 0; i <= n; i++) {
    const t = arc.startAngle + ((end - arc.startAngle) * i) / n;
    out.push({ x: arc.cx + arc.r * Math.cos(t), y: arc.cy + arc.r * Math.sin(t) });
  }
  return out;
}

export interface EllipseParams {
  cx: number;
  cy: number;
  a: number;
  b: number;
  rotation: number;
}

export function ellipseParams(centre: Point, a: Point, b: Point): EllipseParams {
  return {
    cx: centre.x,
    cy: centre.y,
    a: Math.max(Math.hypot(a.x - centre.x, a.y - centre.y), 0.001),
    b: Math.max(Math.hypot(b.x - centre.x, b.y - centre.y), 0.001),
    rotation: Math.atan2(a.y - centre.y, a.x - centre.x),
  };
}

/** n + 1 points around the ellipse, from the end of its first semi-axis. */
export function sampleEllipse(e: EllipseParams, n: number): Point[] {
  const cos = Math.cos(e.rotation);
  const sin = Math.sin(e.rotation);
  const out: Point[] = [];
  for (let i = 0; i <= n; i++) {
    const t = (2 * Math.PI * i) / n;
    const x = e.a * Math.cos(t);
    const y = e.b * Math.sin(t);
    out.push({ x: e.cx + x * cos - y * sin, y: e.cy + x * sin + y * cos });
  }
  return out;
}

export function sampleCircle(cx: number, cy: number, r: number, n: number): Point[] {
  const out: Point[] = [];
  for (let i = 0; i <= n; i++) {
    const t = (2 * Math.PI * i) / n;
    out.push({ x: cx + r * Math.cos(t), y: cy + r * Math.sin(t) });
  }
  return out;
}

/** A scale factor that is usable: never 0, never mirrored, within 0.01 ... 100. */
export function clampScaleFactor(f: number): number {
  if (!Number.isFinite(f) || f === 0) return 1;
  return Math.min(100, Math.max(0.01, Math.abs(f)));
}

/** The scale factors of a handle drag from `start` to `current` about `pivot`. */
export function scaleFactorsFromDrag(
  start: Point,
  current: Point,
  pivot: Point,
  axis?: 'x' | 'y',
): { scaleX: number; scaleY: number } {
  if (axis === 'x') return { scaleX: clampScaleFactor((current.x - pivot.x) / (start.x - pivot.x)), scaleY: 1 };
  if (axis === 'y') return { scaleX: 1, scaleY: clampScaleFactor((current.y - pivot.y) / (start.y - pivot.y)) };
  const d0 = Math.hypot(start.x - pivot.x, start.y - pivot.y);
  const f = d0 <= 0.000001 ? 1 : clampScaleFactor(Math.hypot(current.x - pivot.x, current.y - pivot.y) / d0);
  return { scaleX: f, scaleY: f };
}

export function scalePoint(p: Point, pivot: Point, scaleX: number, scaleY: number): Point {
  return { x: pivot.x + (p.x - pivot.x) * scaleX, y: pivot.y + (p.y - pivot.y) * scaleY };
}

/** The box of the rectangle's four corners scaled about the pivot (top is the largest y). */
export function scaleRect(r: RectRecord, pivot: Point, scaleX: number, scaleY: number): RectRecord {
  const xs = [r.left, r.right].map((x) => pivot.x + (x - pivot.x) * scaleX);
  const ys = [r.top, r.bottom].map((y) => pivot.y + (y - pivot.y) * scaleY);
  return { left: Math.min(...xs), right: Math.max(...xs), top: Math.max(...ys), bottom: Math.min(...ys) };
}

export function boundsOfPoints(points: readonly Point[]): Bounds | null {
  if (points.length === 0) return null;
  let minX = Infinity;
  let maxX = -Infinity;
  let minY = Infinity;
  let maxY = -Infinity;
  for (const p of points) {
    if (p.x < minX) minX = p.x;
    if (p.x > maxX) maxX = p.x;
    if (p.y < minY) minY = p.y;
    if (p.y > maxY) maxY = p.y;
  }
  return { minX, maxX, minY, maxY };
}

export function unionBounds(a: Bounds | null, b: Bounds | null): Bounds | null {
  if (!a) return b;
  if (!b) return a;
  return {
    minX: Math.min(a.minX, b.minX),
    maxX: Math.max(a.maxX, b.maxX),
    minY: Math.min(a.minY, b.minY),
    maxY: Math.max(a.maxY, b.maxY),
  };
}
