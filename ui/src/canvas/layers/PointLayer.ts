// The needle-point and punch-point layers: points grouped into chunks that culling shows and
// hides, each chunk drawn as one mesh per style group (colour, alpha, border) with no display
// object per point. Sizes follow the level of detail; picking asks the canvas's spatial index.
import { Container, type FederatedPointerEvent } from 'pixi.js';
import { LODLevel } from '@/engine';
import { BaseGraphics, destroyDisplay, pointRadius, type LayerContext } from '../BaseGraphics';
import { type CanvasEventName } from '../canvasEventBus';
import type { ChunkedLayer } from '../ChunkBasedCulling';
import { pointPickRadius } from '../pickTolerance';
import { QuadWriter, quadMesh } from '../quads';
import { discTexture } from '../textures';

export interface LayerPoint {
  x: number;
  y: number;
  outlineIndex: number;
}

/** Border width of a point in units at the medium level (pixels at the detail level). */
export const POINT_BORDER = 3;

export interface PointStyle {
  radius: number;
  border: number;
  /** Every how many points of a chunk are drawn. */
  every: number;
}

/** How a point layer draws at a level: radius, border width, thinning. */
export function pointStyle(level: LODLevel, size: number, scale: number, thinOut: boolean): PointStyle {
  const radius = pointRadius(size, scale, level);
  switch (level) {
    case LODLevel.OVERVIEW:
      return { radius, border: 0, every: thinOut ? 3 : 1 };
    case LODLevel.MEDIUM:
      return { radius, border: POINT_BORDER, every: 1 };
    default:
      return { radius, border: POINT_BORDER / scale, every: 1 };
  }
}

/** Chunk key of integer chunk coordinates, without building a text per point. */
function chunkKey(cx: number, cy: number): number {
  return cx * 16777216 + (cy + 8388608);
}

interface PointChunk {
  id: string;
  container: Container;
  indices: number[];
  /** Drawn with an older style; drawn again when next shown. */
  stale: boolean;
}

export interface PointLayerEvents {
  down: CanvasEventName;
  click: CanvasEventName;
  ambiguous: CanvasEventName;
}

export abstract class PointLayer<T extends LayerPoint> extends BaseGraphics implements ChunkedLayer {
  points: T[] = [];
  protected size = 20;
  protected readonly chunks = new Map<string, PointChunk>();
  private xs = new Float64Array(0);
  private ys = new Float64Array(0);
  private defaultColor = 0xffffff;
  private defaultAlpha = 1;
  private borderColor = 0x000000;
  private readonly colors = new Map<number, number>();
  private readonly alphas = new Map<number, number>();
  private keyIndex: Map<string, number> | null = null;
  private visibleIds: ReadonlySet<string> | null = null;
  private readonly fill = new QuadWriter(1024);
  private readonly rim = new QuadWriter(1024);

  protected constructor(
    name: string,
    zIndex: number,
    protected readonly ctx: LayerContext,
    private readonly events: PointLayerEvents,
    private readonly thinOut: boolean,
  ) {
    super(name, zIndex, {
      updateOn: 'zoomEnd',
      requiredLod: { level: () => ctx.lod(), is: LODLevel.DETAIL },
    });
    if (!ctx.viewOnly) this.listen();
  }

  /** The key that identifies a point across read-backs. */
  protected abstract keyOf(point: T): string;

  /** The nearest indexed point within the radius (the spatial index holds this layer's points). */
  protected abstract pickIndexed(radius: number, x: number, y: number): T | null;

  /** Every indexed point within the radius, nearest first. */
  protected abstract pickAllIndexed(radius: number, x: number, y: number): T[];

  protected setPoints(points: T[], size: number, borderColor: number): void {
    this.points = points;
    this.size = size;
    this.borderColor = borderColor;
    this.colors.clear();
    this.alphas.clear();
    this.keyIndex = null;
    this.prepared = false;
    this.chunks.clear();
    this.clear();
    this.redraw();
  }

  private prepared = true;

  /** Coordinates and chunks of the points, made when the layer first draws or picks. */
  private prepare(): void {
    if (this.prepared) return;
    this.prepared = true;
    const points = this.points;
    const n = points.length;
    this.xs = new Float64Array(n);
    this.ys = new Float64Array(n);
    for (let i = 0; i < n; i++) {
      this.xs[i] = points[i].x;
      this.ys[i] = points[i].y;
    }
    this.groupChunks();
  }

  private groupChunks(): void {
    this.chunks.clear();
    this.clear();
    const size = this.ctx.culling.chunkSize;
    const byKey = new Map<number, PointChunk>();
    let lastKey = NaN;
    let last: PointChunk | null = null;
    for (let i = 0; i < this.points.length; i++) {
      const cx = Math.floor(this.xs[i] / size);
      const cy = Math.floor(this.ys[i] / size);
      const key = chunkKey(cx, cy);
      if (key !== lastKey) {
        last = byKey.get(key) ?? null;
        if (!last) {
          const id = `${cx * size + 0},${cy * size + 0}`;
          last = { id, container: new Container({ label: id }), indices: [], stale: true };
          byKey.set(key, last);
          this.chunks.set(id, last);
          this.container.addChild(last.container);
        }
        lastKey = key;
      }
      last!.indices.push(i);
    }
    const visible = this.visibleIds;
    if (visible) for (const chunk of this.chunks.values()) chunk.container.visible = visible.has(chunk.id);
  }

  /** Redraws every chunk with the current level, scale and colours. */
  protected draw(): void {
    this.prepare();
    // Chunks hidden by culling are drawn when they are next shown.
    for (const chunk of this.chunks.values()) chunk.stale = true;
    for (const chunk of this.chunks.values()) if (chunk.container.visible) this.drawChunk(chunk);
  }

  private style(): PointStyle {
    return pointStyle(this.ctx.lod(), this.size, this.currentViewportScale, this.thinOut);
  }

  private drawChunk(chunk: PointChunk): void {
    const style = this.style();
    chunk.stale = false;
    for (const child of chunk.container.removeChildren()) destroyDisplay(child);
    const perPoint = this.colors.size > 0 || this.alphas.size > 0;
    if (!perPoint) {
      this.drawGroup(chunk, chunk.indices, style, this.defaultColor, this.defaultAlpha);
      return;
    }
    // Points of equal colour and alpha are drawn together, in the order their groups first appear.
    const groups = new Map<string, { color: number; alpha: number; indices: number[] }>();
    for (let k = 0; k < chunk.indices.length; k += style.every) {
      const i = chunk.indices[k];
      const color = this.colors.get(i) ?? this.defaultColor;
      const alpha = this.alphas.get(i) ?? this.defaultAlpha;
      const key = `${color}:${alpha}`;
      let g = groups.get(key);
      if (!g) groups.set(key, (g = { color, alpha, indices: [] }));
      g.indices.push(i);
    }
    for (const g of groups.values()) this.drawGroup(chunk, g.indices, { ...style, every: 1 }, g.color, g.alpha);
  }

  private drawGroup(chunk: PointChunk, indices: number[], style: PointStyle, color: number, alpha: number): void {
    if (alpha <= 0) return;
    const { radius, border, every } = style;
    const fill = this.fill;
    const rim = this.rim;
    fill.reset();
    rim.reset();
    const count = Math.ceil(indices.length / every);
    fill.reserve(count);
    if (border > 0) rim.reserve(count);
    // A border of width b centred on the circle's edge: a disc of r + b / 2 under one of r - b / 2.
    const inner = border > 0 ? Math.max(radius - border / 2, 0) : radius;
    const outer = radius + border / 2;
    for (let k = 0; k < indices.length; k += every) {
      const i = indices[k];
      const x = this.xs[i];
      const y = this.ys[i];
      if (border > 0) rim.square(x, y, outer);
      if (inner > 0) fill.square(x, y, inner);
    }
    const texture = discTexture();
    const under = border > 0 ? quadMesh(rim, texture, this.borderColor, alpha) : null;
    if (under) chunk.container.addChild(under);
    const over = quadMesh(fill, texture, color, alpha);
    if (over) chunk.container.addChild(over);
  }

  override setVisible(visible: boolean): void {
    super.setVisible(visible);
    if (visible)
      for (const chunk of this.chunks.values()) if (chunk.stale && chunk.container.visible) this.drawChunk(chunk);
  }

  applyVisibleChunks(visible: ReadonlySet<string>): void {
    this.visibleIds = visible;
    for (const chunk of this.chunks.values()) {
      const shown = visible.has(chunk.id);
      chunk.container.visible = shown;
      if (shown && chunk.stale && this.container.visible) this.drawChunk(chunk);
    }
  }

  // ---- Colours ----------------------------------------------------------------------------

  /** The colour of points or outlines that have none of their own. */
  get color(): number {
    return this.defaultColor;
  }

  override setTint(color: number): void {
    this.updateColorAll(color);
  }

  updateColorAll(color: number): void {
    const changed = this.defaultColor !== color || this.colors.size > 0;
    this.defaultColor = color;
    this.colors.clear();
    if (changed) this.redraw();
  }

  updateAlphaAll(alpha: number): void {
    const changed = this.defaultAlpha !== alpha || this.alphas.size > 0;
    this.defaultAlpha = alpha;
    this.alphas.clear();
    if (changed) this.redraw();
  }

  setBorderColor(color: number): void {
    if (this.borderColor === color) return;
    this.borderColor = color;
    this.redraw();
  }

  private indexOf(point: T): number {
    if (!this.keyIndex) {
      this.keyIndex = new Map();
      for (let i = 0; i < this.points.length; i++) {
        const key = this.keyOf(this.points[i]);
        if (!this.keyIndex.has(key)) this.keyIndex.set(key, i);
      }
    }
    return this.keyIndex.get(this.keyOf(point)) ?? -1;
  }

  updateColor(points: readonly T[], color: number): void {
    for (const p of points) {
      const i = this.indexOf(p);
      if (i >= 0) this.colors.set(i, color);
    }
    this.redraw();
  }

  updateAlpha(points: readonly T[], alpha: number): void {
    for (const p of points) {
      const i = this.indexOf(p);
      if (i >= 0) this.alphas.set(i, alpha);
    }
    this.redraw();
  }

  // ---- Picking ----------------------------------------------------------------------------

  get pickRadius(): number {
    return pointPickRadius(this.size, this.currentViewportScale, this.ctx.lod());
  }

  /** The nearest point within the pick radius, or null. */
  pick(x: number, y: number): T | null {
    return this.points.length > 0 ? this.pickIndexed(this.pickRadius, x, y) : null;
  }

  /** Every point within the pick radius, nearest first. */
  pickAll(x: number, y: number): T[] {
    return this.points.length > 0 ? this.pickAllIndexed(this.pickRadius, x, y) : [];
  }

  private listen(): void {
    const c = this.container;
    c.eventMode = 'static';
    c.hitArea = {
      contains: (x: number, y: number) => this.visible && this.points.length > 0 && this.pick(x, y) !== null,
    };
    c.on('pointerdown', (e: FederatedPointerEvent) => {
      const local = c.toLocal(e.global);
      const point = this.pick(local.x, local.y);
      if (point) this.ctx.bus.emit(this.events.down, { localX: local.x, localY: local.y, rawEvent: e }, point);
    });
    c.on('pointertap', (e: FederatedPointerEvent) => {
      const local = c.toLocal(e.global);
      const all = this.pickAll(local.x, local.y);
      const payload = { localX: local.x, localY: local.y, rawEvent: e };
      if (all.length === 1) this.ctx.bus.emit(this.events.click, payload, all[0]);
      else if (all.length > 1) this.ctx.bus.emitAmbiguous(this.events.ambiguous, payload, all);
    });
  }

  override destroy(): void {
    super.destroy();
    this.chunks.clear();
    this.prepared = true;
    this.xs = new Float64Array(0);
    this.ys = new Float64Array(0);
    this.points = [];
  }
}
