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

/** A stitch or feed move of the flat needle list, from the previous point to the next. */
export interface SegmentRecord {
  fromX: number;
  fromY: number;
  toX: number;
  toY: number;
}
