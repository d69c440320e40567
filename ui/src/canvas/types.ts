// Shared shapes of the canvas: bounds in program units, the machine's sewing area, and the
// engine's preview functions that the controller hands to the canvas.
import type { Point, QorLibModule } from '@/engine';

export interface Bounds {
  minX: number;
  maxX: number;
  minY: number;
  maxY: number;
}

export interface SewingAreaEdges {
  leftEdge: number;
  bottomEdge: number;
  rightEdge: number;
  topEdge: number;
}

/** The parts of a machine record the canvas reads. */
export interface CanvasMachine {
  sewingArea: SewingAreaEdges;
}

export interface GridSettings {
  visible: boolean;
  marginX: number;
  marginY: number;
}

export interface TangentPoint extends Point {
  attr?: number;
  tangentX?: number;
  tangentY?: number;
}

/** The engine's shape previews, given to the canvas by its owner (the canvas never loads the engine). */
export type PlotFunctions = Pick<
  QorLibModule,
  | 'PlotSpline'
  | 'PlotSplineWithTangent'
  | 'PlotOffsetPolyline'
  | 'PlotOffsetCircle'
  | 'PlotOffsetCircle3'
  | 'PlotOffsetEllipse'
>;

export type SplineFunction = (points: Point[], step: number) => Point[];

export function intersects(a: Bounds, b: Bounds): boolean {
  return a.minX <= b.maxX && a.maxX >= b.minX && a.minY <= b.maxY && a.maxY >= b.minY;
}
