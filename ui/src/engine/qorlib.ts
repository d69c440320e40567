// The engine module's interface as the page sees it: the functions, bound classes and
// enumerations that the module publishes. Coordinates and lengths are integers in 0.05 mm.

/** An enumerator as the module publishes it. */
export interface EmbindEnumValue {
  readonly value: number;
}
export type EmbindEnum<Names extends string> = { readonly [K in Names]: EmbindEnumValue };

/** Objects the engine hands out are copies owned by the page; `delete` releases one. */
export interface EngineObject {
  delete(): void;
  isDeleted(): boolean;
}

export interface Point {
  x: number;
  y: number;
}
export interface PointRef {
  outlineIndex: number;
  pointIndex: number;
}
export interface Rect {
  left: number;
  top: number;
  right: number;
  bottom: number;
}
/** A handle of an outline's rectangle, read with GetRectFromPointer: a copy like every object the engine hands out. */
export type RectHandle = EngineObject & { readonly __rect: unique symbol };

export interface CSewingProperty extends EngineObject {
  Get(index: number): number;
}
export interface CNeedlePointCode extends EngineObject {
  /** An `ECodeId` number. */
  id: number;
  data: number;
  subData: number;
}
export interface CPoint extends EngineObject {
  x: number;
  y: number;
}
export interface CNeedlePoint extends CPoint {
  /** An `ENeedlePointAttr` number. */
  GetAttr(): number;
  GetCodes(): CNeedlePointCode[];
  GetNeedlePointIndex(): number;
  GetOutlineIndex(): number;
}
export interface CPunchPoint extends CPoint {
  /** An `EPunchPointAttr` number. */
  GetAttr(): number;
  tangentX: number;
  tangentY: number;
}
export interface COutline extends EngineObject {
  GetNumStitch(): number;
  GetOutlineMask(): RectHandle;
  GetNeedlePointMask(): RectHandle;
  GetPunchPoints(): CPunchPoint[];
  GetNeedlePoints(): CNeedlePoint[];
  GetSewingProperty(): CSewingProperty;
  /** An `EType` number. */
  GetOutlineType(): number;
  /** An `ESubType` number. */
  GetOutlineSubType(): number;
}

export interface LineType {
  dataType: number;
  runningPriority: number;
  runningPitch: number;
  zigzagWidthLeft: number;
  zigzagWidthRight: number;
  zigzagNumStitch: number;
  zigzagPitch: number;
}
export interface BackTack {
  backTackEntryMode: number;
  backTackEntryNumStitch: number;
  backTackExitMode: number;
  backTackExitNumStitch: number;
}
export interface NeedlePointBackTack {
  numBackTack: number;
  numBackTackStitch: number;
}
export interface ImagePlacement {
  x: number;
  y: number;
  width: number;
  height: number;
  scaleX: number;
  scaleY: number;
  isLocked: boolean;
}
export interface OrderEntry {
  index: number;
  swap: boolean;
}
export interface DxfOptions {
  unit?: number;
  doMoveToCenter?: boolean;
  scaleFactor?: number;
  selectedLayers?: { name: string; asGuide: boolean }[];
  removeSmallOutlines?: boolean;
  smallOutlineThreshold?: number;
  extractPerLayerOutlines?: boolean;
}
export interface DxfLayerInfo {
  name: string;
  colorNumber: number;
}
export interface PunchPointTangent {
  tangentX: number;
  tangentY: number;
  radian: number;
}
export interface SewingOrders {
  error: number;
  distance: OrderEntry[];
  angle: OrderEntry[];
  overall: OrderEntry[];
}
export interface DxfExtraction {
  error: number;
  outlines: unknown;
  needlePoints: unknown;
  layers: unknown;
}

export type ErrorCode = number;

/** The in-memory file through which every program file passes. */
export const TARGET_FILE = 'tmp/target.bin';

export interface QorLibModule {
  // Bound enumerations.
  ENeedlePointAttr: EmbindEnum<'ATTR_NONE' | 'STITCH' | 'FEED'>;
  ECodeId: EmbindEnum<string>;
  ESplit: EmbindEnum<'NEEDLE_UP' | 'NEEDLE_DOWN'>;
  EPunchPointAttr: EmbindEnum<string>;
  EType: EmbindEnum<'TYPE_OUTLINE' | 'TYPE_VIRTUAL'>;
  ESubType: EmbindEnum<string>;
  EStatus: EmbindEnum<string>;
  EErrorCode: EmbindEnum<string>;

  /** The in-memory file system. */
  FS: {
    writeFile(path: string, data: Uint8Array | string): void;
    readFile(path: string): Uint8Array;
    unlink(path: string): void;
    mkdirTree?(path: string): void;
  };

  // Setup and settings.
  Init(
    unused: number,
    left: number,
    top: number,
    right: number,
    bottom: number,
    autoStart: boolean,
    startX: number,
    startY: number,
    reserved: number,
    unused2: number,
    maxStitches: number,
    maxPitch: number,
    connectStep: number,
    maxFileSize: number,
  ): void;
  Deinit(): void;
  GetVersion(): string;
  UpdateMachine(
    left: number,
    top: number,
    right: number,
    bottom: number,
    maxStitches: number,
    maxPitch: number,
    connectStep: number,
    maxFileSize: number,
  ): void;
  SetCheckInRange(on: boolean): void;
  SetDefaultOutlineConnection(connection: string): void;
  SetAutoFeedInsertToStart(on: boolean): void;
  SetForceAppendToEnd(on: boolean): void;
  SetSewingProperty(index: number, value: number): void;
  SetInputProperty(index: number, value: number): void;

  // Files.
  OpenSewFile(path: string): ErrorCode;
  AppendSewFile(path: string, insertLeadingSplit: boolean): ErrorCode;
  SaveSewFile(path: string): ErrorCode;
  OpenEmbFile(path: string): ErrorCode;
  AppendEmbFile(path: string, insertLeadingSplit: boolean): ErrorCode;
  SaveEmbFile(path: string, modelName: string): ErrorCode;
  GetEmbModelName(path: string): string;
  OpenDxfFile(path: string, options: DxfOptions | null | undefined): ErrorCode;
  OpenDxfFileAsync(path: string, options: DxfOptions | null | undefined): Promise<{ error: ErrorCode }>;
  ExtractDxfDataAsync(path: string, options: DxfOptions | null | undefined): Promise<DxfExtraction>;
  GetDxfLayerInfo(path: string): DxfLayerInfo[];
  SaveDxfFile(path: string): ErrorCode;

  // Read-out.
  GetOutlines(): COutline[];
  GetNeedlePoints(): CNeedlePoint[];
  GetRectFromPointer(rect: RectHandle): Rect;
  GetEndCode(): number;
  GetTotalNumStitch(): number;
  GetStartPoint(): Point;
  GetImage(): ImagePlacement | null;
  GetComment(): string;
  IsDirty(): boolean;
  HasSewingData(): boolean;
  CanUndo(): boolean;
  CanRedo(): boolean;
  GetEstimatedSewingTime(sewingSpeed: number, feedSpeed: number, trimTime: number): number;
  GetPunchPointTangent(ref: PointRef): PunchPointTangent | null;

  // Program settings and history.
  SetStartPoint(point: Point): void;
  SetStartPointToBeginning(): ErrorCode;
  SetEndCode(code: number): void;
  SetComment(comment: string): void;
  SetImage(image: ImagePlacement): void;
  SetClean(): void;
  UndoRedo(undo: boolean): ErrorCode;
  DeleteAll(): void;

  // Checks.
  GetSmallPitchPoints(threshold: number): Point[];
  GetNearbyPunchPoints(threshold: number): Point[];
  GetDeviatedPitchPoints(ratio: number): Point[];
  FindCodes(code: number): CNeedlePoint[];

  // Input.
  InputData(type: string, points: Point[]): ErrorCode;
  AddEmptyOutlines(): ErrorCode;

  // Outline editing.
  DeleteOutlines(indices: number[]): ErrorCode;
  MoveOutlines(indices: number[], vector: Point): ErrorCode;
  BatchMoveOutlines(indices: number[], vectors: Point[]): ErrorCode;
  RotateOutlines(indices: number[], centerMode: number, center: Point, degrees: number): ErrorCode;
  CopyOutlines(indices: number[], displacement: Point): ErrorCode;
  CutOutlines(indices: number[]): ErrorCode;
  PasteOutlines(displacement: Point): ErrorCode;
  MirrorMoveOutlines(indices: number[], axis: number, start?: Point, end?: Point): ErrorCode;
  MirrorCopyOutlines(indices: number[], axis: number, start?: Point, end?: Point): ErrorCode;
  OffsetMoveOutlines(indices: number[], direction: number, distance: number): ErrorCode;
  OffsetCopyOutlines(indices: number[], direction: number, distance: number, copies: number): ErrorCode;
  ScaleOutlines(indices: number[], scaleX: number, scaleY: number, centerMode: number, center: Point): ErrorCode;
  SetLineType(indices: number[], lineType: LineType): ErrorCode;
  SetBackTack(indices: number[], backTack: BackTack): ErrorCode;
  SwapOutlines(indices: number[]): ErrorCode;
  ChangeConnection(indices: number[], connection: number): ErrorCode;
  ConcatOutlines(indices: number[]): ErrorCode;
  SortOutlines(indices: number[], sortType: number): ErrorCode;
  ReorderOutlines(order: number[]): ErrorCode;
  ConvertOutlinesToGuide(indices: number[]): ErrorCode;
  ConvertGuideToOutlines(indices: number[]): ErrorCode;
  RegenerateSewingPoints(indices: number[]): ErrorCode;
  GetOptimizedSewingOrdersAsync(allowSwapStartEnd: boolean): Promise<SewingOrders>;
  ApplyOptimizedSewingOrder(order: OrderEntry[]): ErrorCode;

  // Needle points and codes.
  DeleteNeedlePoints(refs: PointRef[]): ErrorCode;
  MoveNeedlePoints(refs: PointRef[], vector: Point): ErrorCode;
  AddNeedlePoint(ref: PointRef, position: Point): ErrorCode;
  ChangeNeedlePointsAttr(refs: PointRef[], attr: number, baste: boolean): ErrorCode;
  ChangeNeedlePointAttr(ref: PointRef, attr: number, baste: boolean): ErrorCode;
  DivideNeedlePoint(ref: PointRef): ErrorCode;
  SetBackTackOnNeedlePoint(ref: PointRef, backTack: NeedlePointBackTack): ErrorCode;
  SetCode(outlineIndex: number, needlePointIndex: number, code: number, data: number, subData: number): ErrorCode;
  DeleteCode(outlineIndex: number, needlePointIndex: number, code: number, subData: number): ErrorCode;

  // Punch points.
  DeletePunchPoints(refs: PointRef[]): ErrorCode;
  MovePunchPoints(refs: PointRef[], vector: Point): ErrorCode;
  AddPunchPoint(ref: PointRef): ErrorCode;
  DividePunchPoint(ref: PointRef): ErrorCode;
  ChangePunchPointsAttr(refs: PointRef[], attr: number): ErrorCode;
  ChangePunchPointSplineAttr(ref: PointRef, degrees: number): ErrorCode;

  // Previews.
  PlotSpline(points: Point[], step: number): Point[];
  PlotSplineWithTangent(points: (Point & { tangentX?: number; tangentY?: number })[], step: number): Point[];
  PlotOffsetPolyline(
    points: (Point & { attr: number; tangentX?: number; tangentY?: number })[],
    distance: number,
    direction: number,
    closed: boolean,
    step: number,
  ): Point[];
  PlotOffsetCircle(points: Point[], distance: number, direction: number, step: number): Point[];
  PlotOffsetCircle3(points: Point[], distance: number, direction: number, step: number): Point[];
  PlotOffsetEllipse(points: Point[], distance: number, direction: number, step: number): Point[];
}

/** The module's factory: the default export of /engine/qorlib.mjs. */
export type QorLibFactory = (options?: Record<string, unknown>) => Promise<QorLibModule>;
