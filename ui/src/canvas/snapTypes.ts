// The shapes of snapping: target kinds and their priorities, the result handed to the snap
// indicator, edge lines and the edge context of a drag.
import type { Point } from '@/engine';
import type { AccountSettings } from '@/state/settings';

export type SnapSettings = AccountSettings['snapSettings'];
export type SnapGridSettings = AccountSettings['gridSettings'];

export type SnapKind =
  'none' | 'objectEdge' | 'grid' | 'needlePoint' | 'punchPoint' | 'sewStartPoint' | 'stitchLine' | 'feedLine';

/** The kind of a registered snap point. */
export type SnapPointKind = 'needlePoint' | 'punchPoint' | 'sewStartPoint';

/** Higher wins; within a priority the nearer candidate wins. */
export const SNAP_PRIORITY: Readonly<Record<Exclude<SnapKind, 'none'>, number>> = {
  objectEdge: 2,
  grid: 1,
  needlePoint: 1,
  punchPoint: 1,
  sewStartPoint: 1,
  stitchLine: 0,
  feedLine: 0,
};

/** A distance must be smaller by more than this to beat a candidate of the same priority. */
export const SNAP_DISTANCE_EPSILON = 0.000001;

/** A line drawn by the indicator for an edge snap. */
export interface SnapEdge {
  start: Point;
  end: Point;
}

export interface SnapResult {
  isSnapped: boolean;
  hideIndicator: boolean;
  snapKind: SnapKind;
  point: Point;
  snapEdges: SnapEdge[];
}

/**
 * An edge of an object that others snap to: axis "x" is a vertical line at x = value (a left or
 * right side), axis "y" a horizontal line at y = value; the range runs along the line.
 */
export interface SnapEdgeLine {
  axis: 'x' | 'y';
  value: number;
  /** The owner, e.g. "outline-3" or "image-left"; a drag excludes its own lines by id. */
  id: string;
  rangeMin: number;
  rangeMax: number;
}

/** An edge of the dragged object: axis "y" for a vertical edge, "x" for a horizontal one. */
export interface ObjectEdge {
  axis: 'x' | 'y';
  start: Point;
  end: Point;
}

/** What a drag offers to edge snapping: the dragged object's edges where they are now. */
export interface SnapEdgeContext {
  objectEdges: readonly ObjectEdge[];
  /** The ids of the dragged object's own edge lines. */
  excludeIds: readonly string[];
}

/** The pointer event of the canvas: the pointer in units and the renderer's event. */
export interface SnapPointerEvent {
  localX: number;
  localY: number;
  rawEvent?: { ctrlKey?: boolean } | null;
}

export function unsnapped(point: Point): SnapResult {
  return { isSnapped: false, hideIndicator: false, snapKind: 'none', point: { x: point.x, y: point.y }, snapEdges: [] };
}
