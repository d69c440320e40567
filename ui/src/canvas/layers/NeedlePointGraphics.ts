// Needle points: at the overview level every third point of each chunk without border, at the
// medium level all points with a border of 3 units, at the detail level sizes in pixels.
import type { ViewSettings } from '@/state/editorChannels';
import type { NeedlePointRecord } from '@/state/records';
import type { LayerContext } from '../BaseGraphics';
import { CanvasEvents } from '../canvasEventBus';
import { colorNumber } from '../textures';
import { PointLayer } from './PointLayer';

export class NeedlePointGraphics extends PointLayer<NeedlePointRecord> {
  constructor(ctx: LayerContext, zIndex = 10) {
    super(
      'needlePointGraphics',
      zIndex,
      ctx,
      {
        down: CanvasEvents.NEEDLE_POINT_MOUSE_DOWN,
        click: CanvasEvents.NEEDLE_POINT_CLICK,
        ambiguous: CanvasEvents.NEEDLE_POINT_AMBIGUOUS_CLICK,
      },
      true,
    );
  }

  protected pickIndexed(radius: number, x: number, y: number): NeedlePointRecord | null {
    return this.ctx.index.pickNeedlePoint(radius, x, y);
  }

  protected pickAllIndexed(radius: number, x: number, y: number): NeedlePointRecord[] {
    return this.ctx.index.pickAllNeedlePoints(radius, x, y);
  }

  protected keyOf(p: NeedlePointRecord): string {
    return `${p.outlineIndex}-${p.needlePointIndex}`;
  }

  /** Without the overlap flag the list's first entry (the start point) is left out. */
  build(viewSettings: ViewSettings, needlePoints: NeedlePointRecord[], isSewStartPointOverlap: boolean): void {
    this.currentViewportScale = this.ctx.scale();
    const points = isSewStartPointOverlap ? needlePoints : needlePoints.slice(1);
    this.setPoints(points, viewSettings.needlePoint.size, colorNumber(this.ctx.colors().needlePointBorderColor));
  }
}
