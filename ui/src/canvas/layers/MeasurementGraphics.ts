// The measurement: a dashed line from the start to the end point with a disc at both, drawn white
// and tinted by the theme (white in dark mode, black in light mode), and the label of the distance
// and the end point in millimetres, reported with its screen position for the overlay.
import { Graphics } from 'pixi.js';
import type { Point } from '@/engine';
import { pulseToMm } from '@/services/units';
import { BaseGraphics, type LayerContext } from '../BaseGraphics';
import { dashedLine } from '../shapes';

export const MEASURE_DASH = 8;
export const MEASURE_GAP = 4;
export const MEASURE_DOT_RADIUS = 4;
/** The label sits this many pixels right of and above the end point. */
export const LABEL_OFFSET = 30;

/** The overlay label of a measurement: its text and its position on the screen (pixels). */
export interface MeasurementLabel {
  text: string;
  x: number;
  y: number;
}

/** "d mm (X: x mm, Y: y mm)" with the distance and the end point in millimetres, two decimals. */
export function measurementText(start: Point, end: Point): string {
  const mm = (v: number) => pulseToMm(v).toFixed(2);
  return `${mm(Math.hypot(end.x - start.x, end.y - start.y))} mm (X: ${mm(end.x)} mm, Y: ${mm(end.y)} mm)`;
}

export class MeasurementGraphics extends BaseGraphics {
  private start: Point | null = null;
  private end: Point | null = null;
  private readonly graphics = new Graphics();

  /**
   * `toScreen` maps a point in units to the canvas's screen pixels; `report` receives the label,
   * or null when it is hidden.
   */
  constructor(
    private readonly ctx: LayerContext,
    private readonly toScreen: (p: Point) => Point,
    private readonly report: (label: MeasurementLabel | null) => void,
    zIndex = 35,
  ) {
    super('measurementGraphics', zIndex, { updateOn: 'zoom' });
    this.container.addChild(this.graphics);
  }

  /** Clears any measurement; the layer is ready for one. */
  build(): void {
    this.clearMeasurement();
  }

  update(start: Point, end: Point): void {
    this.start = { x: start.x, y: start.y };
    this.end = { x: end.x, y: end.y };
    this.currentViewportScale = this.ctx.scale();
    this.redraw();
    this.reportLabel();
  }

  /** The label at the end point's current screen position (after every camera move). */
  reportLabel(): void {
    if (!this.start || !this.end) return;
    const p = this.toScreen(this.end);
    this.report({ text: measurementText(this.start, this.end), x: p.x + LABEL_OFFSET, y: p.y - LABEL_OFFSET });
  }

  get isMeasuring(): boolean {
    return this.start !== null;
  }

  protected override draw(): void {
    const g = this.graphics.clear();
    if (!this.start || !this.end) return;
    const s = this.currentViewportScale;
    dashedLine(g, this.start, this.end, MEASURE_DASH / s, MEASURE_GAP / s);
    g.stroke({ width: 1 / s, color: 0xffffff });
    g.circle(this.start.x, this.start.y, MEASURE_DOT_RADIUS / s)
      .circle(this.end.x, this.end.y, MEASURE_DOT_RADIUS / s)
      .fill({ color: 0xffffff });
  }

  /** Removes the drawing and hides the label. */
  clearMeasurement(): void {
    const shown = this.start !== null;
    this.start = null;
    this.end = null;
    this.graphics.clear();
    if (shown) this.report(null);
  }

  override clear(): void {
    this.clearMeasurement();
  }

  override destroy(): void {
    this.clearMeasurement();
  }
}
