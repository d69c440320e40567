// The snap manager: the pointer jumps to the edges of other objects, the grid, needle points,
// punch points, the sewing start point, stitch lines and feed lines, within 10 screen pixels.
// The targets are registered anew at every read-back; each pointer move costs a few tree lookups.
import type { Point } from '@/engine';
import { EditState } from '@/state/editState';
import type { NeedlePointRecord, PunchPointRecord, SegmentRecord } from '@/state/records';
import { getSnapPointForEdges, SnapEdgeLines } from './edgeSnap';
import { snapRadius } from './pickTolerance';
import { RTreeIndex } from './rtreeIndex';
import { DeferredBuild } from './deferredBuild';
import { SegmentIndex } from './segmentIndex';
import {
  SNAP_DISTANCE_EPSILON,
  SNAP_PRIORITY,
  unsnapped,
  type SnapEdge,
  type SnapEdgeContext,
  type SnapEdgeLine,
  type SnapGridSettings,
  type SnapKind,
  type SnapPointerEvent,
  type SnapPointKind,
  type SnapResult,
  type SnapSettings,
} from './snapTypes';

/** A snap point: a needle-point record, a punch-point record, or any other point (the start point). */
export type SnapTargetPoint = NeedlePointRecord | PunchPointRecord | Point;

/** The parts of the edit state that snapping asks about. */
export type SnapEditState = Pick<EditState, 'isEditing' | 'isScaling' | 'isImageScaling'>;

const POINT_KINDS: readonly SnapPointKind[] = ['needlePoint', 'punchPoint', 'sewStartPoint'];

interface Candidate {
  kind: Exclude<SnapKind, 'none'>;
  point: Point;
  distance: number;
  hideIndicator: boolean;
  snapEdges: SnapEdge[];
}

/** A candidate beats the best so far by a higher priority, or the same one and a clearly smaller distance. */
function beats(candidate: Candidate, best: Candidate | null): boolean {
  if (!best) return true;
  const a = SNAP_PRIORITY[candidate.kind];
  const b = SNAP_PRIORITY[best.kind];
  return a > b || (a === b && candidate.distance < best.distance - SNAP_DISTANCE_EPSILON);
}

/** The corner of the grid cell around p nearest to it within r, corners in the order (x0, y1), (x0, y0), (x1, y0), (x1, y1). */
export function nearestGridCorner(p: Point, marginX: number, marginY: number, r: number): Point | null {
  if (!(marginX > 0 && marginY > 0 && Number.isFinite(marginX) && Number.isFinite(marginY))) return null;
  const x0 = Math.floor(p.x / marginX) * marginX;
  const y0 = Math.floor(p.y / marginY) * marginY;
  const x1 = x0 + marginX;
  const y1 = y0 + marginY;
  let best: Point | null = null;
  let bestD = Infinity;
  for (const [x, y] of [
    [x0, y1],
    [x0, y0],
    [x1, y0],
    [x1, y1],
  ]) {
    const d = Math.hypot(x - p.x, y - p.y);
    if (d < bestD) {
      best = { x, y };
      bestD = d;
    }
  }
  return bestD <= r ? best : null;
}

export class SnapManager {
  private readonly points = new RTreeIndex<SnapTargetPoint>();
  /** The kind of each registered point, as its position in POINT_KINDS. */
  private kinds = new Uint8Array(0);
  private readonly stitchSegments = new SegmentIndex();
  private readonly feedSegments = new SegmentIndex();
  private readonly edgeLines = new SnapEdgeLines();
  /**
   * The rebuild of the last read-back when it has been put off: every query and every direct
   * rebuild runs it first, so answers always come from the last read-back.
   */
  readonly deferred = new DeferredBuild();

  constructor(private readonly editState: SnapEditState = EditState.getInstance()) {}

  /** Replaces the snap points: every needle point, every punch point and the sewing start point. */
  registerSnapTargets(points: readonly SnapTargetPoint[]): void {
    this.deferred.flush();
    const kinds = new Uint8Array(points.length);
    for (let i = 0; i < points.length; i++) {
      const p = points[i] as Partial<NeedlePointRecord & PunchPointRecord>;
      kinds[i] = p.needlePointIndex !== undefined ? 0 : p.punchPointIndex !== undefined ? 1 : 2;
    }
    this.kinds = kinds;
    this.points.rebuild(points, (p) => p);
  }

  /** Replaces the edge lines of the outlines and the background image. */
  registerSnapEdgeLines(lines: readonly SnapEdgeLine[]): void {
    this.deferred.flush();
    this.edgeLines.register(lines);
  }

  registerStitchSegments(segments: readonly SegmentRecord[]): void {
    this.deferred.flush();
    this.stitchSegments.rebuild(segments);
  }

  registerFeedSegments(segments: readonly SegmentRecord[]): void {
    this.deferred.flush();
    this.feedSegments.rebuild(segments);
  }

  /** Forgets every target. */
  clear(): void {
    this.deferred.flush();
    this.points.clear();
    this.kinds = new Uint8Array(0);
    this.stitchSegments.clear();
    this.feedSegments.clear();
    this.edgeLines.clear();
  }

  /**
   * Where the pointer snaps to. Nothing snaps with snapping off, with Control held, or outside an
   * editing state; otherwise the best candidate by priority (edges 2; grid and points 1; lines 0),
   * then by distance, within min(10 pixels, 40 units).
   */
  getSnapPoint(
    event: SnapPointerEvent,
    snapSettings: SnapSettings,
    gridSettings: SnapGridSettings,
    scale: number,
    edgeContext?: SnapEdgeContext | null,
  ): SnapResult {
    this.deferred.flush();
    const p: Point = { x: event.localX, y: event.localY };
    if (!snapSettings.snap || event.rawEvent?.ctrlKey || !this.editState.isEditing()) return unsnapped(p);
    if (!Number.isFinite(p.x) || !Number.isFinite(p.y)) return unsnapped(p);
    const r = snapRadius(scale);
    const gridOn = snapSettings.snapToGrid && gridSettings.visible;
    let best: Candidate | null = null;
    const offer = (candidate: Candidate) => {
      if (beats(candidate, best)) best = candidate;
    };
    const at = (kind: Candidate['kind'], point: Point): Candidate => ({
      kind,
      point,
      distance: Math.hypot(point.x - p.x, point.y - p.y),
      hideIndicator: false,
      snapEdges: [],
    });

    if (snapSettings.snapToEdges && edgeContext && edgeContext.objectEdges.length > 0) {
      const edge = getSnapPointForEdges(p, edgeContext, this.edgeLines, {
        snapToGrid: gridOn,
        gridSettings,
        radius: r,
      });
      if (edge) {
        const hideIndicator = this.editState.isScaling() || this.editState.isImageScaling();
        offer({ ...at('objectEdge', edge.point), hideIndicator, snapEdges: edge.snapEdges });
      }
    }
    // Nothing below outranks an edge snap, and lines rank below grid and points.
    const top = (): number => (best ? SNAP_PRIORITY[best.kind] : -1);
    if (top() < 2 && gridOn) {
      const corner = nearestGridCorner(p, gridSettings.marginX, gridSettings.marginY, r);
      if (corner) offer(at('grid', corner));
    }
    if (top() < 2) {
      const enabled = [
        snapSettings.snapToNeedlePoints,
        snapSettings.snapToPunchPoints,
        snapSettings.snapToSewingStartPoint,
      ];
      if (enabled.some(Boolean)) {
        const kinds = this.kinds;
        const index = this.points.findNearestIndex(p.x, p.y, r, (_, i) => enabled[kinds[i]]);
        const found = index < 0 ? null : this.points.itemAt(index);
        if (found) offer(at(POINT_KINDS[kinds[index]], { x: found.x, y: found.y }));
      }
    }
    if (top() < 1) {
      if (snapSettings.snapToStitchLines) {
        const hit = this.stitchSegments.nearestPoint(p.x, p.y, r);
        if (hit) offer(at('stitchLine', { x: hit.x, y: hit.y }));
      }
      if (snapSettings.snapToFeedLines) {
        const hit = this.feedSegments.nearestPoint(p.x, p.y, r);
        if (hit) offer(at('feedLine', { x: hit.x, y: hit.y }));
      }
    }
    const winner = best as Candidate | null;
    if (!winner) return unsnapped(p);
    return {
      isSnapped: true,
      hideIndicator: winner.hideIndicator,
      snapKind: winner.kind,
      point: winner.point,
      snapEdges: winner.snapEdges,
    };
  }
}
