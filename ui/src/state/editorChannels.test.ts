// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { nextTick, watch } from 'vue';
import { peekChannel, resetChannels, useChannel } from './channel';
import {
  EditorChannelKey,
  onChannelEvent,
  sendEvent,
  setErrorPanelShown,
  setSearchPanelShown,
  setTargetNeedlePoints,
  setTargetOutlines,
  setTargetPunchPoints,
  setTargetSewStartPoints,
  useActivityMode,
  useAppBarEvent,
  useCanRedo,
  useCanUndo,
  useDisplayMode,
  useErrorDetectionResult,
  useErrorPanelEvent,
  useErrorSettings,
  useInputMode,
  useIsErrorSettingsDialogOpen,
  useKeyboardHintShow,
  useOffsetPreview,
  useOutlineEditEvent,
  useQorFileEvent,
  useQorKeyboardEvent,
  useQorPropertyValues,
  useRotatePreview,
  useSearchPanelEvent,
  useSectionDisplay,
  useShowErrorPanel,
  useShowSearchPanel,
  useSidebarEditEvent,
  useTargetNeedlePoints,
  useTargetOutlines,
  useTargetPunchPoints,
  useTargetSewStartPoints,
  useViewSettings,
  type AppBarEvent,
} from './editorChannels';
import { resetSharedPropertyValues } from './propertyValues';
import type { NeedlePointRecord, OutlineRecord, PunchPointRecord } from './records';
import { closeAllStores, localStorageKey } from './stores';
import { defaultSettings, resetAccountSettingsState, useAccountSettings } from './settings';

afterEach(async () => {
  resetChannels();
  resetSharedPropertyValues();
  resetAccountSettingsState();
  await closeAllStores();
  localStorage.clear();
});

describe('channel keys and initial values', () => {
  it.each<[string, () => { value: unknown }, unknown]>([
    ['QorFileEvent', useQorFileEvent, null],
    ['AppBarEvent', useAppBarEvent, null],
    ['QorKeyboardEvent', useQorKeyboardEvent, null],
    ['OutlineEditEvent', useOutlineEditEvent, null],
    ['SidebarEditEvent', useSidebarEditEvent, null],
    ['ErrorPanelEvent', useErrorPanelEvent, null],
    ['rotate-preview', useRotatePreview, { active: 'inactive' }],
    ['offset-preview', useOffsetPreview, { active: 'inactive' }],
    ['TargetOutlines', useTargetOutlines, { outlines: [], shouldAutoScroll: false }],
    ['TargetNeedlePoints', useTargetNeedlePoints, { needlePoints: [], shouldAutoScroll: false }],
    ['TargetPunchPoints', useTargetPunchPoints, { punchPoints: [], shouldAutoScroll: false }],
    ['TargetSewStartPoints', useTargetSewStartPoints, []],
    ['DisplayMode', useDisplayMode, 'edit-outline'],
    ['InputMode', useInputMode, 'select'],
    ['ActivityMode', useActivityMode, 'edit'],
    ['SectionDisplay', useSectionDisplay, 'none'],
    [
      'ErrorDetectionResult',
      useErrorDetectionResult,
      {
        smallPitchPoints: [],
        nearbyPunchPoints: [],
        deviatedPitchPoints: [],
        emptyOutlines: [],
        outOfRangeOutlines: [],
      },
    ],
    ['show-search-panel', useShowSearchPanel, false],
    ['search-panel-event', useSearchPanelEvent, null],
    ['show-error-panel', useShowErrorPanel, false],
    ['is-error-settings-dialog-open', useIsErrorSettingsDialogOpen, false],
    ['can-undo', useCanUndo, false],
    ['can-redo', useCanRedo, false],
    ['KeyboardHintShow', useKeyboardHintShow, false],
  ])('%s', (key, use, initial) => {
    expect(peekChannel(key)).toBeUndefined();
    const channel = use();
    expect(channel.value).toEqual(initial);
    expect(peekChannel(key)).toBe(channel);
    expect(use()).toBe(channel);
    expect(Object.values(EditorChannelKey)).toContain(key);
  });

  it('every key is distinct', () => {
    const keys = Object.values(EditorChannelKey);
    expect(new Set(keys).size).toBe(keys.length);
  });

  it('view settings start from the layer defaults', () => {
    const view = useViewSettings().value;
    const table = Object.fromEntries(Object.entries(view).map(([layer, v]) => [layer, [v.visible, v.size]]));
    expect(table).toEqual({
      line: [true, 2],
      feed: [true, 2],
      needlePoint: [true, 20],
      punchPoint: [false, 26],
      outlineMask: [true, 2],
      sewStartPoint: [true, 20],
      codeIndicator: [true, 30],
      marker: [true, 30],
      splineHandle: [true, 4],
      sequence: [false, 70],
      guide: [true, 2],
      backTack: [true, 10],
    });
    expect([view.feed.dash, view.feed.gap]).toEqual([4, 2]);
  });

  it('the property values channel is the shared record with its defaults', () => {
    const values = useQorPropertyValues();
    expect(peekChannel(EditorChannelKey.QorPropertyValues)).toBe(values);
    expect(values.value['max-pitch']).toBe(12.7);
  });

  it('a key asked for with another initial value keeps the first one', () => {
    useChannel('DisplayMode', 'edit-needle-point');
    expect(useDisplayMode().value).toBe('edit-needle-point');
  });

  it('a changed value survives, as when the editor page is left and shown again', () => {
    useSectionDisplay().value = 'speed';
    useViewSettings().value.sequence.visible = true;
    expect(useSectionDisplay().value).toBe('speed');
    expect(useViewSettings().value.sequence.visible).toBe(true);
  });
});

describe('event channels', () => {
  it('the same request twice reaches the reader twice, each request in order', () => {
    const channel = useAppBarEvent();
    const seen: AppBarEvent[] = [];
    const stop = onChannelEvent(channel, (e) => seen.push(e));
    const undo: AppBarEvent = { type: 'undo' };
    sendEvent(channel, undo);
    expect(channel.value).not.toBe(undo);
    sendEvent(channel, undo);
    sendEvent(channel, { type: 'redo' });
    channel.value = null;
    stop();
    sendEvent(channel, { type: 'fit' });
    expect(seen.map((e) => e.type)).toEqual(['undo', 'undo', 'redo']);
  });

  it('an ordinary watcher sees a repeated request too (a new record each time)', async () => {
    const channel = useSidebarEditEvent();
    let count = 0;
    watch(channel, () => count++);
    sendEvent(channel, { type: 'edit-outline' });
    await nextTick();
    sendEvent(channel, { type: 'edit-outline' });
    await nextTick();
    expect(count).toBe(2);
  });
});

describe('selections and the start point exclude each other', () => {
  const outline = { index: 0 } as OutlineRecord;
  const needlePoint = { outlineIndex: 0, needlePointIndex: 1 } as NeedlePointRecord;
  const punchPoint = { outlineIndex: 0, punchPointIndex: 0 } as PunchPointRecord;
  const start = { x: 10, y: -20 };

  it.each([
    ['outlines', () => setTargetOutlines([outline], true)],
    ['needle points', () => setTargetNeedlePoints([needlePoint], true)],
    ['punch points', () => setTargetPunchPoints([punchPoint], false)],
  ])('selecting %s empties the start-point selection first', (_, select) => {
    setTargetSewStartPoints([start]);
    const order: string[] = [];
    watch(useTargetSewStartPoints(), () => order.push('start'), { flush: 'sync' });
    watch([useTargetOutlines(), useTargetNeedlePoints(), useTargetPunchPoints()], () => order.push('selection'), {
      flush: 'sync',
    });
    select();
    expect(useTargetSewStartPoints().value).toEqual([]);
    expect(order).toEqual(['start', 'selection']);
  });

  it('an empty selection leaves the start point selected', () => {
    setTargetSewStartPoints([start]);
    setTargetOutlines([], false);
    setTargetNeedlePoints([], false);
    expect(useTargetSewStartPoints().value).toEqual([start]);
  });

  it('selecting the start point empties the other three, without auto-scroll', () => {
    setTargetOutlines([outline], true);
    setTargetNeedlePoints([needlePoint], true);
    setTargetPunchPoints([punchPoint], true);
    setTargetSewStartPoints([start]);
    expect(useTargetOutlines().value).toEqual({ outlines: [], shouldAutoScroll: false });
    expect(useTargetNeedlePoints().value).toEqual({ needlePoints: [], shouldAutoScroll: false });
    expect(useTargetPunchPoints().value).toEqual({ punchPoints: [], shouldAutoScroll: false });
    expect(useTargetSewStartPoints().value).toEqual([start]);
  });

  it('keeps the given auto-scroll flag', () => {
    setTargetOutlines([outline], true);
    expect(useTargetOutlines().value.shouldAutoScroll).toBe(true);
    setTargetOutlines([outline], false);
    expect(useTargetOutlines().value.shouldAutoScroll).toBe(false);
  });
});

describe('bottom panels', () => {
  it('opening one closes the other; closing leaves the other as it is', () => {
    setSearchPanelShown(true);
    setErrorPanelShown(true);
    expect([useShowSearchPanel().value, useShowErrorPanel().value]).toEqual([false, true]);
    setSearchPanelShown(true);
    expect([useShowSearchPanel().value, useShowErrorPanel().value]).toEqual([true, false]);
    setErrorPanelShown(false);
    expect([useShowSearchPanel().value, useShowErrorPanel().value]).toEqual([true, false]);
  });
});

describe('warning settings', () => {
  it('read and write the persisted settings group, stored at once', async () => {
    const errorSettings = useErrorSettings();
    expect(errorSettings.value).toEqual(defaultSettings().errorSettings);
    errorSettings.value = { ...errorSettings.value, smallPitchThreshold: 14, outOfRangeEnabled: false };
    const { accountSettings } = useAccountSettings();
    expect(accountSettings.value.errorSettings.smallPitchThreshold).toBe(14);
    // The store writes a changed settings file shortly after the change.
    await new Promise((r) => setTimeout(r, 150));
    const stored = JSON.parse(localStorage.getItem(localStorageKey('settings.json', 'account-settings')) ?? '{}');
    expect(stored.errorSettings).toMatchObject({ smallPitchThreshold: 14, outOfRangeEnabled: false });
  });
});
