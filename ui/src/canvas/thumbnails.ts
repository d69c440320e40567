// Small pictures of outlines (the navigation tree) and of DXF layers: 64 x 64 pixels, the drawing
// fitted into 56 x 56 and centred, upright, taken from the renderer at resolution 1.
import { Container, Graphics, Rectangle, type Renderer } from 'pixi.js';
import type { Point } from '@/engine';
import type { CanvasColors } from '@/state/canvasThemes';
import type { OutlineRecord } from '@/state/records';
import { boundsOfPoints, unionBounds } from './geometry';
import { dashedLine, shapeBounds, shapePolylines } from './shapes';
import { parseColor } from './textures';
import type { Bounds, SplineFunction } from './types';

export const THUMBNAIL_SIZE = 64;
export const THUMBNAIL_FIT = 56;

/** The box of what a thumbnail shows of an outline; null when it shows nothing. */
export function outlineThumbnailBounds(outline: OutlineRecord): Bounds | null {
  if (outline.isGuide) return shapeBounds(outline.punchPoints);
  if (outline.needlePoints.length === 0) return null;
  const m = outline.mask;
  return {
    minX: Math.min(m.left, m.right),
    maxX: Math.max(m.left, m.right),
    minY: Math.min(m.bottom, m.top),
    maxY: Math.max(m.bottom, m.top),
  };
}

/** Units to thumbnail pixels (y down), or null when the bounds cannot be drawn. */
export function thumbnailMapping(b: Bounds | null): ((p: Point) => Point) | null {
  if (!b) return null;
  const w = b.maxX - b.minX;
  const h = b.maxY - b.minY;
  if (w < 0 || h < 0 || (w === 0 && h === 0) || !Number.isFinite(w) || !Number.isFinite(h)) return null;
  const f = Math.min(w > 0 ? THUMBNAIL_FIT / w : Infinity, h > 0 ? THUMBNAIL_FIT / h : Infinity);
  const ox = (THUMBNAIL_SIZE - w * f) / 2;
  const oy = (THUMBNAIL_SIZE - h * f) / 2;
  return (p) => ({ x: (p.x - b.minX) * f + ox, y: (b.maxY - p.y) * f + oy });
}

/** Draws an outline's needle points (feeds dashed 2 / 1) or a guide's shape, mapped; false when nothing is drawn. */
function drawOutline(
  g: Graphics,
  outline: OutlineRecord,
  map: (p: Point) => Point,
  spline: SplineFunction | undefined,
): boolean {
  if (outline.isGuide) {
    const lines = shapePolylines(outline.punchPoints, spline).filter((l) => l.length >= 2);
    for (const line of lines) {
      const first = map(line[0]);
      g.moveTo(first.x, first.y);
      for (let i = 1; i < line.length; i++) {
        const p = map(line[i]);
        g.lineTo(p.x, p.y);
      }
    }
    return lines.length > 0;
  }
  const nps = outline.needlePoints;
  if (nps.length < 2) return false;
  for (let i = 1; i < nps.length; i++) {
    const a = map(nps[i - 1]);
    const b = map(nps[i]);
    if (nps[i].isFeed) dashedLine(g, a, b, 2, 1);
    else g.moveTo(a.x, a.y).lineTo(b.x, b.y);
  }
  return true;
}

function snapshot(renderer: Renderer, g: Graphics): string {
  const holder = new Container();
  holder.addChild(g);
  try {
    const canvas = renderer.extract.canvas({
      target: holder,
      frame: new Rectangle(0, 0, THUMBNAIL_SIZE, THUMBNAIL_SIZE),
      resolution: 1,
    }) as HTMLCanvasElement;
    return canvas.toDataURL('image/png');
  } finally {
    holder.destroy({ children: true });
  }
}

/** One PNG data URL per outline that has something to draw, by outline index. */
export function generateOutlineThumbnails(
  renderer: Renderer,
  outlines: readonly OutlineRecord[],
  colors: CanvasColors,
  spline?: SplineFunction,
): Map<number, string> {
  const out = new Map<number, string>();
  const stitch = parseColor(colors.stitchColor).color;
  const guide = parseColor(colors.guideColor).color;
  for (const outline of outlines) {
    const map = thumbnailMapping(outlineThumbnailBounds(outline));
    if (!map) continue;
    const g = new Graphics();
    try {
      if (!drawOutline(g, outline, map, spline)) continue;
      g.stroke({ width: 1, color: outline.isGuide ? guide : stitch });
      out.set(outline.index, snapshot(renderer, g));
    } finally {
      if (!g.destroyed) g.destroy();
    }
  }
  return out;
}

/** One picture of all the outlines' needle points in the layer's colour; empty when there is nothing. */
export function generateDxfLayerThumbnail(
  renderer: Renderer,
  outlines: readonly OutlineRecord[],
  color: string | number,
): string {
  let bounds: Bounds | null = null;
  for (const o of outlines) if (o.needlePoints.length > 0) bounds = unionBounds(bounds, boundsOfPoints(o.needlePoints));
  const map = thumbnailMapping(bounds);
  if (!map) return '';
  const g = new Graphics();
  try {
    let drawn = false;
    for (const o of outlines) if (!o.isGuide && drawOutline(g, o, map, undefined)) drawn = true;
    if (!drawn) return '';
    g.stroke({ width: 1, color: parseColor(color).color });
    return snapshot(renderer, g);
  } finally {
    if (!g.destroyed) g.destroy();
  }
}
