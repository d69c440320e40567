// Punch points: drawn like needle points, but every level draws all of them.
import type { ViewSettings } from '@/state/editorChannels';
import type { PunchPointRecord } from '@/state/records';
import type { LayerContext } from '../BaseGraphics';
import { CanvasEvents } from '../canvasEventBus';
import { colorNumber } from '../textures';
import { PointLayer } from './PointLayer';

export class PunchPointGraphics extends PointLayer<PunchPointRecord> {
  constructor(ctx: LayerContext, zIndex = 10) {
    super(
      'punchPointGraphics',
      zIndex,
      ctx,
      {
        down: CanvasEvents.PUNCH_POINT_MOUSE_DOWN,
        click: CanvasEvents.PUNCH_POINT_CLICK,
        ambiguous: CanvasEvents.PUNCH_POINT_AMBIGUOUS_CLICK,
      },
      false,
    );
  }

  protected pickIndexed(radius: number, x: number, y: number): PunchPointRecord | null {
    return this.ctx.index.pickPunchPoint(radius, x, y);
  }

  protected pickAllIndexed(radius: number, x: number, y: number): PunchPointRecord[] {
    return this.ctx.index.pickAllPunchPoints(radius, x, y);
  }

  protected keyOf(p: PunchPointRecord): string {
    return `${p.outlineIndex}-${p.punchPointIndex}`;
  }

  build(viewSettings: ViewSettings, punchPoints: PunchPointRecord[]): void {
    this.currentViewportScale = this.ctx.scale();
    this.setPoints(punchPoints, viewSettings.punchPoint.size, colorNumber(this.ctx.colors().punchPointBorderColor));
  }
}
