// The drag of a selection: idle; prepared after a press on a selected object (the move set and
// the start point are kept); moving once the pointer has gone more than the threshold from the
// start; idle again on release.
import type { Point } from '@/engine';
import { DRAG_THRESHOLD } from '@/state/editState';

/** A press becomes a drag when the pointer moves more than this (units) from the start. */
export const MOVE_THRESHOLD = DRAG_THRESHOLD;

export type DragPhase = 'idle' | 'prepared' | 'moving';

/** Rounds half away from zero, as the engine rounds coordinates. */
export function roundUnits(v: number): number {
  return v < 0 ? -Math.round(-v) : Math.round(v);
}

/** The offset from `start` to `p` in whole units. */
export function dragOffset(start: Point, p: Point): Point {
  return { x: roundUnits(p.x - start.x), y: roundUnits(p.y - start.y) };
}

/** Whether the pointer at `p` has gone beyond the threshold from `start` (squared distance above 25). */
export function beyondThreshold(start: Point, p: Point): boolean {
  const dx = p.x - start.x;
  const dy = p.y - start.y;
  return dx * dx + dy * dy > MOVE_THRESHOLD * MOVE_THRESHOLD;
}

export class PointerDrag<T> {
  private phaseValue: DragPhase = 'idle';
  /** The selection when the drag was prepared. */
  moveStartObjects: T[] = [];
  moveStartPoint: Point = { x: 0, y: 0 };

  get phase(): DragPhase {
    return this.phaseValue;
  }

  get beyondThreshold(): boolean {
    return this.phaseValue === 'moving';
  }

  prepare(objects: T[], start: Point): void {
    this.phaseValue = 'prepared';
    this.moveStartObjects = objects;
    this.moveStartPoint = { x: start.x, y: start.y };
  }

  /** Prepared and the pointer beyond the threshold: the drag moves from now on. */
  tryStart(p: Point): boolean {
    if (this.phaseValue !== 'prepared' || !beyondThreshold(this.moveStartPoint, p)) return false;
    this.phaseValue = 'moving';
    return true;
  }

  offsetTo(p: Point): Point {
    return dragOffset(this.moveStartPoint, p);
  }

  reset(): void {
    this.phaseValue = 'idle';
    this.moveStartObjects = [];
  }
}
