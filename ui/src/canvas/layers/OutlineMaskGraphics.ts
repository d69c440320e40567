// Outline masks: each outline's box as four dashed edges and its own path (guides by their shape,
// others by their needle points, feeds dashed), grouped by colour and alpha; eight scale handles per
// drawn outline; a hit area that picks outlines (through the canvas's spatial index) and handles.
import { Graphics, type FederatedPointerEvent, type Texture } from 'pixi.js';
import { EPunchPointAttr, type Point } from '@/engine';
import type { ViewSettings } from '@/state/editorChannels';
import type { OutlineRecord, RectRecord } from '@/state/records';
import { BaseGraphics, destroyDisplay, type LayerContext } from '../BaseGraphics';
import { CanvasEvents, type ScaleHandle } from '../canvasEventBus';
import { QuadWriter, quadMesh } from '../quads';
import { outlinePickThreshold } from '../pickTolerance';
import { sampleShape } from '../shapes';
import { discTexture } from '../textures';
import type { Bounds } from '../types';
import { dashedSegment, dashes, dashTexture, solidTexture } from './lineDrawing';

export const HANDLE_RADIUS = 5;
export const MASK_DASH = 8;
export const MASK_GAP = 4;

/** A mask as bounds; thinner than 0.001 units in a direction it is widened to 50 units there. */
export function widenedMask(mask: RectRecord): Bounds {
  let minX = Math.min(mask.left, mask.right);
  let maxX = Math.max(mask.left, mask.right);
  let minY = Math.min(mask.bottom, mask.top);
  let maxY = Math.max(mask.bottom, mask.top);
  if (maxX - minX < 0.001) {
    const cx = (minX + maxX) / 2;
    minX = cx - 25;
    maxX = cx + 25;
  }
  if (maxY - minY < 0.001) {
    const cy = (minY + maxY) / 2;
    minY = cy - 25;
    maxY = cy + 25;
  }
  return { minX, maxX, minY, maxY };
}

/** The eight handle positions: 0 top left, then clockwise to 7 left middle (y up). */
export function handlePositions(b: Bounds): Point[] {
  const mx = (b.minX + b.maxX) / 2;
  const my = (b.minY + b.maxY) / 2;
  return [
    { x: b.minX, y: b.maxY },
    { x: mx, y: b.maxY },
    { x: b.maxX, y: b.maxY },
    { x: b.maxX, y: my },
    { x: b.maxX, y: b.minY },
    { x: mx, y: b.minY },
    { x: b.minX, y: b.minY },
    { x: b.minX, y: my },
  ];
}

const UNIFORM_ONLY = new Set<number>([
  EPunchPointAttr.ARC,
  EPunchPointAttr.CIRCLE,
  EPunchPointAttr.CIRCLE3,
  EPunchPointAttr.ELLIPSE,
]);

/** The handle record of handle i: the opposite handle (rounded) as pivot, and the axis of an edge handle. */
export function scaleHandle(handles: readonly Point[], i: number, uniformOnly: boolean): ScaleHandle {
  const p = handles[(i + 4) % 8];
  const handle: ScaleHandle = { index: i, pivot: { x: Math.round(p.x), y: Math.round(p.y) } };
  if (i % 2 === 1 && !uniformOnly) handle.axis = i % 4 === 1 ? 'y' : 'x';
  return handle;
}

export function isUniformOnly(outline: OutlineRecord): boolean {
  const second = outline.punchPoints[1];
  return second !== undefined && UNIFORM_ONLY.has(second.attr);
}

interface Group {
  color: number;
  alpha: number;
  indices: number[];
}

export class OutlineMaskGraphics extends BaseGraphics {
  private outlines: readonly OutlineRecord[] = [];
  private view: ViewSettings | null = null;
  private defaultColor = 0xffffff;
  private defaultAlpha = 1;
  private readonly colors = new Map<number, number>();
  private readonly alphas = new Map<number, number>();
  private drawn: { outline: number; handles: Point[] }[] = [];
  private readonly writer = new QuadWriter(0);
  private readonly edgeWriter = new QuadWriter(0);
  private readonly feedWriter = new QuadWriter(0);
  private readonly handleWriter = new QuadWriter(0);

  constructor(
    private readonly ctx: LayerContext,
    zIndex = 5,
  ) {
    super('outlineMaskGraphics', zIndex, { updateOn: 'zoomEnd' });
    if (!ctx.viewOnly) this.listen();
  }

  build(outlines: readonly OutlineRecord[], viewSettings: ViewSettings): void {
    this.outlines = outlines;
    this.view = viewSettings;
    this.colors.clear();
    this.alphas.clear();
    this.redraw();
  }

  private groups(): Group[] {
    const groups = new Map<string, Group>();
    for (let i = 0; i < this.outlines.length; i++) {
      const color = this.colors.get(i) ?? this.defaultColor;
      const alpha = this.alphas.get(i) ?? this.defaultAlpha;
      const key = `${color}:${alpha}`;
      let g = groups.get(key);
      if (!g) groups.set(key, (g = { color, alpha, indices: [] }));
      g.indices.push(i);
    }
    return [...groups.values()].filter((g) => g.alpha > 0);
  }

  protected draw(): void {
    this.clear();
    this.drawn = [];
    const view = this.view;
    if (!view || this.outlines.length === 0) return;
    const scale = this.currentViewportScale;
    const hw = view.outlineMask.size / scale / 2;
    const maskDashes = dashes(MASK_DASH / scale, MASK_GAP / scale);
    const feedDashes = dashes(Math.max(view.feed.dash / scale, 0), Math.max(view.feed.gap / scale, 0));
    const groups = this.groups();
    const handleR = HANDLE_RADIUS / scale;
    const handles = this.handleWriter;
    handles.reset();
    const spline = this.ctx.plot.PlotSpline?.bind(this.ctx.plot);
    const edges = this.edgeWriter;
    const feeds = this.feedWriter;
    const stitches = this.writer;
    for (const g of groups) {
      let steps = 0;
      let feedSteps = 0;
      for (const i of g.indices) {
        const nps = this.outlines[i].needlePoints;
        steps += nps.length;
        for (let k = 1; k < nps.length; k++) if (nps[k].isFeed) feedSteps++;
      }
      edges.reset();
      feeds.reset();
      stitches.reset();
      edges.reserve(g.indices.length * 8);
      stitches.reserve(steps);
      feeds.reserve(feedSteps * 2);
      handles.reserve(g.indices.length * 8);
      for (const i of g.indices) {
        const outline = this.outlines[i];
        const b = widenedMask(outline.mask);
        dashedSegment(edges, b.minX, b.maxY, b.maxX, b.maxY, hw, maskDashes);
        dashedSegment(edges, b.maxX, b.maxY, b.maxX, b.minY, hw, maskDashes);
        dashedSegment(edges, b.maxX, b.minY, b.minX, b.minY, hw, maskDashes);
        dashedSegment(edges, b.minX, b.minY, b.minX, b.maxY, hw, maskDashes);
        if (outline.isGuide) {
          const pts = sampleShape(outline.punchPoints, 36, spline);
          stitches.reserve(pts.length);
          for (let k = 1; k < pts.length; k++)
            stitches.segment(pts[k - 1].x, pts[k - 1].y, pts[k].x, pts[k].y, hw, 0.5, 0.5);
        } else {
          const nps = outline.needlePoints;
          for (let k = 1; k < nps.length; k++) {
            const a = nps[k - 1];
            const c = nps[k];
            if (c.isFeed) dashedSegment(feeds, a.x, a.y, c.x, c.y, hw, feedDashes);
            else stitches.segment(a.x, a.y, c.x, c.y, hw, 0.5, 0.5);
          }
        }
        const positions = handlePositions(b);
        this.drawn.push({ outline: i, handles: positions });
        for (const h of positions) handles.square(h.x, h.y, handleR);
      }
      this.addMesh(edges, dashTexture(maskDashes.dash, maskDashes.gap), g);
      this.addMesh(feeds, dashTexture(feedDashes.dash, feedDashes.gap), g);
      this.addMesh(stitches, solidTexture(), g);
    }
    // The handles take the colour and alpha of the first drawn group.
    if (groups.length > 0) this.addMesh(handles, discTexture(), groups[0]);
    if (this.ctx.developer().showOutlineHitArea) this.drawHitArea();
  }

  private addMesh(writer: QuadWriter, texture: Texture, g: Group): void {
    const mesh = quadMesh(writer, texture, g.color, g.alpha);
    if (!mesh) return;
    (mesh.geometry as { batchMode: string }).batchMode = 'no-batch';
    this.container.addChild(mesh);
  }

  // ---- Colours -------------------------------------------------------------------------------

  /** The colour of points or outlines that have none of their own. */
  get color(): number {
    return this.defaultColor;
  }

  override setTint(color: number): void {
    this.updateColorAll(color);
  }

  updateColorAll(color: number): void {
    const changed = color !== this.defaultColor || this.colors.size > 0;
    this.defaultColor = color;
    this.colors.clear();
    if (changed) this.redraw();
  }

  updateAlphaAll(alpha: number): void {
    const changed = alpha !== this.defaultAlpha || this.alphas.size > 0;
    this.defaultAlpha = alpha;
    this.alphas.clear();
    if (changed) this.redraw();
  }

  private indicesOf(objects: readonly (OutlineRecord | number)[]): number[] {
    return objects.map((o) => (typeof o === 'number' ? o : o.index)).filter((i) => i >= 0 && i < this.outlines.length);
  }

  updateColor(objects: readonly (OutlineRecord | number)[], color: number): void {
    for (const i of this.indicesOf(objects)) this.colors.set(i, color);
    this.redraw();
  }

  updateAlpha(objects: readonly (OutlineRecord | number)[], alpha: number): void {
    for (const i of this.indicesOf(objects)) this.alphas.set(i, alpha);
    this.redraw();
  }

  // ---- Picking -------------------------------------------------------------------------------

  get pickThreshold(): number {
    return outlinePickThreshold(this.currentViewportScale);
  }

  /** The outline whose stroke is picked at (x, y), or null. */
  pickOutline(x: number, y: number): OutlineRecord | null {
    if (this.outlines.length === 0) return null;
    return this.ctx.index.pickOutline(x, y, this.pickThreshold);
  }

  /** A scale handle of a drawn outline within 5 / scale of (x, y), or null. */
  pickHandle(x: number, y: number): ScaleHandle | null {
    const r = HANDLE_RADIUS / this.currentViewportScale;
    for (const d of this.drawn) {
      for (let i = 0; i < 8; i++) {
        const h = d.handles[i];
        if ((h.x - x) ** 2 + (h.y - y) ** 2 <= r * r)
          return scaleHandle(d.handles, i, isUniformOnly(this.outlines[d.outline]));
      }
    }
    return null;
  }

  private listen(): void {
    const c = this.container;
    c.eventMode = 'static';
    c.hitArea = {
      contains: (x: number, y: number) =>
        this.visible && this.outlines.length > 0 && (this.pickHandle(x, y) !== null || this.pickOutline(x, y) !== null),
    };
    c.on('pointerdown', (e: FederatedPointerEvent) => {
      const p = c.toLocal(e.global);
      const payload = { localX: p.x, localY: p.y, rawEvent: e };
      const handle = this.pickHandle(p.x, p.y);
      if (handle) {
        this.ctx.bus.emit(CanvasEvents.OUTLINE_SCALE_HANDLE_DOWN, payload, handle);
        return;
      }
      const outline = this.pickOutline(p.x, p.y);
      if (outline) this.ctx.bus.emit(CanvasEvents.OUTLINE_MOUSE_DOWN, payload, outline);
    });
    c.on('pointertap', (e: FederatedPointerEvent) => {
      const p = c.toLocal(e.global);
      const outline = this.pickOutline(p.x, p.y);
      if (outline) this.ctx.bus.emit(CanvasEvents.OUTLINE_CLICK, { localX: p.x, localY: p.y, rawEvent: e }, outline);
    });
  }

  private drawHitArea(): void {
    const t = this.pickThreshold;
    const g = new Graphics();
    this.ctx.index.forEachOutlineStrokeBox((_, minX, minY, maxX, maxY) => {
      g.rect(minX - t, minY - t, maxX - minX + 2 * t, maxY - minY + 2 * t);
    });
    g.stroke({ width: 1 / this.currentViewportScale, color: 0x00ffff, alpha: 0.8 });
    this.container.addChild(g);
  }

  override destroy(): void {
    for (const child of this.container.removeChildren()) destroyDisplay(child);
    this.outlines = [];
    this.drawn = [];
  }
}
