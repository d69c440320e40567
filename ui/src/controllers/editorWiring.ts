// Between the editor controller and the page's state channels: the callbacks through which the
// controller publishes each read-back, and the watches through which the page's requests reach
// the controller. Every watch does nothing while there is no controller.
import { effectScope, watch } from 'vue';
import type { LODLevel, Point } from '@/engine';
import {
  onChannelEvent,
  setTargetNeedlePoints,
  setTargetPunchPoints,
  useAppBarEvent,
  useCanRedo,
  useCanUndo,
  useDisplayMode,
  useErrorDetectionResult,
  useErrorPanelEvent,
  useInputMode,
  useSearchPanelEvent,
  useSidebarEditEvent,
  useTargetNeedlePoints,
  useTargetPunchPoints,
  useViewSettings,
  type AppBarEvent,
  type SidebarEditEvent,
} from '@/state/editorChannels';
import { useIsDirty } from '@/state/fileInfo';
import { useMachine } from '@/state/machines';
import { useAccountSettings } from '@/state/settings';
import { useThumbnailStates } from '@/state/thumbnails';
import type { EditorCallbacks, EditorController } from './EditorController';

/** The animated fit after a machine change or the app bar's fit (ms). */
export const FIT_MS = 400;

/** Callbacks that publish the controller's read-backs and reports to the state channels. */
export function channelCallbacks(
  notifyEditError: (code: number) => void,
  reports: Partial<
    Pick<
      EditorCallbacks,
      'onUpdateCursorPoint' | 'onUpdateScale' | 'onUpdateLodLevel' | 'setCursor' | 'showConfirmDialog'
    >
  > = {},
): EditorCallbacks {
  const { outlines } = useThumbnailStates();
  const isDirty = useIsDirty();
  const canUndo = useCanUndo();
  const canRedo = useCanRedo();
  const errorResults = useErrorDetectionResult();
  const displayMode = useDisplayMode();
  return {
    setOutlines: (value) => (outlines.value = value),
    setTargetNeedlePoints: (points) => setTargetNeedlePoints(points, true),
    setTargetPunchPoints: (points) => setTargetPunchPoints(points, true),
    setIsDirty: (value) => (isDirty.value = value),
    setCanUndo: (value) => (canUndo.value = value),
    setCanRedo: (value) => (canRedo.value = value),
    setErrorResults: (value) => (errorResults.value = value),
    setDisplayMode: (mode) => (displayMode.value = mode),
    onUpdateCursorPoint: (point: Point) => reports.onUpdateCursorPoint?.(point),
    onUpdateScale: (scale: number) => reports.onUpdateScale?.(scale),
    onUpdateLodLevel: (level: LODLevel) => reports.onUpdateLodLevel?.(level),
    setCursor: (cursor: string) => reports.setCursor?.(cursor),
    notifyEditError,
    showConfirmDialog: (dialog) => reports.showConfirmDialog?.(dialog),
  };
}

function onAppBarEvent(c: EditorController, event: AppBarEvent): void {
  switch (event.type) {
    case 'undo':
      return c.undoRedo(true);
    case 'redo':
      return c.undoRedo(false);
    case 'zoom-in':
      return c.updateScale(true);
    case 'zoom-out':
      return c.updateScale(false);
    case 'fit':
      return c.scaleToFit(FIT_MS);
    case 'delete':
      return c.deleteObjects();
    case 'select-all':
      return c.selectAllObjects();
    default:
      // The outline requests belong to the outline controller.
      return;
  }
}

function onSidebarEditEvent(c: EditorController, event: SidebarEditEvent): void {
  switch (event.type) {
    case 'edit-outline':
    case 'edit-punch-point':
    case 'edit-sew-start-point':
      c.readQorFile();
      return;
    case 'edit-needle-points': {
      const selected = useTargetNeedlePoints().value.needlePoints.map((p) => ({
        outlineIndex: p.outlineIndex,
        pointIndex: p.needlePointIndex,
      }));
      c.readQorFile();
      c.refreshTargetNeedlePoints(selected);
      return;
    }
    case 'edit-sections':
      // The section display is drawn by the section helpers.
      return;
  }
}

/** Connects the channels to whatever controller `current` answers; the returned function disconnects. */
export function connectEditorChannels(current: () => EditorController | null): () => void {
  const scope = effectScope(true);
  const { accountSettings, darkMode } = useAccountSettings();
  const viewSettings = useViewSettings();
  const machine = useMachine();
  const displayMode = useDisplayMode();
  const inputMode = useInputMode();
  const targetNeedlePoints = useTargetNeedlePoints();
  const targetPunchPoints = useTargetPunchPoints();
  const withController = (action: (c: EditorController) => void) => () => {
    const c = current();
    if (c) action(c);
  };
  scope.run(() => {
    watch(
      viewSettings,
      withController((c) => c.updateViewSettings(viewSettings.value)),
      { deep: true },
    );
    watch(
      darkMode,
      withController((c) => c.updateDarkMode(darkMode.value)),
    );
    watch(
      machine,
      withController((c) => {
        c.updateMachine(machine.value);
        c.scaleToFit(FIT_MS);
        c.readQorFile();
      }),
      { deep: true },
    );
    watch(
      displayMode,
      withController((c) => c.updateDisplayMode(displayMode.value)),
    );
    watch(
      inputMode,
      withController((c) => c.updateInputMode(inputMode.value)),
    );
    // A selection made elsewhere (a tree) reaches the canvas in its kind's display mode.
    watch(
      targetNeedlePoints,
      withController((c) => {
        if (c.getDisplayMode() === 'edit-needle-point')
          c.updateSelection('needlePoint', targetNeedlePoints.value.needlePoints);
      }),
    );
    watch(
      targetPunchPoints,
      withController((c) => {
        if (c.getDisplayMode() === 'edit-punch-point')
          c.updateSelection('punchPoint', targetPunchPoints.value.punchPoints);
      }),
    );
    watch(
      () => accountSettings.value.gridSettings,
      withController((c) => c.updateGridSettings(accountSettings.value.gridSettings)),
      { deep: true },
    );
    watch(
      () => accountSettings.value.snapSettings,
      withController((c) => c.updateSnapSettings(accountSettings.value.snapSettings)),
      { deep: true },
    );
    watch(
      () => accountSettings.value.errorSettings,
      withController((c) => c.updateErrorSettings(accountSettings.value.errorSettings)),
      { deep: true },
    );
    watch(
      () => accountSettings.value.editSettings.checkInRange,
      withController((c) => c.updateCheckInRange(accountSettings.value.editSettings.checkInRange)),
    );
    watch(
      () => accountSettings.value.editSettings.autoFeedInsertToStart,
      withController((c) => c.updateAutoFeedInsertToStart(accountSettings.value.editSettings.autoFeedInsertToStart)),
    );
    onChannelEvent(useAppBarEvent(), (event) => current() && onAppBarEvent(current()!, event));
    onChannelEvent(useSidebarEditEvent(), (event) => current() && onSidebarEditEvent(current()!, event));
    const errorPanelEvent = useErrorPanelEvent();
    watch(
      errorPanelEvent,
      withController((c) => c.buildErrorGraphics(errorPanelEvent.value)),
    );
    onChannelEvent(useSearchPanelEvent(), (event) => {
      if (event.type === 'focus-point') current()?.focusPoint(event.point);
    });
  });
  return () => scope.stop();
}
