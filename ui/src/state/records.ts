// The read-back records of the program that the page shows (built by the editor controller).
export interface RectRecord {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export interface NeedlePointRecord {
  needlePointIndex: number;
  outlineIndex: number;
  x: number;
  y: number;
  attr: number;
  isFeed: boolean;
  codes: { id: number; data: number; subData: number }[];
}

export interface PunchPointRecord {
  outlineIndex: number;
  punchPointIndex: number;
  x: number;
  y: number;
  attr: number;
  tangentX: number;
  tangentY: number;
  isStart: boolean;
  isEnd: boolean;
}

export interface OutlineRecord {
  index: number;
  numStitch: number;
  mask: RectRecord;
  needlePoints: NeedlePointRecord[];
  punchPoints: PunchPointRecord[];
  isGuide: boolean;
  GetSewingProperty: () => { Get(index: number): number };
  GetOutlineType: () => unknown;
  GetOutlineSubType: () => unknown;
}

/** A line between two consecutive needle points: a stitch or a feed. */
export interface SegmentRecord {
  fromX: number;
  fromY: number;
  toX: number;
  toY: number;
}

/** The needle points of one back tack of an outline (entry or exit), in sewing order. */
export interface BackTackEdge {
  mode: number;
  points: NeedlePointRecord[];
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

/** The whole program as read back from the engine after an operation. */
export interface ReadQorData {
  outlines: OutlineRecord[];
  needlePoints: NeedlePointRecord[];
  isSewStartPointOverlap: boolean;
  punchPoints: PunchPointRecord[];
  sewStartPoint: { x: number; y: number };
  image: ImagePlacementRecord | null;
  endCode: number;
  isDirty: boolean;
  smallPitchPoints: { x: number; y: number }[];
  nearbyPunchPoints: { x: number; y: number }[];
  deviatedPitchPoints: { x: number; y: number }[];
  emptyOutlines: OutlineRecord[];
  outOfRangeOutlines: OutlineRecord[];
}
