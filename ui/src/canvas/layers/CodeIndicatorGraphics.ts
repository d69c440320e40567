// Code tiles at needle points: for each point with codes other than none and end, a 2-pixel line
// from the point to (10, -20) pixels and one rounded tile per code, holding the code's icon, in
// the theme's code colours. Nothing at the overview level; a zoom rewrites positions only.
import { ECodeId, LODLevel } from '@/engine';
import { codeIconUrl } from '@/services/codeCatalogue';
import type { ViewSettings } from '@/state/editorChannels';
import type { NeedlePointRecord } from '@/state/records';
import { BaseGraphics, type LayerContext } from '../BaseGraphics';
import { ScreenQuads } from '../screenQuads';
import { Atlas, colorNumber, drawnCanvas, loadImage, SPRITE_RESOLUTION, whiteIcon } from '../textures';

export const CODE_TIP = { x: 10, y: -20 };
export const TILE_GAP = 2;
export const TILE_RADIUS = 3;
export const TILE_BORDER = 2;
export const ICON_INSET = 4;

/** The codes that have tiles: every code but none and end. */
export const TILED_CODES: readonly number[] = Object.values(ECodeId).filter(
  (v): v is number => typeof v === 'number' && v !== ECodeId.CODE_NONE && v !== ECodeId.END,
);

/** The j-th tile of side n, in pixels around the point (y up): left, right, top, bottom. */
export function tileRect(j: number, n: number): { x0: number; x1: number; y0: number; y1: number } {
  const x0 = CODE_TIP.x + j * (n + TILE_GAP);
  return { x0, x1: x0 + n, y0: CODE_TIP.y - n, y1: CODE_TIP.y };
}

export function shownCodes(point: NeedlePointRecord): number[] {
  return point.codes.map((c) => c.id).filter((id) => id !== ECodeId.CODE_NONE && id !== ECodeId.END);
}

export class CodeIndicatorGraphics extends BaseGraphics {
  private readonly icons = new Map<number, HTMLImageElement>();
  private atlas: Atlas | null = null;
  private atlasSize = -1;
  private points: NeedlePointRecord[] = [];
  private size = 30;
  private quads: ScreenQuads[] = [];
  private loaded = false;

  constructor(
    private readonly ctx: LayerContext,
    zIndex = 20,
  ) {
    super('codeIndicatorGraphics', zIndex, { updateOn: 'zoom' });
  }

  async loadTextures(): Promise<void> {
    if (this.loaded) return;
    this.loaded = true;
    await Promise.all(
      TILED_CODES.map(async (id) => {
        const url = codeIconUrl(id);
        const img = url ? await loadImage(url) : null;
        if (img) this.icons.set(id, img);
        else console.warn('Failed to load texture for code id: ' + id);
      }),
    );
  }

  private ensureAtlas(): Atlas {
    if (this.atlas && this.atlasSize === this.size) return this.atlas;
    this.atlas?.destroy();
    const k = SPRITE_RESOLUTION;
    const n = this.size * k;
    const icon = Math.max(1, this.size - 2 * ICON_INSET) * k;
    const tile = (stroke: boolean) =>
      drawnCanvas(n, n, (c) => {
        const w = TILE_BORDER * k;
        c.beginPath();
        c.roundRect(w / 2, w / 2, n - w, n - w, TILE_RADIUS * k);
        if (stroke) {
          c.strokeStyle = '#fff';
          c.lineWidth = w;
          c.stroke();
        } else {
          c.fillStyle = '#fff';
          c.fill();
        }
      });
    const parts = [
      { name: 'white', canvas: drawnCanvas(4, 4, (c) => ((c.fillStyle = '#fff'), c.fillRect(0, 0, 4, 4))) },
      { name: 'fill', canvas: tile(false) },
      { name: 'ring', canvas: tile(true) },
    ];
    for (const [id, img] of this.icons) parts.push({ name: `code${id}`, canvas: whiteIcon(img, icon) });
    this.atlas = new Atlas(parts);
    this.atlasSize = this.size;
    return this.atlas;
  }

  build(needlePoints: readonly NeedlePointRecord[], viewSettings: ViewSettings): void {
    this.points = needlePoints.filter((p) => p.codes.length > 0 && shownCodes(p).length > 0);
    this.size = viewSettings.codeIndicator.size;
    this.redraw();
  }

  protected draw(): void {
    this.clear();
    this.quads = [];
    if (this.ctx.lod() === LODLevel.OVERVIEW || this.points.length === 0) return;
    const atlas = this.ensureAtlas();
    const colors = this.ctx.colors();
    const n = this.size;
    const iconSide = Math.max(1, n - 2 * ICON_INSET);
    const white = atlas.get('white')!;
    const fillUv = atlas.get('fill')!;
    const ringUv = atlas.get('ring')!;
    const fill = new ScreenQuads();
    const ink = new ScreenQuads();
    for (const p of this.points) {
      ink.line(p.x, p.y, 0, 0, CODE_TIP.x, CODE_TIP.y, 2, white);
      let j = 0;
      for (const id of shownCodes(p)) {
        const uv = atlas.get(`code${id}`);
        if (!uv) {
          console.warn('Texture not found for code id:', id);
          continue;
        }
        const r = tileRect(j++, n);
        fill.rect(p.x, p.y, r.x0, r.y0, r.x1, r.y1, fillUv);
        ink.rect(p.x, p.y, r.x0, r.y0, r.x1, r.y1, ringUv);
        const ix = r.x0 + ICON_INSET;
        const iy = r.y1 - ICON_INSET;
        ink.rect(p.x, p.y, ix, iy - iconSide, ix + iconSide, iy, uv);
      }
    }
    const scale = this.currentViewportScale;
    const under = fill.build(scale, atlas.texture, colorNumber(colors.codeTileColor));
    const over = ink.build(scale, atlas.texture, colorNumber(colors.codeIconColor));
    if (under) this.container.addChild(under);
    if (over) this.container.addChild(over);
    this.quads = [fill, ink];
  }

  protected override onScaleChanged(scale: number): void {
    for (const q of this.quads) q.rescale(scale);
  }

  updateColors(): void {
    this.redraw();
  }

  override destroy(): void {
    super.destroy();
    this.points = [];
    this.quads = [];
  }
}
