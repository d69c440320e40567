// What the editor controller asks of its canvas: the camera, the permanent layers, the program
// layers rebuilt from every read-back, and the interaction layers of selecting and dragging.
import type { Point } from '@/engine';
import type { IndexedReadBack } from '@/canvas/CanvasManager';
import type { SnapResult } from '@/canvas/snapTypes';
import type { Machine } from '@/services/machines';
import type { ViewSettings } from '@/state/editorChannels';
import type {
  BackTackEdge,
  ImagePlacementRecord,
  NeedlePointRecord,
  OutlineRecord,
  PunchPointRecord,
  SegmentRecord,
} from '@/state/records';
import type { AccountSettings } from '@/state/settings';
import type { SelectionCanvas } from './selection/selectionCanvas';
import type { RectangleCanvas, RectangleQueries } from './selection/SelectRectangle';

export type GridSettings = AccountSettings['gridSettings'];

export interface EditorCanvas extends SelectionCanvas, RectangleCanvas {
  init(element: HTMLElement, gridSettings: GridSettings, machine: Machine): Promise<void>;
  pause(): void;
  resume(): void;
  unmount(): void;

  // Camera.
  scaleToFit(width: number, height: number, time: number): void;
  updateScale(zoomIn: boolean, time: number): void;
  zoomToPoint(point: Point, scale: number, time: number): void;
  scaleToFocus(center: Point, width: number, height: number, time: number): void;
  getCurrentScale(): number;
  switchPanMode(on: boolean): void;

  // The sewing area, grid, culling chunks and colours.
  updateSewingArea(machine: Machine): void;
  updateGrid(gridSettings: GridSettings): void;
  updateChunks(machine: Machine): void;
  updateDarkMode(dark: boolean): void;
  updateViewSettings(viewSettings: ViewSettings): void;

  // Program layers and the spatial index of the read-back.
  destroy(): void;
  rebuildIndexes(readBack: IndexedReadBack): void;
  buildFeedLines(segments: SegmentRecord[], viewSettings: ViewSettings): void;
  buildStitchLines(segments: SegmentRecord[], viewSettings: ViewSettings): void;
  buildNeedlePoints(
    viewSettings: ViewSettings,
    needlePoints: NeedlePointRecord[],
    isSewStartPointOverlap: boolean,
  ): void;
  /** The first and the last needle point of every outline that has needle points. */
  buildStartEndPoints(starts: NeedlePointRecord[], ends: NeedlePointRecord[], viewSettings: ViewSettings): void;
  buildPunchPoints(viewSettings: ViewSettings, punchPoints: PunchPointRecord[]): void;
  buildOutlineMasks(outlines: OutlineRecord[], viewSettings: ViewSettings): void;
  buildGuideData(outlines: OutlineRecord[], viewSettings: ViewSettings): void;
  buildSewStartPoint(point: Point, viewSettings: ViewSettings): void;
  buildCodeIndicators(needlePoints: NeedlePointRecord[], viewSettings: ViewSettings): void;
  buildSequence(outlines: OutlineRecord[], viewSettings: ViewSettings): void;
  buildBackTack(edges: BackTackEdge[], viewSettings: ViewSettings): void;
  /** One culling pass over the rebuilt layers. */
  cull(): void;

  // Background image: a new one is placed to fit the view; a restored one at a known placement.
  loadBackgroundImage(bitmap: ImageBitmap): ImagePlacementRecord;
  placeBackgroundImage(bitmap: ImageBitmap, placement: ImagePlacementRecord): void;
  destroyBackgroundImage(): void;

  /** The rectangle queries over the last read-back's points and outlines. */
  readonly spatialIndex: RectangleQueries;
  updateSnapIndicator(result: SnapResult | null): void;
  hideSnapIndicator(): void;

  // Warning highlight.
  buildErrorPoint(point: Point, size: number): void;
  buildErrorOutline(outline: OutlineRecord): void;
  destroyErrorGraphics(): void;
}
