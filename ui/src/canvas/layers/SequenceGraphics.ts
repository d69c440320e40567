// Sewing-order numbers: for each outline, at its first needle point (or its first punch point),
// a 21-pixel square and the outline's index + 1, centred 15 pixels left of and above the point;
// white with black in light mode, the reverse in dark mode. Grouped by chunk (an empty culling set
// shows all), built when a chunk is first shown, hidden at the overview level.
import { Container } from 'pixi.js';
import { LODLevel, type Point } from '@/engine';
import type { ViewSettings } from '@/state/editorChannels';
import type { OutlineRecord } from '@/state/records';
import { BaseGraphics, destroyDisplay, type LayerContext } from '../BaseGraphics';
import type { ChunkedLayer } from '../ChunkBasedCulling';
import { ScreenQuads } from '../screenQuads';
import { Atlas, drawnCanvas } from '../textures';

/** The square: side 100 shown at 0.21 (21 pixels); the text at 0.18 of the font size. */
export const SEQUENCE_BOX = 100 * 0.21;
export const SEQUENCE_TEXT_SCALE = 0.18;
export const SEQUENCE_OFFSET = { x: -15, y: 15 };
const GLYPH_FONT = 70;
const DIGITS = '0123456789';

/** Where an outline's number stands: its first needle point, else its first punch point. */
export function sequenceAnchor(outline: OutlineRecord): Point | null {
  const p = outline.needlePoints[0] ?? outline.punchPoints[0];
  return p ? { x: p.x, y: p.y } : null;
}

interface SeqChunk {
  id: string;
  container: Container;
  items: { n: number; p: Point }[];
  quads: ScreenQuads[];
  scale: number;
  built: boolean;
}

let glyphAtlas: { atlas: Atlas; widths: number[]; height: number } | null = null;

function glyphs(): { atlas: Atlas; widths: number[]; height: number } {
  if (glyphAtlas && !glyphAtlas.atlas.texture.destroyed) return glyphAtlas;
  const font = `${GLYPH_FONT}px Arial`;
  const probe = drawnCanvas(1, 1, () => undefined).getContext('2d')!;
  probe.font = font;
  const height = Math.ceil(GLYPH_FONT * 1.2);
  const widths = [...DIGITS].map((d) => Math.ceil(probe.measureText(d).width));
  const parts = [...DIGITS].map((d, i) => ({
    name: d,
    canvas: drawnCanvas(widths[i], height, (c) => {
      c.font = font;
      c.fillStyle = '#fff';
      c.textBaseline = 'middle';
      c.fillText(d, 0, height / 2);
    }),
  }));
  const box = 100;
  parts.push({
    name: 'fill',
    canvas: drawnCanvas(box, box, (c) => ((c.fillStyle = '#fff'), c.fillRect(0, 0, box, box))),
  });
  parts.push({
    name: 'ring',
    canvas: drawnCanvas(box, box, (c) => {
      c.strokeStyle = '#fff';
      c.lineWidth = 6;
      c.strokeRect(3, 3, box - 6, box - 6);
    }),
  });
  glyphAtlas = { atlas: new Atlas(parts), widths, height };
  return glyphAtlas;
}

export class SequenceGraphics extends BaseGraphics implements ChunkedLayer {
  private readonly chunks = new Map<string, SeqChunk>();
  private fontSize = 70;
  private shown = true;
  private visibleIds: ReadonlySet<string> = new Set();

  constructor(
    private readonly ctx: LayerContext,
    zIndex = 20,
  ) {
    super('sequenceGraphics', zIndex, { updateOn: 'zoom' });
  }

  build(outlines: readonly OutlineRecord[], viewSettings: ViewSettings): void {
    this.clear();
    this.chunks.clear();
    this.fontSize = viewSettings.sequence.size;
    for (const outline of outlines) {
      const p = sequenceAnchor(outline);
      if (!p) continue;
      const id = this.ctx.culling.chunkIdOf(p.x, p.y);
      let chunk = this.chunks.get(id);
      if (!chunk) {
        chunk = { id, container: new Container({ label: id }), items: [], quads: [], scale: 0, built: false };
        this.chunks.set(id, chunk);
        this.container.addChild(chunk.container);
      }
      chunk.items.push({ n: outline.index + 1, p });
    }
    this.applyVisibleChunks(this.visibleIds);
    this.updateLevel();
  }

  /** Shown by the view settings; still hidden at the overview level. */
  setShown(shown: boolean): void {
    this.shown = shown;
    this.updateLevel();
  }

  override setVisible(visible: boolean): void {
    this.setShown(visible);
  }

  updateLevel(): void {
    const visible = this.shown && this.ctx.lod() !== LODLevel.OVERVIEW;
    this.container.visible = visible;
    if (visible) this.showChunks();
  }

  private showChunks(): void {
    for (const chunk of this.chunks.values()) if (chunk.container.visible) this.ensure(chunk);
  }

  private ensure(chunk: SeqChunk): void {
    const scale = this.currentViewportScale;
    if (!chunk.built) this.drawChunk(chunk);
    else if (chunk.scale !== scale) {
      for (const q of chunk.quads) q.rescale(scale);
      chunk.scale = scale;
    }
  }

  private drawChunk(chunk: SeqChunk): void {
    for (const child of chunk.container.removeChildren()) destroyDisplay(child);
    const { atlas, widths, height } = glyphs();
    const dark = this.ctx.isDark();
    const fill = new ScreenQuads();
    const ink = new ScreenQuads();
    const half = SEQUENCE_BOX / 2;
    const k = (this.fontSize * SEQUENCE_TEXT_SCALE) / GLYPH_FONT;
    const { x: cx, y: cy } = SEQUENCE_OFFSET;
    for (const { n, p } of chunk.items) {
      fill.rect(p.x, p.y, cx - half, cy - half, cx + half, cy + half, atlas.get('fill')!);
      ink.rect(p.x, p.y, cx - half, cy - half, cx + half, cy + half, atlas.get('ring')!);
      const text = String(n);
      let w = 0;
      for (const d of text) w += widths[d.charCodeAt(0) - 48] * k;
      let x = cx - w / 2;
      const h = height * k;
      for (const d of text) {
        const gw = widths[d.charCodeAt(0) - 48] * k;
        ink.rect(p.x, p.y, x, cy - h / 2, x + gw, cy + h / 2, atlas.get(d)!);
        x += gw;
      }
    }
    const scale = this.currentViewportScale;
    const under = fill.build(scale, atlas.texture, dark ? 0x000000 : 0xffffff);
    const over = ink.build(scale, atlas.texture, dark ? 0xffffff : 0x000000);
    if (under) chunk.container.addChild(under);
    if (over) chunk.container.addChild(over);
    chunk.quads = [fill, ink];
    chunk.scale = scale;
    chunk.built = true;
  }

  protected override onScaleChanged(): void {
    if (this.container.visible) this.showChunks();
  }

  applyVisibleChunks(visible: ReadonlySet<string>): void {
    this.visibleIds = visible;
    const all = visible.size === 0;
    for (const chunk of this.chunks.values()) chunk.container.visible = all || visible.has(chunk.id);
    if (this.container.visible) this.showChunks();
  }

  /** Light or dark colours: the built chunks are drawn again when next shown. */
  updateColors(): void {
    for (const chunk of this.chunks.values()) chunk.built = false;
    if (this.container.visible) this.showChunks();
  }

  override destroy(): void {
    super.destroy();
    this.chunks.clear();
  }
}
