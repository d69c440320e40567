// The focus ring of the focused needle or punch point: a circle of radius r + 2.5 s + 2.2 s (r the
// point's radius, s = 1 / scale at the detail level, else 1) stroked twice in the focus colour.
import { Graphics } from 'pixi.js';
import { LODLevel, type Point } from '@/engine';
import type { ViewSettings } from '@/state/editorChannels';
import { BaseGraphics, pointRadius, type LayerContext } from '../BaseGraphics';
import { parseColor } from '../textures';

export type FocusKind = 'needlePoint' | 'punchPoint';

export function focusRing(size: number, scale: number, level: LODLevel): { radius: number; s: number } {
  const s = level === LODLevel.DETAIL ? 1 / scale : 1;
  return { radius: pointRadius(size, scale, level) + 2.5 * s + 2.2 * s, s };
}

export class PointFocusGraphics extends BaseGraphics {
  private focus: { kind: FocusKind; point: Point; size: number } | null = null;

  constructor(
    private readonly ctx: LayerContext,
    zIndex = 12,
  ) {
    super('pointFocusGraphics', zIndex, { updateOn: 'zoomEnd' });
  }

  build(kind: FocusKind, point: Point, viewSettings: ViewSettings): void {
    const size = kind === 'needlePoint' ? viewSettings.needlePoint.size : viewSettings.punchPoint.size;
    this.focus = { kind, point: { x: point.x, y: point.y }, size };
    this.redraw();
  }

  protected draw(): void {
    this.clear();
    const f = this.focus;
    if (!f) return;
    const { radius, s } = focusRing(f.size, this.currentViewportScale, this.ctx.lod());
    const color = parseColor(this.ctx.colors().focusPointColor).color;
    const g = new Graphics()
      .circle(f.point.x, f.point.y, radius)
      .stroke({ width: 10 * s, color, alpha: 0.2 })
      .circle(f.point.x, f.point.y, radius)
      .stroke({ width: 4.4 * s, color, alpha: 0.9 });
    this.container.addChild(g);
  }

  override destroy(): void {
    this.focus = null;
    super.destroy();
  }
}
