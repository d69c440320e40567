// The rectangle selection: the rectangle from the press position to the pointer, filled and
// outlined (1 unit wide) in the preview shape colour. One small drawing, redrawn per move.
import { Graphics } from 'pixi.js';
import type { Point } from '@/engine';
import { BaseGraphics, type LayerContext } from '../BaseGraphics';
import { parseColor } from '../textures';
import type { Bounds } from '../types';

/** The rectangle between two corners given in any order. */
export function rectangleBetween(a: Point, b: Point): Bounds {
  return { minX: Math.min(a.x, b.x), maxX: Math.max(a.x, b.x), minY: Math.min(a.y, b.y), maxY: Math.max(a.y, b.y) };
}

export class SelectionRectangleGraphics extends BaseGraphics {
  private start: Point | null = null;
  private end: Point | null = null;
  private graphics: Graphics | null = null;

  constructor(
    private readonly ctx: LayerContext,
    zIndex = 35,
  ) {
    super('selectionRectangleGraphics', zIndex);
  }

  build(start: Point): void {
    this.start = { x: start.x, y: start.y };
    this.end = { ...this.start };
    this.redraw();
  }

  /** Redraws the rectangle to the pointer; a start given here replaces the press position. */
  update(end: Point, start?: Point): void {
    if (start) this.start = { x: start.x, y: start.y };
    if (!this.start) return;
    this.end = { x: end.x, y: end.y };
    this.redraw();
  }

  /** Draws again in the current theme's colours (after a dark-mode change). */
  updateColors(): void {
    this.redraw();
  }

  /** The rectangle shown, or null. */
  get rectangle(): Bounds | null {
    return this.start && this.end ? rectangleBetween(this.start, this.end) : null;
  }

  protected override draw(): void {
    const r = this.rectangle;
    if (!r) return;
    if (!this.graphics || this.graphics.destroyed) {
      this.graphics = new Graphics();
      this.container.addChild(this.graphics);
    }
    const { color, alpha } = parseColor(this.ctx.colors().previewShapeColor);
    this.graphics
      .clear()
      .rect(r.minX, r.minY, r.maxX - r.minX, r.maxY - r.minY)
      .fill({ color, alpha })
      .stroke({ width: 1, color });
  }

  override destroy(): void {
    this.start = null;
    this.end = null;
    this.graphics = null;
    super.destroy();
  }
}
