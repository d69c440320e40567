// The tangent handle of a spline punch point: a line through the point along the tangent with a
// filled disc at both ends, in the route colour. Pressing, turning and releasing it emit the
// spline-handle events, which do not reach the canvas.
import { Graphics, type FederatedPointerEvent } from 'pixi.js';
import type { Point } from '@/engine';
import { BaseGraphics, type LayerContext } from '../BaseGraphics';
import { CanvasEvents, type CanvasEventName } from '../canvasEventBus';
import { parseColor } from '../textures';

export const TANGENT_LENGTH = 200;
export const HANDLE_SIZE = 30;

export interface SplineHandleGeometry {
  /** The two ends of the handle (the point minus and plus the half length along the tangent). */
  ends: [Point, Point];
  halfLength: number;
  width: number;
  /** The diameter of the end discs. */
  handleSize: number;
}

/** The handle through `point` at `radian` for a view at `scale`, `size` the view settings' handle size. */
export function splineHandleGeometry(point: Point, radian: number, size: number, scale: number): SplineHandleGeometry {
  const halfLength = Math.min(TANGENT_LENGTH / scale, TANGENT_LENGTH);
  const dx = Math.cos(radian) * halfLength;
  const dy = Math.sin(radian) * halfLength;
  return {
    ends: [
      { x: point.x - dx, y: point.y - dy },
      { x: point.x + dx, y: point.y + dy },
    ],
    halfLength,
    width: Math.min(size / scale, size),
    handleSize: Math.min(HANDLE_SIZE / scale, HANDLE_SIZE),
  };
}

/** Squared distance from p to the segment a-b. */
function distanceToSegment2(p: Point, a: Point, b: Point): number {
  const vx = b.x - a.x;
  const vy = b.y - a.y;
  const l2 = vx * vx + vy * vy;
  const t = l2 > 0 ? Math.max(0, Math.min(1, ((p.x - a.x) * vx + (p.y - a.y) * vy) / l2)) : 0;
  const x = a.x + t * vx - p.x;
  const y = a.y + t * vy - p.y;
  return x * x + y * y;
}

export class SplineHandleGraphics extends BaseGraphics {
  private point: Point | null = null;
  private radian = 0;
  private size = 4;
  private pressed = false;
  private readonly graphics = new Graphics();

  constructor(
    private readonly ctx: LayerContext,
    zIndex = 5,
  ) {
    super('splineHandleGraphics', zIndex, { updateOn: 'zoomEnd' });
    this.container.addChild(this.graphics);
    if (!ctx.viewOnly) this.listen();
  }

  /** Shows the handle on a punch point, turned to `radian`; `size` is the view settings' handle size. */
  build(point: Point, radian: number, size: number): void {
    this.point = { x: point.x, y: point.y };
    this.radian = radian;
    this.size = size;
    this.currentViewportScale = this.ctx.scale();
    this.redraw();
  }

  /** Turns the handle to `radian`. */
  update(radian: number): void {
    if (!this.point) return;
    this.radian = radian;
    this.redraw();
  }

  get geometry(): SplineHandleGeometry | null {
    return this.point ? splineHandleGeometry(this.point, this.radian, this.size, this.currentViewportScale) : null;
  }

  get isShown(): boolean {
    return this.point !== null;
  }

  protected override draw(): void {
    const g = this.graphics.clear();
    const geo = this.geometry;
    if (!geo) return;
    const { color } = parseColor(this.ctx.colors().routeColor);
    const [a, b] = geo.ends;
    g.moveTo(a.x, a.y).lineTo(b.x, b.y).stroke({ width: geo.width, color });
    g.circle(a.x, a.y, geo.handleSize / 2)
      .circle(b.x, b.y, geo.handleSize / 2)
      .fill({ color });
  }

  /** On the line (within its half width, at least 4 pixels) or on an end disc. */
  hit(x: number, y: number): boolean {
    const geo = this.geometry;
    if (!geo || !this.visible) return false;
    const p = { x, y };
    const r = geo.handleSize / 2;
    for (const e of geo.ends) if ((e.x - x) ** 2 + (e.y - y) ** 2 <= r * r) return true;
    const t = Math.max(geo.width / 2, 4 / this.currentViewportScale);
    return distanceToSegment2(p, geo.ends[0], geo.ends[1]) <= t * t;
  }

  private listen(): void {
    const c = this.container;
    c.eventMode = 'static';
    c.cursor = 'move';
    c.hitArea = { contains: (x: number, y: number) => this.hit(x, y) };
    const emit = (name: CanvasEventName, e: FederatedPointerEvent) => {
      const p = c.toLocal(e.global);
      this.ctx.bus.emit(name, { localX: p.x, localY: p.y, rawEvent: e }, this.point);
    };
    c.on('pointerdown', (e: FederatedPointerEvent) => {
      if (!this.point) return;
      e.stopPropagation();
      this.pressed = true;
      emit(CanvasEvents.SPLINE_HANDLE_DOWN, e);
    });
    // While pressed the handle turns wherever the pointer goes.
    c.on('globalpointermove', (e: FederatedPointerEvent) => {
      if (this.pressed) emit(CanvasEvents.SPLINE_HANDLE_ROTATE, e);
    });
    c.on('pointermove', (e: FederatedPointerEvent) => {
      if (this.pressed) e.stopPropagation();
    });
    const up = (e: FederatedPointerEvent) => {
      if (!this.pressed) return;
      this.pressed = false;
      e.stopPropagation();
      emit(CanvasEvents.SPLINE_HANDLE_UP, e);
    };
    c.on('pointerup', up);
    c.on('pointerupoutside', up);
  }

  override clear(): void {
    this.graphics.clear();
  }

  override destroy(): void {
    this.point = null;
    this.pressed = false;
    this.graphics.clear();
  }
}
