// The editor page's centre: it owns the canvas, performs the page's requests through the engine,
// and after every engine operation that may change the program reads the whole program back and
// rebuilds everything shown from that read-back. It keeps no program data of its own beyond the
// last read-back.
import { EErrorCode, type LODLevel, type Point, type QorLibModule } from '@/engine';
import type { CanvasManagerOptions } from '@/canvas/CanvasManager';
import { canvasEventBus, CanvasEvents, type CanvasEventHandler } from '@/canvas/canvasEventBus';
import type { DecodedImage, FileServiceController } from '@/services/files/controller';
import { applyMachine } from '@/services/machineEngine';
import { DEFAULT_MACHINE, type Machine } from '@/services/machines';
import { pulseToMmDisplay } from '@/services/units';
import { useEditState } from '@/state/editState';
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
import type { ImagePlacementRecord, NeedlePointRecord, OutlineRecord, QorData } from '@/state/records';
import type { AccountSettings, DarkMode } from '@/state/settings';
import { applyDisplayModeToView } from './displayMode';
import type { EditorCanvas, GridSettings } from './editorCanvas';
import { buildBackTackEdges, buildSegments, readQorData } from './readBack';

export type SnapSettings = AccountSettings['snapSettings'];
export type EditSettings = AccountSettings['editSettings'];

/** What the controller tells the page (the canvas component publishes it to the state channels). */
export interface EditorCallbacks {
  setOutlines(outlines: OutlineRecord[]): void;
  setTargetNeedlePoints(needlePoints: NeedlePointRecord[]): void;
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
}

const MIDDLE_BUTTON = 1;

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
  private readonly programmer: QorLibModule;
  private readonly callbacks: EditorCallbacks;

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
    this.subscriptions = [
      [CanvasEvents.CANVAS_MOUSE_MOVE, (e) => this.handleMouseMove({ x: e.localX, y: e.localY })],
      [CanvasEvents.CANVAS_MOUSE_UP, (e) => this.handleMouseUp(e.rawEvent)],
    ];
    for (const [name, handler] of this.subscriptions) canvasEventBus.on(name, handler);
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
    canvas.buildSequence(data.outlines, view);
    canvas.buildBackTack(buildBackTackEdges(data.outlines), view);
    canvas.cull();
    perfEnd('buildGraphics');
  }

  // ---- Machine and view --------------------------------------------------------------------

  /** Keeps the machine, redraws its sewing area and grid, gives its limits to the engine. */
  updateMachine(machine: Machine): void {
    this.machine = plainCopy(machine);
    this.canvas.updateSewingArea(this.machine);
    this.canvas.updateGrid(this.gridSettings);
    applyMachine(this.programmer, this.machine);
    this.canvas.updateChunks(this.machine);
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

  /** Shows the layers of the mode, publishes it and removes the warning highlight. */
  applyDisplayMode(mode: DisplayMode): void {
    this.displayMode = mode;
    applyDisplayModeToView(this.viewSettings, mode, this.editSettings.sequenceVisibleInOutlineMode);
    this.callbacks.setDisplayMode(mode);
    this.destroyErrorGraphics();
    this.canvas.updateViewSettings(this.viewSettings);
  }

  /**
   * The input mode: the clicked points are dropped, the edit state follows the mode (select, pan,
   * or input for the drawing tools and the measurement) and the left button pans only in "pan".
   */
  updateInputMode(mode: InputMode): void {
    this.clickedPoints = [];
    this.inputMode = mode;
    useEditState().dispatch({ type: 'input-mode', mode });
    this.canvas.switchPanMode(mode === 'pan');
  }

  updateViewSettings(viewSettings: ViewSettings): void {
    this.viewSettings = viewSettings;
    this.canvas.updateViewSettings(viewSettings);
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

  // ---- Pointer -----------------------------------------------------------------------------

  /** The pointer moved over the canvas (program units): its position goes to the status bar. */
  handleMouseMove(local: Point): void {
    this.callbacks.onUpdateCursorPoint({ x: pulseToMmDisplay(local.x), y: pulseToMmDisplay(local.y) });
  }

  /** A button was released; after a middle-button drag the cursor returns to the arrow. */
  handleMouseUp(raw: { button?: number } | null): void {
    if (raw?.button === MIDDLE_BUTTON) this.callbacks.setCursor('auto');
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
    canvasEventBus.clear();
    useEditState().reset();
    useOutlineClipboard().reset();
    this.releaseReadBack?.();
    this.releaseReadBack = null;
  }
}
