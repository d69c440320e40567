// Shapes the page draws itself: guide outlines from their punch points, dashed lines, the rubber
// band of the shape being drawn, and the sampling and bounds of shapes for hit tests and
// thumbnails. Splines come from the engine's preview functions. Units are program units, y up.
import { EPunchPointAttr, type Point } from '@/engine';
import {
  arcThrough,
  boundsOfPoints,
  circumcircle,
  ellipseParams,
  sampleArc,
  sampleCircle,
  sampleEllipse,
  unionBounds,
} from './geometry';
import type { Bounds, SplineFunction, TangentPoint } from './types';

/** Where shapes are drawn: a Pixi Graphics, or any recorder of the same two calls. */
export interface PathSink {
  moveTo(x: number, y: number): unknown;
  lineTo(x: number, y: number): unknown;
}

export interface ShapePoint extends Point {
  attr: number;
  tangentX?: number;
  tangentY?: number;
}

/** Segments of a drawn circle or arc. */
const CURVE_SEGMENTS = 64;

/** The pieces [from, to] (distances from A) of a dashed line of length `length`. */
export function dashPieces(length: number, dash = 4, gap = 2): [number, number][] {
  if (!(length > 0) || !(dash > 0) || gap < 0) return length > 0 ? [[0, length]] : [];
  const period = dash + gap;
  const count = Math.floor(length / period);
  const out: [number, number][] = [];
  for (let i = 0; i < count; i++) out.push([i * period, i * period + dash]);
  const end = count * period;
  if (end < length) out.push([end, length]);
  return out;
}

export function dashedLine(sink: PathSink, a: Point, b: Point, dash = 4, gap = 2): void {
  const length = Math.hypot(b.x - a.x, b.y - a.y);
  if (length === 0) return;
  const ux = (b.x - a.x) / length;
  const uy = (b.y - a.y) / length;
  for (const [s, e] of dashPieces(length, dash, gap)) {
    sink.moveTo(a.x + ux * s, a.y + uy * s);
    sink.lineTo(a.x + ux * e, a.y + uy * e);
  }
}

export function drawPolyline(sink: PathSink, points: readonly Point[]): void {
  if (points.length < 2) return;
  sink.moveTo(points[0].x, points[0].y);
  for (let i = 1; i < points.length; i++) sink.lineTo(points[i].x, points[i].y);
}

function plain(points: readonly Point[]): Point[] {
  return points.map((p) => ({ x: p.x, y: p.y }));
}

/**
 * The polylines of an outline's shape from its punch points, chosen by the second point's attr;
 * nothing for fewer than two points.
 */
export function shapePolylines(points: readonly ShapePoint[], plotSpline?: SplineFunction): Point[][] {
  if (points.length < 2) return [];
  switch (points[1].attr) {
    case EPunchPointAttr.SPLINE: {
      const plotted = plotSpline ? plotSpline(plain(points), 1) : [];
      return [plotted && plotted.length > 0 ? plotted : plain(points)];
    }
    case EPunchPointAttr.CIRCLE: {
      const c = points[1];
      return [sampleCircle(c.x, c.y, Math.hypot(points[0].x - c.x, points[0].y - c.y), CURVE_SEGMENTS)];
    }
    case EPunchPointAttr.CIRCLE3: {
      if (points.length < 3) return [];
      const circle = circumcircle(points[0], points[1], points[2]);
      if (!circle) return [plain([points[0], points[2]])];
      return [sampleCircle(circle.cx, circle.cy, circle.r, CURVE_SEGMENTS)];
    }
    case EPunchPointAttr.ARC: {
      const out: Point[][] = [];
      for (let i = 0; i + 2 < points.length; i += 2)
        out.push(sampleArc(points[i], points[i + 1], points[i + 2], CURVE_SEGMENTS));
      return out;
    }
    case EPunchPointAttr.ELLIPSE: {
      if (points.length < 3) return [];
      return [sampleEllipse(ellipseParams(points[1], points[0], points[2]), CURVE_SEGMENTS)];
    }
    default:
      return [plain(points)];
  }
}

/** Draws an outline's shape from its punch points. */
export function drawShape(sink: PathSink, points: readonly ShapePoint[], plotSpline?: SplineFunction): void {
  for (const line of shapePolylines(points, plotSpline)) drawPolyline(sink, line);
}

/** The shape as one list of points, for hit tests and bounds. */
export function sampleShape(points: readonly ShapePoint[], n = 36, plotSpline?: SplineFunction): Point[] {
  if (points.length < 2) return plain(points);
  switch (points[1].attr) {
    case EPunchPointAttr.CIRCLE: {
      const c = points[1];
      return sampleCircle(c.x, c.y, Math.hypot(points[0].x - c.x, points[0].y - c.y), n);
    }
    case EPunchPointAttr.CIRCLE3: {
      if (points.length < 3) return plain(points);
      const circle = circumcircle(points[0], points[1], points[2]);
      return circle ? sampleCircle(circle.cx, circle.cy, circle.r, n) : plain([points[0], points[2]]);
    }
    case EPunchPointAttr.ARC: {
      if (points.length < 3) return plain(points);
      const out: Point[] = [];
      for (let i = 0; i + 2 < points.length; i += 2) {
        const arc = sampleArc(points[i], points[i + 1], points[i + 2], n);
        out.push(...(out.length > 0 ? arc.slice(1) : arc));
      }
      return out;
    }
    case EPunchPointAttr.ELLIPSE:
      if (points.length < 3) return plain(points);
      return sampleEllipse(ellipseParams(points[1], points[0], points[2]), n);
    case EPunchPointAttr.SPLINE: {
      const plotted = plotSpline ? plotSpline(plain(points), 20) : [];
      return plotted && plotted.length > 0 ? plotted : plain(points);
    }
    default:
      return plain(points);
  }
}

function circleBounds(cx: number, cy: number, r: number): Bounds {
  return { minX: cx - r, maxX: cx + r, minY: cy - r, maxY: cy + r };
}

/** The box of an outline's shape, or null for no points. */
export function shapeBounds(points: readonly ShapePoint[]): Bounds | null {
  if (points.length === 0) return null;
  if (points.length < 2) return boundsOfPoints(points);
  switch (points[1].attr) {
    case EPunchPointAttr.CIRCLE: {
      const c = points[1];
      return circleBounds(c.x, c.y, Math.hypot(points[0].x - c.x, points[0].y - c.y));
    }
    case EPunchPointAttr.CIRCLE3: {
      const circle = points.length >= 3 ? circumcircle(points[0], points[1], points[2]) : null;
      return circle ? circleBounds(circle.cx, circle.cy, circle.r) : boundsOfPoints(points);
    }
    case EPunchPointAttr.ARC: {
      let box: Bounds | null = null;
      for (let i = 0; i + 2 < points.length; i += 2) {
        const circle = circumcircle(points[i], points[i + 1], points[i + 2]);
        box = unionBounds(
          box,
          circle ? circleBounds(circle.cx, circle.cy, circle.r) : boundsOfPoints([points[i], points[i + 2]]),
        );
      }
      return box ?? boundsOfPoints(points);
    }
    case EPunchPointAttr.ELLIPSE: {
      if (points.length < 3) return boundsOfPoints(points);
      const e = ellipseParams(points[1], points[0], points[2]);
      return circleBounds(e.cx, e.cy, Math.max(e.a, e.b));
    }
    default:
      return boundsOfPoints(points);
  }
}

// ---- The rubber band of the shape being drawn ------------------------------------------------

export type InputPreviewKind =
  | 'none'
  | 'polyline'
  | 'needle-point'
  | 'spline'
  | 'spline-with-tangent'
  | 'circle-radius'
  | 'circle-diameter'
  | 'circle-three'
  | 'semi-circle'
  | 'arc'
  | 'rect'
  | 'ellipse-on-input'
  | 'ellipse-on-move';

export interface InputPreviewCommand {
  kind: InputPreviewKind;
  points: TangentPoint[];
  width?: number;
  append?: boolean;
  /** "needle-point": the longest step drawn as a stitch, in units. */
  maxPitch?: number;
}

export interface RubberBandOptions {
  plotSpline?: SplineFunction;
  plotSplineWithTangent?: (points: TangentPoint[], step: number) => Point[];
  feedDash: number;
  feedGap: number;
}

/** Solid and dashed polylines of one rubber-band command. */
export interface RubberBandGeometry {
  solid: Point[][];
  dashed: Point[][];
}

function ellipseRotated(cx: number, cy: number, a: number, b: number, rotation: number): Point[] {
  return sampleEllipse({ cx, cy, a: Math.max(a, 0.001), b: Math.max(b, 0.001), rotation }, CURVE_SEGMENTS);
}

/** Distance of p from the line through a and b (0 when a and b coincide). */
function distanceFromLine(p: Point, a: Point, b: Point): number {
  const l = Math.hypot(b.x - a.x, b.y - a.y);
  if (l === 0) return Math.hypot(p.x - a.x, p.y - a.y);
  return Math.abs((b.x - a.x) * (a.y - p.y) - (a.x - p.x) * (b.y - a.y)) / l;
}

export function rubberBandGeometry(command: InputPreviewCommand, options: RubberBandOptions): RubberBandGeometry {
  const pts = command.points;
  const solid: Point[][] = [];
  const dashed: Point[][] = [];
  switch (command.kind) {
    case 'none':
      break;
    case 'polyline':
      if (pts.length >= 2) solid.push(plain(pts));
      break;
    case 'needle-point': {
      const max = command.maxPitch ?? Infinity;
      for (let i = 1; i < pts.length; i++) {
        const a = pts[i - 1];
        const b = pts[i];
        const seg = [
          { x: a.x, y: a.y },
          { x: b.x, y: b.y },
        ];
        // A step beyond the maximum pitch would be a feed.
        if (Math.abs(b.x - a.x) > max || Math.abs(b.y - a.y) > max) dashed.push(seg);
        else solid.push(seg);
      }
      break;
    }
    case 'spline': {
      if (pts.length < 2) break;
      const plotted = options.plotSpline ? options.plotSpline(plain(pts), 1) : [];
      solid.push(plotted && plotted.length > 1 ? plotted : plain(pts));
      break;
    }
    case 'spline-with-tangent': {
      if (pts.length < 2) break;
      const plotted = options.plotSplineWithTangent ? options.plotSplineWithTangent(pts, 1) : [];
      solid.push(plotted && plotted.length > 1 ? plotted : plain(pts));
      break;
    }
    case 'circle-radius':
      if (pts.length >= 2) {
        const c = pts[1];
        solid.push(sampleCircle(c.x, c.y, Math.hypot(pts[0].x - c.x, pts[0].y - c.y), CURVE_SEGMENTS));
      }
      break;
    case 'circle-diameter':
      if (pts.length >= 2) {
        const cx = (pts[0].x + pts[1].x) / 2;
        const cy = (pts[0].y + pts[1].y) / 2;
        solid.push(sampleCircle(cx, cy, Math.hypot(pts[0].x - cx, pts[0].y - cy), CURVE_SEGMENTS));
      }
      break;
    case 'circle-three':
      if (pts.length >= 3) {
        const circle = circumcircle(pts[0], pts[1], pts[2]);
        solid.push(circle ? sampleCircle(circle.cx, circle.cy, circle.r, CURVE_SEGMENTS) : plain([pts[0], pts[2]]));
      } else if (pts.length === 2) solid.push(plain(pts));
      break;
    case 'semi-circle':
      if (pts.length >= 2) {
        const cx = (pts[0].x + pts[1].x) / 2;
        const cy = (pts[0].y + pts[1].y) / 2;
        const r = Math.hypot(pts[0].x - cx, pts[0].y - cy);
        const start = Math.atan2(pts[1].y - cy, pts[1].x - cx);
        let end = Math.atan2(pts[0].y - cy, pts[0].x - cx);
        while (end <= start) end += 2 * Math.PI;
        const arc: Point[] = [];
        for (let i = 0; i <= CURVE_SEGMENTS; i++) {
          const t = start + ((end - start) * i) / CURVE_SEGMENTS;
          arc.push({ x: cx + r * Math.cos(t), y: cy + r * Math.sin(t) });
        }
        solid.push(arc);
      }
      break;
    case 'arc': {
      let last = 0;
      for (let i = 0; i + 2 < pts.length; i += 2) {
        solid.push(
          arcThrough(pts[i], pts[i + 1], pts[i + 2])
            ? sampleArc(pts[i], pts[i + 1], pts[i + 2], CURVE_SEGMENTS)
            : plain([pts[i], pts[i + 2]]),
        );
        last = i + 2;
      }
      if (pts.length === 2) solid.push(plain(pts));
      else if (pts.length > 2 && pts.length % 2 === 0) solid.push(plain([pts[last], pts[pts.length - 1]]));
      break;
    }
    case 'rect': {
      if (pts.length < 2) break;
      const [a, b] = pts;
      if (pts.length === 2) {
        solid.push(plain([a, b]));
        break;
      }
      const l = Math.hypot(b.x - a.x, b.y - a.y);
      if (l === 0) break;
      // Unit normal of a-b and the third point's signed distance along it.
      const nx = -(b.y - a.y) / l;
      const ny = (b.x - a.x) / l;
      const d = (pts[2].x - a.x) * nx + (pts[2].y - a.y) * ny;
      solid.push([
        { x: a.x, y: a.y },
        { x: b.x, y: b.y },
        { x: b.x + nx * d, y: b.y + ny * d },
        { x: a.x + nx * d, y: a.y + ny * d },
        { x: a.x, y: a.y },
      ]);
      break;
    }
    case 'ellipse-on-input': {
      if (pts.length < 2) break;
      const cx = (pts[0].x + pts[1].x) / 2;
      const cy = (pts[0].y + pts[1].y) / 2;
      const a = Math.hypot(pts[1].x - cx, pts[1].y - cy);
      const b = pts.length >= 3 ? distanceFromLine(pts[2], pts[0], pts[1]) : 0;
      solid.push(ellipseRotated(cx, cy, a, b, Math.atan2(pts[1].y - cy, pts[1].x - cx)));
      break;
    }
    case 'ellipse-on-move': {
      if (pts.length < 2) break;
      const c = pts[1];
      const a = Math.hypot(pts[0].x - c.x, pts[0].y - c.y);
      const b = pts.length >= 3 ? Math.hypot(pts[2].x - c.x, pts[2].y - c.y) : 0;
      solid.push(ellipseRotated(c.x, c.y, a, b, Math.atan2(pts[0].y - c.y, pts[0].x - c.x)));
      break;
    }
  }
  return { solid, dashed };
}

/** Draws one rubber-band command: solid pieces as lines, feed-like pieces dashed. */
export function drawRubberBand(sink: PathSink, command: InputPreviewCommand, options: RubberBandOptions): void {
  const { solid, dashed } = rubberBandGeometry(command, options);
  for (const line of solid) drawPolyline(sink, line);
  for (const line of dashed)
    for (let i = 1; i < line.length; i++) dashedLine(sink, line[i - 1], line[i], options.feedDash, options.feedGap);
}
