// Panning and zooming with mouse, wheel and trackpad. The camera drags with the middle button (the
// left one in pan mode) and zooms with the wheel while Control is held; every other wheel event
// scrolls the view; a trackpad pinch (Control with a fractional delta) zooms about the pointer.
import type { Viewport } from 'pixi-viewport';

export const MIN_SCALE = 0.02;
export const MAX_SCALE = 10;
/** A wheel step scrolls by this share of its delta (pixels). */
export const SCROLL_FACTOR = 0.4;
/** Each unit of a pinch's delta zooms by this factor (to the power of minus the delta). */
export const PINCH_BASE = 1.01;
/** A pinch ends this long after its last event. */
export const PINCH_END_MS = 200;

export function clampScale(scale: number): number {
  return Math.min(MAX_SCALE, Math.max(MIN_SCALE, scale));
}

/** A wheel event's effect: left to the camera, a pinch zoom, or a scroll by (dx, dy) pixels. */
export type WheelAction =
  { kind: 'camera-zoom' } | { kind: 'pinch'; factor: number } | { kind: 'scroll'; dx: number; dy: number };

export function wheelAction(e: Pick<WheelEvent, 'ctrlKey' | 'shiftKey' | 'deltaX' | 'deltaY'>): WheelAction {
  if (e.ctrlKey) {
    if (Number.isInteger(e.deltaY)) return { kind: 'camera-zoom' };
    return { kind: 'pinch', factor: Math.pow(PINCH_BASE, -e.deltaY) };
  }
  if (e.shiftKey) return { kind: 'scroll', dx: e.deltaY * SCROLL_FACTOR, dy: 0 };
  return { kind: 'scroll', dx: e.deltaX * SCROLL_FACTOR, dy: e.deltaY * SCROLL_FACTOR };
}

export interface MouseControllerOptions {
  onScale: (scale: number) => void;
  setCursor?: (cursor: string) => void;
}

export class MouseController {
  private panMode = false;
  private pinchTimer: ReturnType<typeof setTimeout> | null = null;
  private readonly onWheel = (e: WheelEvent) => this.wheel(e);
  private readonly onWheelDone = (e: WheelEvent) => this.wheelDone(e);
  /** The wheel event that the camera zooms with, reported once the camera has. */
  private cameraZoom: WheelEvent | null = null;
  private readonly onDown = (e: PointerEvent) => this.buttonDown(e);
  private readonly onUp = () => this.buttonUp();

  constructor(
    private readonly element: HTMLElement,
    private readonly viewport: Viewport,
    private readonly options: MouseControllerOptions,
  ) {
    this.configureDrag();
    viewport
      .pinch()
      .wheel({ keyToPress: ['ControlLeft', 'ControlRight'], smooth: false })
      .clampZoom({ minScale: MIN_SCALE, maxScale: MAX_SCALE })
      .decelerate({ friction: 0.9 });
    // Capture: seen before the camera's own listener on the drawing surface; the bubbling listener
    // runs after it, when the camera has zoomed.
    element.addEventListener('wheel', this.onWheel, { passive: false, capture: true });
    element.addEventListener('wheel', this.onWheelDone, { passive: false });
    element.addEventListener('pointerdown', this.onDown);
    window.addEventListener('pointerup', this.onUp);
  }

  private configureDrag(): void {
    this.viewport.drag({ mouseButtons: this.panMode ? 'left-middle' : 'middle', wheel: false });
  }

  switchPanMode(on: boolean): void {
    if (this.panMode === on) return;
    this.panMode = on;
    this.configureDrag();
    this.options.setCursor?.(on ? 'grab' : 'auto');
  }

  get isPanMode(): boolean {
    return this.panMode;
  }

  private wheel(e: WheelEvent): void {
    e.preventDefault();
    const action = wheelAction(e);
    if (action.kind === 'camera-zoom') {
      // The camera's wheel zoom acts on this event; its scale is reported once it has.
      this.cameraZoom = e;
      return;
    }
    e.stopPropagation();
    const vp = this.viewport;
    if (action.kind === 'scroll') {
      vp.x -= action.dx;
      vp.y -= action.dy;
      vp.emit('moved', { viewport: vp, type: 'wheel' });
      this.scheduleMovedEnd();
      return;
    }
    // Pinch: zoom about the pointer, keeping the point under it fixed.
    const rect = this.element.getBoundingClientRect();
    const sx = e.clientX - rect.left;
    const sy = e.clientY - rect.top;
    const before = vp.toWorld(sx, sy);
    const scale = clampScale(vp.scale.x * action.factor);
    vp.scale.set(scale);
    const after = vp.toScreen(before.x, before.y);
    vp.x += sx - after.x;
    vp.y += sy - after.y;
    vp.emit('zoomed', { viewport: vp, type: 'wheel' });
    vp.emit('moved', { viewport: vp, type: 'wheel' });
    if (this.pinchTimer !== null) clearTimeout(this.pinchTimer);
    this.pinchTimer = setTimeout(() => {
      this.pinchTimer = null;
      vp.emit('zoomed-end', vp);
    }, PINCH_END_MS);
    this.options.onScale(scale);
  }

  private wheelDone(e: WheelEvent): void {
    if (this.cameraZoom !== e) return;
    this.cameraZoom = null;
    this.options.onScale(this.viewport.scale.x);
  }

  private movedEndTimer: ReturnType<typeof setTimeout> | null = null;

  private scheduleMovedEnd(): void {
    if (this.movedEndTimer !== null) clearTimeout(this.movedEndTimer);
    this.movedEndTimer = setTimeout(() => {
      this.movedEndTimer = null;
      this.viewport.emit('moved-end', this.viewport);
    }, PINCH_END_MS);
  }

  private buttonDown(e: PointerEvent): void {
    if (e.pointerType !== 'mouse') return;
    if (e.button === 1 || (this.panMode && e.button === 0)) this.options.setCursor?.('grabbing');
  }

  private buttonUp(): void {
    this.options.setCursor?.(this.panMode ? 'grab' : 'auto');
  }

  destroy(): void {
    this.element.removeEventListener('wheel', this.onWheel, { capture: true });
    this.element.removeEventListener('wheel', this.onWheelDone);
    this.element.removeEventListener('pointerdown', this.onDown);
    window.removeEventListener('pointerup', this.onUp);
    if (this.pinchTimer !== null) clearTimeout(this.pinchTimer);
    if (this.movedEndTimer !== null) clearTimeout(this.movedEndTimer);
  }
}
