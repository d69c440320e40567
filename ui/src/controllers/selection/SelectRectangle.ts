// The rectangle selection of the select tool: idle, or started at a press on empty canvas (the
// edit state is then "select-rectangle") with the rectangle drawn from the press to the pointer;
// the release finds the objects of the display mode inside it.
import type { Point } from '@/engine';
import type { EditState } from '@/state/editState';
import { EditStateKind } from '@/state/editState';
import type { DisplayMode } from '@/state/editorChannels';
import type { NeedlePointRecord, OutlineRecord, PunchPointRecord } from '@/state/records';

export interface RectangleCanvas {
  buildSelectingRectangle(start: Point): void;
  updateSelectingRectangle(point: Point): void;
  destroySelectingRectangle(): void;
}

/** The rectangle queries of the spatial index (corners in any order, edges included). */
export interface RectangleQueries {
  findNeedlePointsInRect(minX: number, minY: number, maxX: number, maxY: number): NeedlePointRecord[];
  findPunchPointsInRect(minX: number, minY: number, maxX: number, maxY: number): PunchPointRecord[];
  findOutlinesInRect(minX: number, minY: number, maxX: number, maxY: number): OutlineRecord[];
}

export type RectangleFound =
  | { kind: 'needlePoint'; objects: NeedlePointRecord[] }
  | { kind: 'punchPoint'; objects: PunchPointRecord[] }
  | { kind: 'outline'; objects: OutlineRecord[] };

export class SelectRectangle {
  private pressPosition: Point | null = null;

  constructor(
    private readonly canvas: RectangleCanvas,
    private readonly editState: EditState,
  ) {}

  get isStarted(): boolean {
    return this.pressPosition !== null;
  }

  /** A left press on empty canvas while the select tool is idle. */
  start(p: Point): void {
    if (!this.editState.dispatch({ type: 'press-empty' })) return;
    this.pressPosition = { x: p.x, y: p.y };
    this.canvas.buildSelectingRectangle(this.pressPosition);
  }

  /** Redraws the rectangle to the pointer (its raw position, not snapped). */
  move(p: Point): void {
    if (this.pressPosition && this.editState.is(EditStateKind.SELECT_RECTANGLE)) {
      this.canvas.updateSelectingRectangle(p);
    }
  }

  /** The left release: the objects of the display mode inside the rectangle, or null when none was started. */
  end(p: Point, mode: DisplayMode, index: RectangleQueries): RectangleFound | null {
    this.editState.reset();
    const start = this.pressPosition;
    if (!start) return null;
    this.pressPosition = null;
    this.canvas.destroySelectingRectangle();
    const box = [start.x, start.y, p.x, p.y] as const;
    switch (mode) {
      case 'edit-needle-point':
        return { kind: 'needlePoint', objects: index.findNeedlePointsInRect(...box) };
      case 'edit-punch-point':
        return { kind: 'punchPoint', objects: index.findPunchPointsInRect(...box) };
      case 'edit-outline':
        return { kind: 'outline', objects: index.findOutlinesInRect(...box) };
    }
  }

  /**
   * Forgets the press (the pointer left the canvas, or the tool changed): the rectangle goes and a
   * rectangle still being dragged selects nothing.
   */
  reset(): void {
    if (this.pressPosition) this.canvas.destroySelectingRectangle();
    this.pressPosition = null;
    if (this.editState.is(EditStateKind.SELECT_RECTANGLE)) this.editState.reset();
  }
}
