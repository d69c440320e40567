// The warning highlight over the program: a red disc of the point size (by the size rule) or an
// outline's box filled red at alpha 0.3 with a 2-unit red border. Redrawn at the end of a zoom.
import { Graphics } from 'pixi.js';
import type { Point } from '@/engine';
import type { OutlineRecord } from '@/state/records';
import { BaseGraphics, pointRadius, type LayerContext } from '../BaseGraphics';
import { widenedMask } from './OutlineMaskGraphics';

export const ERROR_COLOR = 0xef4444;

type Mark = { kind: 'point'; point: Point; size: number } | { kind: 'outline'; outline: OutlineRecord };

export class ErrorGraphics extends BaseGraphics {
  private mark: Mark | null = null;

  constructor(
    private readonly ctx: LayerContext,
    zIndex = 45,
  ) {
    super('errorGraphics', zIndex, { updateOn: 'zoomEnd' });
  }

  buildErrorPoint(point: Point, size: number): void {
    this.currentViewportScale = this.ctx.scale();
    this.mark = { kind: 'point', point: { x: point.x, y: point.y }, size };
    this.redraw();
  }

  buildErrorOutline(outline: OutlineRecord): void {
    this.mark = { kind: 'outline', outline };
    this.redraw();
  }

  get marked(): boolean {
    return this.mark !== null;
  }

  protected override draw(): void {
    this.clear();
    const mark = this.mark;
    if (!mark) return;
    const g = new Graphics();
    if (mark.kind === 'point') {
      const r = pointRadius(mark.size, this.currentViewportScale, this.ctx.lod());
      g.circle(mark.point.x, mark.point.y, r).fill({ color: ERROR_COLOR });
    } else {
      const m = widenedMask(mark.outline.mask);
      g.rect(m.minX, m.minY, m.maxX - m.minX, m.maxY - m.minY)
        .fill({ color: ERROR_COLOR, alpha: 0.3 })
        .stroke({ width: 2, color: ERROR_COLOR });
    }
    this.container.addChild(g);
  }

  override destroy(): void {
    this.mark = null;
    super.destroy();
  }
}
