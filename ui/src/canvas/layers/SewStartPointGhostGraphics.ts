// The ghost of the sewing start point being dragged: its icon at alpha 0.6, `sewStartPoint` size
// pixels wide, at the start point plus the drag offset.
import type { Point } from '@/engine';
import type { LayerContext } from '../BaseGraphics';
import { GHOST_ALPHA } from './PointGhostGraphics';
import { StartPointIcon } from './StartPointIcon';

export class SewStartPointGhostGraphics extends StartPointIcon {
  constructor(
    private readonly ctx: LayerContext,
    zIndex = 30,
  ) {
    super('sewingStartPointGhostGraphics', zIndex, { updateOn: 'zoom' });
    this.alpha = GHOST_ALPHA;
  }

  build(point: Point, size: number): void {
    this.container.position.set(0, 0);
    this.currentViewportScale = this.ctx.scale();
    this.place(point, size);
  }

  /** Moves the ghost by the drag offset. */
  move(offset: Point): void {
    this.container.position.set(offset.x, offset.y);
  }

  /** The ghost's centre now. */
  get position(): Point | null {
    if (!this.point) return null;
    return { x: this.point.x + this.container.position.x, y: this.point.y + this.container.position.y };
  }

  override destroy(): void {
    super.destroy();
    this.container.position.set(0, 0);
  }
}
