// Outline ghosts while outlines are moved, copied, rotated, scaled or offset. The ghosts of all
// outlines are drawn together (mask boxes filled at alpha 0.3 and outlined, stitches and dashed
// feeds at alpha 0.7) in a frame placed at the pivot: moving shifts the ghosts as one, rotating
// turns the frame about the pivot, scaling redraws the ghosts scaled about it. Offset ghosts are
// the engine's offset previews of the outlines' punch points, one line per copy.
import { Container, type Texture } from 'pixi.js';
import { EPunchPointAttr, ESubType, type Point } from '@/engine';
import type { ViewSettings } from '@/state/editorChannels';
import type { OutlineRecord, PunchPointRecord } from '@/state/records';
import { BaseGraphics, destroyDisplay, lineWidth, type LayerContext } from '../BaseGraphics';
import { scaleFactorsFromDrag, scalePoint, scaleRect } from '../geometry';
import { QuadWriter, quadMesh } from '../quads';
import { colorNumber } from '../textures';
import { dashedSegment, dashes, dashTexture, solidTexture } from './lineDrawing';
import { widenedMask } from './OutlineMaskGraphics';

export const GHOST_MASK_ALPHA = 0.3;
export const GHOST_LINE_ALPHA = 0.7;
export const OFFSET_GHOST_ALPHA = 0.6;

/** What the engine's offset preview is asked for one outline. */
export interface OffsetCall {
  fn: 'PlotOffsetCircle' | 'PlotOffsetCircle3' | 'PlotOffsetEllipse' | 'PlotOffsetPolyline';
  closed?: boolean;
}

/** The offset preview for an outline by the attribute of its second punch point; null below two points. */
export function offsetCallFor(outline: OutlineRecord): OffsetCall | null {
  const second = outline.punchPoints[1];
  if (!second) return null;
  switch (second.attr) {
    case EPunchPointAttr.CIRCLE:
      return { fn: 'PlotOffsetCircle' };
    case EPunchPointAttr.CIRCLE3:
      return { fn: 'PlotOffsetCircle3' };
    case EPunchPointAttr.ELLIPSE:
      return { fn: 'PlotOffsetEllipse' };
    default:
      return { fn: 'PlotOffsetPolyline', closed: outline.GetOutlineSubType() === ESubType.SUBTYPE_POLYLINE_CLOSE };
  }
}

function previewPoints(points: readonly PunchPointRecord[]) {
  return points.map((p) => ({ x: p.x, y: p.y, attr: p.attr, tangentX: p.tangentX, tangentY: p.tangentY }));
}

export class OutlineGhostGraphics extends BaseGraphics {
  private outlines: readonly OutlineRecord[] = [];
  private view: ViewSettings | null = null;
  private pivot: Point | null = null;
  private factors = { scaleX: 1, scaleY: 1 };
  /** Placed at the pivot and turned for rotations; holds the ghosts, which are moved by the drag offset. */
  readonly frame = new Container({ label: 'frame' });
  readonly ghosts = new Container({ label: 'ghosts' });
  readonly offsets = new Container({ label: 'offsets' });
  private offsetLines = 0;
  /** What the offset lines shown were drawn from. */
  private offsetArgs: {
    outlines: readonly OutlineRecord[];
    direction: number;
    distance: number;
    copies: number;
    viewSettings: ViewSettings;
  } | null = null;
  private readonly fills = new QuadWriter(0);
  private readonly edges = new QuadWriter(0);
  private readonly stitches = new QuadWriter(0);
  private readonly feeds = new QuadWriter(0);

  constructor(
    private readonly ctx: LayerContext,
    zIndex = 30,
  ) {
    super('outlineGhostGraphics', zIndex);
    this.frame.addChild(this.ghosts);
    this.container.addChild(this.frame, this.offsets);
  }

  /** Ghosts of the outlines where they are; with a pivot they are placed relative to it (rotation, scaling). */
  build(outlines: readonly OutlineRecord[], viewSettings: ViewSettings, pivot: Point | null = null): void {
    this.outlines = outlines;
    this.view = viewSettings;
    this.factors = { scaleX: 1, scaleY: 1 };
    this.setPivot(pivot);
    this.frame.rotation = 0;
    this.ghosts.position.set(0, 0);
    this.currentViewportScale = this.ctx.scale();
    this.drawGhosts();
  }

  private setPivot(pivot: Point | null): void {
    this.pivot = pivot ? { x: pivot.x, y: pivot.y } : null;
    this.frame.position.set(this.pivot?.x ?? 0, this.pivot?.y ?? 0);
  }

  get hasGhosts(): boolean {
    return this.outlines.length > 0;
  }

  /** Moves every ghost by the drag offset. */
  move(offset: Point): void {
    this.ghosts.position.set(offset.x, offset.y);
  }

  /** Turns the ghosts about the pivot (degrees, counter-clockwise with y up). */
  rotate(degrees: number): void {
    this.frame.rotation = (degrees * Math.PI) / 180;
  }

  /** Scales the ghosts about the pivot by the factors of a handle drag from `start` to `current`. */
  scale(start: Point, current: Point, pivot: Point, axis?: 'x' | 'y'): { scaleX: number; scaleY: number } {
    if (!this.pivot || this.pivot.x !== pivot.x || this.pivot.y !== pivot.y) this.setPivot(pivot);
    this.factors = scaleFactorsFromDrag(start, current, pivot, axis);
    this.drawGhosts();
    return { ...this.factors };
  }

  get scaleFactors(): { scaleX: number; scaleY: number } {
    return { ...this.factors };
  }

  private drawGhosts(): void {
    for (const child of this.ghosts.removeChildren()) destroyDisplay(child);
    const view = this.view;
    if (!view || this.outlines.length === 0) return;
    const origin = this.pivot ?? { x: 0, y: 0 };
    const { scaleX, scaleY } = this.factors;
    const scaled = scaleX !== 1 || scaleY !== 1;
    const at = (p: Point): Point => {
      const q = scaled ? scalePoint(p, origin, scaleX, scaleY) : p;
      return { x: q.x - origin.x, y: q.y - origin.y };
    };
    const colors = this.ctx.colors();
    const scale = this.currentViewportScale;
    const maskHw = view.outlineMask.size / 2;
    const lineHw = view.line.size / 2;
    const feedDashes = dashes(Math.max(view.feed.dash / scale, 0), Math.max(view.feed.gap / scale, 0));
    const { fills, edges, stitches, feeds } = this;
    for (const w of [fills, edges, stitches, feeds]) w.reset();
    let steps = 0;
    for (const o of this.outlines) steps += o.needlePoints.length;
    fills.reserve(this.outlines.length);
    edges.reserve(this.outlines.length * 4);
    stitches.reserve(steps);
    for (const outline of this.outlines) {
      const m = widenedMask(scaled ? scaleRect(outline.mask, origin, scaleX, scaleY) : outline.mask);
      const x0 = m.minX - origin.x;
      const x1 = m.maxX - origin.x;
      const y0 = m.minY - origin.y;
      const y1 = m.maxY - origin.y;
      fills.rect(x0, y0, x1, y1, 0.5, 0.5, 0.5, 0.5);
      edges.segment(x0, y1, x1, y1, maskHw, 0.5, 0.5);
      edges.segment(x1, y1, x1, y0, maskHw, 0.5, 0.5);
      edges.segment(x1, y0, x0, y0, maskHw, 0.5, 0.5);
      edges.segment(x0, y0, x0, y1, maskHw, 0.5, 0.5);
      const nps = outline.needlePoints;
      let a = nps.length > 0 ? at(nps[0]) : null;
      for (let k = 1; k < nps.length; k++) {
        const b = at(nps[k]);
        if (nps[k].isFeed) dashedSegment(feeds, a!.x, a!.y, b.x, b.y, lineHw, feedDashes);
        else stitches.segment(a!.x, a!.y, b.x, b.y, lineHw, 0.5, 0.5);
        a = b;
      }
    }
    const add = (w: QuadWriter, texture: Texture, color: string, alpha: number) => {
      const mesh = quadMesh(w, texture, colorNumber(color), alpha);
      if (mesh) this.ghosts.addChild(mesh);
    };
    add(fills, solidTexture(), colors.outlineMaskColor, GHOST_MASK_ALPHA);
    add(edges, solidTexture(), colors.outlineMaskColor, 1);
    add(stitches, solidTexture(), colors.stitchColor, GHOST_LINE_ALPHA);
    add(feeds, dashTexture(feedDashes.dash, feedDashes.gap), colors.feedColor, GHOST_LINE_ALPHA);
  }

  /** Removes the move, rotate and scale ghosts. */
  destroyGhosts(): void {
    for (const child of this.ghosts.removeChildren()) destroyDisplay(child);
    this.outlines = [];
    this.view = null;
    this.setPivot(null);
    this.frame.rotation = 0;
    this.ghosts.position.set(0, 0);
    this.factors = { scaleX: 1, scaleY: 1 };
  }

  // ---- Offset ghosts ---------------------------------------------------------------------------

  /**
   * The offset lines of the outlines: one at `distance` (copies 0 or less: an offset move), or one
   * per copy at distance x 1, x 2, ... x copies.
   */
  buildOffset(
    outlines: readonly OutlineRecord[],
    direction: number,
    distance: number,
    copies: number,
    viewSettings: ViewSettings,
  ): void {
    this.destroyOffsets();
    this.offsetArgs = { outlines, direction, distance, copies, viewSettings };
    const plot = this.ctx.plot;
    const scale = this.ctx.scale();
    const hw = lineWidth(viewSettings.line.size, scale) / 2;
    const w = this.stitches;
    w.reset();
    const factors = copies > 0 ? Array.from({ length: Math.floor(copies) }, (_, i) => i + 1) : [1];
    let lines = 0;
    for (const outline of outlines) {
      const call = offsetCallFor(outline);
      if (!call) continue;
      const points = previewPoints(outline.punchPoints);
      for (const f of factors) {
        const d = distance * f;
        let line: Point[] | undefined;
        if (call.fn === 'PlotOffsetPolyline') line = plot.PlotOffsetPolyline?.(points, d, direction, !!call.closed, 1);
        else line = plot[call.fn]?.(points, d, direction, 1);
        if (!line || line.length < 2) continue;
        lines++;
        for (let k = 1; k < line.length; k++)
          w.segment(line[k - 1].x, line[k - 1].y, line[k].x, line[k].y, hw, 0.5, 0.5);
      }
    }
    this.offsetLines = lines;
    const mesh = quadMesh(w, solidTexture(), colorNumber(this.ctx.colors().stitchColor), OFFSET_GHOST_ALPHA);
    if (mesh) this.offsets.addChild(mesh);
  }

  /** The number of offset lines drawn. */
  get offsetLineCount(): number {
    return this.offsetLines;
  }

  destroyOffsets(): void {
    for (const child of this.offsets.removeChildren()) destroyDisplay(child);
    this.offsetLines = 0;
    this.offsetArgs = null;
  }

  /** Draws the ghosts and offset lines shown again in the current theme's colours. */
  updateColors(): void {
    this.drawGhosts();
    const args = this.offsetArgs;
    if (args) this.buildOffset(args.outlines, args.direction, args.distance, args.copies, args.viewSettings);
  }

  override clear(): void {
    this.destroyGhosts();
    this.destroyOffsets();
  }

  override destroy(): void {
    this.clear();
  }
}
