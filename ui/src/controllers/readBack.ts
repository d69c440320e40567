// The read-back of the whole program: plain records built from the engine's objects, the warnings
// that are enabled, and the segments and back-tack edges drawn from them. The engine's copies are
// released as soon as their fields are read, except the outlines, whose sewing property, type and
// subtype the records read when asked: those live until the next read-back releases them.
import {
  EBackTackMode,
  ENeedlePointAttr,
  ESewingProperty,
  type CNeedlePoint,
  type COutline,
  type CSewingProperty,
  type ImagePlacement,
  type Point,
  type QorLibModule,
} from '@/engine';
import type { SewingArea } from '@/services/machines';
import type { ErrorSettings } from '@/state/editorChannels';
import type {
  BackTackEdge,
  CodeRecord,
  NeedlePointRecord,
  OutlineRecord,
  PunchPointRecord,
  QorData,
  RectRecord,
  SegmentRecord,
  SewingPropertyRecord,
  WarningRecords,
} from '@/state/records';

export interface ReadBackInput {
  errorSettings: ErrorSettings;
  /** The machine's sewing area, for the out-of-range warning. */
  sewingArea: SewingArea;
  /** The background image's placement as the page holds it, or null. */
  image: ImagePlacement | null;
}

export interface ReadBack {
  data: QorData;
  /** Releases the engine's outline copies behind the records' accessors. */
  release(): void;
}

const FEED = ENeedlePointAttr.FEED;

/** The codes of every needle point that has none: one shared, unchangeable list. */
const NO_CODES: CodeRecord[] = Object.freeze([]) as unknown as CodeRecord[];

/** A needle point's record; the engine's copy is released. */
export function needlePointRecord(point: CNeedlePoint): NeedlePointRecord {
  const attr = point.GetAttr();
  const engineCodes = point.GetCodes();
  let codes = NO_CODES;
  if (engineCodes.length > 0) {
    codes = new Array(engineCodes.length);
    for (let i = 0; i < engineCodes.length; i++) {
      const c = engineCodes[i];
      codes[i] = { id: c.id, data: c.data, subData: c.subData };
      c.delete();
    }
  }
  const record: NeedlePointRecord = {
    needlePointIndex: point.GetNeedlePointIndex(),
    outlineIndex: point.GetOutlineIndex(),
    x: point.x,
    y: point.y,
    attr,
    isFeed: attr === FEED,
    codes,
  };
  point.delete();
  return record;
}

/** Records of a list of needle points; the engine's copies are released. */
export function needlePointRecords(points: CNeedlePoint[]): NeedlePointRecord[] {
  const out: NeedlePointRecord[] = new Array(points.length);
  for (let i = 0; i < points.length; i++) out[i] = needlePointRecord(points[i]);
  return out;
}

function outOfDate(): never {
  throw new Error('The outline record is out of date: its engine copy was released by a later read-back');
}

/**
 * The engine-backed accessors of an outline record. Values read once are kept, so that a record
 * that outlives its read-back still answers what it was asked before.
 */
class OutlineAccess {
  released = false;
  private property: CSewingProperty | null = null;
  private fields: (number | undefined)[] = [];
  private type: number | undefined;
  private subType: number | undefined;
  readonly sewingProperty: SewingPropertyRecord = { Get: (index) => this.field(index) };

  constructor(private readonly outline: COutline) {}

  field(index: number): number {
    const known = this.fields[index];
    if (known !== undefined) return known;
    if (this.released) outOfDate();
    this.property ??= this.outline.GetSewingProperty();
    const value = this.property.Get(index);
    this.fields[index] = value;
    return value;
  }

  outlineType(): number {
    if (this.type === undefined) {
      if (this.released) outOfDate();
      this.type = this.outline.GetOutlineType();
    }
    return this.type;
  }

  outlineSubType(): number {
    if (this.subType === undefined) {
      if (this.released) outOfDate();
      this.subType = this.outline.GetOutlineSubType();
    }
    return this.subType;
  }

  release(): void {
    if (this.released) return;
    this.released = true;
    this.property = null;
    this.outline.delete();
  }
}

function punchPointRecords(outline: COutline, outlineIndex: number): PunchPointRecord[] {
  const points = outline.GetPunchPoints();
  const last = points.length - 1;
  const out: PunchPointRecord[] = new Array(points.length);
  for (let j = 0; j <= last; j++) {
    const p = points[j];
    out[j] = {
      outlineIndex,
      punchPointIndex: j,
      x: p.x,
      y: p.y,
      attr: p.GetAttr(),
      tangentX: p.tangentX,
      tangentY: p.tangentY,
      isStart: j === 0,
      isEnd: j === last,
    };
    p.delete();
  }
  return out;
}

/** The warnings the settings enable; each disabled one is an empty list and costs no engine call. */
export function readWarnings(
  programmer: QorLibModule,
  outlines: OutlineRecord[],
  settings: ErrorSettings,
  area: SewingArea,
): WarningRecords {
  return {
    smallPitchPoints: settings.smallPitchEnabled ? programmer.GetSmallPitchPoints(settings.smallPitchThreshold) : [],
    nearbyPunchPoints: settings.nearbyPunchPointsEnabled
      ? programmer.GetNearbyPunchPoints(settings.nearbyPunchPointsThreshold)
      : [],
    deviatedPitchPoints: settings.deviatedPitchEnabled
      ? programmer.GetDeviatedPitchPoints(settings.deviatedPitchThreshold)
      : [],
    emptyOutlines: settings.emptyOutlineEnabled ? outlines.filter((o) => o.isGuide) : [],
    outOfRangeOutlines: settings.outOfRangeEnabled ? outlines.filter((o) => isOutOfRange(o.mask, area)) : [],
  };
}

/** A mask that leaves the sewing area on any side. */
export function isOutOfRange(mask: RectRecord, area: SewingArea): boolean {
  return (
    mask.left < area.leftEdge || mask.right > area.rightEdge || mask.top > area.topEdge || mask.bottom < area.bottomEdge
  );
}

/**
 * Whether the program's first needle point lies exactly on the start point. The needle list
 * passes over guide outlines, so the first outline that has needle points is the one that counts.
 */
export function isStartPointOverlap(outlines: OutlineRecord[], start: Point): boolean {
  const first = outlines.find((o) => o.needlePoints.length > 0)?.needlePoints[0];
  return first !== undefined && first.x === start.x && first.y === start.y;
}

/** Reads the whole program back from the engine. */
export function readQorData(programmer: QorLibModule, input: ReadBackInput): ReadBack {
  const flat = needlePointRecords(programmer.GetNeedlePoints());
  const engineOutlines = programmer.GetOutlines();
  const endCode = programmer.GetEndCode();
  const sewStartPoint = programmer.GetStartPoint();

  const access: OutlineAccess[] = new Array(engineOutlines.length);
  const outlines: OutlineRecord[] = new Array(engineOutlines.length);
  const punchPoints: PunchPointRecord[] = [];
  for (let i = 0; i < engineOutlines.length; i++) {
    const o = engineOutlines[i];
    const a = new OutlineAccess(o);
    access[i] = a;
    const needlePoints = needlePointRecords(o.GetNeedlePoints());
    const points = punchPointRecords(o, i);
    for (let j = 0; j < points.length; j++) punchPoints.push(points[j]);
    const isGuide = needlePoints.length === 0;
    outlines[i] = {
      index: i,
      numStitch: o.GetNumStitch(),
      mask: programmer.GetRectFromPointer(isGuide ? o.GetOutlineMask() : o.GetNeedlePointMask()),
      needlePoints,
      punchPoints: points,
      isGuide,
      GetSewingProperty: () => a.sewingProperty,
      GetOutlineType: () => a.outlineType(),
      GetOutlineSubType: () => a.outlineSubType(),
    };
  }

  const data: QorData = {
    outlines,
    needlePoints: flat,
    isSewStartPointOverlap: isStartPointOverlap(outlines, sewStartPoint),
    punchPoints,
    sewStartPoint: { x: sewStartPoint.x, y: sewStartPoint.y },
    image: input.image,
    endCode,
    isDirty: programmer.IsDirty(),
    ...readWarnings(programmer, outlines, input.errorSettings, input.sewingArea),
  };
  return {
    data,
    release: () => {
      for (const a of access) a.release();
    },
  };
}

/** The stitch and feed moves of the flat needle list: each point after the first, from its predecessor. */
export function buildSegments(points: readonly NeedlePointRecord[]): {
  stitchSegments: SegmentRecord[];
  feedSegments: SegmentRecord[];
} {
  const stitchSegments: SegmentRecord[] = [];
  const feedSegments: SegmentRecord[] = [];
  for (let i = 1; i < points.length; i++) {
    const from = points[i - 1];
    const to = points[i];
    (to.isFeed ? feedSegments : stitchSegments).push({ fromX: from.x, fromY: from.y, toX: to.x, toY: to.y });
  }
  return { stitchSegments, feedSegments };
}

/** The entry back tack's first n + 1 and the exit back tack's last n + 1 needle points of each outline. */
export function buildBackTackEdges(outlines: readonly OutlineRecord[]): BackTackEdge[] {
  const edges: BackTackEdge[] = [];
  for (const o of outlines) {
    const points = o.needlePoints;
    if (points.length === 0) continue;
    const property = o.GetSewingProperty();
    const entryMode = property.Get(ESewingProperty.BACKTACK_ENTRY_MODE);
    const entryCount = property.Get(ESewingProperty.BACKTACK_ENTRY_NUM_STITCH);
    if (entryMode !== EBackTackMode.BACKTACK_NONE && entryCount > 0) {
      edges.push({ mode: entryMode, points: points.slice(0, entryCount + 1) });
    }
    const exitMode = property.Get(ESewingProperty.BACKTACK_EXIT_MODE);
    const exitCount = property.Get(ESewingProperty.BACKTACK_EXIT_NUM_STITCH);
    if (exitMode !== EBackTackMode.BACKTACK_NONE && exitCount > 0) {
      edges.push({ mode: exitMode, points: points.slice(Math.max(0, points.length - exitCount - 1)) });
    }
  }
  return edges;
}
