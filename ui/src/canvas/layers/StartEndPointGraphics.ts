// Start and end markers at the first and last needle point of each outline, grouped by chunk: a
// 2-pixel line from the point to (10, -20) pixels for a start, (-10, -20) for an end, and the
// start or end icon centred on the line's end. Nothing at the overview level; icons at 0.7 of the
// marker size at the medium level. A zoom rewrites the visible chunks' positions only.
import { Container } from 'pixi.js';
import { LODLevel, type Point } from '@/engine';
import type { ViewSettings } from '@/state/editorChannels';
import { BaseGraphics, destroyDisplay, type LayerContext } from '../BaseGraphics';
import type { ChunkedLayer } from '../ChunkBasedCulling';
import { ScreenQuads } from '../screenQuads';
import { Atlas, colorNumber, drawnCanvas, iconCanvas, loadImage, SPRITE_RESOLUTION } from '../textures';

export const START_ICON = '/icons/start.svg';
export const END_ICON = '/icons/end.svg';
/** The line end of a start marker in pixels (layer coordinates, y up); an end mirrors x. */
export const MARKER_TIP = { x: 10, y: -20 };

/** The icon size factor by level; 0 draws nothing. */
export function markerFactor(level: LODLevel): number {
  return level === LODLevel.OVERVIEW ? 0 : level === LODLevel.MEDIUM ? 0.7 : 1;
}

interface MarkerChunk {
  id: string;
  container: Container;
  starts: Point[];
  ends: Point[];
  quads: ScreenQuads[];
  scale: number;
}

export class StartEndPointGraphics extends BaseGraphics implements ChunkedLayer {
  private atlas: Atlas | null = null;
  private images: { start: HTMLImageElement | null; end: HTMLImageElement | null } = { start: null, end: null };
  private readonly chunks = new Map<string, MarkerChunk>();
  private size = 30;
  private visibleIds: ReadonlySet<string> | null = null;
  private starts: readonly Point[] = [];
  private ends: readonly Point[] = [];

  constructor(
    private readonly ctx: LayerContext,
    zIndex = 20,
  ) {
    super('startEndPointGraphics', zIndex, { updateOn: 'zoom' });
  }

  async loadTextures(): Promise<void> {
    const [start, end] = await Promise.all([loadImage(START_ICON), loadImage(END_ICON)]);
    this.images = { start, end };
    this.makeAtlas();
  }

  private makeAtlas(): void {
    this.atlas?.destroy();
    const side = Math.max(1, Math.round(this.size * SPRITE_RESOLUTION));
    const parts = [
      { name: 'white', canvas: drawnCanvas(4, 4, (c) => ((c.fillStyle = '#fff'), c.fillRect(0, 0, 4, 4))) },
    ];
    if (this.images.start) parts.push({ name: 'start', canvas: iconCanvas(this.images.start, side) });
    if (this.images.end) parts.push({ name: 'end', canvas: iconCanvas(this.images.end, side) });
    this.atlas = new Atlas(parts);
  }

  build(starts: readonly Point[], ends: readonly Point[], viewSettings: ViewSettings): void {
    this.starts = starts;
    this.ends = ends;
    if (viewSettings.marker.size !== this.size) {
      this.size = viewSettings.marker.size;
      if (this.images.start || this.images.end) this.makeAtlas();
    }
    this.group();
    this.redraw();
  }

  private group(): void {
    this.clear();
    this.chunks.clear();
    const add = (p: Point, kind: 'starts' | 'ends') => {
      const id = this.ctx.culling.chunkIdOf(p.x, p.y);
      let chunk = this.chunks.get(id);
      if (!chunk) {
        chunk = { id, container: new Container({ label: id }), starts: [], ends: [], quads: [], scale: 0 };
        this.chunks.set(id, chunk);
        this.container.addChild(chunk.container);
      }
      chunk[kind].push(p);
    };
    for (const p of this.starts) add(p, 'starts');
    for (const p of this.ends) add(p, 'ends');
    if (this.visibleIds) this.applyVisibleChunks(this.visibleIds);
  }

  /** Redraws every chunk for the current level. */
  protected draw(): void {
    for (const chunk of this.chunks.values()) this.drawChunk(chunk);
  }

  private drawChunk(chunk: MarkerChunk): void {
    for (const child of chunk.container.removeChildren()) destroyDisplay(child);
    chunk.quads = [];
    const f = markerFactor(this.ctx.lod());
    const atlas = this.atlas;
    if (f === 0 || !atlas) return;
    const white = atlas.get('white')!;
    const scale = this.currentViewportScale;
    const colors = this.ctx.colors();
    const half = (this.size * f) / 2;
    const lines = (points: Point[], dir: number, color: string) => {
      const q = new ScreenQuads();
      for (const p of points) q.line(p.x, p.y, 0, 0, MARKER_TIP.x * dir, MARKER_TIP.y, 2, white);
      const mesh = q.build(scale, atlas.texture, colorNumber(color));
      if (mesh) {
        chunk.container.addChild(mesh);
        chunk.quads.push(q);
      }
    };
    lines(chunk.starts, 1, colors.startPointColor);
    lines(chunk.ends, -1, colors.endPointColor);
    const icons = new ScreenQuads();
    const start = atlas.get('start');
    const end = atlas.get('end');
    const tip = (p: Point, dir: number, uv: typeof start) => {
      if (!uv) return;
      const cx = MARKER_TIP.x * dir;
      icons.rect(p.x, p.y, cx - half, MARKER_TIP.y - half, cx + half, MARKER_TIP.y + half, uv);
    };
    for (const p of chunk.starts) tip(p, 1, start);
    for (const p of chunk.ends) tip(p, -1, end);
    const mesh = icons.build(scale, atlas.texture);
    if (mesh) {
      chunk.container.addChild(mesh);
      chunk.quads.push(icons);
    }
    chunk.scale = scale;
  }

  protected override onScaleChanged(scale: number): void {
    for (const chunk of this.chunks.values()) {
      if (chunk.container.visible && chunk.scale !== scale) this.rescale(chunk, scale);
    }
  }

  private rescale(chunk: MarkerChunk, scale: number): void {
    for (const q of chunk.quads) q.rescale(scale);
    chunk.scale = scale;
  }

  applyVisibleChunks(visible: ReadonlySet<string>): void {
    this.visibleIds = visible;
    for (const chunk of this.chunks.values()) {
      const shown = visible.has(chunk.id);
      chunk.container.visible = shown;
      if (shown && chunk.scale !== this.currentViewportScale) this.rescale(chunk, this.currentViewportScale);
    }
  }

  /** The theme's marker colours (the icons keep their own). */
  updateColors(): void {
    this.redraw();
  }

  override destroy(): void {
    super.destroy();
    this.chunks.clear();
    this.starts = [];
    this.ends = [];
  }
}
