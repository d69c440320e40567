// The tangent handle of a spline punch point: hidden; shown on one selected spline point (its
// starting angle and the punch points of its outline remembered); turning while pressed, with the
// outline's tangents cached for the preview; hidden again on release.
import type { Point } from '@/engine';
import type { PunchPointRecord } from '@/state/records';

/** The tangent length of a turned handle's point in the preview. */
export const SPLINE_SCALE_COEFF = 20000;

export type SplineHandlePhase = 'hidden' | 'shown' | 'turning';

/** Brings an angle in degrees into -180 ... 180. */
export function normalizeDegrees(degrees: number): number {
  let d = degrees;
  while (d > 180) d -= 360;
  while (d < -180) d += 360;
  return d;
}

export const radiansToDegrees = (radian: number) => (radian * 180) / Math.PI;

export class SplineHandle {
  phase: SplineHandlePhase = 'hidden';
  point: PunchPointRecord | null = null;
  initialDegree = 0;
  /** The punch points of the handle's outline, in index order. */
  outlinePoints: PunchPointRecord[] = [];
  /** Tangents by punch-point index, read when the handle is pressed. */
  tangents = new Map<number, Point>();
  /** The handle's current angle (radians) while turning. */
  radian = 0;

  show(point: PunchPointRecord, radian: number, outlinePoints: PunchPointRecord[]): void {
    this.phase = 'shown';
    this.point = point;
    this.initialDegree = normalizeDegrees(radiansToDegrees(radian));
    this.radian = radian;
    this.outlinePoints = outlinePoints;
    this.tangents.clear();
  }

  press(tangents: Map<number, Point>): void {
    this.phase = 'turning';
    this.tangents = tangents;
  }

  /** The handle's angle towards the pointer (raw canvas position). */
  turnTo(pointer: Point): number {
    const p = this.point!;
    this.radian = Math.atan2(pointer.y - p.y, pointer.x - p.x);
    return this.radian;
  }

  /** The angle change sent on release: the normalised release angle minus the starting one. */
  angleChange(): number {
    return normalizeDegrees(radiansToDegrees(this.radian)) - this.initialDegree;
  }

  /** The tangent of an outline point in the preview: the turned one for the handle's point. */
  tangentOf(p: PunchPointRecord): Point {
    if (this.point && p.punchPointIndex === this.point.punchPointIndex) {
      return { x: Math.cos(this.radian) * SPLINE_SCALE_COEFF, y: Math.sin(this.radian) * SPLINE_SCALE_COEFF };
    }
    return this.tangents.get(p.punchPointIndex) ?? { x: 0, y: 0 };
  }

  hide(): void {
    this.phase = 'hidden';
    this.point = null;
    this.outlinePoints = [];
    this.tangents = new Map();
  }
}
