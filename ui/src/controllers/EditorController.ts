// The editor page's centre: it owns the canvas, performs the page's requests through the engine,
// and after every engine operation that may change the program reads the whole program back and
// rebuilds everything shown from that read-back. It keeps no program data of its own beyond the
// last read-back.
import { EErrorCode, type LODLevel, type Point, type QorLibModule } from '@/engine';
import type { CanvasManagerOptions } from '@/canvas/CanvasManager';
import {
  canvasEventBus,
  CanvasEvents,
  type CanvasEventHandler,
  type CanvasPointerPayload,
} from '@/canvas/canvasEventBus';
import { SnapManager } from '@/canvas/snapManager';
import { unsnapped, type SnapEdgeContext, type SnapEdgeLine, type SnapResult } from '@/canvas/snapTypes';
import type { DecodedImage, FileServiceController } from '@/services/files/controller';
import { applyMachine } from '@/services/machineEngine';
import { DEFAULT_MACHINE, type Machine } from '@/services/machines';
import { mmToPulseRounded, pulseToMmDisplay } from '@/services/units';
import type { CanvasColors } from '@/state/canvasThemes';
import { EditStateKind, useEditState } from '@/state/editState';
import type {
  DisplayMode,
  ErrorDetectionResult,
  ErrorPanelEvent,
  ErrorSettings,
  InputMode,
  PointWarningKind,
  SectionDisplay,
  ViewSettings,
} from '@/state/editorChannels';
import { useOutlineClipboard } from '@/state/outlineClipboard';
import { perfEnd, perfStart } from '@/state/perf';
import { plainCopy } from '@/state/plain';
import type { QorPropertyValues } from '@/state/propertyValues';
import type {
  ImagePlacementRecord,
  NeedlePointRecord,
  OutlineRecord,
  PunchPointRecord,
  QorData,
} from '@/state/records';
import type { AccountSettings, DarkMode } from '@/state/settings';
import { applyDisplayModeToView } from './displayMode';
import type { EditorCanvas, GridSettings } from './editorCanvas';
import { buildBackTackEdges, buildSegments, readQorData } from './readBack';
import { NeedlePointController } from './selection/NeedlePointController';
import { PunchPointController } from './selection/PunchPointController';
import type { SelectionController } from './selection/SelectionController';
import { SelectRectangle } from './selection/SelectRectangle';

export type SnapSettings = AccountSettings['snapSettings'];
export type EditSettings = AccountSettings['editSettings'];

/** What the controller tells the page (the canvas component publishes it to the state channels). */
export interface EditorCallbacks {
  setOutlines(outlines: OutlineRecord[]): void;
  setTargetNeedlePoints(needlePoints: NeedlePointRecord[]): void;
  setTargetPunchPoints(punchPoints: PunchPointRecord[]): void;
  setIsDirty(isDirty: boolean): void;
  setCanUndo(canUndo: boolean): void;
  setCanRedo(canRedo: boolean): void;
  setErrorResults(result: ErrorDetectionResult): void;
  setDisplayMode(mode: DisplayMode): void;
  /** The pointer in millimetres, to hundredths. */
  onUpdateCursorPoint(point: Point): void;
  onUpdateScale(scale: number): void;
  onUpdateLodLevel(level: LODLevel): void;
  setCursor(cursor: string): void;
  notifyEditError(code: number): void;
  /** Asks the user; `accept` runs only when the accepting button is pressed. */
  showConfirmDialog(dialog: ConfirmDialogRequest): void;
}

export interface ConfirmDialogRequest {
  header: string;
  message: string;
  acceptLabel: string;
  rejectLabel: string;
  accept(): void;
}

/** The canvas a controller draws on is made with these options. */
export type CanvasOptions = CanvasManagerOptions;

export interface EditorControllerOptions {
  programmer: QorLibModule;
  settings: AccountSettings;
  darkMode: DarkMode;
  viewSettings: ViewSettings;
  propertyValues: QorPropertyValues;
  callbacks: EditorCallbacks;
  /** Makes the canvas: the editor's canvas manager (`createEditorCanvas`), or a stand-in in tests. */
  createCanvas(options: CanvasOptions): EditorCanvas;
  /** The page's translation of catalogue keys (the keys themselves without it). */
  t?: (key: string) => string;
}

const LEFT_BUTTON = 0;
const MIDDLE_BUTTON = 1;

type PointerButton = { button?: number } | null;
const buttonOf = (e: CanvasPointerPayload) => (e.rawEvent as PointerButton)?.button ?? LEFT_BUTTON;

/** How long the animated zooms of the controller take (ms). */
export const FOCUS_ZOOM_MS = 400;
/** Warnings zoom in at least this far. */
export const WARNING_MIN_SCALE = 1.5;

const WARNING_DISPLAY_MODE: Record<PointWarningKind, DisplayMode> = {
  'nearby-punchpoints-error': 'edit-punch-point',
  'small-pitch-error': 'edit-needle-point',
  'deviated-pitch-error': 'edit-needle-point',
};

const isPointWarning = (type: string): type is PointWarningKind => type in WARNING_DISPLAY_MODE;

/** A point's lookup key in the needle list: outline index, "-", point index. */
const pointKey = (outlineIndex: number, pointIndex: number) => `${outlineIndex}-${pointIndex}`;

/** The edge lines of outline masks and the background image's box, rounded, that drags snap to. */
export function snapEdgeLines(outlines: readonly OutlineRecord[], image: ImagePlacementRecord | null): SnapEdgeLine[] {
  const lines: SnapEdgeLine[] = [];
  const r = Math.round;
  for (const o of outlines) {
    const { left, right, top, bottom } = o.mask;
    const id = `outline-${o.index}`;
    const [yMin, yMax] = [Math.min(r(bottom), r(top)), Math.max(r(bottom), r(top))];
    const [xMin, xMax] = [Math.min(r(left), r(right)), Math.max(r(left), r(right))];
    lines.push(
      { axis: 'x', value: r(left), id, rangeMin: yMin, rangeMax: yMax },
      { axis: 'x', value: r(right), id, rangeMin: yMin, rangeMax: yMax },
      { axis: 'y', value: r(top), id, rangeMin: xMin, rangeMax: xMax },
      { axis: 'y', value: r(bottom), id, rangeMin: xMin, rangeMax: xMax },
    );
  }
  if (image) {
    const halfW = (image.width * Math.abs(image.scaleX)) / 2;
    const halfH = (image.height * Math.abs(image.scaleY)) / 2;
    const [left, right] = [r(image.x - halfW), r(image.x + halfW)];
    const [bottom, top] = [r(image.y - halfH), r(image.y + halfH)];
    lines.push(
      { axis: 'x', value: left, id: 'image-left', rangeMin: bottom, rangeMax: top },
      { axis: 'x', value: right, id: 'image-right', rangeMin: bottom, rangeMax: top },
      { axis: 'y', value: top, id: 'image-top', rangeMin: left, rangeMax: right },
      { axis: 'y', value: bottom, id: 'image-bottom', rangeMin: left, rangeMax: right },
    );
  }
  return lines;
}

/** The placement the engine keeps when there is no background image. */
export const NO_IMAGE: ImagePlacementRecord = Object.freeze({
  x: 0,
  y: 0,
  width: 0,
  height: 0,
  scaleX: 0,
  scaleY: 0,
  isLocked: false,
});

export class EditorController implements FileServiceController {
  readonly canvas: EditorCanvas;
  readonly snapManager = new SnapManager();
  readonly needlePointController: NeedlePointController;
  readonly punchPointController: PunchPointController;
  readonly selectRectangle: SelectRectangle;
  private readonly programmer: QorLibModule;
  private readonly callbacks: EditorCallbacks;
  private readonly t: (key: string) => string;
  private readonly canvasTheme: AccountSettings['canvasTheme'];
  /** The last snap result and the pointer event it was computed for. */
  private latestSnap: SnapResult = unsnapped({ x: 0, y: 0 });
  private latestSnapEvent: CanvasPointerPayload | null = null;

  private viewSettings: ViewSettings;
  private gridSettings: GridSettings;
  private snapSettings: SnapSettings;
  private errorSettings: ErrorSettings;
  private editSettings: EditSettings;
  private propertyValues: QorPropertyValues;
  private darkMode: DarkMode;
  private machine: Machine = plainCopy(DEFAULT_MACHINE);
  private displayMode: DisplayMode = 'edit-outline';
  private sectionDisplay: SectionDisplay = 'none';
  private inputMode: InputMode = 'select';
  private outlines: OutlineRecord[] = [];
  private needlePoints: NeedlePointRecord[] = [];
  private scale = 1;
  private clickedPoints: Point[] = [];
  /** The background image's placement; the image controller will own it. */
  private image: ImagePlacementRecord | null = null;
  /** Releases the engine copies behind the last read-back's outline records. */
  private releaseReadBack: (() => void) | null = null;
  private unmounted = false;
  private readonly subscriptions: [name: (typeof CanvasEvents)[keyof typeof CanvasEvents], CanvasEventHandler][];

  constructor(options: EditorControllerOptions) {
    this.programmer = options.programmer;
    this.callbacks = options.callbacks;
    this.darkMode = options.darkMode;
    this.viewSettings = options.viewSettings;
    this.propertyValues = options.propertyValues;
    this.gridSettings = plainCopy(options.settings.gridSettings);
    this.snapSettings = plainCopy(options.settings.snapSettings);
    this.errorSettings = plainCopy(options.settings.errorSettings);
    this.editSettings = plainCopy(options.settings.editSettings);
    this.canvasTheme = options.settings.canvasTheme;
    this.t = options.t ?? ((key) => key);
    const p = options.programmer;
    const canvasOptions: CanvasOptions = {
      viewOnly: false,
      settings: options.settings,
      darkMode: options.darkMode === 'dark',
      onUpdateScale: (scale) => {
        this.scale = scale;
        this.callbacks.onUpdateScale(scale);
      },
      onUpdateLodLevel: (level) => this.callbacks.onUpdateLodLevel(level),
      setCursor: (cursor) => this.callbacks.setCursor(cursor),
      plot: {
        PlotSpline: (points, step) => p.PlotSpline(points, step),
        PlotSplineWithTangent: (points, step) => p.PlotSplineWithTangent(points, step),
        PlotOffsetPolyline: (points, distance, o, closed, step) =>
          p.PlotOffsetPolyline(points, distance, o, closed, step),
        PlotOffsetCircle: (points, distance, o, step) => p.PlotOffsetCircle(points, distance, o, step),
        PlotOffsetCircle3: (points, distance, o, step) => p.PlotOffsetCircle3(points, distance, o, step),
        PlotOffsetEllipse: (points, distance, o, step) => p.PlotOffsetEllipse(points, distance, o, step),
      },
    };
    this.canvas = options.createCanvas(canvasOptions);
    // The controller hears the pointer before the object controllers, which read its snap result.
    this.subscriptions = [
      [CanvasEvents.CANVAS_MOUSE_DOWN, (e) => this.handleMouseDown(e)],
      [CanvasEvents.CANVAS_MOUSE_MOVE, (e) => this.handleMouseMove(e)],
      [CanvasEvents.CANVAS_MOUSE_UP, (e) => this.handleMouseUp(e)],
      [CanvasEvents.CANVAS_MOUSE_OUTSIDE, () => this.handleMouseOutside()],
    ];
    for (const [name, handler] of this.subscriptions) canvasEventBus.on(name, handler);
    const common = {
      canvas: this.canvas,
      programmer: p,
      bus: canvasEventBus,
      getViewSettings: () => this.viewSettings,
      colors: () => this.colors(),
      getLatestSnapPoint: () => this.latestSnap.point,
      setCursor: (cursor: string) => this.callbacks.setCursor(cursor),
      notifyEditError: (code: number) => this.callbacks.notifyEditError(code),
      onActionEnd: () => this.readQorFile(),
    };
    this.needlePointController = new NeedlePointController({
      ...common,
      maxPitch: mmToPulseRounded(this.machine.pitch.max),
      getOutlines: () => this.outlines,
      setTargetObjects: (points) => this.callbacks.setTargetNeedlePoints(points),
    });
    this.punchPointController = new PunchPointController({
      ...common,
      setTargetObjects: (points) => this.callbacks.setTargetPunchPoints(points),
    });
    this.selectRectangle = new SelectRectangle(this.canvas, useEditState());
  }

  /** The canvas theme's colours in the current light or dark mode. */
  private colors(): CanvasColors {
    return this.darkMode === 'dark' ? this.canvasTheme.dark : this.canvasTheme.light;
  }

  /** Starts the canvas in the element and applies the engine settings and the display mode. */
  async init(element: HTMLElement): Promise<void> {
    await this.canvas.init(element, this.gridSettings, this.machine);
    this.programmer.SetCheckInRange(this.editSettings.checkInRange);
    this.programmer.SetAutoFeedInsertToStart(this.editSettings.autoFeedInsertToStart);
    this.programmer.SetDefaultOutlineConnection(this.editSettings.defaultOutlineConnection);
    this.applyDisplayMode(this.displayMode);
    this.scaleToFit(0);
  }

  // ---- The read-back cycle -----------------------------------------------------------------

  /** Reads the whole program back, publishes it and rebuilds every layer from it. */
  readQorFile(): QorData {
    perfStart('readQorFile');
    const readBack = readQorData(this.programmer, {
      errorSettings: this.errorSettings,
      sewingArea: this.machine.sewingArea,
      image: this.image,
    });
    const { data } = readBack;
    const { smallPitchPoints, nearbyPunchPoints, deviatedPitchPoints, emptyOutlines, outOfRangeOutlines } = data;
    this.callbacks.setOutlines(data.outlines);
    this.callbacks.setIsDirty(data.isDirty);
    this.callbacks.setCanUndo(this.programmer.CanUndo());
    this.callbacks.setCanRedo(this.programmer.CanRedo());
    this.callbacks.setErrorResults({
      smallPitchPoints,
      nearbyPunchPoints,
      deviatedPitchPoints,
      emptyOutlines,
      outOfRangeOutlines,
    });
    this.buildGraphics(data);
    this.canvas.updateViewSettings(this.viewSettings);
    // The object controllers keep the selected objects that still exist.
    this.needlePointController.refresh(data.needlePoints, data.isSewStartPointOverlap);
    this.punchPointController.refresh(data.punchPoints);
    // The records just published replace the last ones: their engine copies can go.
    this.releaseReadBack?.();
    this.releaseReadBack = readBack.release;
    perfEnd('readQorFile');
    return data;
  }

  /** Destroys the program layers and draws them again from a read-back. */
  buildGraphics(data: QorData): void {
    perfStart('buildGraphics');
    const view = this.viewSettings;
    const canvas = this.canvas;
    this.outlines = data.outlines;
    this.needlePoints = data.needlePoints;
    canvas.destroy();
    canvas.rebuildIndexes(data);
    const { stitchSegments, feedSegments } = buildSegments(data.needlePoints);
    canvas.buildFeedLines(feedSegments, view);
    canvas.buildStitchLines(stitchSegments, view);
    canvas.buildNeedlePoints(view, data.needlePoints, data.isSewStartPointOverlap);
    const starts: NeedlePointRecord[] = [];
    const ends: NeedlePointRecord[] = [];
    for (const o of data.outlines) {
      const points = o.needlePoints;
      if (points.length === 0) continue;
      starts.push(points[0]);
      ends.push(points[points.length - 1]);
    }
    canvas.buildStartEndPoints(starts, ends, view);
    canvas.buildPunchPoints(view, data.punchPoints);
    canvas.buildOutlineMasks(data.outlines, view);
    canvas.buildGuideData(
      data.outlines.filter((o) => o.isGuide),
      view,
    );
    canvas.buildSewStartPoint(data.sewStartPoint, view);
    canvas.buildCodeIndicators(data.needlePoints, view);
    this.registerSnapTargets(data, stitchSegments, feedSegments);
    canvas.buildSequence(data.outlines, view);
    canvas.buildBackTack(buildBackTackEdges(data.outlines), view);
    canvas.cull();
    perfEnd('buildGraphics');
  }

  /** Every needle point, punch point and the start point; the outline and image edges; the stitch and feed lines. */
  private registerSnapTargets(
    data: QorData,
    stitchSegments: ReturnType<typeof buildSegments>['stitchSegments'],
    feedSegments: ReturnType<typeof buildSegments>['feedSegments'],
  ): void {
    const snap = this.snapManager;
    // Built after the frame that shows the read-back, or by the first snap before that.
    snap.deferred.defer(() => {
      snap.registerSnapTargets([...data.needlePoints, ...data.punchPoints, data.sewStartPoint]);
      snap.registerSnapEdgeLines(snapEdgeLines(data.outlines, data.image));
      snap.registerStitchSegments(stitchSegments);
      snap.registerFeedSegments(feedSegments);
    });
    snap.deferred.flushAfterNextFrame();
  }

  // ---- Machine and view --------------------------------------------------------------------

  /** Keeps the machine, redraws its sewing area and grid, gives its limits to the engine. */
  updateMachine(machine: Machine): void {
    this.machine = plainCopy(machine);
    this.canvas.updateSewingArea(this.machine);
    this.canvas.updateGrid(this.gridSettings);
    applyMachine(this.programmer, this.machine);
    this.canvas.updateChunks(this.machine);
    this.needlePointController.setMaxPitch(mmToPulseRounded(this.machine.pitch.max));
  }

  /** Fits the machine's sewing area into the view, animated over `ms`. */
  scaleToFit(ms: number): void {
    const { leftEdge, rightEdge, topEdge, bottomEdge } = this.machine.sewingArea;
    this.canvas.scaleToFit(rightEdge - leftEdge, topEdge - bottomEdge, ms);
  }

  /** One zoom step in or out, at once. */
  updateScale(zoomIn: boolean): void {
    this.canvas.updateScale(zoomIn, 0);
  }

  getScale(): number {
    return this.scale;
  }

  getDisplayMode(): DisplayMode {
    return this.displayMode;
  }

  getInputMode(): InputMode {
    return this.inputMode;
  }

  getSectionDisplay(): SectionDisplay {
    return this.sectionDisplay;
  }

  getViewSettings(): ViewSettings {
    return this.viewSettings;
  }

  getPropertyValues(): QorPropertyValues {
    return this.propertyValues;
  }

  /** The last read-back's outlines and flat needle list. */
  getOutlines(): OutlineRecord[] {
    return this.outlines;
  }

  getNeedlePoints(): NeedlePointRecord[] {
    return this.needlePoints;
  }

  updateDisplayMode(mode: DisplayMode): void {
    if (mode !== this.displayMode) this.applyDisplayMode(mode);
  }

  /**
   * Shows the layers of the mode, publishes it, removes the warning highlight and starts the
   * point controllers afresh (their selections are cleared).
   */
  applyDisplayMode(mode: DisplayMode): void {
    this.displayMode = mode;
    applyDisplayModeToView(this.viewSettings, mode, this.editSettings.sequenceVisibleInOutlineMode);
    this.callbacks.setDisplayMode(mode);
    this.destroyErrorGraphics();
    this.canvas.updateViewSettings(this.viewSettings);
    this.needlePointController.init();
    this.punchPointController.init();
  }

  /**
   * The input mode: the clicked points are dropped, the edit state follows the mode (select, pan,
   * or input for the drawing tools and the measurement) and the left button pans only in "pan".
   */
  updateInputMode(mode: InputMode): void {
    this.clickedPoints = [];
    this.selectRectangle.reset();
    for (const c of this.pointControllers()) c.cancelDrag();
    this.needlePointController.cancelAdd();
    this.clearAllSelections();
    this.inputMode = mode;
    useEditState().dispatch({ type: 'input-mode', mode });
    this.canvas.switchPanMode(mode === 'pan');
  }

  updateViewSettings(viewSettings: ViewSettings): void {
    this.viewSettings = viewSettings;
    this.canvas.updateViewSettings(viewSettings);
    // The canvas painted every point in its normal colour again.
    for (const c of this.pointControllers()) c.repaint();
  }

  updateGridSettings(gridSettings: GridSettings): void {
    this.gridSettings = plainCopy(gridSettings);
    this.canvas.updateGrid(this.gridSettings);
  }

  updateSnapSettings(snapSettings: SnapSettings): void {
    this.snapSettings = plainCopy(snapSettings);
  }

  getSnapSettings(): SnapSettings {
    return this.snapSettings;
  }

  /** New warning settings take effect at once: the program is read back with them. */
  updateErrorSettings(errorSettings: ErrorSettings): void {
    this.errorSettings = plainCopy(errorSettings);
    this.readQorFile();
  }

  updateCheckInRange(on: boolean): void {
    this.editSettings = { ...this.editSettings, checkInRange: on };
    this.programmer.SetCheckInRange(on);
  }

  /** The flag changes the needle list the engine hands out, so the program is read back. */
  updateAutoFeedInsertToStart(on: boolean): void {
    this.editSettings = { ...this.editSettings, autoFeedInsertToStart: on };
    this.programmer.SetAutoFeedInsertToStart(on);
    this.readQorFile();
  }

  updateDarkMode(darkMode: DarkMode): void {
    if (darkMode === this.darkMode) return;
    this.darkMode = darkMode;
    this.canvas.updateDarkMode(darkMode === 'dark');
    this.readQorFile();
  }

  // ---- Program operations ------------------------------------------------------------------

  /** Empties the program and clears the background image. */
  deleteAll(): void {
    this.programmer.DeleteAll();
    this.clearImage();
    this.readQorFile();
  }

  // ---- Background image --------------------------------------------------------------------

  /**
   * Shows a decoded image under the program: placed to fit the view, or (`restore`) at the
   * placement the engine keeps; the placement goes to the engine and the program is read back.
   */
  renderImage(bitmap: DecodedImage, restore: boolean): void {
    const source = bitmap as unknown as ImageBitmap;
    let placement = this.canvas.loadBackgroundImage(source);
    const kept = restore ? this.programmer.GetImage() : null;
    if (kept) {
      const { x, y, scaleX, scaleY, isLocked } = kept;
      placement = { ...placement, x, y, scaleX, scaleY, isLocked };
      this.canvas.placeBackgroundImage(source, placement);
    }
    this.setImage(placement);
    this.readQorFile();
  }

  getImage(): ImagePlacementRecord | null {
    return this.image;
  }

  /** Removes the background image, if any, and tells the canvas listeners ("image:delete"). */
  clearImage(): void {
    if (!this.image) return;
    this.canvas.destroyBackgroundImage();
    this.setImage(null);
    canvasEventBus.emit(CanvasEvents.IMAGE_DELETE, { localX: 0, localY: 0, rawEvent: null });
  }

  private setImage(placement: ImagePlacementRecord | null): void {
    this.image = placement;
    this.programmer.SetImage(placement ?? NO_IMAGE);
  }

  /** One step back (undo) or forward in the engine's history; the program is read back either way. */
  undoRedo(undo: boolean): void {
    const result = this.programmer.UndoRedo(undo);
    if (result !== EErrorCode.SUCCESS) this.callbacks.notifyEditError(result);
    this.readQorFile();
  }

  /** Applies a proposed sewing order; answers the engine's result. */
  applyOptimizedSewingOrder(order: { index: number; swap: boolean }[]): number {
    const result = this.programmer.ApplyOptimizedSewingOrder(order);
    if (result !== EErrorCode.SUCCESS) this.callbacks.notifyEditError(result);
    return result;
  }

  /**
   * Selects the needle points of the current read-back at the given addresses (the first of
   * equal addresses); publishes the selection only when something was found.
   */
  refreshTargetNeedlePoints(refs: { outlineIndex: number; pointIndex: number }[]): void {
    const byKey = new Map<string, NeedlePointRecord>();
    for (const p of this.needlePoints) {
      const key = pointKey(p.outlineIndex, p.needlePointIndex);
      if (!byKey.has(key)) byKey.set(key, p);
    }
    const found: NeedlePointRecord[] = [];
    for (const ref of refs) {
      const p = byKey.get(pointKey(ref.outlineIndex, ref.pointIndex));
      if (p) found.push(p);
    }
    if (found.length > 0) this.callbacks.setTargetNeedlePoints(found);
  }

  // ---- Points and selections ---------------------------------------------------------------

  /** The controller of the current display mode's kind, or null in outline mode. */
  private modeController(): NeedlePointController | PunchPointController | null {
    switch (this.displayMode) {
      case 'edit-needle-point':
        return this.needlePointController;
      case 'edit-punch-point':
        return this.punchPointController;
      default:
        return null;
    }
  }

  private pointControllers(): SelectionController<NeedlePointRecord | PunchPointRecord>[] {
    return [this.needlePointController, this.punchPointController] as SelectionController<
      NeedlePointRecord | PunchPointRecord
    >[];
  }

  /** Empties the selection of every object controller. */
  clearAllSelections(): void {
    this.needlePointController.clearSelection();
    this.punchPointController.clearSelection();
  }

  /** Deletes the selected objects of the current display mode. */
  deleteObjects(): void {
    this.modeController()?.delete();
  }

  deleteNeedlePoints(): void {
    this.needlePointController.delete();
  }

  deletePunchPoints(): void {
    this.punchPointController.delete();
  }

  /**
   * Divides the outline at the one selected needle point. An outline with punch points loses
   * them, so the user is asked first.
   */
  divideNeedlePoints(): void {
    const selected = this.needlePointController.getSelectedObjects();
    if (selected.length !== 1) return;
    const [point] = selected;
    const divide = () => {
      const result = this.programmer.DivideNeedlePoint({
        outlineIndex: point.outlineIndex,
        pointIndex: point.needlePointIndex,
      });
      if (result !== EErrorCode.SUCCESS) this.callbacks.notifyEditError(result);
      this.needlePointController.clearSelection();
      this.readQorFile();
    };
    const outline = this.outlines.find((o) => o.index === point.outlineIndex);
    if (!outline || outline.punchPoints.length === 0) {
      divide();
      return;
    }
    this.callbacks.showConfirmDialog({
      header: this.t('confirm.confirm'),
      message: this.t('confirm.divide_confirm'),
      rejectLabel: this.t('confirm.cancel'),
      acceptLabel: this.t('confirm.divide'),
      accept: divide,
    });
  }

  /** Starts adding a needle point after the one selected needle point; false when it cannot start. */
  startAddNeedlePoint(): boolean {
    return this.needlePointController.startAdd();
  }

  /** Inserts a punch point after the one selected punch point; null when not exactly one is selected. */
  addPunchPoint(): number | null {
    return this.punchPointController.addPunchPoint();
  }

  /** Divides the outline at the one selected punch point; null when not exactly one is selected. */
  dividePunchPoint(): number | null {
    return this.punchPointController.dividePunchPoint();
  }

  /** A key move of the selection of the current display mode. */
  moveObjectsByKey(vector: Point): void {
    this.modeController()?.moveByKey(vector);
  }

  selectNextObject(): void {
    this.modeController()?.selectNext();
  }

  selectPreviousObject(): void {
    this.modeController()?.selectPrevious();
  }

  toggleAdjacentNext(): void {
    this.modeController()?.toggleAdjacentNext();
  }

  toggleAdjacentPrevious(): void {
    this.modeController()?.toggleAdjacentPrevious();
  }

  hasFocusObject(): boolean {
    return this.modeController()?.hasFocus() ?? false;
  }

  focusNextObject(): void {
    this.modeController()?.focusNext();
  }

  focusPreviousObject(): void {
    this.modeController()?.focusPrevious();
  }

  toggleFocusedObject(): void {
    this.modeController()?.toggleFocused();
  }

  selectAllObjects(): void {
    this.modeController()?.selectAll();
  }

  /** A selection made in a tree, already published, applied to the kind's controller. */
  updateSelection(
    kind: 'needlePoint' | 'punchPoint',
    objects: readonly (NeedlePointRecord | PunchPointRecord)[],
  ): void {
    if (kind === 'needlePoint') this.needlePointController.updateSelection(objects as NeedlePointRecord[]);
    else this.punchPointController.updateSelection(objects as PunchPointRecord[]);
  }

  // ---- Pointer -----------------------------------------------------------------------------

  /** The snap result of a pointer event, computed once per event. */
  private snapFor(e: CanvasPointerPayload): SnapResult {
    if (this.latestSnapEvent === e) return this.latestSnap;
    const edgeContext: SnapEdgeContext | null = null;
    this.latestSnap = this.snapManager.getSnapPoint(e, this.snapSettings, this.gridSettings, this.scale, edgeContext);
    this.latestSnapEvent = e;
    return this.latestSnap;
  }

  getLatestSnap(): SnapResult {
    return this.latestSnap;
  }

  /**
   * The pointer moved over the canvas (program units): its position goes to the status bar, the
   * snap result is shown, and a rectangle selection follows the pointer.
   */
  handleMouseMove(e: CanvasPointerPayload): void {
    this.callbacks.onUpdateCursorPoint({ x: pulseToMmDisplay(e.localX), y: pulseToMmDisplay(e.localY) });
    this.canvas.updateSnapIndicator(this.snapFor(e));
    if (this.inputMode === 'select') this.selectRectangle.move({ x: e.localX, y: e.localY });
  }

  /**
   * A left press that no object took: the snapped point is collected, and in the select tool the
   * selections are cleared and a rectangle selection starts.
   */
  handleMouseDown(e: CanvasPointerPayload): void {
    if (buttonOf(e) !== LEFT_BUTTON || this.inputMode === 'measure') return;
    this.clickedPoints.push({ ...this.snapFor(e).point });
    if (this.inputMode === 'select' && useEditState().is(EditStateKind.SELECT)) {
      this.clearAllSelections();
      this.selectRectangle.start({ x: e.localX, y: e.localY });
    }
  }

  /** A left release ends a rectangle selection; after a middle-button drag the cursor returns to the arrow. */
  handleMouseUp(e: CanvasPointerPayload): void {
    this.snapFor(e);
    const button = buttonOf(e);
    if (button === LEFT_BUTTON && useEditState().is(EditStateKind.SELECT_RECTANGLE)) {
      const found = this.selectRectangle.end({ x: e.localX, y: e.localY }, this.displayMode, this.canvas.spatialIndex);
      if (found?.kind === 'needlePoint') this.needlePointController.selectObjects(found.objects);
      else if (found?.kind === 'punchPoint') this.punchPointController.selectObjects(found.objects);
    }
    if (button === MIDDLE_BUTTON) this.callbacks.setCursor('auto');
  }

  /** The pointer was released outside the canvas: no rectangle selects, the snap indicator goes. */
  handleMouseOutside(): void {
    this.selectRectangle.reset();
    this.canvas.hideSnapIndicator();
  }

  getClickedPoints(): readonly Point[] {
    return this.clickedPoints;
  }

  // ---- Focus and warnings ------------------------------------------------------------------

  /** Needle-point mode, and the view centred on the point at scale 1. */
  focusPoint(point: Point): void {
    this.updateDisplayMode('edit-needle-point');
    this.canvas.zoomToPoint(point, 1, FOCUS_ZOOM_MS);
  }

  /** Marks a warning of the warnings panel and brings it into view; null or no target removes the mark. */
  buildErrorGraphics(event: ErrorPanelEvent | null): void {
    if (!event) {
      this.destroyErrorGraphics();
      return;
    }
    if (!isPointWarning(event.type)) {
      const outline = (event as { targetOutline?: OutlineRecord }).targetOutline;
      this.updateDisplayMode('edit-outline');
      this.destroyErrorGraphics();
      if (!outline) return;
      this.canvas.buildErrorOutline(outline);
      this.focusOutline(outline);
      return;
    }
    const point = (event as { targetPoint?: Point }).targetPoint;
    const mode = WARNING_DISPLAY_MODE[event.type];
    this.updateDisplayMode(mode);
    this.destroyErrorGraphics();
    if (!point) return;
    const size = mode === 'edit-punch-point' ? this.viewSettings.punchPoint.size : this.viewSettings.needlePoint.size;
    this.canvas.buildErrorPoint(point, size);
    this.canvas.zoomToPoint(point, Math.max(this.scale, WARNING_MIN_SCALE), FOCUS_ZOOM_MS);
  }

  destroyErrorGraphics(): void {
    this.canvas.destroyErrorGraphics();
  }

  /** Brings an outline's box into view. */
  private focusOutline(outline: OutlineRecord): void {
    const { left, right, top, bottom } = outline.mask;
    this.canvas.scaleToFocus(
      { x: (left + right) / 2, y: (top + bottom) / 2 },
      Math.max(right - left, 1),
      Math.max(top - bottom, 1),
      FOCUS_ZOOM_MS,
    );
  }

  // ---- Life cycle --------------------------------------------------------------------------

  pauseRender(): void {
    this.canvas.pause();
  }

  resumeRender(): void {
    this.canvas.resume();
  }

  /** Stops the canvas and forgets the pointer's and the clipboard's state; the engine keeps the program. */
  unmount(): void {
    if (this.unmounted) return;
    this.unmounted = true;
    this.canvas.unmount();
    for (const [name, handler] of this.subscriptions) canvasEventBus.off(name, handler);
    this.needlePointController.destroy();
    this.punchPointController.destroy();
    canvasEventBus.clear();
    useEditState().reset();
    useOutlineClipboard().reset();
    this.releaseReadBack?.();
    this.releaseReadBack = null;
  }
}
