// The state channels of the editor page: every key with its initial value and payload. Panels and
// menus write requests here and the canvas host performs them; no component calls another.
//
// Event channels carry the latest request: a writer sends each request as a new record (so the
// same request twice is seen twice), and readers that must see every request, not only the last
// one of a tick, listen with `onChannelEvent`.
import { computed, watch, type Ref, type WatchStopHandle } from 'vue';
import { useChannel, useShallowChannel } from './channel';
import type { Point } from '@/engine';
import type { NeedlePointRecord, OutlineRecord, PunchPointRecord } from './records';
import { useAccountSettings, type AccountSettings } from './settings';

export { useQorPropertyValues } from './propertyValues';

// ---- Events --------------------------------------------------------------------------------

export type QorFileEvent =
  | { type: 'new' | 'select' | 'download' | 'exit' }
  | { type: 'save' | 'save-as'; fileName: string; fileExtension: string; filePath: string };

export const APP_BAR_EVENT_TYPES = [
  'undo',
  'redo',
  'cut',
  'copy',
  'paste',
  'delete',
  'select-all',
  'zoom-in',
  'zoom-out',
  'fit',
  'measure',
  'open-numeric-input-dialog',
  'open-custom-machine-dialog',
  'edit-file-comment',
  'open-save-dialog',
] as const;
export type AppBarEvent = { type: (typeof APP_BAR_EVENT_TYPES)[number] };

/** A key request of the page's key listener; the types belong to the key map. */
export type QorKeyboardEvent = { type: string };

/** An outline operation of the trees, the outline sidebar or the sequence optimisation. */
export type OutlineEditEvent = { type: string; [field: string]: unknown };

export const SIDEBAR_EDIT_EVENT_TYPES = [
  'edit-outline',
  'edit-punch-point',
  'edit-sew-start-point',
  'edit-needle-points',
  'edit-sections',
] as const;
export type SidebarEditEvent = { type: (typeof SIDEBAR_EDIT_EVENT_TYPES)[number] };

/** The warning kinds, in list order. */
export const WARNING_KINDS = [
  'small-pitch-error',
  'nearby-punchpoints-error',
  'deviated-pitch-error',
  'empty-outline-error',
  'out-of-range-error',
] as const;
export type WarningKind = (typeof WARNING_KINDS)[number];
export type PointWarningKind = Extract<
  WarningKind,
  'small-pitch-error' | 'nearby-punchpoints-error' | 'deviated-pitch-error'
>;
export type OutlineWarningKind = Exclude<WarningKind, PointWarningKind>;

export type ErrorPanelEvent =
  { type: PointWarningKind; targetPoint: Point } | { type: OutlineWarningKind; targetOutline: OutlineRecord };

export type RotatePreview =
  { active: 'inactive' } | { active: 'build' | 'update'; editMode: number; editCenter: Point; rotatedDegree: number };

export type OffsetPreview =
  { active: 'inactive' } | { active: 'build' | 'update'; direction: number; distance: number; numCopy?: number };

export type SearchPanelEvent = { type: 'focus-point'; point: Point };

// ---- Selections ----------------------------------------------------------------------------

export interface TargetOutlines {
  outlines: OutlineRecord[];
  shouldAutoScroll: boolean;
}
export interface TargetNeedlePoints {
  needlePoints: NeedlePointRecord[];
  shouldAutoScroll: boolean;
}
export interface TargetPunchPoints {
  punchPoints: PunchPointRecord[];
  shouldAutoScroll: boolean;
}
/** The selected sewing start point: zero or one. */
export type TargetSewStartPoints = Point[];

// ---- Modes ---------------------------------------------------------------------------------

export type DisplayMode = 'edit-outline' | 'edit-punch-point' | 'edit-needle-point';

/** The shape modes; each is also the type name of the engine's input of that shape. */
export const SHAPE_INPUT_MODES = [
  'line',
  'curve',
  'arc',
  'rectangle',
  'circle-radius',
  'circle-diameter',
  'circle-three',
  'semicircle',
  'ellipse',
  'stitch',
  'feed',
  'baste',
] as const;
export type ShapeInputMode = (typeof SHAPE_INPUT_MODES)[number];
export type InputMode = 'select' | 'pan' | ShapeInputMode | 'measure';

export type ActivityMode = 'edit' | 'preview';
export type SectionDisplay = 'none' | 'speed' | 'tension';

// ---- View settings -------------------------------------------------------------------------

export interface LayerView {
  visible: boolean;
  size: number;
}

export interface ViewSettings {
  line: LayerView;
  feed: LayerView & { dash: number; gap: number };
  needlePoint: LayerView;
  punchPoint: LayerView;
  outlineMask: LayerView;
  sewStartPoint: LayerView;
  codeIndicator: LayerView;
  marker: LayerView;
  splineHandle: LayerView;
  sequence: LayerView;
  guide: LayerView;
  backTack: LayerView;
}

/** Per-layer visibility and size: geometry in 0.05 mm units, markers in the layers' own units. */
export function defaultViewSettings(): ViewSettings {
  const layer = (visible: boolean, size: number): LayerView => ({ visible, size });
  return {
    line: layer(true, 2),
    feed: { ...layer(true, 2), dash: 4, gap: 2 },
    needlePoint: layer(true, 20),
    punchPoint: layer(false, 26),
    outlineMask: layer(true, 2),
    sewStartPoint: layer(true, 20),
    codeIndicator: layer(true, 30),
    marker: layer(true, 30),
    splineHandle: layer(true, 4),
    sequence: layer(false, 70),
    guide: layer(true, 2),
    backTack: layer(true, 10),
  };
}

// ---- Warnings ------------------------------------------------------------------------------

export interface ErrorDetectionResult {
  smallPitchPoints: Point[];
  nearbyPunchPoints: Point[];
  deviatedPitchPoints: Point[];
  emptyOutlines: OutlineRecord[];
  outOfRangeOutlines: OutlineRecord[];
}

export function emptyErrorDetectionResult(): ErrorDetectionResult {
  return {
    smallPitchPoints: [],
    nearbyPunchPoints: [],
    deviatedPitchPoints: [],
    emptyOutlines: [],
    outOfRangeOutlines: [],
  };
}

// ---- Keys and initial values ---------------------------------------------------------------

export const EditorChannelKey = {
  QorFileEvent: 'QorFileEvent',
  AppBarEvent: 'AppBarEvent',
  QorKeyboardEvent: 'QorKeyboardEvent',
  OutlineEditEvent: 'OutlineEditEvent',
  SidebarEditEvent: 'SidebarEditEvent',
  ErrorPanelEvent: 'ErrorPanelEvent',
  RotatePreview: 'rotate-preview',
  OffsetPreview: 'offset-preview',
  TargetOutlines: 'TargetOutlines',
  TargetNeedlePoints: 'TargetNeedlePoints',
  TargetPunchPoints: 'TargetPunchPoints',
  TargetSewStartPoints: 'TargetSewStartPoints',
  DisplayMode: 'DisplayMode',
  InputMode: 'InputMode',
  ActivityMode: 'ActivityMode',
  SectionDisplay: 'SectionDisplay',
  ViewSettings: 'ViewSettings',
  QorPropertyValues: 'QorPropertyValues',
  ErrorDetectionResult: 'ErrorDetectionResult',
  ShowSearchPanel: 'show-search-panel',
  SearchPanelEvent: 'search-panel-event',
  ShowErrorPanel: 'show-error-panel',
  IsErrorSettingsDialogOpen: 'is-error-settings-dialog-open',
  CanUndo: 'can-undo',
  CanRedo: 'can-redo',
  KeyboardHintShow: 'KeyboardHintShow',
} as const;

const Key = EditorChannelKey;

// Events and the selections hold records that are replaced whole, never changed in place, so their
// channels are shallow: a read-back of 100,000 needle points is not made deeply reactive.
export const useQorFileEvent = () => useShallowChannel<QorFileEvent | null>(Key.QorFileEvent, null);
export const useAppBarEvent = () => useShallowChannel<AppBarEvent | null>(Key.AppBarEvent, null);
export const useQorKeyboardEvent = () => useShallowChannel<QorKeyboardEvent | null>(Key.QorKeyboardEvent, null);
export const useOutlineEditEvent = () => useShallowChannel<OutlineEditEvent | null>(Key.OutlineEditEvent, null);
export const useSidebarEditEvent = () => useShallowChannel<SidebarEditEvent | null>(Key.SidebarEditEvent, null);
export const useErrorPanelEvent = () => useShallowChannel<ErrorPanelEvent | null>(Key.ErrorPanelEvent, null);
export const useRotatePreview = () =>
  useShallowChannel<RotatePreview>(Key.RotatePreview, () => ({ active: 'inactive' }));
export const useOffsetPreview = () =>
  useShallowChannel<OffsetPreview>(Key.OffsetPreview, () => ({ active: 'inactive' }));
export const useTargetOutlines = () =>
  useShallowChannel<TargetOutlines>(Key.TargetOutlines, () => ({ outlines: [], shouldAutoScroll: false }));
export const useTargetNeedlePoints = () =>
  useShallowChannel<TargetNeedlePoints>(Key.TargetNeedlePoints, () => ({ needlePoints: [], shouldAutoScroll: false }));
export const useTargetPunchPoints = () =>
  useShallowChannel<TargetPunchPoints>(Key.TargetPunchPoints, () => ({ punchPoints: [], shouldAutoScroll: false }));
export const useTargetSewStartPoints = () =>
  useShallowChannel<TargetSewStartPoints>(Key.TargetSewStartPoints, () => []);
export const useDisplayMode = () => useChannel<DisplayMode>(Key.DisplayMode, 'edit-outline');
export const useInputMode = () => useChannel<InputMode>(Key.InputMode, 'select');
export const useActivityMode = () => useChannel<ActivityMode>(Key.ActivityMode, 'edit');
export const useSectionDisplay = () => useChannel<SectionDisplay>(Key.SectionDisplay, 'none');
export const useViewSettings = () => useChannel<ViewSettings>(Key.ViewSettings, defaultViewSettings);
export const useErrorDetectionResult = () =>
  useShallowChannel<ErrorDetectionResult>(Key.ErrorDetectionResult, emptyErrorDetectionResult);
export const useShowSearchPanel = () => useChannel<boolean>(Key.ShowSearchPanel, false);
export const useSearchPanelEvent = () => useShallowChannel<SearchPanelEvent | null>(Key.SearchPanelEvent, null);
export const useShowErrorPanel = () => useChannel<boolean>(Key.ShowErrorPanel, false);
export const useIsErrorSettingsDialogOpen = () => useChannel<boolean>(Key.IsErrorSettingsDialogOpen, false);
export const useCanUndo = () => useChannel<boolean>(Key.CanUndo, false);
export const useCanRedo = () => useChannel<boolean>(Key.CanRedo, false);
export const useKeyboardHintShow = () => useChannel<boolean>(Key.KeyboardHintShow, false);

// ---- Writing and reading events ------------------------------------------------------------

/** Writes a request as a new record, so that readers see it even when it equals the last one. */
export function sendEvent<T extends object>(channel: Ref<T | null>, event: T): void {
  channel.value = { ...event };
}

/**
 * Calls the handler with every request written to the channel, in order and at once (not only
 * the last one of a tick); null, the cleared state, is not a request. Returns the stop function.
 */
export function onChannelEvent<T>(channel: Ref<T | null>, handler: (event: T) => void): WatchStopHandle {
  return watch(
    channel,
    (event) => {
      if (event !== null) handler(event);
    },
    { flush: 'sync' },
  );
}

// ---- Selections exclude each other as to the start point -----------------------------------

function clearSewStartPoint(): void {
  const start = useTargetSewStartPoints();
  if (start.value.length > 0) start.value = [];
}

export function setTargetOutlines(outlines: OutlineRecord[], shouldAutoScroll: boolean): void {
  if (outlines.length > 0) clearSewStartPoint();
  useTargetOutlines().value = { outlines, shouldAutoScroll };
}

export function setTargetNeedlePoints(needlePoints: NeedlePointRecord[], shouldAutoScroll: boolean): void {
  if (needlePoints.length > 0) clearSewStartPoint();
  useTargetNeedlePoints().value = { needlePoints, shouldAutoScroll };
}

export function setTargetPunchPoints(punchPoints: PunchPointRecord[], shouldAutoScroll: boolean): void {
  if (punchPoints.length > 0) clearSewStartPoint();
  useTargetPunchPoints().value = { punchPoints, shouldAutoScroll };
}

/** Selects the start point (or nothing); a start point empties the other three selections first. */
export function setTargetSewStartPoints(points: TargetSewStartPoints): void {
  if (points.length > 0) {
    const outlines = useTargetOutlines();
    const needlePoints = useTargetNeedlePoints();
    const punchPoints = useTargetPunchPoints();
    if (outlines.value.outlines.length > 0) outlines.value = { outlines: [], shouldAutoScroll: false };
    if (needlePoints.value.needlePoints.length > 0) needlePoints.value = { needlePoints: [], shouldAutoScroll: false };
    if (punchPoints.value.punchPoints.length > 0) punchPoints.value = { punchPoints: [], shouldAutoScroll: false };
  }
  useTargetSewStartPoints().value = points.slice(0, 1);
}

// ---- Bottom panels: at most one of search and warnings is shown ----------------------------

export function setSearchPanelShown(shown: boolean): void {
  if (shown) useShowErrorPanel().value = false;
  useShowSearchPanel().value = shown;
}

export function setErrorPanelShown(shown: boolean): void {
  if (shown) useShowSearchPanel().value = false;
  useShowErrorPanel().value = shown;
}

// ---- Warning settings ----------------------------------------------------------------------

export type ErrorSettings = AccountSettings['errorSettings'];

/** The warning settings as a view on the persisted settings: a change is stored at once. */
export function useErrorSettings() {
  const { accountSettings } = useAccountSettings();
  return computed<ErrorSettings>({
    get: () => accountSettings.value.errorSettings,
    set: (errorSettings) => {
      accountSettings.value.errorSettings = { ...errorSettings };
    },
  });
}
