// The mirror axis being drawn: a line from the axis start to the current point, 2 pixels wide in
// the mirror axis colour at alpha 0.8.
import { Graphics } from 'pixi.js';
import type { Point } from '@/engine';
import { BaseGraphics, type LayerContext } from '../BaseGraphics';
import { parseColor } from '../textures';

export const MIRROR_AXIS_WIDTH = 2;
export const MIRROR_AXIS_ALPHA = 0.8;

export class MirrorAxisGraphics extends BaseGraphics {
  private axis: [Point, Point] | null = null;
  private readonly graphics = new Graphics();

  constructor(
    private readonly ctx: LayerContext,
    zIndex = 30,
  ) {
    super('mirrorAxisGraphics', zIndex, { updateOn: 'zoomEnd' });
    this.container.addChild(this.graphics);
  }

  build(start: Point, end: Point): void {
    this.axis = [
      { x: start.x, y: start.y },
      { x: end.x, y: end.y },
    ];
    this.currentViewportScale = this.ctx.scale();
    this.redraw();
  }

  get line(): [Point, Point] | null {
    return this.axis;
  }

  protected override draw(): void {
    const g = this.graphics.clear();
    if (!this.axis) return;
    const [a, b] = this.axis;
    const { color } = parseColor(this.ctx.colors().mirrorAxisColor);
    g.moveTo(a.x, a.y)
      .lineTo(b.x, b.y)
      .stroke({ width: MIRROR_AXIS_WIDTH / this.currentViewportScale, color, alpha: MIRROR_AXIS_ALPHA });
  }

  override clear(): void {
    this.graphics.clear();
  }

  override destroy(): void {
    this.axis = null;
    this.graphics.clear();
  }
}
