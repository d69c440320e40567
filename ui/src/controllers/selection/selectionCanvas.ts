// What the selection controllers ask of the canvas: colours and alphas of their graphics, the
// focus ring, drag ghosts, the real-time preview of a drag and the spline tangent handle.
import type { Point } from '@/engine';
import type { InputPreviewCommand } from '@/canvas/shapes';
import type { ViewSettings } from '@/state/editorChannels';
import type { NeedlePointRecord, OutlineRecord, PunchPointRecord } from '@/state/records';

/** The kinds of object a selection controller manages. */
export type SelectionKind = 'needlePoint' | 'punchPoint' | 'outline' | 'sewStartPoint' | 'image';

/** The kinds drawn by a graphics layer whose colours a controller sets. */
export type GraphicsKind = 'needlePoint' | 'punchPoint' | 'outline';

export type GraphicsObject = NeedlePointRecord | PunchPointRecord | OutlineRecord | number;

export interface SelectionCanvas {
  updateGraphicsColorAll(kind: GraphicsKind, color: string | number): void;
  updateGraphicsAlphaAll(kind: GraphicsKind, alpha: number): void;
  updateGraphicsColor(kind: GraphicsKind, objects: readonly GraphicsObject[], color: string | number): void;
  updateGraphicsAlpha(kind: GraphicsKind, objects: readonly GraphicsObject[], alpha: number): void;

  /** The focus ring on a needle or punch point; one at a time. */
  buildFocus(kind: 'needlePoint' | 'punchPoint', point: Point, viewSettings: ViewSettings): void;
  clearFocus(): void;

  /** Ghosts of the dragged objects, moved as one by the drag offset. */
  buildGhosts(kind: SelectionKind, objects: readonly unknown[], viewSettings: ViewSettings): void;
  updateGhostsPos(kind: SelectionKind, objects: readonly unknown[], offset: Point): void;
  destroyGhosts(kind: SelectionKind): void;

  /** The input-preview layer: commands drawn over the program until cleared. */
  buildInputPreview(viewSettings?: ViewSettings): void;
  renderInputPreview(command: InputPreviewCommand): void;
  clearInputPreview(): void;
  destroyInputPreview(): void;

  /** The tangent handle of a spline punch point, at an angle in radians. */
  buildSplineHandle(point: Point, radian: number, viewSettings: ViewSettings): void;
  updateSplineHandle(radian: number): void;
  destroySplineHandle(): void;
}
