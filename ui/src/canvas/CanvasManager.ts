// The editor canvas: renderer, pan-and-zoom camera, the layer stack in a flipped base container
// (program units, y up), level of detail, chunk culling and pointer input as canvas events. The
// same class, view-only, draws the previews of dialogs.
import { Container, Ticker, autoDetectRenderer, type FederatedPointerEvent, type Renderer } from 'pixi.js';
import { Viewport } from 'pixi-viewport';
import { LODLevel, type Point } from '@/engine';
import type { AccountSettings } from '@/state/settings';
import type { CanvasColors } from '@/state/canvasThemes';
import type { ViewSettings } from '@/state/editorChannels';
import type {
  BackTackEdge,
  ImagePlacementRecord,
  NeedlePointRecord,
  OutlineRecord,
  PunchPointRecord,
  SegmentRecord,
} from '@/state/records';
import { BaseGraphics, type LayerContext } from './BaseGraphics';
import { canvasEventBus, CanvasEvents, type CanvasEventBus, type CanvasEventName } from './canvasEventBus';
import { ChunkBasedCulling } from './ChunkBasedCulling';
import { FpsMeter } from './FpsMeter';
import { layerZ } from './layerTable';
import { LODManager } from './LODManager';
import { clampScale, MAX_SCALE, MIN_SCALE, MouseController } from './MouseController';
import { sampleShape, type InputPreviewCommand } from './shapes';
import type { SnapResult } from './snapTypes';
import { SpatialIndex } from './spatialIndex';
import { colorNumber, parseColor } from './textures';
import { generateDxfLayerThumbnail, generateOutlineThumbnails } from './thumbnails';
import type { Bounds, CanvasMachine, GridSettings, PlotFunctions } from './types';
import { BackgroundImageGraphics } from './layers/BackgroundImageGraphics';
import { BackTackGraphics } from './layers/BackTackGraphics';
import { BorderGraphics } from './layers/BorderGraphics';
import { ChunkTileGraphics } from './layers/ChunkTileGraphics';
import { CodeIndicatorGraphics } from './layers/CodeIndicatorGraphics';
import { ErrorGraphics } from './layers/ErrorGraphics';
import { FeedLineGraphics } from './layers/FeedLineGraphics';
import { GuideDataGraphics } from './layers/GuideDataGraphics';
import { InputPreviewGraphics } from './layers/InputPreviewGraphics';
import { MeasurementGraphics, type MeasurementLabel } from './layers/MeasurementGraphics';
import { MirrorAxisGraphics } from './layers/MirrorAxisGraphics';
import { NeedlePointGraphics } from './layers/NeedlePointGraphics';
import { OutlineGhostGraphics } from './layers/OutlineGhostGraphics';
import { OutlineHighlightGraphics } from './layers/OutlineHighlightGraphics';
import { OutlineMaskGraphics } from './layers/OutlineMaskGraphics';
import { PointFocusGraphics, type FocusKind } from './layers/PointFocusGraphics';
import { PointGhostGraphics } from './layers/PointGhostGraphics';
import { PunchPointGraphics } from './layers/PunchPointGraphics';
import { SectionGraphics } from './layers/SectionGraphics';
import { SelectionRectangleGraphics } from './layers/SelectionRectangleGraphics';
import { SequenceGraphics } from './layers/SequenceGraphics';
import { SewingAreaGraphics } from './layers/SewingAreaGraphics';
import { SewingRouteGraphics, type RoutePoint } from './layers/SewingRouteGraphics';
import { SewStartPointGhostGraphics } from './layers/SewStartPointGhostGraphics';
import { SewStartPointGraphics } from './layers/SewStartPointGraphics';
import { SnapIndicatorGraphics } from './layers/SnapIndicatorGraphics';
import { SplineHandleGraphics } from './layers/SplineHandleGraphics';
import { StartEndPointGraphics } from './layers/StartEndPointGraphics';
import { StitchLineGraphics } from './layers/StitchLineGraphics';

export { MIN_SCALE, MAX_SCALE };
export type { MeasurementLabel };

/** The resize applies this long after the last change of the element's size. */
export const RESIZE_DELAY_MS = 150;

export interface CanvasManagerOptions {
  viewOnly?: boolean;
  settings: Pick<AccountSettings, 'developerSettings' | 'canvasTheme'>;
  darkMode: boolean;
  onUpdateScale?: (scale: number) => void;
  onUpdateLodLevel?: (level: LODLevel) => void;
  /** The measurement's overlay label with its screen position, or null when it is hidden. */
  onUpdateMeasurement?: (label: MeasurementLabel | null) => void;
  setCursor?: (cursor: string) => void;
  /** The engine's preview functions (splines and offsets). */
  plot?: Partial<PlotFunctions>;
  /** The bus for pointer events; the page's one bus by default. */
  bus?: CanvasEventBus;
}

export type PointKind = 'needlePoint' | 'punchPoint' | 'outline';

/** What can be dragged, and so has ghosts. */
export type GhostKind = 'outline' | 'needlePoint' | 'punchPoint' | 'sewStartPoint' | 'image';

/** The parts of a read-back that the spatial index holds. */
export interface IndexedReadBack {
  outlines: readonly OutlineRecord[];
  /** The program's flat needle list (its first entry is the start point). */
  needlePoints: readonly NeedlePointRecord[];
  /** Without the overlap, the list's first entry is left out, as the needle-point layer does. */
  isSewStartPointOverlap: boolean;
  punchPoints: readonly PunchPointRecord[];
}

/** A camera rectangle (screen-down y) as bounds in units. */
export function cameraRectToBounds(r: { x: number; y: number; width: number; height: number }): Bounds {
  return { minX: r.x, maxX: r.x + r.width, minY: -(r.y + r.height), maxY: -r.y };
}

/** The scale at which width x height units fill a view of the given size. */
export function fitScale(viewWidth: number, viewHeight: number, width: number, height: number): number {
  const sx = width > 0 ? viewWidth / width : Infinity;
  const sy = height > 0 ? viewHeight / height : Infinity;
  const s = Math.min(sx, sy);
  return clampScale(Number.isFinite(s) ? s : 1);
}

export class CanvasManager {
  readonly viewOnly: boolean;
  readonly bus: CanvasEventBus;
  private settings: CanvasManagerOptions['settings'];
  private darkMode: boolean;
  private readonly options: CanvasManagerOptions;

  renderer: Renderer | null = null;
  viewport: Viewport | null = null;
  readonly stage = new Container({ label: 'stage' });
  readonly baseContainer = new Container({ label: 'base', sortableChildren: true });
  private readonly ticker = new Ticker();
  private element: HTMLElement | null = null;
  private frame = 0;
  private running = false;
  private resizeObserver: ResizeObserver | null = null;
  private resizeTimer: ReturnType<typeof setTimeout> | null = null;
  private mouse: MouseController | null = null;
  private fps: FpsMeter | null = null;
  private machine: CanvasMachine = { sewingArea: { leftEdge: 0, bottomEdge: 0, rightEdge: 0, topEdge: 0 } };

  readonly lod: LODManager;
  readonly culling: ChunkBasedCulling;
  /** The picks and rectangle queries of the program, rebuilt at every read-back (`rebuildIndexes`). */
  readonly spatialIndex = new SpatialIndex();
  private readonly ctx: LayerContext;

  // Permanent layers.
  readonly borderGraphics = new BorderGraphics(layerZ('borderGraphics'));
  readonly sewingAreaGraphics = new SewingAreaGraphics(layerZ('sewingAreaGraphics'));
  readonly chunkTileGraphics = new ChunkTileGraphics(layerZ('chunkTileGraphics'));
  readonly outlineHighlightGraphics: OutlineHighlightGraphics;
  // Program layers (rebuilt on every read-back) and the background image.
  readonly backgroundImageGraphics: BackgroundImageGraphics;
  readonly guideDataGraphics: GuideDataGraphics;
  readonly stitchLineGraphics = new StitchLineGraphics(layerZ('stitchLineGraphics'));
  readonly feedLineGraphics = new FeedLineGraphics(layerZ('feedLineGraphics'));
  readonly sectionGraphics = new SectionGraphics(layerZ('sectionGraphics'));
  readonly backTackGraphics = new BackTackGraphics(layerZ('backTackGraphics'));
  readonly outlineMaskGraphics: OutlineMaskGraphics;
  readonly needlePointGraphics: NeedlePointGraphics;
  readonly punchPointGraphics: PunchPointGraphics;
  readonly pointFocusGraphics: PointFocusGraphics;
  readonly codeIndicatorGraphics: CodeIndicatorGraphics;
  readonly sequenceGraphics: SequenceGraphics;
  readonly startEndPointGraphics: StartEndPointGraphics;
  readonly sewStartPointGraphics: SewStartPointGraphics;
  // Interaction layers.
  readonly outlineGhostGraphics: OutlineGhostGraphics;
  readonly needlePointGhostGraphics: PointGhostGraphics;
  readonly punchPointGhostGraphics: PointGhostGraphics;
  readonly sewingStartPointGhostGraphics: SewStartPointGhostGraphics;
  readonly selectionRectangleGraphics: SelectionRectangleGraphics;
  readonly snapIndicatorGraphics: SnapIndicatorGraphics;
  readonly errorGraphics: ErrorGraphics;
  readonly splineHandleGraphics: SplineHandleGraphics;
  readonly mirrorAxisGraphics: MirrorAxisGraphics;
  readonly sewingRouteGraphics: SewingRouteGraphics;
  readonly measurementGraphics: MeasurementGraphics;
  readonly inputPreviewGraphics: InputPreviewGraphics;

  /** Layers that other parts of the page add (interaction layers); they take part in zoom and tints. */
  private readonly extraLayers: BaseGraphics[] = [];

  constructor(options: CanvasManagerOptions) {
    this.options = options;
    this.viewOnly = options.viewOnly ?? false;
    this.bus = options.bus ?? canvasEventBus;
    this.settings = options.settings;
    this.darkMode = options.darkMode;
    this.culling = new ChunkBasedCulling(500, options.settings.developerSettings.cullThrottle);
    this.lod = new LODManager((level) => this.onLodChange(level));
    this.ctx = {
      lod: () => this.lod.currentLOD,
      scale: () => this.getCurrentScale(),
      colors: () => this.colors,
      isDark: () => this.darkMode,
      plot: options.plot ?? {},
      bus: this.bus,
      viewOnly: this.viewOnly,
      culling: this.culling,
      renderer: () => this.renderer,
      developer: () => ({ showOutlineHitArea: this.settings.developerSettings.showOutlineHitArea }),
      index: this.spatialIndex,
    };
    this.outlineHighlightGraphics = new OutlineHighlightGraphics(this.ctx, layerZ('outlineHighlightGraphics'));
    this.backgroundImageGraphics = new BackgroundImageGraphics(this.ctx, layerZ('backgroundImageGraphics'));
    this.guideDataGraphics = new GuideDataGraphics(this.ctx, layerZ('guideDataGraphics'));
    this.outlineMaskGraphics = new OutlineMaskGraphics(this.ctx, layerZ('outlineMaskGraphics'));
    this.needlePointGraphics = new NeedlePointGraphics(this.ctx, layerZ('needlePointGraphics'));
    this.punchPointGraphics = new PunchPointGraphics(this.ctx, layerZ('punchPointGraphics'));
    this.pointFocusGraphics = new PointFocusGraphics(this.ctx, layerZ('pointFocusGraphics'));
    this.codeIndicatorGraphics = new CodeIndicatorGraphics(this.ctx, layerZ('codeIndicatorGraphics'));
    this.sequenceGraphics = new SequenceGraphics(this.ctx, layerZ('sequenceGraphics'));
    this.startEndPointGraphics = new StartEndPointGraphics(this.ctx, layerZ('startEndPointGraphics'));
    this.sewStartPointGraphics = new SewStartPointGraphics(this.ctx, layerZ('sewStartPointGraphics'));
    this.outlineGhostGraphics = new OutlineGhostGraphics(this.ctx, layerZ('outlineGhostGraphics'));
    this.needlePointGhostGraphics = new PointGhostGraphics(
      'needlePointGhostGraphics',
      layerZ('needlePointGhostGraphics'),
      this.ctx,
      'needlePointColor',
    );
    this.punchPointGhostGraphics = new PointGhostGraphics(
      'punchPointGhostGraphics',
      layerZ('punchPointGhostGraphics'),
      this.ctx,
      'punchPointColor',
    );
    this.sewingStartPointGhostGraphics = new SewStartPointGhostGraphics(
      this.ctx,
      layerZ('sewingStartPointGhostGraphics'),
    );
    this.selectionRectangleGraphics = new SelectionRectangleGraphics(this.ctx, layerZ('selectionRectangleGraphics'));
    this.snapIndicatorGraphics = new SnapIndicatorGraphics(this.ctx, layerZ('snapIndicatorGraphics'));
    this.errorGraphics = new ErrorGraphics(this.ctx, layerZ('errorGraphics'));
    this.splineHandleGraphics = new SplineHandleGraphics(this.ctx, layerZ('splineHandleGraphics'));
    this.mirrorAxisGraphics = new MirrorAxisGraphics(this.ctx, layerZ('mirrorAxisGraphics'));
    this.sewingRouteGraphics = new SewingRouteGraphics(this.ctx, layerZ('sewingRouteGraphics'));
    this.measurementGraphics = new MeasurementGraphics(
      this.ctx,
      (p) => this.toScreen(p),
      (label) => this.options.onUpdateMeasurement?.(label),
      layerZ('measurementGraphics'),
    );
    this.inputPreviewGraphics = new InputPreviewGraphics(this.ctx, layerZ('inputPreviewGraphics'));
    this.culling.setLayers([
      this.needlePointGraphics,
      this.punchPointGraphics,
      this.startEndPointGraphics,
      this.sequenceGraphics,
    ]);
    // The flipped base container: layer coordinates are program units with y up.
    this.baseContainer.scale.y = -1;
    for (const layer of this.baseLayers()) this.baseContainer.addChild(layer.container);
    this.stage.addChild(this.borderGraphics.container);
  }

  private baseLayers(): BaseGraphics[] {
    return [
      this.sewingAreaGraphics,
      this.chunkTileGraphics,
      this.backgroundImageGraphics,
      this.guideDataGraphics,
      this.stitchLineGraphics,
      this.feedLineGraphics,
      this.sectionGraphics,
      this.backTackGraphics,
      this.outlineMaskGraphics,
      this.needlePointGraphics,
      this.punchPointGraphics,
      this.pointFocusGraphics,
      this.codeIndicatorGraphics,
      this.sequenceGraphics,
      this.startEndPointGraphics,
      this.sewStartPointGraphics,
      this.outlineHighlightGraphics,
      this.outlineGhostGraphics,
      this.needlePointGhostGraphics,
      this.punchPointGhostGraphics,
      this.sewingStartPointGhostGraphics,
      this.selectionRectangleGraphics,
      this.snapIndicatorGraphics,
      this.errorGraphics,
      this.splineHandleGraphics,
      this.mirrorAxisGraphics,
      this.sewingRouteGraphics,
      this.measurementGraphics,
      this.inputPreviewGraphics,
    ];
  }

  /** The layers that react to zoom, in z-order. */
  private scaleAwareLayers(): BaseGraphics[] {
    return [...this.baseLayers(), ...this.extraLayers].filter((l) => l.isScaleAware);
  }

  /** Adds a layer of another part of the page to the base container. */
  addLayer(layer: BaseGraphics): void {
    this.extraLayers.push(layer);
    this.baseContainer.addChild(layer.container);
    layer.currentViewportScale = this.getCurrentScale();
  }

  get layerContext(): LayerContext {
    return this.ctx;
  }

  get colors(): CanvasColors {
    const theme = this.settings.canvasTheme;
    return this.darkMode ? theme.dark : theme.light;
  }

  // ---- Life cycle -----------------------------------------------------------------------------

  async init(element: HTMLElement, gridSettings: GridSettings, machine: CanvasMachine): Promise<void> {
    this.element = element;
    const dev = this.settings.developerSettings;
    const width = Math.max(element.clientWidth, 1);
    const height = Math.max(element.clientHeight, 1);
    const renderer = await autoDetectRenderer({
      preference: 'webgl',
      antialias: dev.antialias,
      background: parseColor(this.colors.backgroundColor).color,
      width,
      height,
      resolution: window.devicePixelRatio || 1,
      autoDensity: true,
    });
    this.renderer = renderer;
    const canvas = renderer.canvas as HTMLCanvasElement;
    canvas.style.display = 'block';
    element.appendChild(canvas);
    if (dev.showFps) this.fps = new FpsMeter(element);

    const viewport = new Viewport({
      screenWidth: width,
      screenHeight: height,
      worldWidth: 1e9,
      worldHeight: 1e9,
      events: renderer.events,
      ticker: this.ticker,
      passiveWheel: false,
      disableOnContextMenu: true,
    });
    // The camera's transform is the group's: moving it does not touch the layers' vertices.
    viewport.enableRenderGroup();
    this.viewport = viewport;
    this.stage.addChildAt(viewport, 0);
    viewport.addChild(this.baseContainer);
    this.subscribeCamera(viewport);
    if (!this.viewOnly) {
      this.mouse = new MouseController(element, viewport, {
        onScale: (s) => this.options.onUpdateScale?.(s),
        setCursor: (c) => this.options.setCursor?.(c),
      });
    } else {
      viewport.drag({ mouseButtons: 'middle' }).clampZoom({ minScale: MIN_SCALE, maxScale: MAX_SCALE });
    }
    viewport.moveCenter(0, 0);

    this.resizeObserver = new ResizeObserver(() => this.scheduleResize());
    this.resizeObserver.observe(element);

    this.machine = machine;
    this.sewingAreaGraphics.updateArea(machine.sewingArea, this.colors);
    this.sewingAreaGraphics.updateGrid(gridSettings, this.colors);
    this.borderGraphics.drawBorder(dev.showCanvasBorder, width, height);
    await Promise.all([
      this.codeIndicatorGraphics.loadTextures(),
      this.startEndPointGraphics.loadTextures(),
      this.sewStartPointGraphics.loadTextures(),
      this.sewingStartPointGhostGraphics.loadTextures(),
    ]);
    this.updateChunks(machine);
    this.applyTints();
    this.lod.currentLOD = this.lod.calculateLOD(viewport.scale.x);
    this.start();
    this.onZoomed();
    this.onZoomEnd();
  }

  private subscribeCamera(viewport: Viewport): void {
    viewport.on('moved', () => this.onMoved());
    viewport.on('moved-end', () => this.onMoved());
    viewport.on('zoomed', () => this.onZoomed());
    viewport.on('zoomed-end', () => this.onZoomEnd());
    if (this.viewOnly) return;
    const emit = (name: CanvasEventName) => (e: FederatedPointerEvent) => {
      const p = this.baseContainer.toLocal(e.global);
      this.bus.emit(name, { localX: p.x, localY: p.y, rawEvent: e });
    };
    viewport.on('pointerdown', emit(CanvasEvents.CANVAS_MOUSE_DOWN));
    viewport.on('pointermove', emit(CanvasEvents.CANVAS_MOUSE_MOVE));
    viewport.on('pointerup', emit(CanvasEvents.CANVAS_MOUSE_UP));
    viewport.on('pointertap', emit(CanvasEvents.CANVAS_MOUSE_CLICK));
    viewport.on('pointerupoutside', emit(CanvasEvents.CANVAS_MOUSE_OUTSIDE));
    viewport.on('rightclick', emit(CanvasEvents.CANVAS_MOUSE_RIGHT_CLICK));
  }

  private start(): void {
    if (this.running) return;
    this.running = true;
    const loop = (now: number) => {
      if (!this.running) return;
      this.renderFrame(now);
      this.frame = requestAnimationFrame(loop);
    };
    this.frame = requestAnimationFrame(loop);
  }

  private stop(): void {
    this.running = false;
    cancelAnimationFrame(this.frame);
  }

  /** One frame: the camera's animations, then the drawing. */
  renderFrame(now = performance.now()): void {
    if (!this.renderer) return;
    this.fps?.begin();
    this.ticker.update(now);
    this.renderer.render(this.stage);
    this.fps?.end();
  }

  pause(): void {
    if (this.viewport) this.viewport.visible = false;
    this.stop();
  }

  resume(): void {
    if (this.viewport) this.viewport.visible = true;
    this.start();
  }

  unmount(): void {
    this.stop();
    this.lod.dispose();
    this.resizeObserver?.disconnect();
    this.resizeObserver = null;
    if (this.resizeTimer !== null) clearTimeout(this.resizeTimer);
    this.mouse?.destroy();
    this.mouse = null;
    this.fps?.destroy();
    this.fps = null;
    this.culling.destroy();
    if (this.viewport) {
      this.viewport.removeAllListeners();
      this.viewport.destroy({ children: false });
      this.viewport = null;
    }
    this.renderer?.destroy({ removeView: true });
    this.renderer = null;
  }

  private scheduleResize(): void {
    if (this.resizeTimer !== null) clearTimeout(this.resizeTimer);
    this.resizeTimer = setTimeout(() => {
      this.resizeTimer = null;
      this.resize();
    }, RESIZE_DELAY_MS);
  }

  /** Takes the element's current size. */
  resize(): void {
    const el = this.element;
    if (!el || !this.renderer || !this.viewport) return;
    const width = Math.max(el.clientWidth, 1);
    const height = Math.max(el.clientHeight, 1);
    this.renderer.resize(width, height);
    this.viewport.resize(width, height);
    this.borderGraphics.drawBorder(this.settings.developerSettings.showCanvasBorder, width, height);
    this.registerCulling();
  }

  // ---- Camera ------------------------------------------------------------------------------

  getCurrentScale(): number {
    return this.viewport?.scale.x ?? 1;
  }

  /** The view in units. */
  getVisibleBounds(): Bounds {
    if (!this.viewport) return { minX: 0, maxX: 0, minY: 0, maxY: 0 };
    return cameraRectToBounds(this.viewport.getVisibleBounds());
  }

  private onMoved(): void {
    this.registerCulling();
    this.measurementGraphics.reportLabel();
  }

  /** A point in units on the screen (pixels from the drawing surface's top left). */
  toScreen(p: Point): Point {
    const g = this.baseContainer.toGlobal(p);
    return { x: g.x, y: g.y };
  }

  private registerCulling(): void {
    if (this.viewport) this.culling.registerCulling(this.getVisibleBounds());
  }

  private onZoomed(): void {
    const vp = this.viewport;
    if (!vp) return;
    const scale = vp.scale.x;
    if (Math.abs(scale - MIN_SCALE) <= 0.01) vp.moveCenter(0, 0);
    this.lod.handleScaleChange(scale);
    for (const layer of this.scaleAwareLayers()) layer.handleScaleChange(scale);
    this.registerCulling();
    this.measurementGraphics.reportLabel();
  }

  private onZoomEnd(): void {
    this.onZoomed();
    const scale = this.getCurrentScale();
    for (const layer of this.scaleAwareLayers()) layer.handleScaleChangeEnd(scale);
  }

  private onLodChange(level: LODLevel): void {
    // Only the layers whose drawing depends on the level; the line layers and the masks draw the
    // same at every level and follow the scale at the end of the zoom.
    this.needlePointGraphics.redraw();
    this.punchPointGraphics.redraw();
    this.startEndPointGraphics.redraw();
    this.codeIndicatorGraphics.redraw();
    this.pointFocusGraphics.redraw();
    this.sequenceGraphics.updateLevel();
    this.options.onUpdateLodLevel?.(level);
  }

  /** Moves and zooms the camera, at once (time 0) or animated; reports the scale. */
  private animateTo(scale: number, center: Point | null, time: number): void {
    const vp = this.viewport;
    if (!vp) return;
    const target = clampScale(scale);
    // Units to camera position: (x, -y).
    const position = center ? { x: center.x, y: -center.y } : vp.center;
    if (time <= 0) {
      vp.plugins.remove('animate');
      vp.scale.set(target);
      vp.moveCenter(position.x, position.y);
      this.onZoomEnd();
    } else {
      vp.animate({ time, scale: target, position, ease: 'easeInOutSine', removeOnInterrupt: true });
    }
    this.options.onUpdateScale?.(target);
  }

  updateScale(zoomIn: boolean, time = 0): void {
    this.animateTo(this.getCurrentScale() * (zoomIn ? 1.1 : 0.9), null, time);
  }

  scaleToFit(width: number, height: number, time = 0): void {
    const vp = this.viewport;
    if (!vp) return;
    this.animateTo(fitScale(vp.screenWidth, vp.screenHeight, width, height), { x: 0, y: 0 }, time);
  }

  scaleToFocus(center: Point, width: number, height: number, time = 0, margin = 1.2): void {
    const vp = this.viewport;
    if (!vp) return;
    this.animateTo(fitScale(vp.screenWidth, vp.screenHeight, width * margin, height * margin), center, time);
  }

  zoomToPoint(point: Point, scale: number, time = 0): void {
    this.animateTo(scale, point, time);
  }

  centerOnPoint(point: Point): void {
    const vp = this.viewport;
    if (!vp) return;
    vp.moveCenter(point.x, -point.y);
    this.registerCulling();
  }

  switchPanMode(on: boolean): void {
    this.mouse?.switchPanMode(on);
  }

  // ---- Machine, grid, theme, developer drawing ---------------------------------------------

  updateChunks(machine: CanvasMachine): void {
    this.machine = machine;
    this.culling.init(machine);
    if (this.settings.developerSettings.showChunks) this.chunkTileGraphics.drawTiles(this.culling.chunks.values());
    else this.chunkTileGraphics.clear();
    this.cull();
  }

  updateSewingArea(machine: CanvasMachine): void {
    this.machine = machine;
    this.sewingAreaGraphics.updateArea(machine.sewingArea, this.colors);
  }

  updateGrid(gridSettings: GridSettings): void {
    this.sewingAreaGraphics.updateGrid(gridSettings, this.colors);
  }

  /** New settings (theme, developer switches) from the settings object. */
  updateSettings(settings: CanvasManagerOptions['settings']): void {
    this.settings = settings;
    this.culling.cullingThrottleMs = settings.developerSettings.cullThrottle;
  }

  updateDarkMode(darkMode: boolean): void {
    this.darkMode = darkMode;
    if (this.renderer) this.renderer.background.color = parseColor(this.colors.backgroundColor).color;
    this.sewingAreaGraphics.updateArea(this.machine.sewingArea, this.colors);
    this.needlePointGraphics.setBorderColor(colorNumber(this.colors.needlePointBorderColor));
    this.punchPointGraphics.setBorderColor(colorNumber(this.colors.punchPointBorderColor));
    this.codeIndicatorGraphics.updateColors();
    this.sequenceGraphics.updateColors();
    this.startEndPointGraphics.updateColors();
    this.applyTints();
    // The interaction layers shown draw their figures in the theme's colours.
    for (const layer of [
      this.outlineHighlightGraphics,
      this.outlineGhostGraphics,
      this.needlePointGhostGraphics,
      this.punchPointGhostGraphics,
      this.selectionRectangleGraphics,
      this.snapIndicatorGraphics,
      this.splineHandleGraphics,
      this.mirrorAxisGraphics,
      this.sewingRouteGraphics,
    ])
      layer.updateColors();
  }

  /** The theme's colours on the layers that are drawn white and tinted. */
  applyTints(): void {
    const c = this.colors;
    this.stitchLineGraphics.setTint(colorNumber(c.stitchColor));
    this.backTackGraphics.setTint(colorNumber(c.backTackColor));
    this.feedLineGraphics.setTint(colorNumber(c.feedColor));
    this.needlePointGraphics.setTint(colorNumber(c.needlePointColor));
    this.punchPointGraphics.setTint(colorNumber(c.punchPointColor));
    this.outlineMaskGraphics.setTint(colorNumber(c.outlineMaskColor));
    this.backgroundImageGraphics.setBorderColor(colorNumber(c.outlineMaskColor));
    this.inputPreviewGraphics.setTint(colorNumber(c.previewShapeColor));
    this.measurementGraphics.setTint(this.darkMode ? 0xffffff : 0x000000);
  }

  /** Layer visibility from the view settings; removes the focus ring and highlight, then re-tints. */
  updateViewSettings(v: ViewSettings): void {
    this.stitchLineGraphics.setVisible(v.line.visible);
    this.feedLineGraphics.setVisible(v.feed.visible);
    this.backTackGraphics.setVisible(v.backTack.visible);
    this.codeIndicatorGraphics.setVisible(v.codeIndicator.visible);
    this.needlePointGraphics.setVisible(v.needlePoint.visible);
    this.punchPointGraphics.setVisible(v.punchPoint.visible);
    this.outlineMaskGraphics.setVisible(v.outlineMask.visible);
    this.sewStartPointGraphics.setVisible(v.sewStartPoint.visible);
    this.startEndPointGraphics.setVisible(v.marker.visible);
    this.sequenceGraphics.setShown(v.sequence.visible);
    this.guideDataGraphics.setVisible(v.guide.visible);
    this.splineHandleGraphics.setVisible(v.splineHandle.visible);
    this.clearFocus();
    this.clearOutlineHighlight();
    this.applyTints();
  }

  // ---- Program layers ------------------------------------------------------------------------

  /**
   * The layers that `destroy` removes before a rebuild: all but the permanent ones and those whose
   * owners manage them.
   */
  private rebuiltLayers(): BaseGraphics[] {
    const kept = new Set<BaseGraphics>([
      this.sewingAreaGraphics,
      this.chunkTileGraphics,
      this.backgroundImageGraphics,
      this.guideDataGraphics,
      this.outlineHighlightGraphics,
      this.snapIndicatorGraphics,
      this.measurementGraphics,
      this.inputPreviewGraphics,
    ]);
    return this.baseLayers().filter((layer) => !kept.has(layer));
  }

  /** Destroys the program and interaction layers before a rebuild, and empties the spatial index. */
  destroy(): void {
    for (const layer of this.rebuiltLayers()) layer.destroy();
    this.clearIndexes();
  }

  /**
   * Rebuilds the spatial index from a read-back: the needle points as the needle-point layer shows
   * them, the punch points, the outline masks and the outline strokes (guides by their shape).
   */
  rebuildIndexes(readBack: IndexedReadBack): void {
    const { outlines, needlePoints, punchPoints, isSewStartPointOverlap } = readBack;
    const index = this.spatialIndex;
    const spline = this.ctx.plot.PlotSpline?.bind(this.ctx.plot);
    // Built after the frame that shows the read-back, or by the first pick before that.
    index.deferred.defer(() => {
      index.rebuildNeedlePointsIndex(isSewStartPointOverlap ? needlePoints : needlePoints.slice(1));
      index.rebuildPunchPointsIndex(punchPoints);
      index.rebuildOutlineMaskIndex(outlines);
      index.rebuildOutlineStrokeIndex(outlines, (points) => sampleShape(points, 36, spline));
    });
    index.deferred.flushAfterNextFrame();
  }

  clearIndexes(): void {
    const index = this.spatialIndex;
    index.deferred.defer(() => {
      index.clearNeedlePointsIndex();
      index.clearPunchPointsIndex();
      index.clearOutlineMaskIndex();
      index.clearOutlineStrokeIndex();
    });
    index.deferred.flush();
  }

  private syncScale(layer: BaseGraphics): void {
    layer.currentViewportScale = this.getCurrentScale();
  }

  buildFeedLines(segments: readonly SegmentRecord[], viewSettings: ViewSettings): void {
    this.feedLineGraphics.build(segments, viewSettings, this.getCurrentScale());
  }

  buildStitchLines(segments: readonly SegmentRecord[], viewSettings: ViewSettings): void {
    this.stitchLineGraphics.build(segments, viewSettings, this.getCurrentScale());
  }

  buildBackTack(edges: readonly BackTackEdge[], viewSettings: ViewSettings): void {
    this.backTackGraphics.build(edges, viewSettings, this.getCurrentScale());
  }

  buildNeedlePoints(
    viewSettings: ViewSettings,
    needlePoints: NeedlePointRecord[],
    isSewStartPointOverlap: boolean,
  ): void {
    this.syncScale(this.needlePointGraphics);
    this.needlePointGraphics.build(viewSettings, needlePoints, isSewStartPointOverlap);
  }

  buildPunchPoints(viewSettings: ViewSettings, punchPoints: PunchPointRecord[]): void {
    this.syncScale(this.punchPointGraphics);
    this.punchPointGraphics.build(viewSettings, punchPoints);
  }

  /** Start markers at the first and end markers at the last needle point of each outline. */
  buildStartEndPoints(starts: readonly Point[], ends: readonly Point[], viewSettings: ViewSettings): void {
    this.syncScale(this.startEndPointGraphics);
    this.startEndPointGraphics.build(starts, ends, viewSettings);
  }

  buildOutlineMasks(outlines: readonly OutlineRecord[], viewSettings: ViewSettings): void {
    this.syncScale(this.outlineMaskGraphics);
    this.outlineMaskGraphics.build(outlines, viewSettings);
  }

  buildGuideData(guideOutlines: readonly OutlineRecord[], viewSettings: ViewSettings): void {
    this.syncScale(this.guideDataGraphics);
    this.guideDataGraphics.build(guideOutlines, viewSettings, colorNumber(this.colors.guideColor));
  }

  buildSewStartPoint(point: Point, viewSettings: ViewSettings): void {
    this.syncScale(this.sewStartPointGraphics);
    this.sewStartPointGraphics.build(point, viewSettings);
  }

  buildCodeIndicators(needlePoints: readonly NeedlePointRecord[], viewSettings: ViewSettings): void {
    this.syncScale(this.codeIndicatorGraphics);
    this.codeIndicatorGraphics.build(needlePoints, viewSettings);
  }

  buildSection(needlePoints: readonly NeedlePointRecord[], colorAt: (p: NeedlePointRecord) => string | number): void {
    this.sectionGraphics.build(needlePoints, colorAt);
  }

  destroySection(): void {
    this.sectionGraphics.destroy();
  }

  buildSequence(outlines: readonly OutlineRecord[], viewSettings: ViewSettings): void {
    this.syncScale(this.sequenceGraphics);
    this.sequenceGraphics.build(outlines, viewSettings);
  }

  /** Culls with the current view (after a rebuild). */
  cull(): void {
    if (!this.viewport) return;
    this.culling.executeCulling(this.getVisibleBounds());
  }

  buildFocus(kind: FocusKind, object: Point, viewSettings: ViewSettings): void {
    this.syncScale(this.pointFocusGraphics);
    this.pointFocusGraphics.build(kind, object, viewSettings);
  }

  clearFocus(): void {
    this.pointFocusGraphics.destroy();
  }

  buildOutlineHighlight(outline: OutlineRecord, viewSettings: ViewSettings): void {
    this.outlineHighlightGraphics.build(outline, viewSettings);
  }

  clearOutlineHighlight(): void {
    this.outlineHighlightGraphics.clear();
  }

  // ---- Background image --------------------------------------------------------------------

  loadBackgroundImage(bitmap: ImageBitmap | HTMLImageElement | HTMLCanvasElement): ImagePlacementRecord {
    this.syncScale(this.backgroundImageGraphics);
    return this.backgroundImageGraphics.load(bitmap, this.getVisibleBounds());
  }

  /** Restores an image at a known placement. */
  placeBackgroundImage(
    bitmap: ImageBitmap | HTMLImageElement | HTMLCanvasElement,
    placement: ImagePlacementRecord,
  ): void {
    this.syncScale(this.backgroundImageGraphics);
    this.backgroundImageGraphics.place(bitmap, placement);
  }

  destroyBackgroundImage(): void {
    this.backgroundImageGraphics.destroy();
  }

  buildSelectionBorder(): void {
    this.backgroundImageGraphics.buildSelectionBorder();
  }

  updateSelectionBorder(placement?: Partial<ImagePlacementRecord>): void {
    this.backgroundImageGraphics.updateSelectionBorder(placement);
  }

  destroySelectionBorder(): void {
    this.backgroundImageGraphics.destroySelectionBorder();
  }

  selectHandle(index: number | null): void {
    this.backgroundImageGraphics.selectHandle(index);
  }

  setImageLocked(locked: boolean): void {
    this.backgroundImageGraphics.setLocked(locked);
  }

  // ---- Colours and alphas of points and outlines -------------------------------------------

  updateGraphicsColorAll(kind: PointKind, color: string | number): void {
    const c = colorNumber(color);
    if (kind === 'needlePoint') this.needlePointGraphics.updateColorAll(c);
    else if (kind === 'punchPoint') this.punchPointGraphics.updateColorAll(c);
    else this.outlineMaskGraphics.updateColorAll(c);
  }

  updateGraphicsAlphaAll(kind: PointKind, alpha: number): void {
    if (kind === 'needlePoint') this.needlePointGraphics.updateAlphaAll(alpha);
    else if (kind === 'punchPoint') this.punchPointGraphics.updateAlphaAll(alpha);
    else this.outlineMaskGraphics.updateAlphaAll(alpha);
  }

  /** Colours given needle points, punch points, or outlines (records or indices). */
  updateGraphicsColor(
    kind: PointKind,
    objects: readonly (NeedlePointRecord | PunchPointRecord | OutlineRecord | number)[],
    color: string | number,
  ): void {
    const c = colorNumber(color);
    if (kind === 'needlePoint') this.needlePointGraphics.updateColor(objects as NeedlePointRecord[], c);
    else if (kind === 'punchPoint') this.punchPointGraphics.updateColor(objects as PunchPointRecord[], c);
    else this.outlineMaskGraphics.updateColor(objects as (OutlineRecord | number)[], c);
  }

  updateGraphicsAlpha(
    kind: PointKind,
    objects: readonly (NeedlePointRecord | PunchPointRecord | OutlineRecord | number)[],
    alpha: number,
  ): void {
    if (kind === 'needlePoint') this.needlePointGraphics.updateAlpha(objects as NeedlePointRecord[], alpha);
    else if (kind === 'punchPoint') this.punchPointGraphics.updateAlpha(objects as PunchPointRecord[], alpha);
    else this.outlineMaskGraphics.updateAlpha(objects as (OutlineRecord | number)[], alpha);
  }

  // ---- Ghosts ---------------------------------------------------------------------------------

  /**
   * Ghosts of the objects about to be dragged: needle or punch point records, the start point, the
   * outline records (placed relative to `pivot` when given), or the image (its selection border).
   */
  buildGhosts(
    kind: GhostKind,
    objects: readonly (Point | OutlineRecord | ImagePlacementRecord)[],
    viewSettings: ViewSettings,
    pivot: Point | null = null,
  ): void {
    switch (kind) {
      case 'needlePoint':
        this.needlePointGhostGraphics.build(objects as Point[], viewSettings.needlePoint.size);
        break;
      case 'punchPoint':
        this.punchPointGhostGraphics.build(objects as Point[], viewSettings.punchPoint.size);
        break;
      case 'sewStartPoint': {
        const p = objects[0] as Point | undefined;
        if (p) this.sewingStartPointGhostGraphics.build(p, viewSettings.sewStartPoint.size);
        break;
      }
      case 'outline':
        this.outlineGhostGraphics.build(objects as OutlineRecord[], viewSettings, pivot);
        break;
      case 'image':
        this.backgroundImageGraphics.moveSelectionBorder({ x: 0, y: 0 });
        this.backgroundImageGraphics.buildSelectionBorder();
        break;
    }
  }

  /** Moves the ghosts of a kind as one by the drag offset (nothing is redrawn). */
  updateGhostsPos(kind: GhostKind, _objects: readonly unknown[], offset: Point): void {
    switch (kind) {
      case 'needlePoint':
        this.needlePointGhostGraphics.move(offset);
        break;
      case 'punchPoint':
        this.punchPointGhostGraphics.move(offset);
        break;
      case 'sewStartPoint':
        this.sewingStartPointGhostGraphics.move(offset);
        break;
      case 'outline':
        this.outlineGhostGraphics.move(offset);
        break;
      case 'image':
        this.backgroundImageGraphics.moveSelectionBorder(offset);
        break;
    }
  }

  /** Removes the ghosts of a kind, or of every kind. */
  destroyGhosts(kind?: GhostKind): void {
    if (!kind || kind === 'needlePoint') this.needlePointGhostGraphics.destroy();
    if (!kind || kind === 'punchPoint') this.punchPointGhostGraphics.destroy();
    if (!kind || kind === 'sewStartPoint') this.sewingStartPointGhostGraphics.destroy();
    if (!kind || kind === 'outline') this.outlineGhostGraphics.destroyGhosts();
    if (!kind || kind === 'image') this.backgroundImageGraphics.moveSelectionBorder({ x: 0, y: 0 });
  }

  /** Outline ghosts about the pivot, to be turned by `updateRotateGhosts`. */
  buildRotateGhosts(outlines: readonly OutlineRecord[], pivot: Point, viewSettings: ViewSettings): void {
    this.outlineGhostGraphics.build(outlines, viewSettings, pivot);
  }

  /** Turns the outline ghosts about their pivot (degrees, counter-clockwise). */
  updateRotateGhosts(degrees: number): void {
    this.outlineGhostGraphics.rotate(degrees);
  }

  destroyRotateGhosts(): void {
    this.outlineGhostGraphics.destroyGhosts();
  }

  /**
   * Redraws the outline ghosts scaled about the pivot by the factors of a handle drag from `start`
   * to `current` (uniform, or along one axis); answers the factors.
   */
  scaleOutlineGhosts(start: Point, current: Point, pivot: Point, axis?: 'x' | 'y'): { scaleX: number; scaleY: number } {
    return this.outlineGhostGraphics.scale(start, current, pivot, axis);
  }

  /** The offset line of each outline at `distance` (`direction` an `EOffsetDirection`). */
  buildOffsetMoveGhosts(
    outlines: readonly OutlineRecord[],
    direction: number,
    distance: number,
    viewSettings: ViewSettings,
  ): void {
    this.outlineGhostGraphics.buildOffset(outlines, direction, distance, 0, viewSettings);
  }

  /** One offset line per copy of each outline, at distance x 1, x 2, ... x copies. */
  buildOffsetCopyGhosts(
    outlines: readonly OutlineRecord[],
    direction: number,
    distance: number,
    copies: number,
    viewSettings: ViewSettings,
  ): void {
    this.outlineGhostGraphics.buildOffset(outlines, direction, distance, Math.max(copies, 1), viewSettings);
  }

  updateOffsetMoveGhosts(
    outlines: readonly OutlineRecord[],
    direction: number,
    distance: number,
    viewSettings: ViewSettings,
  ): void {
    this.buildOffsetMoveGhosts(outlines, direction, distance, viewSettings);
  }

  updateOffsetCopyGhosts(
    outlines: readonly OutlineRecord[],
    direction: number,
    distance: number,
    copies: number,
    viewSettings: ViewSettings,
  ): void {
    this.buildOffsetCopyGhosts(outlines, direction, distance, copies, viewSettings);
  }

  destroyOffsetGhosts(): void {
    this.outlineGhostGraphics.destroyOffsets();
  }

  // ---- Rectangle selection, snap indicator, warning highlight -------------------------------

  buildSelectingRectangle(start: Point): void {
    this.selectionRectangleGraphics.build(start);
  }

  /** Redraws the rectangle from its press position (or `start`, when given) to the pointer. */
  updateSelectingRectangle(end: Point, start?: Point): void {
    this.selectionRectangleGraphics.update(end, start);
  }

  destroySelectingRectangle(): void {
    this.selectionRectangleGraphics.destroy();
  }

  /** Shows a snap result (nothing when it is not snapped or asks to hide the indicator). */
  updateSnapIndicator(result: SnapResult | null): void {
    this.syncScale(this.snapIndicatorGraphics);
    this.snapIndicatorGraphics.update(result);
  }

  hideSnapIndicator(): void {
    this.snapIndicatorGraphics.hide();
  }

  /** Marks a point of a warning: a red disc of the point size (pixels) by the size rule. */
  buildErrorPoint(point: Point, size: number): void {
    this.errorGraphics.buildErrorPoint(point, size);
  }

  buildErrorOutline(outline: OutlineRecord): void {
    this.errorGraphics.buildErrorOutline(outline);
  }

  destroyErrorGraphics(): void {
    this.errorGraphics.destroy();
  }

  // ---- Spline handle, mirror axis, sections, preview route --------------------------------

  /** The tangent handle of a spline punch point at `radian`. */
  buildSplineHandle(point: Point, radian: number, viewSettings: ViewSettings): void {
    this.splineHandleGraphics.build(point, radian, viewSettings.splineHandle.size);
  }

  updateSplineHandle(radian: number): void {
    this.splineHandleGraphics.update(radian);
  }

  destroySplineHandle(): void {
    this.splineHandleGraphics.destroy();
  }

  buildMirrorAxis(start: Point, end: Point): void {
    this.mirrorAxisGraphics.build(start, end);
  }

  destroyMirrorAxis(): void {
    this.mirrorAxisGraphics.destroy();
  }

  /** The flat needle list of the preview route; nothing is drawn until `drawSewingRoute`. */
  buildSewingRoute(needlePoints: readonly RoutePoint[]): void {
    this.sewingRouteGraphics.build(needlePoints);
  }

  /** The route up to the needle point at `index` (null clears it) and the head, when on a feed. */
  drawSewingRoute(index: number | null, head: Point | null = null): void {
    this.sewingRouteGraphics.update(index, head);
  }

  destroySewingRoute(): void {
    this.sewingRouteGraphics.destroy();
  }

  // ---- Measurement and input preview -----------------------------------------------------

  buildMeasurement(): void {
    this.measurementGraphics.build();
  }

  /** Draws the measurement from `start` to `end` and reports its label. */
  updateMeasurement(start: Point, end: Point): void {
    this.measurementGraphics.update(start, end);
  }

  /** Removes the measurement and hides its label. */
  clearMeasurement(): void {
    this.measurementGraphics.clearMeasurement();
  }

  buildInputPreview(viewSettings?: ViewSettings): void {
    this.inputPreviewGraphics.build(viewSettings);
  }

  renderInputPreview(command: InputPreviewCommand): void {
    this.inputPreviewGraphics.render(command);
  }

  clearInputPreview(): void {
    this.inputPreviewGraphics.clearPreview();
  }

  destroyInputPreview(): void {
    this.inputPreviewGraphics.destroy();
  }

  // ---- Thumbnails ----------------------------------------------------------------------------

  generateOutlineThumbnails(outlines: readonly OutlineRecord[]): Map<number, string> {
    if (!this.renderer) return new Map();
    return generateOutlineThumbnails(this.renderer, outlines, this.colors, this.ctx.plot.PlotSpline);
  }

  generateDxfLayerThumbnail(outlines: readonly OutlineRecord[], color: string | number): string {
    if (!this.renderer) return '';
    return generateDxfLayerThumbnail(this.renderer, outlines, color);
  }
}

export { LODLevel };
