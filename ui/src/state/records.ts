// The read-back records of the program that the page shows (built by the editor controller from
// the engine's objects after every operation). All coordinates in 0.05 mm, y up.
import type { Point } from '@/engine';

export interface RectRecord {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export interface CodeRecord {
  /** An `ECodeId` number. */
  id: number;
  data: number;
  subData: number;
}

export interface NeedlePointRecord {
  needlePointIndex: number;
  outlineIndex: number;
  x: number;
  y: number;
  /** An `ENeedlePointAttr` number. */
  attr: number;
  isFeed: boolean;
  codes: CodeRecord[];
}

export interface PunchPointRecord {
  outlineIndex: number;
  punchPointIndex: number;
  x: number;
  y: number;
  /** An `EPunchPointAttr` number. */
  attr: number;
  tangentX: number;
  tangentY: number;
  /** The point with the smallest index of its outline. */
  isStart: boolean;
  /** The point with the largest index of its outline (a one-point outline's point is both). */
  isEnd: boolean;
}

/** The fields of an outline's sewing property by `ESewingProperty` index. */
export interface SewingPropertyRecord {
  Get(index: number): number;
}

export interface OutlineRecord {
  /** Position in the sewing order. */
  index: number;
  numStitch: number;
  /** The needle-point mask, or the outline mask when the outline has no needle points. */
  mask: RectRecord;
  needlePoints: NeedlePointRecord[];
  punchPoints: PunchPointRecord[];
  /** Guide data: an outline without needle points. */
  isGuide: boolean;
  // Read from the engine's copy of the outline when asked.
  GetSewingProperty: () => SewingPropertyRecord;
  /** An `EType` number. */
  GetOutlineType: () => number;
  /** An `ESubType` number. */
  GetOutlineSubType: () => number;
}

/** A stitch or feed move of the flat needle list, from the previous point to the next. */
export interface SegmentRecord {
  fromX: number;
  fromY: number;
  toX: number;
  toY: number;
}

/** The needle points of an entry or exit back tack: `mode` an `EBackTackMode` number. */
export interface BackTackEdge {
  mode: number;
  points: NeedlePointRecord[];
}

/** The outcome of the warnings computed at read-back (empty lists for disabled warnings). */
export interface WarningRecords {
  smallPitchPoints: Point[];
  nearbyPunchPoints: Point[];
  deviatedPitchPoints: Point[];
  emptyOutlines: OutlineRecord[];
  outOfRangeOutlines: OutlineRecord[];
}

/** One read-back of the whole program. */
export interface QorData extends WarningRecords {
  outlines: OutlineRecord[];
  /** The program's flat needle list, start point and connection points included. */
  needlePoints: NeedlePointRecord[];
  /** The first outline's first needle point lies exactly on the start point. */
  isSewStartPointOverlap: boolean;
  /** Every punch point, outline by outline. */
  punchPoints: PunchPointRecord[];
  sewStartPoint: Point;
  image: ImagePlacementRecord | null;
  endCode: number;
  isDirty: boolean;
}

/** The background image as placed on the canvas: centre, texture size and scale. */
export interface ImagePlacementRecord {
  x: number;
  y: number;
  width: number;
  height: number;
  scaleX: number;
  scaleY: number;
  isLocked: boolean;
}
