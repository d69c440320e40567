// The sewing start point: its icon centred on the point, `sewStartPoint` size pixels wide.
import type { FederatedPointerEvent } from 'pixi.js';
import type { Point } from '@/engine';
import type { ViewSettings } from '@/state/editorChannels';
import type { LayerContext } from '../BaseGraphics';
import { CanvasEvents } from '../canvasEventBus';
import { StartPointIcon } from './StartPointIcon';

export class SewStartPointGraphics extends StartPointIcon {
  constructor(
    private readonly ctx: LayerContext,
    zIndex = 25,
  ) {
    super('sewStartPointGraphics', zIndex, { updateOn: 'zoom' });
    if (!ctx.viewOnly) this.listen();
  }

  build(point: Point, viewSettings: ViewSettings): void {
    this.place(point, viewSettings.sewStartPoint.size);
  }

  private hit(x: number, y: number): boolean {
    if (!this.point || !this.visible) return false;
    const half = this.size / 2 / this.currentViewportScale;
    return Math.abs(x - this.point.x) <= half && Math.abs(y - this.point.y) <= half;
  }

  private listen(): void {
    const c = this.container;
    c.eventMode = 'static';
    c.hitArea = { contains: (x: number, y: number) => this.hit(x, y) };
    c.on('pointerdown', (e: FederatedPointerEvent) => {
      const p = c.toLocal(e.global);
      if (this.point)
        this.ctx.bus.emit(
          CanvasEvents.SEW_START_POINT_MOUSE_DOWN,
          { localX: p.x, localY: p.y, rawEvent: e },
          this.point,
        );
    });
    c.on('pointertap', (e: FederatedPointerEvent) => {
      const p = c.toLocal(e.global);
      if (this.point)
        this.ctx.bus.emit(CanvasEvents.SEW_START_POINT_CLICK, { localX: p.x, localY: p.y, rawEvent: e }, this.point);
    });
  }
}
