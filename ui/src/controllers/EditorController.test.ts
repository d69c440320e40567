import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { EErrorCode, type QorLibModule } from '@/engine';
import { canvasEventBus, CanvasEvents } from '@/canvas/canvasEventBus';
import { DEFAULT_MACHINE, findMachine, machineLimits } from '@/services/machines';
import { EditState, EditStateKind, useEditState } from '@/state/editState';
import { defaultViewSettings, type ErrorDetectionResult } from '@/state/editorChannels';
import { OutlineClipboard, OutlineClipboardState, useOutlineClipboard } from '@/state/outlineClipboard';
import { QOR_PROPERTY_DEFAULTS } from '@/state/propertyValues';
import type { OutlineRecord } from '@/state/records';
import { defaultSettings } from '@/state/settings';
import { loadNodeEngine, nodeEngineBuilt } from '@/testing/nodeEngine';
import { EditorController, type CanvasOptions, type EditorCallbacks } from './EditorController';
import type { EditorCanvas } from './editorCanvas';

type Call = [string, ...unknown[]];

/** Where the canvas places a new background image. */
const FITTED = { x: 0, y: 0, width: 64, height: 48, scaleX: 2, scaleY: -2, isLocked: false };

/** A canvas that records what it is asked. */
function recordingCanvas() {
  const calls: Call[] = [];
  const canvas = new Proxy({} as EditorCanvas, {
    get(_, name: string) {
      return (...args: unknown[]) => {
        calls.push([name, ...args]);
        if (name === 'loadBackgroundImage') return { ...FITTED };
        return name === 'init' ? Promise.resolve() : undefined;
      };
    },
  });
  return { canvas, calls, names: () => calls.map((c) => c[0]) };
}

function recordingCallbacks() {
  const published: Record<string, unknown[]> = {};
  const callbacks = new Proxy({} as EditorCallbacks, {
    get(_, name: string) {
      return (value: unknown) => (published[name] ??= []).push(value);
    },
  });
  const last = <T>(name: string) => published[name]?.at(-1) as T;
  return { callbacks, published, last };
}

/** The engine with a record of the names of the functions called on it. */
function spied(Q: QorLibModule) {
  const calls: string[] = [];
  const programmer = new Proxy(Q, {
    get(target, name, receiver) {
      const value = Reflect.get(target, name, receiver);
      if (typeof value !== 'function') return value;
      return (...args: unknown[]) => {
        calls.push(String(name));
        return (value as (...a: unknown[]) => unknown).apply(target, args);
      };
    },
  });
  return { programmer, calls };
}

const line = (y: number, x0 = 0, x1 = 200) => [
  { x: x0, y },
  { x: x1, y },
];

describe.skipIf(!nodeEngineBuilt)('editor controller with the engine', () => {
  let Q: QorLibModule;

  beforeAll(async () => {
    Q = await loadNodeEngine();
  });

  beforeEach(() => {
    const [left, top, right, bottom, maxStitches, maxPitch, connectStep, maxFileSize] = machineLimits(DEFAULT_MACHINE);
    Q.Init(0, left, top, right, bottom, false, 0, 0, 0, 0, maxStitches, maxPitch, connectStep, maxFileSize);
    Q.SetForceAppendToEnd(true);
  });

  afterEach(() => {
    canvasEventBus.clear();
    EditState.resetInstance();
    OutlineClipboard.resetInstance();
  });

  function make(options: { settings?: ReturnType<typeof defaultSettings> } = {}) {
    const canvas = recordingCanvas();
    const out = recordingCallbacks();
    const spy = spied(Q);
    let canvasOptions: CanvasOptions | undefined;
    const controller = new EditorController({
      programmer: spy.programmer,
      settings: options.settings ?? defaultSettings(),
      darkMode: 'light',
      viewSettings: defaultViewSettings(),
      propertyValues: { ...QOR_PROPERTY_DEFAULTS },
      callbacks: out.callbacks,
      createCanvas: (o) => {
        canvasOptions = o;
        return canvas.canvas;
      },
    });
    return { controller, canvas, canvasOptions: canvasOptions!, engineCalls: spy.calls, ...out };
  }

  describe('dirty and undo/redo state', () => {
    it('each read-back publishes the dirty flag and whether undo and redo are possible', () => {
      const { controller, last } = make();
      controller.readQorFile();
      expect([last('setIsDirty'), last('setCanUndo'), last('setCanRedo')]).toEqual([false, false, false]);

      Q.InputData('line', line(0));
      Q.InputData('line', line(100));
      controller.readQorFile();
      expect([last('setIsDirty'), last('setCanUndo'), last('setCanRedo')]).toEqual([true, true, false]);
      expect(last<OutlineRecord[]>('setOutlines')).toHaveLength(2);

      controller.undoRedo(true);
      expect(last<OutlineRecord[]>('setOutlines')).toHaveLength(1);
      expect([last('setCanUndo'), last('setCanRedo')]).toEqual([true, true]);

      controller.undoRedo(false);
      expect(last<OutlineRecord[]>('setOutlines')).toHaveLength(2);
      expect([last('setCanUndo'), last('setCanRedo')]).toEqual([true, false]);

      Q.SetClean();
      controller.readQorFile();
      expect(last('setIsDirty')).toBe(false);
    });

    it('an undo past the history reports the engine failure and still reads the program back', () => {
      const { controller, published, last } = make();
      Q.InputData('line', line(0));
      controller.undoRedo(true);
      expect(published.notifyEditError).toBeUndefined();
      const reads = published.setOutlines.length;
      controller.undoRedo(true);
      expect(published.notifyEditError).toEqual([EErrorCode.FAIL_CANNOT_UNDO_REDO]);
      expect(published.setOutlines).toHaveLength(reads + 1);
      expect(last<OutlineRecord[]>('setOutlines')).toEqual([]);
      controller.undoRedo(false);
      expect(last<OutlineRecord[]>('setOutlines')).toHaveLength(1);
    });

    it('deleting all empties the program as one undoable step', () => {
      const { controller, last } = make();
      Q.InputData('line', line(0));
      controller.deleteAll();
      expect(last<OutlineRecord[]>('setOutlines')).toEqual([]);
      expect(last('setCanUndo')).toBe(true);
      controller.undoRedo(true);
      expect(last<OutlineRecord[]>('setOutlines')).toHaveLength(1);
    });
  });

  describe('warnings', () => {
    it('are published with every read-back', () => {
      const { controller, last } = make();
      Q.SetCheckInRange(false);
      Q.InputData('line', line(0, 2900, 3100));
      controller.readQorFile();
      const result = last<ErrorDetectionResult>('setErrorResults');
      expect(result.outOfRangeOutlines.map((o) => o.index)).toEqual([0]);
    });

    it('all disabled: no warning call reaches the engine and every list is empty', () => {
      const settings = defaultSettings();
      const { controller, engineCalls, last } = make({ settings });
      Q.SetCheckInRange(false);
      Q.InputData('stitch', [
        { x: 0, y: 0 },
        { x: 5, y: 0 },
        { x: 3100, y: 0 },
      ]);
      controller.readQorFile();
      expect(last<ErrorDetectionResult>('setErrorResults').smallPitchPoints).not.toEqual([]);

      engineCalls.length = 0;
      controller.updateErrorSettings({
        ...settings.errorSettings,
        smallPitchEnabled: false,
        nearbyPunchPointsEnabled: false,
        deviatedPitchEnabled: false,
        emptyOutlineEnabled: false,
        outOfRangeEnabled: false,
      });
      expect(engineCalls).toContain('GetNeedlePoints');
      expect(engineCalls.filter((c) => /SmallPitch|NearbyPunch|DeviatedPitch/.test(c))).toEqual([]);
      expect(last('setErrorResults')).toEqual({
        smallPitchPoints: [],
        nearbyPunchPoints: [],
        deviatedPitchPoints: [],
        emptyOutlines: [],
        outOfRangeOutlines: [],
      });
    });

    it('the out-of-range warning follows the machine', () => {
      const { controller, last } = make();
      Q.InputData('line', line(0, 0, 2000));
      controller.readQorFile();
      expect(last<ErrorDetectionResult>('setErrorResults').outOfRangeOutlines).toEqual([]);
      controller.updateMachine(findMachine('QVM120T', [])!);
      controller.readQorFile();
      expect(last<ErrorDetectionResult>('setErrorResults').outOfRangeOutlines.map((o) => o.index)).toEqual([0]);
    });
  });

  describe('graphics', () => {
    it('rebuilds the spatial index and every program layer from the read-back, then culls once', () => {
      const { controller, canvas } = make();
      Q.InputData('line', line(0));
      Q.InputData('line', line(100));
      canvas.calls.length = 0;
      const data = controller.readQorFile();
      expect(canvas.names()).toEqual([
        'destroy',
        'rebuildIndexes',
        'buildFeedLines',
        'buildStitchLines',
        'buildNeedlePoints',
        'buildStartEndPoints',
        'buildPunchPoints',
        'buildOutlineMasks',
        'buildGuideData',
        'buildSewStartPoint',
        'buildCodeIndicators',
        'buildSequence',
        'buildBackTack',
        'cull',
        'updateViewSettings',
        // The needle-point and punch-point controllers repaint their points.
        'updateGraphicsColorAll',
        'updateGraphicsColorAll',
      ]);
      const [, indexed] = canvas.calls.find((c) => c[0] === 'rebuildIndexes')!;
      expect(indexed).toBe(data);
      const [, starts, ends] = canvas.calls.find((c) => c[0] === 'buildStartEndPoints')!;
      expect((starts as { x: number; y: number }[]).map((p) => [p.x, p.y])).toEqual([
        [0, 0],
        [0, 100],
      ]);
      expect((ends as { x: number; y: number }[]).map((p) => [p.x, p.y])).toEqual([
        [200, 0],
        [200, 100],
      ]);
      const [, feeds] = canvas.calls.find((c) => c[0] === 'buildFeedLines')!;
      expect(feeds).toEqual([{ fromX: 200, fromY: 0, toX: 0, toY: 100 }]);
      const [, , points, overlap] = canvas.calls.find((c) => c[0] === 'buildNeedlePoints')!;
      expect(overlap).toBe(true);
      expect(points).toBe(controller.getNeedlePoints());
    });

    it('init starts the canvas, applies the edit settings to the engine and fits without animation', async () => {
      const settings = defaultSettings();
      settings.editSettings.defaultOutlineConnection = 'stitch';
      const { controller, canvas, engineCalls, last } = make({ settings });
      await controller.init({} as HTMLElement);
      expect(canvas.calls[0][0]).toBe('init');
      expect(engineCalls).toEqual(['SetCheckInRange', 'SetAutoFeedInsertToStart', 'SetDefaultOutlineConnection']);
      expect(last('setDisplayMode')).toBe('edit-outline');
      expect(canvas.calls.at(-1)).toEqual(['scaleToFit', 6000, 4000, 0]);
    });

    it('a change of dark mode recolours the canvas and reads back; the same mode does nothing', () => {
      const { controller, canvas, published } = make();
      controller.updateDarkMode('light');
      expect(canvas.names()).toEqual([]);
      controller.updateDarkMode('dark');
      expect(canvas.calls[0]).toEqual(['updateDarkMode', true]);
      expect(published.setOutlines).toHaveLength(1);
    });

    it('the machine goes to the canvas and the engine, and the fit uses its sewing area', () => {
      const { controller, canvas, engineCalls } = make();
      const machine = findMachine('QVM185T', [])!;
      controller.updateMachine(machine);
      expect(engineCalls).toEqual(['UpdateMachine']);
      expect(canvas.names()).toEqual(['updateSewingArea', 'updateGrid', 'updateChunks']);
      controller.scaleToFit(400);
      expect(canvas.calls.at(-1)).toEqual(['scaleToFit', 24000, 14000, 400]);
    });
  });

  describe('display modes', () => {
    it.each([
      ['edit-outline', { needlePoint: false, punchPoint: false, outlineMask: true, marker: true, sequence: true }],
      ['edit-punch-point', { needlePoint: false, punchPoint: true, splineHandle: true, outlineMask: false }],
      [
        'edit-needle-point',
        { needlePoint: true, codeIndicator: true, marker: false, backTack: false, sequence: false },
      ],
    ] as const)('%s shows its layers and is published', (mode, visible) => {
      const { controller, last, canvas } = make();
      controller.applyDisplayMode(mode);
      const view = controller.getViewSettings();
      for (const [layer, shown] of Object.entries(visible)) {
        expect([layer, view[layer as keyof typeof view].visible]).toEqual([layer, shown]);
      }
      expect(last('setDisplayMode')).toBe(mode);
      expect(canvas.names()).toEqual([
        'destroyErrorGraphics',
        'updateViewSettings',
        'updateGraphicsColorAll',
        'updateGraphicsColorAll',
      ]);
    });

    it('sequence numbers in outline mode follow the edit setting', () => {
      const settings = defaultSettings();
      settings.editSettings.sequenceVisibleInOutlineMode = false;
      const { controller } = make({ settings });
      controller.applyDisplayMode('edit-outline');
      expect(controller.getViewSettings().sequence.visible).toBe(false);
    });

    it('the same mode again changes nothing', () => {
      const { controller, published } = make();
      controller.updateDisplayMode('edit-outline');
      expect(published.setDisplayMode).toBeUndefined();
      controller.updateDisplayMode('edit-needle-point');
      expect(published.setDisplayMode).toEqual(['edit-needle-point']);
    });
  });

  describe('warning highlight', () => {
    const target = { x: 10, y: 20 };
    const outline = {
      index: 3,
      mask: { left: 0, top: 100, right: 200, bottom: 0 },
    } as OutlineRecord;

    it.each([
      ['nearby-punchpoints-error', 'edit-punch-point', 26],
      ['small-pitch-error', 'edit-needle-point', 20],
      ['deviated-pitch-error', 'edit-needle-point', 20],
    ] as const)('%s: %s, a red point of that size, zoom to it', (type, mode, size) => {
      const { controller, canvas, canvasOptions, last } = make();
      canvasOptions.onUpdateScale!(0.5);
      controller.buildErrorGraphics({ type, targetPoint: target });
      expect(last('setDisplayMode')).toBe(mode);
      expect(canvas.calls.slice(-2)).toEqual([
        ['buildErrorPoint', target, size],
        ['zoomToPoint', target, 1.5, 400],
      ]);
    });

    it('zooms no further out than the current scale', () => {
      const { controller, canvas, canvasOptions, last } = make();
      canvasOptions.onUpdateScale!(4);
      expect(last('onUpdateScale')).toBe(4);
      controller.buildErrorGraphics({ type: 'small-pitch-error', targetPoint: target });
      expect(canvas.calls.at(-1)).toEqual(['zoomToPoint', target, 4, 400]);
    });

    it.each(['empty-outline-error', 'out-of-range-error'] as const)(
      '%s: outline mode, a red box, the outline in view',
      (type) => {
        const { controller, canvas } = make();
        controller.applyDisplayMode('edit-needle-point');
        controller.buildErrorGraphics({ type, targetOutline: outline });
        expect(controller.getDisplayMode()).toBe('edit-outline');
        expect(canvas.calls.slice(-2)).toEqual([
          ['buildErrorOutline', outline],
          ['scaleToFocus', { x: 100, y: 50 }, 200, 100, 400],
        ]);
      },
    );

    it('null, or an event without its target, removes the highlight and draws none', () => {
      const { controller, canvas } = make();
      controller.buildErrorGraphics(null);
      controller.buildErrorGraphics({ type: 'small-pitch-error' } as never);
      controller.buildErrorGraphics({ type: 'out-of-range-error' } as never);
      expect(canvas.names().filter((n) => n.startsWith('build') || n === 'zoomToPoint')).toEqual([]);
      expect(canvas.names().filter((n) => n === 'destroyErrorGraphics').length).toBeGreaterThanOrEqual(3);
    });

    it('focusing a point switches to needle-point mode and zooms to it at scale 1', () => {
      const { controller, canvas } = make();
      controller.focusPoint(target);
      expect(controller.getDisplayMode()).toBe('edit-needle-point');
      expect(canvas.calls.at(-1)).toEqual(['zoomToPoint', target, 1, 400]);
    });
  });

  describe('background image', () => {
    const bitmap = { width: 64, height: 48, close: () => undefined };

    it('a new image is placed by the canvas, kept by the engine and read back', () => {
      const { controller, canvas } = make();
      controller.renderImage(bitmap, false);
      expect(canvas.names()).toContain('loadBackgroundImage');
      expect(Q.GetImage()).toEqual(FITTED);
      expect(controller.getImage()).toEqual(FITTED);
      expect(controller.readQorFile().image).toEqual(FITTED);
    });

    it('a restored image takes the placement the engine kept', () => {
      const { controller, canvas } = make();
      const kept = { x: 5, y: -6, width: 64, height: 48, scaleX: 3, scaleY: -3, isLocked: true };
      Q.SetImage(kept);
      controller.renderImage(bitmap, true);
      expect(canvas.calls.find((c) => c[0] === 'placeBackgroundImage')?.[2]).toEqual(kept);
      expect(controller.getImage()).toEqual(kept);
    });

    it('deleting all removes it, empties the engine’s placement and tells the canvas listeners', () => {
      const { controller, canvas } = make();
      const deleted: unknown[] = [];
      canvasEventBus.on(CanvasEvents.IMAGE_DELETE, (e) => deleted.push(e));
      controller.renderImage(bitmap, false);
      controller.deleteAll();
      expect(canvas.names()).toContain('destroyBackgroundImage');
      expect(Q.GetImage()).toBeNull();
      expect(controller.getImage()).toBeNull();
      expect(deleted).toHaveLength(1);
      // Without an image there is nothing to tell.
      controller.deleteAll();
      expect(deleted).toHaveLength(1);
    });
  });

  it('re-selects needle points by address, the first of equal addresses, and only when found', () => {
    const { controller, published } = make();
    Q.InputData('line', line(0));
    controller.readQorFile();
    // The read-back publishes the (empty) selection of the needle-point controller.
    expect(published.setTargetNeedlePoints).toEqual([[]]);
    controller.refreshTargetNeedlePoints([{ outlineIndex: 7, pointIndex: 0 }]);
    expect(published.setTargetNeedlePoints).toHaveLength(1);
    controller.refreshTargetNeedlePoints([
      { outlineIndex: 0, pointIndex: 1 },
      { outlineIndex: 0, pointIndex: 0 },
    ]);
    const selected = published.setTargetNeedlePoints[1] as { needlePointIndex: number }[];
    expect(selected.map((p) => p.needlePointIndex)).toEqual([1, 0]);
    // The start point and the first needle point share the address (0, 0): the list's first wins.
    expect(selected[1]).toBe(controller.getNeedlePoints()[0]);
  });

  it('the input mode moves the edit state and turns left-button panning on only for "pan"', () => {
    const { controller, canvas } = make();
    controller.updateInputMode('pan');
    expect(useEditState().getState()).toBe(EditStateKind.PAN);
    controller.updateInputMode('line');
    expect(useEditState().getState()).toBe(EditStateKind.INPUT);
    controller.updateInputMode('select');
    expect(useEditState().getState()).toBe(EditStateKind.SELECT);
    expect(canvas.calls.filter((c) => c[0] === 'switchPanMode').map((c) => c[1])).toEqual([true, false, false]);
  });

  it('canvas pointer events: the position goes to the status bar in millimetres; a middle-button release resets the cursor', () => {
    const { controller, published, last } = make();
    canvasEventBus.emit(CanvasEvents.CANVAS_MOUSE_MOVE, { localX: 123, localY: -7, rawEvent: null });
    expect(last('onUpdateCursorPoint')).toEqual({ x: 6.15, y: -0.35 });
    canvasEventBus.emit(CanvasEvents.CANVAS_MOUSE_UP, { localX: 0, localY: 0, rawEvent: { button: 0 } as never });
    expect(published.setCursor).toBeUndefined();
    canvasEventBus.emit(CanvasEvents.CANVAS_MOUSE_UP, { localX: 0, localY: 0, rawEvent: { button: 1 } as never });
    expect(published.setCursor).toEqual(['auto']);
    controller.unmount();
    canvasEventBus.emit(CanvasEvents.CANVAS_MOUSE_MOVE, { localX: 0, localY: 0, rawEvent: null });
    expect(published.onUpdateCursorPoint).toHaveLength(1);
  });

  it('unmount stops the canvas, resets the edit state and clipboard, releases the read-back; once', () => {
    const { controller, canvas } = make();
    Q.InputData('line', line(0));
    const [outline] = controller.readQorFile().outlines;
    useEditState().setState(EditStateKind.PAN);
    useOutlineClipboard().setState(OutlineClipboardState.OUTLINE_COPY);
    controller.unmount();
    controller.unmount();
    expect(canvas.names().filter((n) => n === 'unmount')).toHaveLength(1);
    expect(useEditState().getState()).toBe(EditStateKind.SELECT);
    expect(useOutlineClipboard().getState()).toBe(OutlineClipboardState.NONE);
    expect(() => outline.GetOutlineType()).toThrow(/out of date/);
    // The program stays in the engine.
    const outlines = Q.GetOutlines();
    expect(outlines).toHaveLength(1);
    outlines.forEach((o) => o.delete());
  });

  it('a read-back keeps the accessors of its own records and releases the ones before', () => {
    const { controller } = make();
    Q.InputData('line', line(0));
    const [first] = controller.readQorFile().outlines;
    const [second] = controller.readQorFile().outlines;
    expect(second.GetOutlineType()).toBe(0);
    expect(() => first.GetOutlineType()).toThrow(/out of date/);
  });
});
