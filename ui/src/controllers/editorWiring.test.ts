// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { nextTick } from 'vue';
import { findMachine } from '@/services/machines';
import { resetChannels } from '@/state/channel';
import {
  sendEvent,
  setTargetNeedlePoints,
  useAppBarEvent,
  useCanUndo,
  useDisplayMode,
  useErrorPanelEvent,
  useSidebarEditEvent,
  useTargetNeedlePoints,
  useViewSettings,
} from '@/state/editorChannels';
import { useIsDirty } from '@/state/fileInfo';
import { useMachine } from '@/state/machines';
import type { NeedlePointRecord } from '@/state/records';
import { resetAccountSettingsState, useAccountSettings } from '@/state/settings';
import { useThumbnailStates } from '@/state/thumbnails';
import type { EditorController } from './EditorController';
import { channelCallbacks, connectEditorChannels } from './editorWiring';

afterEach(() => {
  resetChannels();
  resetAccountSettingsState();
});

/** A controller that records the operations it is asked for. */
function recordingController() {
  const calls: unknown[][] = [];
  const controller = new Proxy({} as EditorController, {
    get:
      (_, name: string) =>
      (...args: unknown[]) => {
        calls.push([name, ...args]);
      },
  });
  return { controller, calls };
}

const point = (outlineIndex: number, needlePointIndex: number) =>
  ({ outlineIndex, needlePointIndex, x: 0, y: 0, attr: 1, isFeed: false, codes: [] }) as NeedlePointRecord;

describe('controller callbacks', () => {
  it('publish the read-back to the state channels', () => {
    const callbacks = channelCallbacks(() => undefined);
    callbacks.setIsDirty(true);
    callbacks.setCanUndo(true);
    callbacks.setOutlines([]);
    callbacks.setDisplayMode('edit-needle-point');
    expect(useIsDirty().value).toBe(true);
    expect(useCanUndo().value).toBe(true);
    expect(useDisplayMode().value).toBe('edit-needle-point');
    expect(useThumbnailStates().outlines.value).toEqual([]);
  });

  it('a needle-point selection is published for the trees to scroll to', () => {
    channelCallbacks(() => undefined).setTargetNeedlePoints([point(0, 1)]);
    expect(useTargetNeedlePoints().value).toEqual({ needlePoints: [point(0, 1)], shouldAutoScroll: true });
  });
});

describe('channel wiring', () => {
  it('app bar requests: undo, redo, zoom steps and the animated fit', () => {
    const { controller, calls } = recordingController();
    const stop = connectEditorChannels(() => controller);
    const appBar = useAppBarEvent();
    for (const type of ['undo', 'redo', 'undo', 'zoom-in', 'zoom-out', 'fit'] as const) sendEvent(appBar, { type });
    expect(calls).toEqual([
      ['undoRedo', true],
      ['undoRedo', false],
      ['undoRedo', true],
      ['updateScale', true],
      ['updateScale', false],
      ['scaleToFit', 400],
    ]);
    stop();
  });

  it('a machine change applies it, refits over 400 ms and reads the program back', async () => {
    const { controller, calls } = recordingController();
    const stop = connectEditorChannels(() => controller);
    const machine = findMachine('QVM180R', [])!;
    useMachine().value = machine;
    await nextTick();
    expect(calls).toEqual([['updateMachine', machine], ['scaleToFit', 400], ['readQorFile']]);
    stop();
  });

  it('settings, view settings, display mode and the warnings panel reach the controller', async () => {
    const { controller, calls } = recordingController();
    const stop = connectEditorChannels(() => controller);
    const { accountSettings } = useAccountSettings();
    accountSettings.value.gridSettings.marginX = 50;
    accountSettings.value.errorSettings.smallPitchEnabled = false;
    accountSettings.value.editSettings.checkInRange = true;
    useViewSettings().value.line.visible = false;
    useDisplayMode().value = 'edit-punch-point';
    const target = { type: 'small-pitch-error', targetPoint: { x: 1, y: 2 } } as const;
    useErrorPanelEvent().value = target;
    await nextTick();
    const names = calls.map((c) => c[0]);
    expect(names).toEqual(
      expect.arrayContaining([
        'updateGridSettings',
        'updateErrorSettings',
        'updateCheckInRange',
        'updateViewSettings',
        'updateDisplayMode',
        'buildErrorGraphics',
      ]),
    );
    expect(calls.find((c) => c[0] === 'buildErrorGraphics')).toEqual(['buildErrorGraphics', target]);
    useErrorPanelEvent().value = null;
    await nextTick();
    expect(calls.at(-1)).toEqual(['buildErrorGraphics', null]);
    stop();
  });

  it('an edit of needle points in a sidebar re-reads and re-selects the same addresses', () => {
    const { controller, calls } = recordingController();
    const stop = connectEditorChannels(() => controller);
    setTargetNeedlePoints([point(2, 5), point(0, 1)], false);
    sendEvent(useSidebarEditEvent(), { type: 'edit-needle-points' });
    sendEvent(useSidebarEditEvent(), { type: 'edit-outline' });
    expect(calls).toEqual([
      ['readQorFile'],
      [
        'refreshTargetNeedlePoints',
        [
          { outlineIndex: 2, pointIndex: 5 },
          { outlineIndex: 0, pointIndex: 1 },
        ],
      ],
      ['readQorFile'],
    ]);
    stop();
  });

  it('does nothing without a controller, and nothing after disconnecting', async () => {
    let current: EditorController | null = null;
    const stop = connectEditorChannels(() => current);
    sendEvent(useAppBarEvent(), { type: 'undo' });
    useMachine().value = findMachine('QVM180R', [])!;
    await nextTick();
    const { controller, calls } = recordingController();
    current = controller;
    stop();
    sendEvent(useAppBarEvent(), { type: 'undo' });
    useDisplayMode().value = 'edit-needle-point';
    await nextTick();
    expect(calls).toEqual([]);
  });
});
